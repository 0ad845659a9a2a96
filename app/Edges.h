#pragma once

#include "Chance.h"
#include "Clock.h"
#include "CuePlayer.h"
#include "Dialogs.h"
#include "MessageBox.h"
#include "SdlCuePlayer.h"

#include <QString>

#include <optional>

namespace virel {

// What the program meets outside itself, the display and the folders aside: the clock, chance,
// the sound output and the message boxes with what the player answers them. The program runs on
// the system's; a test gives its own.
class ProgramEdges {
public:
    virtual ~ProgramEdges() = default;
    virtual Clock& clock() = 0;
    virtual Randomness& randomness() = 0;
    virtual Dialogs& boxes() = 0;
    // The output for the cue files of `cueFolder`, asked for once, before the main window is built.
    virtual CuePlayer& cues(const QString& cueFolder) = 0;
    // Once the first frame is on the screen.
    virtual void afterFirstFrame() {}
};

// The system's: the steady clock, mixed chance, SDL's audio and the system's message boxes.
class SystemEdges final : public ProgramEdges {
public:
    Clock& clock() override { return clock_; }
    Randomness& randomness() override { return randomness_; }
    Dialogs& boxes() override { return boxes_; }
    CuePlayer& cues(const QString& cueFolder) override { return cues_.emplace(cueFolder); }
    // The sound output is opened once the first frame is on the screen, never before it.
    void afterFirstFrame() override
    {
        if (cues_)
            cues_->WarmUp();
    }

private:
    SteadyClock clock_;
    MixedRandomness randomness_;
    MessageBoxes boxes_;
    std::optional<SdlCuePlayer> cues_;
};

} // namespace virel
