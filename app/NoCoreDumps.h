#pragma once

namespace virel {

// Makes the program leave no core dump, whatever the player's core size limit, and keeps other
// programs of the same user from reading its memory. The score database's password is in memory
// from the start to the end of the run, in more copies than the program could find to wipe: the
// settings, the text the settings file was read into, and the engine's own key for every open
// connection (the best players window keeps one while it is open). So, as programs that hold keys
// do, the program is made not dumpable, and its core size limit is set to zero for the handlers
// that still ask the kernel for a core of it.
class NoCoreDumps {
public:
    NoCoreDumps();
};

} // namespace virel
