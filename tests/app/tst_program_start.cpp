// The program object as main builds it, over an installed tree whose player folder cannot be
// made: the game's window comes up with the desktop id, and the best players command says why
// there is no score file. Its own main: the program object owns the application.
#include "ModalWindows.h"
#include "Program.h"
#include "ProgramStart.h"
#include "ShownMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMessageBox>
#include <QStyle>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    const virel::test::InstalledTree tree;
    const QString blocked = tree.root.path() + QStringLiteral("/not-a-folder");
    if (!tree.laidOut() || !virel::test::Write(blocked, "a file where the data folder should be")) {
        std::fprintf(stderr, "FAIL: cannot lay out the installed tree\n");
        return 1;
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(blocked));
    qputenv("HOME", QFile::encodeName(tree.root.path()));
    // A desktop that asks for a dark style of its own.
    qputenv("QT_STYLE_OVERRIDE", "Adwaita-Dark");

    virel::test::Checks check;
    virel::Program game(argc, argv, tree.program);
    check(QGuiApplication::desktopFileName() == QLatin1String("org.virel.virel"), "the windows carry the desktop id");
    check(QApplication::style()->name() == QLatin1String("fusion"), "the windows keep the toolkit's own style");

    QString title;
    QString text;
    QTimer::singleShot(0, qApp, [&] {
        virel::MemoryWindow* main = virel::test::ShownMainWindow();
        QAction* bestPlayers = main ? main->findChild<QAction*>(QStringLiteral("BUENOS")) : nullptr;
        check(bestPlayers != nullptr, "the main window has the best players command");
        if (bestPlayers) {
            virel::test::Watchdog watchdog;
            virel::test::WhenShown([&](QDialog& box) {
                title = box.windowTitle();
                if (auto* message = qobject_cast<QMessageBox*>(&box))
                    text = message->text();
                box.close();
            });
            bestPlayers->trigger();
            check(!watchdog.fired, "the best players window closed by itself");
        }
        QCoreApplication::quit();
    });
    game.run();

    check(title == QLatin1String("ERROR EN LA BASE DE DATOS"), "the box is the database error box");
    check(text.contains(QLatin1String("NO SE PUDO CREAR LA CARPETA DE DATOS DEL JUGADOR")), "the box says the folder could not be made");
    check(text.contains(blocked + QStringLiteral("/virel")), "the box names the folder");
    check(text.contains(QLatin1String("UNA PARTE DE LA RUTA NO ES UNA CARPETA")), "the box gives the system's reason");
    check(!text.contains(QLatin1String("LLAME AL")), "the player's own disk is no matter for the support line");
    if (check.passed())
        std::printf("the installed program reports the folder it could not make\n");
    return check.status();
}
