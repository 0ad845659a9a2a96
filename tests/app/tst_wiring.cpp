// The program as main builds it, over a program folder of its own, with only its edges replaced:
// a manual clock, pad 1 every time, and a sound output and message boxes that write what the
// player would hear and see into one record, with the windows that come and go. Each test builds
// a program of its own (and with it the application), so there is no QApplication here.
#include "Fixtures.h"
#include "ManualClock.h"
#include "MemoryWindow.h"
#include "ModalWindows.h"
#include "Program.h"
#include "ShownMainWindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <functional>
#include <optional>

using namespace virel;
using namespace virel::test;
using namespace std::chrono_literals;

namespace {

const QString Email = QStringLiteral("ayuda@example.org");
const QString TimeOut = QStringLiteral("FIN DEL JUEGO|DEMASIADO TIEMPO PARA PENSAR  ...|48");

// Pad 1, every time.
struct AlwaysPadOne final : Randomness {
    void Reseed(float) override {}
    float Next() override { return 0.1f; }
};

struct TestEdges final : ProgramEdges {
    PlayerRecord seen;
    ManualClock manual;
    AlwaysPadOne padOne;
    RecordingDialogs dialogs{seen};
    RecordingCues sound{seen};

    Clock& clock() override { return manual; }
    Randomness& randomness() override { return padOne; }
    Dialogs& boxes() override { return dialogs; }
    CuePlayer& cues(const QString&) override { return sound; }
};

// The local build's program folder: its settings, and a score database unless told otherwise.
struct BuildFolder {
    ProgramFolder folder;
    explicit BuildFolder(bool database = true)
    {
        WriteFile(folder.path() + QStringLiteral("/VIREL.ini"),
              "SupportPhone=" + QByteArray(Phone) + "\nContactEmail=" + Email.toLatin1() + "\nDatabasePassword=" + Password + "\n");
        if (database)
            MakeScoreDatabase(folder.database());
    }
};

// The installed game unpacked in a folder, its player's data folder at `dataHome` in that folder.
struct Install {
    QTemporaryDir root;
    QString program = root.path() + QStringLiteral("/usr/games");
    explicit Install(const char* dataHome)
    {
        const QString data = root.path() + QStringLiteral("/usr/share/games/virel");
        const QString administrator = root.path() + QStringLiteral("/etc/virel");
        QVERIFY(QDir().mkpath(program) && QDir().mkpath(data) && QDir().mkpath(administrator));
        WriteFile(administrator + QStringLiteral("/VIREL.ini"), "SupportPhone=" + QByteArray(Phone) + "\n");
        qputenv("XDG_DATA_HOME", QFile::encodeName(path(dataHome)));
        qputenv("HOME", QFile::encodeName(root.path()));
    }
    ~Install()
    {
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("HOME");
    }
    QString path(const char* relative) const { return root.path() + QLatin1Char('/') + QLatin1String(relative); }
};

// The player at the main window: the game's keys and menu, with the time moved by hand. Every
// pad is pad 1, so round n shows n times pad 1, one every 400 ms.
struct Player {
    MemoryWindow& window;
    ManualClock& clock;
    int round = 0;

    void choose(const char* command) { window.findChild<QAction*>(QString::fromLatin1(command))->trigger(); }
    void press(char digit)
    {
        QTest::keyClick(&window, digit);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); // the event loop turns
    }
    int score() const { return window.findChild<QLabel*>(QStringLiteral("LblScore"))->text().toInt(); }
    // The start command, and the first round's pad shown.
    void start()
    {
        choose("JUGAR");
        round = 1;
        clock.advance(403ms);
    }
    // The round answered, three seconds, and the next round's pads shown.
    void nextRound()
    {
        clock.advance(3000ms);
        ++round;
        clock.advance(std::chrono::milliseconds(400 * round + 3));
    }
    // Plays rounds of pad 1 until the score is `points`, then presses a wrong pad.
    void playAndMissAt(int points)
    {
        start();
        while (round < 100) {
            for (int press = 0; press < round; ++press) {
                if (score() == points) {
                    this->press('2');
                    return;
                }
                this->press('1');
            }
            nextRound();
        }
    }
};

