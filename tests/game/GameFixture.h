#pragma once

// The main window and its game on a manual clock, with scripted pad picks and doubles that record
// what the player sees and hears.
#include "ManualClock.h"
#include "MemoryWindow.h"
#include "PadLabel.h"
#include "RecordingDialogs.h"
#include "Settings.h"

#include <QAction>
#include <QStringList>
#include <QTest>

#include <deque>

namespace virel {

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

struct Game {
    ManualClock clock;
    TimerService timers{clock};
    PlayerRecord seen;
    RecordingDialogs dialogs{seen};
    RecordingCues cues{seen};
    ClockTimeOfDay timeOfDay{clock};
    ScriptedPicks picks;
    Settings settings;
    MemoryWindow window{MemoryServices{timers, cues, timeOfDay, picks}, dialogs, settings};
    MEMORY& memory = window.memory();
    QStringList lights; // the pads as the player sees them light and go dark: "lit 3@601", "dark@801"

    Game()
    {
        for (int pad = 1; pad <= 4; ++pad) {
            QObject::connect(&window.pad(pad), &PadLabel::backColorChanged, [this, pad](const QColor& colour) {
                if (colour != QColor(Qt::black))
                    lights << QStringLiteral("lit %1@%2").arg(pad).arg(ms());
                else if (litPads() == 0)
                    lights << QStringLiteral("dark@%1").arg(ms());
            });
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    long long ms() const { return clock.now().count() / 1000; }
    void wait(long long milliseconds) { clock.advance(std::chrono::milliseconds(milliseconds)); }
    QColor padColour(int pad) const { return window.pad(pad).backColor(); }
    int litPads() const
    {
        int lit = 0;
        for (int pad = 1; pad <= 4; ++pad)
            lit += padColour(pad) != QColor(Qt::black);
        return lit;
    }
    QString score() const { return window.scoreBox().text(); }
    bool jugar() const { return window.action(QStringLiteral("JUGAR")).isEnabled(); }
    // Types the keys at the main window; after each the event loop turns.
    void press(const QString& keys)
    {
        for (QChar key : keys) {
            QTest::sendKeyEvent(QTest::Click, &window, Qt::Key(key.toUpper().unicode()), QString(key), Qt::NoModifier);
            QCoreApplication::sendPostedEvents();
        }
    }
    // Starts a game whose first round shows these pads, and waits until the last is dark.
    void showRound(std::initializer_list<int> shown)
    {
        picks.pads = shown;
        memory.JUGAR_Click();
        memory.Amount = static_cast<Integer>(shown.size());
        wait(400 * static_cast<long long>(shown.size()) + 3);
    }
    // Runs until the answer phase of the current round has begun.
    void waitForAnswerPhase()
    {
        for (int i = 0; i < 100000 && !(memory.LightsDone == True && memory.GAMEOVER == False); ++i)
            wait(1);
    }
};

} // namespace virel
