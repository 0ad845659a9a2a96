#pragma once

#include <QString>

namespace virel {

// Starts a cue file of the program folder by name ("A1.wav" ... "APLAUSO.wav") without waiting.
// A cue still sounding stops and the new one starts from its beginning. A file that cannot be
// played gives silence; nothing is reported.
class CuePlayer {
public:
    virtual ~CuePlayer() = default;
    virtual void PlayCue(const QString& name) = 0;
    // From JUGAR to the end of the game its tones come a few hundred milliseconds apart and each
    // must begin with its light: the player keeps its output ready for them meanwhile. Outside a
    // game it may let the output go after a quiet while. A player with nothing to keep ready
    // ignores it.
    virtual void GameRunning(bool running) { static_cast<void>(running); }
};

} // namespace virel