// Every window the game opens takes `build` to come on screen, as the best players window does
// under the sanitizers: the time passes while it is being made, before Qt shows it.
class SlowToAppear final : public QObject {
public:
    SlowToAppear(ManualClock& clock, std::chrono::milliseconds build) : clock_(clock), build_(build)
    {
        qApp->installEventFilter(this);
    }
    ~SlowToAppear() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Polish && window && window->isWindow())
            clock_.advance(build_);
        return false;
    }

private:
    ManualClock& clock_;
    std::chrono::milliseconds build_;
};

// Builds the program over `programFolder` and the test's edges, runs it, plays `script` at the
// main window in the event loop's first turn, and leaves.
void Play(const QString& programFolder, TestEdges& edges, const std::function<void(Player&)>& script)
{
    int argc = 1;
    char name[] = "virel";
    char* argv[] = {name, nullptr};
    Program program(argc, argv, programFolder, PrepareStart, &edges);
    WindowWatch watch(edges.seen);
    QTimer::singleShot(0, qApp, [&] {
        MemoryWindow* window = ShownMainWindow();
        QVERIFY2(window, "the main window is not on screen");
        Player player{*window, edges.manual};
        Watchdog watchdog;
        script(player);
        QVERIFY2(!watchdog.fired, "a window stayed open that should have closed");
        QCoreApplication::quit();
    });
    program.run();
}

// What the record holds from its first line that starts with `from`.
QStringList From(const QStringList& seen, const QString& from)
{
    for (qsizetype i = 0; i < seen.size(); ++i) {
        if (seen[i].startsWith(from))
            return seen.mid(i);
    }
    return {};
}

// One line a thing seen or heard, so that a failure shows them all.
QString Lines(const QStringList& seen)
{
    return seen.join(QLatin1Char('\n'));
}

} // namespace

class WiringTest : public QObject {
    Q_OBJECT
private slots:
    void aGameAboveThirtyShowsTheScoreThenApplaudsThenTakesTheName();
    void withoutTheScoreFileTheNameEntrySaysSoAndCloses();
    void theGameWaitsWhileTheDialogsOverItAreOpen_data();
    void theGameWaitsWhileTheDialogsOverItAreOpen();
    void boxesKeepTheirIconAndPlace_data();
    void boxesKeepTheirIconAndPlace();
    void theAboutBoxGivesTheContactEmail();
    void aPlayersFolderThatCouldNotBeMadeIsSaidAndTheGamePlaysOn();
    void aPlayersFolderSwappedAfterTheStartIsNeitherReadNorWritten();
};

void WiringTest::aGameAboveThirtyShowsTheScoreThenApplaudsThenTakesTheName()
{
    BuildFolder build;
    TestEdges edges;
    QString shownScore;
    Play(build.folder.path(), edges, [&](Player& player) {
        WhenShown([&](QDialog& window) {
            shownScore = window.findChild<QLabel*>(QStringLiteral("SCORELBL"))->text();
            TypeAndEnter(window, QStringLiteral("JUGADORA"));
        });
        player.playAndMissAt(31);
    });

    const QStringList seen = From(edges.seen.all(), QStringLiteral("JUEGO TERMINADO"));
    QCOMPARE(Lines(seen), Lines({QStringLiteral("JUEGO TERMINADO|TU PUNTAJE ES DE 31|64"), QStringLiteral("cue APLAUSO.wav"),
                                QStringLiteral("opened BUEN PUNTAJE"), QStringLiteral("BUEN JUGADOR|NOMBRE REGISTRADO !|64"),
                                QStringLiteral("closed BUEN PUNTAJE")}));
    QCOMPARE(shownScore, QStringLiteral("31"));
    QCOMPARE(ListedByTool(build.folder.database()), QStringList{QStringLiteral("JUGADORA|31")});
}

void WiringTest::withoutTheScoreFileTheNameEntrySaysSoAndCloses()
{
    BuildFolder build(false);
    TestEdges edges;
    Play(build.folder.path(), edges, [&](Player& player) {
        WhenShown([&](QDialog&) { player.clock.advance(1s); });
        player.playAndMissAt(31);
    });
    const QStringList seen = From(edges.seen.all(), QStringLiteral("JUEGO TERMINADO"));
    QCOMPARE(Lines(seen), Lines({QStringLiteral("JUEGO TERMINADO|TU PUNTAJE ES DE 31|64"), QStringLiteral("cue APLAUSO.wav"),
                                QStringLiteral("FALTA BASE DE DATOS|IMPOSIBLE GUARDAR NOMBRE ...\r\nLLAME AL ") + QLatin1String(Phone)
                                    + QStringLiteral("|16"),
                                QStringLiteral("opened BUEN PUNTAJE"), QStringLiteral("closed BUEN PUNTAJE")}));
}

