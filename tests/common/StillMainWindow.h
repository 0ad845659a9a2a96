#pragma once

#include "ManualClock.h"
#include "MemoryWindow.h"
#include "RecordingDialogs.h"

#include <QTest>

namespace virel::test {

// The main window over its sky, on a clock that moves only when the test moves it, silent, at
// noon, every pick the first pad: a game in it stands still between the test's steps.
struct StillMainWindow {
    struct Silence final : CuePlayer {
        void PlayCue(const QString&) override {}
    };
    struct Noon final : TimeOfDay {
        float SecondsSinceMidnight() const override { return 43200.0f; }
    };
    struct PadOne final : Randomness {
        void Reseed(float) override {}
        float Next() override { return 0.1f; }
    };

    ManualClock clock;
    TimerService timers{clock};
    RecordingDialogs dialogs;
    Silence cues;
    Noon noon;
    PadOne pads;
    Settings settings;
    MemoryWindow window{MemoryServices{timers, cues, noon, pads}, dialogs, settings};
    StillMainWindow()
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

} // namespace virel::test
