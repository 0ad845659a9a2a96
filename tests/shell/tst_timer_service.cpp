// The timer rules the game's chain of timers depends on, checked on a manual clock, and the
// driver that stops a window's time while a modal window is over it.
#include "ManualClock.h"
#include "TimerDriver.h"
#include "TimerService.h"

#include <QTest>
#include <QWindow>

#include <functional>
#include <memory>
#include <vector>

using namespace virel;
using namespace std::chrono_literals;

namespace {

// Runs timers on a clock that moves when told to and compares the log of their ticks with an
// expected one, so results do not depend on real time. A Bench ties a clock, a service, a driver
// and its timers together; each handler writes name@milliseconds into the log. The rules are a
// table of scenarios, each a function that sets up timers on a fresh Bench and moves its clock.
// The remaining tests cover holding, modal windows, watchers and destruction with a Bench or with
// objects of their own.
struct Bench {
    ManualClock clock;
    // Members are destroyed in reverse order, so the timers go before the service they were made
    // with, and the service before its clock.
    TimerService service{clock};
    QObject window; // no modal window ever comes over it
    TimerDriver driver{service, window};
    std::vector<std::unique_ptr<Timer>> timers;
    QStringList log;

    long long ms() const { return clock.now().count() / 1000; }

    // Each timer is held by pointer, so the returned reference stays good when the vector grows.
    // The timer starts switched off. The tick is logged before the extra action runs, so the log
    // shows the time at which the handler began.
    Timer& add(const QString& name, std::chrono::milliseconds interval, std::function<void()> also = {},
               Timer::Kind kind = Timer::Kind::Plain)
    {
        timers.push_back(std::make_unique<Timer>(service, interval, [this, name, also] {
            log << QStringLiteral("%1@%2").arg(name).arg(ms());
            if (also)
                also();
        }, false, kind));
        return *timers.back();
    }
    // Switches a timer at a given time, as an input event would.
    void at(std::chrono::milliseconds when, std::function<void()> action)
    {
        // Takes a time counted from the clock's start, whereas advance() counts from now.
        clock.advanceTo(when);
        action();
    }
};

using Scenario = std::function<void(Bench&)>;

} // namespace

Q_DECLARE_METATYPE(Scenario)

class TimerServiceTest : public QObject {
    Q_OBJECT
private slots:
    void ticksFollowTheRules_data();
    void ticksFollowTheRules();
    void heldTimersGoOnWhereTheyStopped();
    void aModalWindowKeepsTheTimersUnderItStill();
    void idleWatcherSleepsUntilSomethingHappens();
    void destroyedTimerNeverTicks();
};

void TimerServiceTest::ticksFollowTheRules_data()
{
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<QString>("ticks");

    QTest::newRow("periodic timer ticks every interval") << Scenario([](Bench& b) {
        b.add("A", 200ms).setEnabled(true);
        b.clock.advance(650ms);
    }) << "A@200 A@400 A@600";

    // The clock ends at 250. A countdown begun again at 150 would end at 350 and leave the log
    // empty.
    QTest::newRow("switching on a running timer keeps its countdown") << Scenario([](Bench& b) {
        Timer& a = b.add("A", 200ms);
        a.setEnabled(true);
        b.at(150ms, [&] { a.setEnabled(true); });
        b.clock.advance(100ms);
    }) << "A@200";

    // Switched on again at 150, the timer is due at 150 + 200 = 350. The clock stops at 450,
    // before the next tick at 550.
    QTest::newRow("off then on starts a full interval") << Scenario([](Bench& b) {
        Timer& a = b.add("A", 200ms);
        a.setEnabled(true);
        b.at(150ms, [&] { a.setEnabled(false); a.setEnabled(true); });
        b.clock.advance(300ms);
    }) << "A@350";

    QTest::newRow("a handler that switches its own timer off makes a one-shot") << Scenario([](Bench& b) {
        Timer* a = nullptr;
        // The handler needs a pointer to a timer that does not exist yet, so it captures the
        // variable by reference and add() fills it in. The clock moves only inside the scenario,
        // while that local is still alive.
        a = &b.add("A", 40ms, [&a] { a->setEnabled(false); });
        a->setEnabled(true);
        b.clock.advance(200ms);
    }) << "A@40";

    // At 200, T1's next due time of 400 is set before its handler arms T3, also for 400, so T1
    // goes first in the tie. Its handler then switches on a T3 that is already running, which
    // changes nothing.
    QTest::newRow("the periodic tick is served before the timer its previous tick armed") << Scenario([](Bench& b) {
        Timer* t3 = nullptr;
        Timer& t1 = b.add("T1", 200ms, [&t3] { t3->setEnabled(true); });
        t3 = &b.add("T3", 200ms, [&t3] { t3->setEnabled(false); });
        t1.setEnabled(true);
        b.clock.advance(450ms);
    }) << "T1@200 T1@400 T3@400";

    // L is added first but switched on second, so the order of creation would give the opposite
    // result.
    QTest::newRow("ties go to the timer whose due time was set first") << Scenario([](Bench& b) {
        Timer& late = b.add("L", 100ms);
        Timer& early = b.add("E", 100ms);
        early.setEnabled(true);
        late.setEnabled(true);
        b.clock.advance(100ms);
    }) << "E@100 L@100";

    // B begins at 50 and holds the thread until 400. A was due at 100 and gets one tick at 400 for
    // the time missed, then goes on at 500.
    QTest::newRow("ticks missed while a handler held the thread fold into one") << Scenario([](Bench& b) {
        b.add("A", 100ms).setEnabled(true);
        Timer* busy = nullptr;
        busy = &b.add("B", 50ms, [&b, &busy] {
            busy->setEnabled(false);
            b.clock.spend(350ms);
        });
        busy->setEnabled(true);
        b.clock.advance(200ms);
        b.clock.advanceTo(550ms);
    }) << "B@50 A@400 A@500";

    // A's tick at 200 switches O on again while it is running, so O keeps its due time of 220
    // instead of moving to 230.
    QTest::newRow("a handler may switch other timers and its own back on") << Scenario([](Bench& b) {
        Timer* a = nullptr;
        Timer& other = b.add("O", 30ms, [] {});
        a = &b.add("A", 100ms, [&a, &other] {
            a->setEnabled(false);
            a->setEnabled(true);
            other.setEnabled(true);
        });
        a->setEnabled(true);
        b.clock.advance(230ms);
    }) << "A@100 O@130 O@160 O@190 A@200 O@220";
}

