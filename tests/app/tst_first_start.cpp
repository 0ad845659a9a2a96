// A player's first start of the installed game, through the program object as main builds it:
// the window's first frame comes before the player's folder is even begun, and a score window
// that opens while the folder is still being made waits for it and uses the new score file.
// The making is held at a gate that the test opens only once the window is waiting.
// Usage: tst_first_start best|name (the best players window, or a game ending with 40 points).
// Its own main: the program object owns the application.
#include "Fixtures.h"
#include "ManualClock.h"
#include "MemoryWindow.h"
#include "MessageBox.h"

#include <QAction>
#include "ModalWindows.h"
#include "Program.h"
#include "ProgramStart.h"
#include "ShownMainWindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <utility>

namespace {

// Acts on every window and box as it comes on screen: notes its title, answers it as a player.
class Player final : public QObject {
public:
    QStringList titles;
    int listedRows = -1;
    std::function<void()> afterScoreBox; // once the "JUEGO TERMINADO" box is answered

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QDialog*>(watched);
        if (event->type() != QEvent::Show || !window || !window->isWindow())
            return false;
        titles << window->windowTitle();
        QTimer::singleShot(0, window, [this, window] { answer(*window); });
        return false;
    }

private:
    void answer(QDialog& window)
    {
        if (auto* grid = window.findChild<QAbstractItemView*>(QStringLiteral("GRILLA")))
            listedRows = grid->model()->rowCount();
        if (window.findChild<QObject*>(QStringLiteral("Text1"))) {
            virel::test::TypeAndEnter(window, QStringLiteral("JUGADORA"));
            return;
        }
        window.close();
        if (window.windowTitle() == QLatin1String("JUEGO TERMINADO") && afterScoreBox)
            std::exchange(afterScoreBox, {})();
    }
};

// For the game that ends above thirty: a clock the test moves, pad 1 every time, silence, and
// the system's message boxes, which the player answers.
struct PadOneGame final : virel::ProgramEdges {
    struct PadOne final : virel::Randomness {
        void Reseed(float) override {}
        float Next() override { return 0.1f; }
    };
    struct Silence final : virel::CuePlayer {
        void PlayCue(const QString&) override {}
    };
    virel::ManualClock manual;
    PadOne padOne;
    Silence silence;
    virel::MessageBoxes messageBoxes;

    virel::Clock& clock() override { return manual; }
    virel::Randomness& randomness() override { return padOne; }
    virel::Dialogs& boxes() override { return messageBoxes; }
    virel::CuePlayer& cues(const QString&) override { return silence; }
};

void Type(QWidget& window, char digit)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (digit - '0'), Qt::NoModifier, QString(QLatin1Char(digit)));
    QCoreApplication::sendEvent(&window, &press);
}

} // namespace

int main(int argc, char** argv)
{
    const bool bestPlayers = argc > 1 && std::strcmp(argv[1], "best") == 0;
    const virel::test::InstalledTree tree;
    virel::test::Checks check;
    const QString playerFolder = tree.root.path() + QStringLiteral("/data/virel");
    if (!tree.laidOut())
        return 1;
    qputenv("XDG_DATA_HOME", QFile::encodeName(tree.root.path() + QStringLiteral("/data")));
    qputenv("HOME", QFile::encodeName(tree.root.path()));

    std::atomic<bool> begun{false};
    std::promise<void> gate;
    const std::shared_future<void> opened = gate.get_future().share();
    PadOneGame edges;
    virel::Program game(argc, argv, tree.program, [&](const virel::Layout& layout) {
        begun = true;
        // Bounded, so that a program that waits for its folder before its window ends the test
        // with failed checks instead of hanging it.
        opened.wait_for(std::chrono::seconds(20));
        return virel::PrepareStart(layout);
    }, bestPlayers ? nullptr : &edges);
    const auto openGate = [&] { gate.set_value(); };

    Player player;
    qApp->installEventFilter(&player);
    bool painted = false;
    struct FirstPaint final : QObject {
        std::function<void()> action;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && qobject_cast<virel::MemoryWindow*>(watched) && action)
                QTimer::singleShot(0, qApp, std::exchange(action, {}));
            return false;
        }
    } firstPaint;
    firstPaint.action = [&] {
        painted = true;
        check(!begun, "the player's folder is not begun before the first frame");
        check(!QFileInfo::exists(playerFolder), "the first frame comes before the player's folder");
        virel::MemoryWindow* window = virel::test::ShownMainWindow();
        virel::test::Watchdog watchdog;
        if (bestPlayers) {
            // The gate opens while the window waits.
            QTimer::singleShot(0, qApp, openGate);
            window->findChild<QAction*>(QStringLiteral("BUENOS"))->trigger();
        } else {
            player.afterScoreBox = [&] { QTimer::singleShot(0, qApp, openGate); };
            // A game that ends with a wrong press at 40 points: rounds of pad 1, round n shown in
            // 400 ms a pad, answered at once; the ninth ends after four.
            window->findChild<QAction*>(QStringLiteral("JUGAR"))->trigger();
            int points = 0;
            for (int round = 1; points < 40; ++round) {
                edges.manual.advance(std::chrono::milliseconds(400 * round + 3));
                for (int press = 0; press < round && points < 40; ++press, ++points)
                    Type(*window, '1');
                if (points < 40)
                    edges.manual.advance(std::chrono::milliseconds(3000));
            }
            Type(*window, '2');
            QCoreApplication::sendPostedEvents(); // the end of the game is told
        }
        check(!watchdog.fired, "every window closed as the player answered it");
        QCoreApplication::quit();
    };
    qApp->installEventFilter(&firstPaint);
    game.run();
    check(painted, "the main window was drawn");

    const QString database = playerFolder + QStringLiteral("/VIREL.mdb");
    QString password;
    QFile ini(playerFolder + QStringLiteral("/VIREL.ini"));
    if (ini.open(QIODevice::ReadOnly))
        password = QString::fromLatin1(ini.readAll()).section(QLatin1Char('='), 1).trimmed();
    if (bestPlayers) {
        check(player.titles == QStringList{QStringLiteral("  LOS MEJORES JUGADORES")}, "the best players window opens, with no box before it");
        check(player.listedRows == 0, "it lists the new, empty score file");
    } else {
        check(player.titles == (QStringList{QStringLiteral("JUEGO TERMINADO"), QStringLiteral("BUEN PUNTAJE"), QStringLiteral("BUEN JUGADOR")}),
              "the score, the name entry and the stored name's box, and no other box");
        check(virel::test::ListedByTool(database, password.toLatin1()) == QStringList{QStringLiteral("JUGADORA|40")},
              "the new score file holds the row");
    }
    if (check.passed())
        std::printf("a score window waits for the player's folder made after the first frame\n");
    else
        std::fprintf(stderr, "windows and boxes shown: %s\n", qPrintable(player.titles.join(QLatin1String(" / "))));
    return check.status();
}
