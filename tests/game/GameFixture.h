#pragma once

// A game on a manual clock, with scripted pad picks and fakes that record what the player
// would see and hear.
#include "ManualClock.h"
#include "Memory.h"
#include "RecordingDialogs.h"
#include "Settings.h"

#include <QStringList>

#include <deque>
#include <functional>

namespace virel {

struct MemoryProbe {
    static void StopGame(MEMORY& memory) { memory.StopGame(); }
};

using test::PlayerRecord;
using test::RecordingCues;
using test::RecordingDialogs;

struct ClockTimeOfDay final : TimeOfDay {
    const Clock& clock;
    explicit ClockTimeOfDay(const Clock& c) : clock(c) {}
    float SecondsSinceMidnight() const override { return 36000.0f + static_cast<float>(clock.now().count()) / 1e6f; }
};

// Picks the pads a test asks for, in turn; after the script, pad 1.
struct ScriptedPicks final : Randomness {
    std::deque<int> pads;
    QList<float> seeds;
    void Reseed(float seed) override { seeds << seed; }
    float Next() override
    {
        int pad = 1;
        if (!pads.empty()) {
            pad = pads.front();
            pads.pop_front();
        }
        return (static_cast<float>(pad) - 1.0f) * 0.25f + 0.1f;
    }
};

struct RecordingView final : MemoryView {
    const Clock& clock;
    explicit RecordingView(const Clock& c) : clock(c) {}
    Rgb pads[4] = {Dark, Dark, Dark, Dark};
    QStringList lights; // "lit 3@601", "dark@801"
    QString score = QStringLiteral("0");
    bool jugar = true;
    bool ended = false;
    long long ms() const { return clock.now().count() / 1000; }
    bool litShown = false;
    // Every lighting and darkening sets all four pads, pad 4 last: record the picture then.
    void SetPadColor(int pad, Rgb colour) override
    {
        pads[pad - 1] = colour;
        if (pad != 4)
            return;
        int lit = 0;
        for (int i = 0; i < 4; ++i)
            if (pads[i] != Dark)
                lit = i + 1;
        if (lit)
            lights << QStringLiteral("lit %1@%2").arg(lit).arg(ms());
        else if (litShown)
            lights << QStringLiteral("dark@%1").arg(ms());
        litShown = lit != 0;
    }
    void SetScoreCaption(const QString& caption) override { score = caption; }
    void SetJugarEnabled(bool enabled) override { jugar = enabled; }
    void EndProgram() override { ended = true; }
};

struct Game {
    ManualClock clock;
    TimerService timers{clock};
    PlayerRecord seen;
    RecordingDialogs dialogs{seen};
    HeldGameDialogs held{dialogs, timers};
    RecordingCues cues{seen};
    ClockTimeOfDay timeOfDay{clock};
    ScriptedPicks picks;
    Settings settings;
    RecordingView view{clock};
    MEMORY memory{MemoryServices{timers, held, cues, timeOfDay, picks, settings}, view};

    Game() { memory.Form_Load(); }

    long long ms() const { return clock.now().count() / 1000; }
    void wait(long long milliseconds) { clock.advance(std::chrono::milliseconds(milliseconds)); }
    void press(const QString& digits)
    {
        for (QChar digit : digits)
            memory.Form_KeyPress(static_cast<Integer>(digit.unicode()));
    }
    // Runs until the answer phase of the current round has begun.
    void waitForAnswerPhase()
    {
        for (int i = 0; i < 100000 && !(memory.LightsDone == True && memory.GAMEOVER == False); ++i)
            wait(1);
    }
};

} // namespace virel
