// The program's parts put together as the program does: the game's end reaches the real name
// entry window with its score, and the score windows' boxes keep the main window's timers still.
#include "AppDialogs.h"
#include "Fixtures.h"
#include "ManualClock.h"
#include "Memory.h"
#include "ModalWindows.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>

using namespace virel;
using namespace virel::test;
using namespace std::chrono_literals;

namespace {

// Pad 1, every time.
struct AlwaysPadOne final : Randomness {
    void Reseed(float) override {}
    float Next() override { return 0.1f; }
};
struct Noon final : TimeOfDay {
    float SecondsSinceMidnight() const override { return 43200.0f; }
};
struct Silence final : CuePlayer {
    void PlayCue(const QString&) override {}
};
struct NoView final : MemoryView {
    void SetPadColor(int, Rgb) override {}
    void SetScoreCaption(const QString&) override {}
    void SetJugarEnabled(bool) override {}
    void EndProgram() override {}
};

// The program's services over a program folder of its own; only the main window's timers run on
// a manual clock.
struct Program {
    ProgramFolder folder;
    Settings settings = TestSettings();
    DatabaseError whyMissing;
    RecordingDialogs boxes;
    SteadyClock steady;
    AppDialogs windows{boxes, settings, [this] { return ScoresContext{folder.path(), settings, boxes, steady, whyMissing}; }};
    ManualClock clock;
    TimerService timers{clock};
    HeldGameDialogs held{windows, timers};
    Silence cues;
    Noon noon;
    AlwaysPadOne padOne;
    NoView view;
    MEMORY game{MemoryServices{timers, held, cues, noon, padOne, settings}, view};

    explicit Program(DatabaseError why = DatabaseError(DatabaseFault::Missing, 0)) : whyMissing(why) { game.Form_Load(); }

    // Plays rounds of pad 1 until the score is `points`, then presses a wrong pad.
    void playAndMissAt(int points)
    {
        game.JUGAR_Click();
        for (int round = 1; round < 100; ++round) {
            for (int ms = 0; ms < 100000 && !(game.LightsDone == True && game.GAMEOVER == False); ++ms)
                clock.advance(1ms);
            for (int press = 0; press < round; ++press) {
                if (game.Score == points) {
                    game.Form_KeyPress('2');
                    return;
                }
                game.Form_KeyPress('1');
            }
            clock.advance(3001ms);
        }
    }
};

} // namespace

class WiringTest : public QObject {
    Q_OBJECT
private slots:
    void aGameAboveThirtyStoresItsScore();
    void scoreWindowBoxesHoldTheMainWindowsTimers_data();
    void scoreWindowBoxesHoldTheMainWindowsTimers();
    void aPlayersFolderThatCouldNotBeMadeIsSaidAndTheGamePlaysOn();
};

void WiringTest::aGameAboveThirtyStoresItsScore()
{
    Program program;
    MakeScoreDatabase(program.folder.database());
    QString shownScore;
    bool heldWhileOpen = false;
    WhenShown([&](QDialog& window) {
        shownScore = window.findChild<QLabel*>(QStringLiteral("SCORELBL"))->text();
        heldWhileOpen = program.timers.held();
        TypeAndEnter(window, QStringLiteral("JUGADORA"));
    });
    Watchdog watchdog;
    program.playAndMissAt(31);

    QVERIFY(!watchdog.fired);
    QCOMPARE(shownScore, QStringLiteral("31"));
    QVERIFY(heldWhileOpen);
    QCOMPARE(ListedByTool(program.folder.database()), QStringList{QStringLiteral("JUGADORA|31")});
    QVERIFY(!program.timers.held());
}

void WiringTest::scoreWindowBoxesHoldTheMainWindowsTimers_data()
{
    QTest::addColumn<bool>("bestPlayers");
    QTest::newRow("name entry") << false;
    QTest::newRow("best players") << true;
}

void WiringTest::scoreWindowBoxesHoldTheMainWindowsTimers()
{
    // No score file: each window says so in a box while it loads.
    QFETCH(bool, bestPlayers);
    Program program;
    bool heldDuringBox = false;
    program.boxes.whileOpen = [&] { heldDuringBox = program.timers.held(); };
    Watchdog watchdog;
    if (bestPlayers)
        program.game.BUENOS_Click();
    else
        program.held.ShowNameEntry(40);

    QVERIFY(!watchdog.fired);
    QCOMPARE(program.boxes.titles(), QStringList{QStringLiteral("FALTA BASE DE DATOS")});
    QVERIFY(heldDuringBox);
    QVERIFY(!program.timers.held());
}

void WiringTest::aPlayersFolderThatCouldNotBeMadeIsSaidAndTheGamePlaysOn()
{
    // The installed game's first start could not make the player's folder: each game above
    // thirty says so at the name entry, and the next game plays as the first did.
    Program program(DatabaseError(DatabaseFault::CannotCreate, 0));
    Watchdog watchdog;
    program.playAndMissAt(31);
    program.playAndMissAt(32);

    QVERIFY(!watchdog.fired);
    QStringList why;
    for (const auto& box : program.boxes.boxes) {
        if (box.title == QLatin1String("ERROR EN LA BASE DE DATOS"))
            why << box.prompt.section(QStringLiteral("\r\n"), 1, 1);
    }
    const QString cannotCreate = QStringLiteral("NO SE PUDO CREAR LA CARPETA DE DATOS DEL JUGADOR CON SU BASE DE DATOS");
    QCOMPARE(why, (QStringList{cannotCreate, cannotCreate}));
    QVERIFY(!program.boxes.titles().contains(QStringLiteral("FALTA BASE DE DATOS")));
}

QTEST_MAIN(WiringTest)
#include "tst_wiring.moc"
