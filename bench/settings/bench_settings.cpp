// Prints how long reading the settings takes, and the peak memory it adds, when VIREL.ini has
// grown to 50 MB: the three settings first, then a mass of other lines.
#include "../common/ProcStats.h"
#include "Settings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>
#include <vector>

using namespace virel;

namespace {

constexpr qint64 FileBytes = 50LL * 1024 * 1024;
constexpr int Rounds = 5;

bool WriteLargeSettings(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("SupportPhone=555-0100\nContactEmail=soporte@example.com\nDatabasePassword=BENCHMARKS\n");
    // Written a line at a time so that making the file adds no peak of its own.
    qint64 line = 0;
    while (file.size() < FileBytes)
        file.write("Extra" + QByteArray::number(++line) + "=una linea que nadie lee, con texto de relleno\n");
    return true;
}

} // namespace

int main()
{
    QTemporaryDir folder;
    if (!folder.isValid() || !WriteLargeSettings(folder.filePath(QString::fromLatin1(SettingsFileName)))) {
        std::fprintf(stderr, "cannot write the settings file\n");
        return 1;
    }
    const long peakBefore = bench::PeakKiB(::getpid());
    std::vector<double> ms;
    bool read = true;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        const Settings settings = Settings::Load(folder.path());
        ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
        read = read && settings.SupportPhone == QStringLiteral("555-0100");
    }
    const long peakAfter = bench::PeakKiB(::getpid());
    std::printf("settings file of %lld MB: read in %.2f ms (median of %d), peak memory +%ld KiB (%ld KiB in all)%s\n",
                FileBytes / (1024 * 1024), bench::Median(ms), Rounds, peakAfter - peakBefore, peakAfter,
                read ? "" : "; the phone was NOT read");
    return read ? 0 : 1;
}
