// The real window on the real clock under the offscreen platform: how faithfully the pads keep
// their 200 / 200 / 400 ms rhythm, how quiet an answer phase is, and how fast a key is judged.
#include "../common/ProcStats.h"

#include "Chance.h"
#include "Clock.h"
#include "GameDialogs.h"
#include "MemoryWindow.h"
#include "PadLabel.h"
#include "Settings.h"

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

// Every override returns at once, so no modal window can hold up the run while it is being timed.
struct QuietDialogs final : GameDialogs {
    int boxes = 0;
    void MsgBox(const QString&, int, const QString&) override { ++boxes; }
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
    // Must come before QApplication is constructed, which is when the platform is chosen. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SteadyClock clock;
    TimerService timers(clock);
    QuietDialogs dialogs;
    TimedCues cues;
    SystemTimeOfDay timeOfDay;
    MixedRandomness randomness;
    Settings settings;
    MemoryWindow window(MemoryServices{timers, cues, timeOfDay, randomness}, dialogs, settings);
    window.show();
    MEMORY& game = window.memory();

    // Presentation fidelity over five rounds played correctly by keys.
    std::vector<std::pair<Steady::time_point, bool>> changes; // lit or dark
    for (int pad = 1; pad <= 4; ++pad)
        QObject::connect(&window.pad(pad), &PadLabel::backColorChanged, [&](const QColor& c) {
            const bool lit = c != QColor(Qt::black);
            // A dark entry is kept only straight after a lit one, so the list starts with a lit
            // pad and never holds two darks in a row.
            if (lit || (!changes.empty() && changes.back().second))
                changes.emplace_back(Steady::now(), lit);
        });
    // sendEvent delivers the key directly and returns once it has been handled. The latency
    // figures rely on this.
    auto type = [&](QChar digit) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_1 + (digit.unicode() - '1'), Qt::NoModifier, QString(digit));
        QCoreApplication::sendEvent(&window, &press);
    };
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const auto pauseStart = Steady::now();
    game.JUGAR_Click();
    std::printf("start command with its pause: %.2f ms\n", Ms(Steady::now() - pauseStart));
    std::vector<double> lit, dark, period;
    for (int round = 1; round <= rounds; ++round) {
        changes.clear();
        while (!(game.LightsDone == True && game.GAMEOVER == False))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Each entry lasts until the next one: lit at 0, dark at 200 and lit at 400 give lit 200,
        // dark 200 and period 400. The last entry has no successor and gives no duration.
        for (std::size_t i = 0; i + 1 < changes.size(); ++i) {
            const double d = Ms(changes[i + 1].first - changes[i].first);
            (changes[i].second ? lit : dark).push_back(d);
            if (changes[i].second && i + 2 < changes.size())
                period.push_back(Ms(changes[i + 2].first - changes[i].first));
        }
        // The last round is left unanswered, so the idle measurement below starts in its answer
        // phase.
        if (round == rounds)
            break;
        // Loops over its own copy, so handling a key may change the game's Answer without
        // disturbing the loop.
        for (QChar digit : QString(game.Answer))
            type(digit);
        // Waits for the flag to drop; otherwise the wait at the top of the next round would pass
        // at once on the old value.
        while (game.LightsDone == True && game.GAMEOVER == False)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    std::printf("presentation on the real clock, %d rounds:\n", rounds);
    Report("lit", lit, 200);
    Report("dark", dark, 200);
    Report("period", period, 400);

    // The answer phase of the last round, nobody pressing: 2.5 s of its 3 s.
    const bench::Activity before = bench::ReadActivity(getpid());
    const auto start = Steady::now();
    Spin(2500);
    const bench::Activity after = bench::ReadActivity(getpid());
    // Divides by the time really elapsed, not the nominal 2.5 s.
    const double seconds = std::chrono::duration<double>(Steady::now() - start).count();
    std::printf("answer phase idle: %.2f wake-ups/s, %.3f%% of one core\n",
                static_cast<double>(after.wakeups - before.wakeups) / seconds,
                static_cast<double>(after.cpuNs - before.cpuNs) / 1e9 / seconds * 100.0);

    // Input latency: a long sequence to answer, every key a correct press.
    game.Answer = QString(2000, QLatin1Char('1'));
    // Starts from an empty entry, so the 2000 presses match the 2000 digits one for one.
    game.Entry.clear();
    std::vector<double> toCue, toScore;
    for (int i = 0; i < 2000; ++i) {
        const auto sent = Steady::now();
        type(QLatin1Char('1'));
        const auto judged = Steady::now();
        toCue.push_back(Ms(cues.last - sent) * 1000.0);
        toScore.push_back(Ms(judged - sent) * 1000.0);
        // Checked after both times are taken, so the comparison adds nothing to them.
        if (window.scoreBox().text() != QString::number(game.Score))
            std::printf("score box behind!\n");
    }
    std::printf("key to PlayCue:    median %6.1f us  p99 %6.1f us\n", bench::Median(toCue), bench::Percentile(toCue, 0.99));
    std::printf("key to score box:  median %6.1f us  p99 %6.1f us\n", bench::Median(toScore),
                bench::Percentile(toScore, 0.99));
    return 0;
}
