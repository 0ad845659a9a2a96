#pragma once

// The main window and its game on a manual clock, with scripted pad picks and doubles that record
// what the player sees and hears. A test plays as a player does: F2, keys and clicks at the window,
// and reads the pads, the score box, the menu, the boxes and the cues.
#include "ManualClock.h"
#include "MemoryWindow.h"
#include "PadLabel.h"
#include "RecordingDialogs.h"
#include "Settings.h"

#include <QAction>
#include <QCoreApplication>
#include <QStringList>
#include <QTest>

#include <array>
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
    QStringList lights; // the pads as the player sees them light and go dark: "lit 3@601", "dark@801"
    QString shown; // the pads the current round has lit so far, as the player saw them
    QString entered; // the keys typed since the round began
    int round = 0; // the rounds of this game the player has seen begin
    long long lastDark = -1;

    Game()
    {
        for (int number = 1; number <= 4; ++number) {
            pads_[static_cast<std::size_t>(number - 1)] = window.findChild<PadLabel*>(QStringLiteral("Lbl%1").arg(number));
            QObject::connect(&pad(number), &PadLabel::backColorChanged, [this, number](const QColor& colour) {
                if (colour != QColor(Qt::black)) {
                    // Within a round the pads are dark for 200 ms; between rounds for over three seconds.
                    if (round == 0 || ms() - lastDark > 1000) {
                        ++round;
                        shown.clear();
                        entered.clear();
                    }
                    shown += QString::number(number);
                    lights << QStringLiteral("lit %1@%2").arg(number).arg(ms());
                } else if (litPads() == 0) {
                    lastDark = ms();
                    lights << QStringLiteral("dark@%1").arg(ms());
                }
            });
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    long long ms() const { return clock.now().count() / 1000; }
    void wait(long long milliseconds) { clock.advance(std::chrono::milliseconds(milliseconds)); }

    PadLabel& pad(int number) const { return *pads_[static_cast<std::size_t>(number - 1)]; }
    QAction& command(const char* name) const { return *window.findChild<QAction*>(QString::fromLatin1(name)); }
    QColor padColour(int number) const { return pad(number).backColor(); }
    int litPads() const
    {
        int lit = 0;
        for (int number = 1; number <= 4; ++number)
            lit += padColour(number) != QColor(Qt::black);
        return lit;
    }
    QString score() const { return window.findChild<QLabel*>(QStringLiteral("LblScore"))->text(); }
    bool jugar() const { return command("JUGAR").isEnabled(); }

    // Presses F2; the game's rounds show these pads, then pad 1.
    void start(std::initializer_list<int> pads = {})
    {
        picks.pads = pads;
        round = 0;
        shown.clear();
        entered.clear();
        QTest::keyClick(&window, Qt::Key_F2);
    }
    // Types the keys at the main window; after each the event loop turns.
    void press(const QString& keys)
    {
        for (QChar key : keys) {
            type(key);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        }
    }
    // Types the keys faster than the window takes them: all are there before the loop turns.
    void pressAtOnce(const QString& keys)
    {
        for (QChar key : keys)
            type(key);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    void click(int number)
    {
        QTest::mouseClick(&pad(number), Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    // Waits until a round the player has not yet answered has shown all its pads and its answer
    // phase is on, a step after the last went dark.
    void waitForAnswerPhase()
    {
        const auto on = [this] { return round > 0 && shown.size() == round && entered.isEmpty() && litPads() == 0 && ms() > lastDark; };
        while (!on() && clock.advanceToNextAlarm()) {
        }
    }
    // Whether a key or a wake-up of the clock is being handled: a box opened now opens inside it.
    bool insideAHandler() const { return typing_ || clock.ringing(); }
    // Plays the rounds before round `k` correctly and returns as round k begins.
    void playUpToRound(int k)
    {
        for (int r = 1; r < k; ++r) {
            waitForAnswerPhase();
            press(shown);
            wait(3000);
        }
    }
    // Plays correctly until the score box shows `points`, in the answer phase; the next press is
    // the test's.
    void scoreUpTo(int points)
    {
        for (;;) {
            waitForAnswerPhase();
            for (QChar digit : QString(shown)) {
                if (score() == QString::number(points))
                    return;
                press(digit);
            }
            wait(3000);
        }
    }

private:
    void type(QChar key)
    {
        entered += key;
        typing_ = true;
        QTest::sendKeyEvent(QTest::Click, &window, Qt::Key(key.toUpper().unicode()), QString(key), Qt::NoModifier);
        typing_ = false;
    }
    bool typing_ = false;
    std::array<PadLabel*, 4> pads_{};
};

} // namespace virel
