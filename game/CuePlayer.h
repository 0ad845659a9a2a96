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
    // A cue comes in a moment (the next pad lights within 200 ms): the output may get ready now,
    // so that the tone starts with its light. Nothing is heard.
    virtual void WarmUp() {}
};

} // namespace virel
