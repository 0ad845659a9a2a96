// The program as main builds it, with core dumps allowed as `ulimit -c unlimited` allows them,
// crashing while the best players window holds the score database open (F3, then a fault):
// crash_host <program folder>. Before the crash it prints what the kernel asks before it writes a
// core: whether the program is dumpable, and its core size limit.
#include "ModalWindows.h"
#include "Program.h"
#include "ShownMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

void PrintLines(const char* file, const char* start)
{
    QFile proc(QString::fromLatin1(file));
    if (!proc.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : proc.readAll().split('\n')) {
        if (line.startsWith(start))
            std::printf("%s\n", line.constData());
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    rlimit cores{};
    ::getrlimit(RLIMIT_CORE, &cores);
    cores.rlim_cur = cores.rlim_max;
    ::setrlimit(RLIMIT_CORE, &cores);

    virel::Program game(argc, argv, QFile::decodeName(argv[1]));
    QTimer::singleShot(0, qApp, [] {
        virel::MemoryWindow* main = virel::test::ShownMainWindow();
        if (QAction* bestPlayers = main ? main->findChild<QAction*>(QStringLiteral("BUENOS")) : nullptr) {
            virel::test::WhenShown([](QDialog&) {
                std::printf("dumpable %d\n", ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0));
                PrintLines("/proc/self/limits", "Max core file size");
                std::fflush(stdout);
                std::abort();
            });
            bestPlayers->trigger();
        }
        std::printf("the best players window did not open\n");
        QCoreApplication::exit(3);
    });
    return game.run();
}
