/*
 * Prepares a program folder in a fixed order: secure the settings file, fill in missing values,
 * settle the password, save, and only then create the database with that password. Steps whose
 * result is already there are skipped, so a run that failed halfway can be repeated. Failures of
 * the file steps here are thrown as exceptions.
 */
#include "ProgramFolderSetup.h"

#include "ProgramFile.h"
#include "ScoreDatabase.h"
#include "ScoreFileMaker.h"
#include "Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace virel::scoredb {

namespace {

constexpr mode_t OwnerOnly = S_IRUSR | S_IWUSR;

// Reads errno, so it belongs directly after the failed system call, before another call can
// overwrite it.
[[noreturn]] void Fail(const std::string& what)
{
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// The file holds the database password: it is born readable by its owner only.
void CreateOwnerOnly(const std::string& path)
{
    // O_EXCL makes the existence check and the creation one step. A file already there counts as
    // success and keeps its content.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, OwnerOnly);
    if (fd < 0) {
        if (errno == EEXIST)
            return;
        Fail("cannot create " + path);
    }
    ::close(fd);
}

void KeepOwnerOnly(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        Fail("cannot read " + path);
    // The mask drops the file type bits and leaves the permissions. A file at 0644 is changed; one
    // at 0600 is not touched.
    if ((info.st_mode & 07777) != OwnerOnly && ::chmod(path.c_str(), OwnerOnly) != 0)
        Fail("cannot restrict " + path);
}

void Save(QSettings& settings, const std::string& path)
{
    // Writes now rather than when `settings` is destroyed, so a failure stops the setup before a
    // database is created.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw std::runtime_error("cannot write " + path);
    // The settings file is rewritten as a new file: restrict it again.
    KeepOwnerOnly(path);
}

} // namespace

SetupOutcome SetUpProgramFolder(const QString& programFolder)
{
    SetupOutcome outcome;
    const QString iniPath = ProgramFile(programFolder, QString::fromLatin1(SettingsFileName));
    const QString databasePath = ProgramFile(programFolder, QString::fromLatin1(ScoreDatabaseFileName));
    const std::string ini = QFile::encodeName(iniPath).toStdString();

    CreateOwnerOnly(ini);
    // Needed for a settings file that already existed, whose mode CreateOwnerOnly leaves alone.
    KeepOwnerOnly(ini);
    QSettings settings(iniPath, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        throw std::runtime_error("cannot read " + ini);

    const auto fillIn = [&](const char* key, const char* example) {
        // A key that is present but empty counts as present and stays empty.
        if (!settings.contains(QString::fromLatin1(key))) {
            settings.setValue(QString::fromLatin1(key), QString::fromLatin1(example));
            outcome.settingsWritten = true;
        }
    };
    fillIn("SupportPhone", ExampleSupportPhone);
    fillIn("ContactEmail", ExampleContactEmail);

    const QString key = QStringLiteral("DatabasePassword");
    QByteArray password = settings.value(key).toString().toUtf8();
    // An existing database without a password only earns a warning, because a newly made password
    // would not match it. If the database is missing, a password already in the settings is
    // reused.
    if (QFileInfo::exists(databasePath)) {
        if (password.isEmpty())
            outcome.warning = QStringLiteral("%1 is there but %2 has no DatabasePassword; both left as they are")
                                  .arg(databasePath, iniPath);
    } else if (password.isEmpty()) {
        password = NewDatabasePassword();
        settings.setValue(key, QString::fromLatin1(password));
        outcome.settingsWritten = true;
    }
    // The password is kept before the file that needs it exists, so that one is never without the other.
    if (outcome.settingsWritten)
        Save(settings, ini);

    if (!QFileInfo::exists(databasePath) && !password.isEmpty())
        outcome.databaseCreated = CreateScoreDatabaseFile(databasePath, password);
    return outcome;
}

QByteArray InstalledDefaults()
{
    // The keys are the same two that SetUpProgramFolder fills in.
    return QByteArrayLiteral("; VIREL: settings for every player whose own VIREL.ini does not give them.\n"
                             "; The score database password is each player's own and is never kept here.\n")
           + "SupportPhone=" + ExampleSupportPhone + "\nContactEmail=" + ExampleContactEmail + "\n";
}

} // namespace virel::scoredb