void TimerServiceTest::ticksFollowTheRules()
{
    QFETCH(Scenario, scenario);
    QFETCH(QString, ticks);
    Bench bench;
    scenario(bench);
    QCOMPARE(bench.log.join(QLatin1Char(' ')), ticks);
}

void TimerServiceTest::heldTimersGoOnWhereTheyStopped()
{
    Bench b;
    Timer& answer = b.add("T2", 3000ms);
    answer.setEnabled(true);
    b.clock.advance(1000ms);
    // 1000 of the 3000 ms have passed, so 2000 remain. Release comes at 11000, which puts the tick
    // at 13000, and the two steps below check both sides of that moment.
    b.service.hold();
    b.clock.advance(10000ms); // a box stays open for ten seconds
    QVERIFY(b.log.isEmpty());
    b.service.release();
    b.clock.advance(1999ms);
    QVERIFY(b.log.isEmpty());
    b.clock.advance(1ms);
    QCOMPARE(b.log, QStringList{"T2@13000"});
}

void TimerServiceTest::aModalWindowKeepsTheTimersUnderItStill()
{
    // A window with a periodic timer, and a box over it for five seconds with a close-soon timer
    // of its own.
    ManualClock clock;
    QWindow window;
    window.show();
    // Window and box each have a service and a driver on the same clock, so one can stand still
    // while the other runs.
    TimerService windowTimers(clock);
    TimerDriver windowDriver(windowTimers, window);
    QStringList ticks;
    Timer periodic(windowTimers, 200ms, [&] { ticks << QStringLiteral("P@%1").arg(clock.now().count() / 1000); }, true);

    clock.advance(100ms);
    QWindow box;
    // Has to be set before show(), since a change of modality does not take effect on a visible
    // window.
    box.setModality(Qt::ApplicationModal);
    TimerService boxTimers(clock);
    TimerDriver boxDriver(boxTimers, box);
    Timer closeSoon(boxTimers, 40ms, [&] {
        ticks << QStringLiteral("box@%1").arg(clock.now().count() / 1000);
        closeSoon.setEnabled(false);
    }, true);
    // The box opens at 100, with 100 ms of the periodic timer's interval left. It closes at 5100,
    // so the next ticks fall at 5200 and 5400, while the box's own timer ticks at 140.
    box.show();
    clock.advance(5000ms);
    box.hide();
    clock.advanceTo(5400ms);
    QCOMPARE(ticks, (QStringList{"box@140", "P@5200", "P@5400"}));
}

void TimerServiceTest::idleWatcherSleepsUntilSomethingHappens()
{
    Bench b;
    int watched = 0;
    Timer watcher(b.service, 1ms, [&] { ++watched; }, true, Timer::Kind::Watcher);
    b.clock.advance(10000ms);
    // An ordinary timer of 1 ms would have ticked thousands of times by now. The watcher ticked
    // once and has no due time until something wakes it.
    QCOMPARE(watched, 1);
    QVERIFY(!b.service.nextDue().has_value());

    // Switching a timer wakes it, and so does another timer's tick.
    Timer* other = nullptr;
    other = &b.add("O", 100ms, [&] { other->setEnabled(false); });
    other->setEnabled(true);
    b.clock.advance(1ms);
    QCOMPARE(watched, 2);
    // Reaches 10099, one millisecond before the other timer is due at 10100, so nothing has woken
    // the watcher again.
    b.clock.advance(98ms);
    QCOMPARE(watched, 2);
    b.clock.advance(5ms);
    QCOMPARE(watched, 3);
}

void TimerServiceTest::destroyedTimerNeverTicks()
{
    Bench b;
    int ticks = 0;
    {
        // Created switched on and gone before the clock moves. A tick after that would call a
        // handler whose timer no longer exists.
        Timer gone(b.service, 10ms, [&] { ++ticks; }, true);
    }
    b.clock.advance(100ms);
    QCOMPARE(ticks, 0);
}

// The modal test opens real windows, so this needs a GUI application, unlike a test of plain
// files.
QTEST_MAIN(TimerServiceTest)
#include "tst_timer_service.moc"