void WiringTest::theGameWaitsWhileTheDialogsOverItAreOpen_data()
{
    // The player opens something in the middle of a round, when the answer timer has 100 ms
    // left; it takes 130 ms to come on screen, and the player reads it for ten seconds. The round
    // is still there to finish when it closes.
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("database");
    QTest::addColumn<QStringList>("seenWhileOpen");
    QTest::newRow("about box") << "ACERCA" << true << QStringList{QStringLiteral("opened  KADRIM"), QStringLiteral("closed  KADRIM")};
    QTest::newRow("best players") << "BUENOS" << true
                                  << QStringList{QStringLiteral("opened   LOS MEJORES JUGADORES"), QStringLiteral("closed   LOS MEJORES JUGADORES")};
    QTest::newRow("best players' missing-file box")
        << "BUENOS" << false
        << QStringList{QStringLiteral("FALTA BASE DE DATOS|NO PUEDO MOSTRAR LOS MEJORES ...\r\nLLAME AL ") + QLatin1String(Phone) + QStringLiteral("|16"),
                       QStringLiteral("opened   LOS MEJORES JUGADORES"), QStringLiteral("closed   LOS MEJORES JUGADORES")};
}

void WiringTest::theGameWaitsWhileTheDialogsOverItAreOpen()
{
    QFETCH(QString, command);
    QFETCH(bool, database);
    QFETCH(QStringList, seenWhileOpen);
    BuildFolder build(database);
    TestEdges edges;
    qsizetype before = 0;
    QStringList during;
    QString score;
    Play(build.folder.path(), edges, [&](Player& player) {
        edges.dialogs.whileOpen = [&] { player.clock.advance(10s); };
        // A window that closes by itself is read until then.
        WhenShown([&](QDialog& window) {
            for (int ms = 0; ms < 10000 && window.isVisible(); ++ms)
                player.clock.advance(1ms);
            window.close();
        });
        player.start();
        player.press('1'); // round 1 done
        player.nextRound();
        player.press('1'); // round 2 half done
        player.clock.advance(2900ms);
        before = edges.seen.all().size();
        const SlowToAppear slow(player.clock, 130ms);
        player.choose(command.toLatin1().constData());
        edges.dialogs.whileOpen = {};
        during = edges.seen.all().mid(before);
        player.press('1'); // round 2 done
        score = QString::number(player.score());
    });
    QVERIFY2(!edges.seen.all().contains(TimeOut), "the game timed out behind a window the player was reading");
    QCOMPARE(Lines(during), Lines(seenWhileOpen));
    QCOMPARE(score, QStringLiteral("3"));
}

void WiringTest::boxesKeepTheirIconAndPlace_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("flags");
    QTest::newRow("time-out: exclamation") << "JUGAR" << "FIN DEL JUEGO" << int(vbExclamation);
    QTest::newRow("farewell: information, above every program's windows") << "SALIR" << "GRACIAS POR USAR ESTE JUEGO"
                                                                          << int(vbInformation + vbSystemModal);
}

void WiringTest::boxesKeepTheirIconAndPlace()
{
    QFETCH(QString, command);
    QFETCH(QString, title);
    QFETCH(int, flags);
    BuildFolder build;
    TestEdges edges;
    Play(build.folder.path(), edges, [&](Player& player) {
        player.choose(command.toLatin1().constData());
        player.clock.advance(10s); // a game left alone times out
    });
    const QStringList titles = edges.dialogs.titles();
    QVERIFY2(titles.contains(title), qPrintable(QStringLiteral("no box titled ") + title + QStringLiteral("; seen: ") + titles.join(QStringLiteral(", "))));
    QCOMPARE(edges.dialogs.boxes()[static_cast<std::size_t>(titles.indexOf(title))].flags, flags);
}

void WiringTest::theAboutBoxGivesTheContactEmail()
{
    BuildFolder build;
    TestEdges edges;
    QString shown;
    Play(build.folder.path(), edges, [&](Player& player) {
        WhenShown([&](QDialog& box) {
            shown = box.findChild<QLabel*>(QStringLiteral("lblSmtp"))->text();
            box.close();
        });
        player.choose("ACERCA");
    });
    QCOMPARE(shown, Email);
}

