#pragma once

#include "Integer.h"

namespace virel {

// How a game ended, as the rules give it to the window, which tells the player and then has the
// game stopped: a wrong press, with the final score, or a time-out, which says that the player
// took too long when the last press of the game was a correct one.
struct GameEnd {
    enum class Way { WrongPress, TimeOut };
    Way way;
    Integer score;
    bool tooLong;
};

} // namespace virel
