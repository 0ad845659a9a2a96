// Run by the build: gives the program folder its settings file and score database when they are
// missing, and leaves them alone when they are there. With --defaults, writes the settings file
// that the package installs for every player instead.
#include "ProgramFolderSetup.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <sys/stat.h>

int main(int argc, char** argv)
{
    // Whatever this program creates is for its owner only.
    ::umask(077);
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--defaults")) {
        QSaveFile defaults(arguments.at(2));
        if (!defaults.open(QIODevice::WriteOnly) || defaults.write(virel::scoredb::InstalledDefaults()) < 0
            || !defaults.commit()) {
            std::fprintf(stderr, "scoredb: cannot write %s\n", qPrintable(arguments.at(2)));
            return 1;
        }
        return 0;
    }
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: scoredb_setup <program folder> | --defaults <file>\n");
        return 2;
    }
    try {
        const auto outcome = virel::scoredb::SetUpProgramFolder(arguments.at(1));
        if (outcome.settingsWritten)
            std::printf("scoredb: filled in the missing settings in %s/VIREL.ini\n", qPrintable(arguments.at(1)));
        if (outcome.databaseCreated)
            std::printf("scoredb: created the score database %s/VIREL.mdb\n", qPrintable(arguments.at(1)));
        if (!outcome.warning.isEmpty())
            std::fprintf(stderr, "scoredb: warning: %s\n", qPrintable(outcome.warning));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "scoredb: %s\n", error.what());
        return 1;
    }
    return 0;
}
