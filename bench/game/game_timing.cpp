// The real window under the offscreen platform, played as a player does (the start command,
// keys), read as a player reads it (its pads and score box, found by their names): how faithfully
// the pads keep their 200 / 200 / 400 ms rhythm on the real clock, how quiet an answer phase is,
// and how fast a key is judged.
#include "../common/ProcStats.h"

#include "Chance.h"
#include "Clock.h"
#include "GameDialogs.h"
#include "MemoryWindow.h"
#include "PadLabel.h"
#include "Settings.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <unistd.h>
#include <vector>

using namespace virel;
using Steady = std::chrono::steady_clock;

namespace {

double Ms(Steady::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct QuietDialogs final : GameDialogs {
    void MsgBox(const QString&, int, const QString&) override {}
    void ShowNameEntry(Integer) override {}
    void ShowBestPlayers() override {}
    void ShowAbout() override {}
};

// Keeps only the time of the latest cue. The latency loop reads it straight after each key press,
// before another cue can overwrite it.
struct TimedCues final : CuePlayer {
    Steady::time_point last;
    void PlayCue(const QString&) override { last = Steady::now(); }
};

// Pad 1, every time.
struct PadOne final : Randomness {
    void Reseed(float) override {}
    float Next() override { return 0.1f; }
};

// Time that jumps to an alarm's due time as it rings, on the event loop's own precise timers: a
// game runs its rounds as fast as the loop turns, through the same alarms as on the system's clock.
class JumpingClock final : public Clock {
public:
    Micros now() const override { return now_; }
    std::unique_ptr<Alarm> alarm(std::function<void()> ring) override { return std::make_unique<JumpingAlarm>(*this, std::move(ring)); }

private:
    class JumpingAlarm final : public Alarm {
    public:
        JumpingAlarm(JumpingClock& clock, std::function<void()> ring) : clock_(clock)
        {
            timer_.setSingleShot(true);
            timer_.setTimerType(Qt::PreciseTimer);
            QObject::connect(&timer_, &QTimer::timeout, [this, ring = std::move(ring)] {
                clock_.now_ = std::max(clock_.now_, due_);
                ring();
            });
        }
        void ringAt(Micros due) override
        {
            due_ = due;
            timer_.start(0);
        }
        void cancel() override { timer_.stop(); }

    private:
        JumpingClock& clock_;
        QTimer timer_;
        Micros due_{};
    };
    Micros now_{0};
};

// The main window with its game, and the pads as the player sees them light and go dark.
struct Played {
    TimerService timers;
    QuietDialogs dialogs;
    Settings settings;
    MemoryWindow window;
    std::vector<std::pair<Steady::time_point, bool>> changes; // lit or dark
    QString shown; // the pads lit since the changes were cleared
    int darks = 0;

    Played(Clock& clock, CuePlayer& cues, const TimeOfDay& timeOfDay, Randomness& randomness)
        : timers(clock), window(MemoryServices{timers, cues, timeOfDay, randomness}, dialogs, settings)
    {
        window.show();
        for (int pad = 1; pad <= 4; ++pad) {
            QObject::connect(window.findChild<PadLabel*>(QStringLiteral("Lbl%1").arg(pad)), &PadLabel::backColorChanged,
                             [this, pad](const QColor& c) {
                                 const bool lit = c != QColor(Qt::black);
                                 if (lit)
                                     shown += QString::number(pad);
                                 else if (changes.empty() || !changes.back().second)
                                     return; // another pad of the same darkening
                                 else
                                     ++darks;
                                 changes.emplace_back(Steady::now(), lit);
                             });
        }
    }
    void clear()
    {
        changes.clear();
        shown.clear();
        darks = 0;
    }
    void start() { window.findChild<QAction*>(QStringLiteral("JUGAR"))->trigger(); }
    // Until a round of n pads has been shown and its last pad is dark.
    void waitForRound(int n)
    {
        while (darks < n)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    void type(QChar digit)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_1 + (digit.unicode() - '1'), Qt::NoModifier, QString(digit));
        QCoreApplication::sendEvent(&window, &press);
    }
    QString score() const { return window.findChild<QLabel*>(QStringLiteral("LblScore"))->text(); }
};

// The median is of the raw values, while p99 and maximum are of their distance from the target:
// with a target of 200, values of 203 and 196 deviate by 3 and 4. An empty list prints nothing,
// and must leave early because max_element would otherwise give an end iterator to dereference.
void Report(const char* what, std::vector<double> values, double target)
{
    if (values.empty())
        return;
    std::vector<double> deviation;
    for (double v : values)
        deviation.push_back(std::abs(v - target));
    std::printf("  %-6s median %7.2f ms  p99 deviation %5.2f ms  max deviation %5.2f ms  (%zu samples)\n", what,
                bench::Median(values), bench::Percentile(deviation, 0.99),
                *std::max_element(deviation.begin(), deviation.end()), values.size());
}

// Waits in an event loop rather than sleeping, so the window's own timers and events still run and
// are part of what is measured.
void Spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SteadyClock clock;
    TimedCues cues;
    SystemTimeOfDay timeOfDay;
    MixedRandomness randomness;
    Played game(clock, cues, timeOfDay, randomness);