void WiringTest::aPlayersFolderThatCouldNotBeMadeIsSaidAndTheGamePlaysOn()
{
    // Each game above thirty says so at the name entry, and the next game plays as the first did.
    // A file stands where the data folder should be.
    Install install("not-a-folder");
    WriteFile(install.path("not-a-folder"), "a file");
    TestEdges edges;
    Play(install.program, edges, [&](Player& player) {
        WhenShown([&](QDialog&) { player.clock.advance(1s); }); // the window closes itself
        player.playAndMissAt(31);
        WhenShown([&](QDialog&) { player.clock.advance(1s); });
        player.playAndMissAt(32);
    });
    QStringList why;
    for (const auto& box : edges.seen.boxes()) {
        if (box.title == QLatin1String("ERROR EN LA BASE DE DATOS"))
            why << box.prompt.section(QStringLiteral("\r\n"), 1, 1);
    }
    const QString cannotCreate = QStringLiteral("NO SE PUDO CREAR LA CARPETA DE DATOS DEL JUGADOR:");
    QCOMPARE(why, (QStringList{cannotCreate, cannotCreate}));
    QCOMPARE(edges.dialogs.titles().filter(QStringLiteral("FALTA BASE DE DATOS")), QStringList{});
}

void WiringTest::aPlayersFolderSwappedAfterTheStartIsNeitherReadNorWritten()
{
    // A later start finds the player's folder as a first start made it, with a row; once it has
    // looked, the folder is moved away and a link to another folder, whose file the same password
    // opens, put in its place.
    Install install("data");
    const QString own = install.path("data/virel");
    const QString password = PrepareStart(FindLayout(install.program)).settings.DatabasePassword;
    InsertRows(own + QStringLiteral("/VIREL.mdb"), {{QStringLiteral("ANA"), 40}}, password.toLatin1());
    const QString other = install.path("other");
    QVERIFY(QDir().mkpath(other));
    WriteFile(other + QStringLiteral("/VIREL.ini"), "DatabasePassword=" + password.toLatin1() + "\n");
    MakeScoreDatabase(other + QStringLiteral("/VIREL.mdb"), {{QStringLiteral("OTRO"), 99}}, password.toLatin1());

    TestEdges edges;
    QList<int> listed;
    Play(install.program, edges, [&](Player& player) {
        QVERIFY(QFile::rename(own, own + QStringLiteral(".real")) && QFile::link(other, own));
        WhenShown([&](QDialog& window) {
            listed << static_cast<int>(window.findChild<QAbstractItemView*>(QStringLiteral("GRILLA"))->model()->rowCount());
            window.close();
        });
        player.choose("BUENOS");
        WhenShown([&](QDialog& window) {
            const QPointer<QDialog> open(&window);
            TypeAndEnter(window, QStringLiteral("ROBADO"));
            player.clock.advance(1s); // a window that said why closes itself
            if (open)
                open->close();
        });
        player.playAndMissAt(31);
    });
    QCOMPARE(listed, QList<int>{0});
    QStringList said;
    for (const auto& box : edges.seen.boxes())
        said << box.title + QLatin1Char('|') + box.prompt.split(QStringLiteral("\r\n")).mid(1, 3).join(QLatin1Char('|'));
    const QString refused = QStringLiteral("ERROR EN LA BASE DE DATOS|NO SE PUEDE USAR LA CARPETA DE DATOS DEL JUGADOR:|") + own
                            + QStringLiteral("|ES UN ENLACE SIMBÓLICO");
    // The list and the name entry as they load, and the Enter typed before that window is gone.
    QCOMPARE(said.filter(QStringLiteral("CARPETA")), (QStringList{refused, refused, refused}));
    QCOMPARE(edges.dialogs.titles().filter(QStringLiteral("BUEN JUGADOR")), QStringList{});
    QCOMPARE(ListedByTool(other + QStringLiteral("/VIREL.mdb"), password.toLatin1()), QStringList{QStringLiteral("OTRO|99")});
    QCOMPARE(ListedByTool(own + QStringLiteral(".real/VIREL.mdb"), password.toLatin1()), QStringList{QStringLiteral("ANA|40")});
}

QTEST_APPLESS_MAIN(WiringTest)
#include "tst_wiring.moc"
