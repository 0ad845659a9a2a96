#include "ProgramFolderSetup.h"

#include "FileDescriptor.h"
#include "ProgramFile.h"
#include "ScoreDatabase.h"
#include "ScoreFileMaker.h"
#include "Settings.h"
#include "SettingsFile.h"
#include "SystemFailure.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace virel::scoredb {

namespace {

constexpr mode_t OwnerOnly = S_IRUSR | S_IWUSR;

// The file holds the database password: it is born readable by its owner only.
void CreateOwnerOnly(const std::string& path)
{
    const FileDescriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, OwnerOnly));
    if (file.get() < 0 && errno != EEXIST)
        Fail("cannot create " + path);
    // The umask cuts the mode it is born with: a strict one would leave a file that not even its
    // owner could read.
    if (file.get() >= 0 && ::fchmod(file.get(), OwnerOnly) != 0)
        Fail("cannot restrict " + path);
}

// Only the folder's own plain file is restricted, through the file it opened: never what a link
// leads to, never a folder of that name.
void KeepOwnerOnly(const std::string& path)
{
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0)
        Fail("cannot read " + path);
    if (!S_ISREG(info.st_mode))
        throw std::runtime_error(path + " is not a plain file");
    if ((info.st_mode & 07777) != OwnerOnly && ::fchmod(file.get(), OwnerOnly) != 0)
        Fail("cannot restrict " + path);
}

void WriteAll(int fd, const QByteArray& bytes, const std::string& path)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t got = ::write(fd, bytes.constData() + written, static_cast<std::size_t>(bytes.size() - written));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            Fail("cannot write " + path);
        written += got;
    }
}

struct Setting {
    const char* key;
    QByteArray value;
};

QByteArray Lines(const std::vector<Setting>& settings)
{
    QByteArray lines;
    for (const Setting& setting : settings)
        lines += QByteArray(setting.key) + '=' + setting.value + '\n';
    return lines;
}

// Adds the settings at the end of the file and leaves every byte before them as it was, so a
// person's own lines and comments stay as they wrote them. They must read back as written: a
// password that the program could not read would lock the scores away for good, so otherwise the
// file is cut back to what it was and this throws. Durable before it returns.
void Append(const std::string& path, const std::vector<Setting>& settings)
{
    const FileDescriptor file(::open(path.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    const int fd = file.get();
    if (fd < 0)
        Fail("cannot write " + path);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        throw std::runtime_error(path + " is not a plain file");
    // Written in the file's own encoding, after a line end of its own.
    const auto bytesAt = [&](off_t at, qsizetype count) {
        QByteArray bytes(count, Qt::Uninitialized);
        if (count > 0 && ::pread(fd, bytes.data(), static_cast<std::size_t>(count), at) != count)
            Fail("cannot read " + path);
        return bytes;
    };
    const qsizetype edge = static_cast<qsizetype>(std::min<off_t>(info.st_size, 2));
    const QByteArray start = bytesAt(0, edge);
    const QByteArray end = bytesAt(info.st_size - edge, edge);
    WriteAll(fd, LinesToAppend(start, end, info.st_size, Lines(settings)), path);

    const SettingsValues readBack = ReadSettingsFile(QFile::decodeName(path.c_str()));
    const bool asWritten = std::ranges::all_of(settings, [&](const Setting& setting) {
        return readBack.value(QString::fromLatin1(setting.key)) == QString::fromUtf8(setting.value);
    });
    if (!asWritten) {
        if (::ftruncate(fd, info.st_size) != 0 || ::fsync(fd) != 0)
            Fail("cannot undo the lines added to " + path);
        throw std::runtime_error("the settings added to " + path + " would not read back as written (a file over "
                                 + std::to_string(SettingsFileLimit / 1024) + " KiB?); it is left as it was, and "
                                 "no score database is made");
    }
    if (::fsync(fd) != 0)
        Fail("cannot write " + path);
}

} // namespace

SetupOutcome SetUpScoreFolder(const QString& folder, const std::vector<SettingExample>& examples)
{
    SetupOutcome outcome;
    const QString iniPath = ProgramFile(folder, QString::fromLatin1(SettingsFileName));
    const QString databasePath = ProgramFile(folder, QString::fromLatin1(ScoreDatabaseFileName));
    const std::string ini = QFile::encodeName(iniPath).toStdString();

    CreateOwnerOnly(ini);
    KeepOwnerOnly(ini);
    // Read as the program reads it, so a value with a comma or a semicolon is seen whole.
    const SettingsValues settings = ReadSettingsFile(iniPath);

    std::vector<Setting> missing;
    for (const SettingExample& example : examples) {
        if (!settings.contains(QString::fromLatin1(example.key)))
            missing.push_back({example.key, example.value});
    }

    QByteArray password = settings.value(QString::fromLatin1(DatabasePasswordKey)).toUtf8();
    if (QFileInfo::exists(databasePath)) {
        if (password.isEmpty())
            outcome.warning = QStringLiteral("%1 is there but %2 has no DatabasePassword; both left as they are")
                                  .arg(databasePath, iniPath);
    } else if (password.isEmpty()) {
        password = NewDatabasePassword();
        missing.push_back({DatabasePasswordKey, password});
    }
    // The password is kept before the file that needs it exists, so that one is never without the other.
    if (!missing.empty()) {
        Append(ini, missing);
        outcome.settingsWritten = true;
    }

    if (!QFileInfo::exists(databasePath) && !password.isEmpty())
        outcome.databaseCreated = CreateScoreDatabaseFile(databasePath, password);
    return outcome;
}

SetupOutcome SetUpProgramFolder(const QString& programFolder)
{
    return SetUpScoreFolder(programFolder,
                            {{SupportPhoneKey, ExampleSupportPhone}, {ContactEmailKey, ExampleContactEmail}});
}

QByteArray InstalledDefaults()
{
    return QByteArrayLiteral("; VIREL: settings for every player whose own VIREL.ini does not give them.\n"
                             "; Kept across upgrades and reinstalls. The score database password is each\n"
                             "; player's own and is never kept here.\n")
           + Lines({{SupportPhoneKey, ExampleSupportPhone}, {ContactEmailKey, ExampleContactEmail}});
}

} // namespace virel::scoredb