    // Presentation fidelity over five rounds played correctly by keys.
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const auto pauseStart = Steady::now();
    game.start();
    std::printf("start command with its pause: %.2f ms\n", Ms(Steady::now() - pauseStart));
    std::vector<double> lit, dark, period;
    for (int round = 1; round <= rounds; ++round) {
        game.waitForRound(round);
        const auto& changes = game.changes;
        for (std::size_t i = 0; i + 1 < changes.size(); ++i) {
            const double d = Ms(changes[i + 1].first - changes[i].first);
            (changes[i].second ? lit : dark).push_back(d);
            if (changes[i].second && i + 2 < changes.size())
                period.push_back(Ms(changes[i + 2].first - changes[i].first));
        }
        if (round == rounds)
            break;
        const QString answer = game.shown;
        game.clear();
        for (QChar digit : answer)
            game.type(digit);
    }
    std::printf("presentation on the real clock, %d rounds:\n", rounds);
    Report("lit", lit, 200);
    Report("dark", dark, 200);
    Report("period", period, 400);

    // The answer phase of the last round, nobody pressing: 2.5 s of its 3 s.
    const bench::Activity before = bench::SelfActivity();
    const auto start = Steady::now();
    Spin(2500);
    const bench::Activity after = bench::SelfActivity();
    const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
    std::printf("answer phase idle: %.2f wake-ups/s, %.3f%% of one core\n",
                static_cast<double>(after.wakeups - before.wakeups) / seconds,
                static_cast<double>(after.cpuNs - before.cpuNs) / 1e9 / seconds * 100.0);

    // Input latency: 2000 correct presses, the rounds of a game of pad 1 on a clock that jumps to
    // each tick, answered in full as each is shown.
    JumpingClock jumping;
    PadOne padOne;
    Played quick(jumping, cues, timeOfDay, padOne);
    quick.start();
    std::vector<double> toCue, toScore;
    for (int round = 1; toCue.size() < 2000; ++round) {
        quick.clear();
        quick.waitForRound(round);
        for (int i = 0; i < round && toCue.size() < 2000; ++i) {
            const auto sent = Steady::now();
            quick.type(QLatin1Char('1'));
            const auto judged = Steady::now();
            toCue.push_back(Ms(cues.last - sent) * 1000.0);
            toScore.push_back(Ms(judged - sent) * 1000.0);
        }
    }
    std::printf("key to PlayCue:    median %6.1f us  p99 %6.1f us\n", bench::Median(toCue), bench::Percentile(toCue, 0.99));
    std::printf("key to score box:  median %6.1f us  p99 %6.1f us\n", bench::Median(toScore),
                bench::Percentile(toScore, 0.99));
    if (quick.score() != QString::number(toScore.size()))
        std::printf("score box behind: %s after %zu correct presses\n", qPrintable(quick.score()), toScore.size());
    return 0;
}
