// A library under the engine's file name that holds none of the engine's functions.
extern "C" int virel_not_the_engine()
{
    return 0;
}
