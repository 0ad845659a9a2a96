#include "Fixtures.h"

#include "ScoreFileMaker.h"
#include "SqlCipher.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>

namespace virel::test {

ProgramFolder::ProgramFolder()
{
    QVERIFY2(dir_.isValid(), "no temporary folder");
}

Settings TestSettings(const QString& password)
{
    Settings settings;
    settings.SupportPhone = QString::fromLatin1(Phone);
    settings.ContactEmail = QStringLiteral("x@example.com");
    settings.DatabasePassword = password;
    return settings;
}

void MakeScoreDatabase(const QString& path, const Rows& rows, const QByteArray& password)
{
    // On failure QVERIFY returns here, so no rows are written to a file that was not made.
    QVERIFY(scoredb::CreateScoreDatabaseFile(path, password));
    InsertRows(path, rows, password);
}

void InsertRows(const QString& path, const Rows& rows, const QByteArray& password)
{
    // Without the create flag SQLite does not make a missing file, so a wrong path cannot turn
    // into a new, empty database.
    auto database = sql::Connection::Open(QFile::encodeName(path).toStdString(), SQLITE_OPEN_READWRITE);
    // The key has to be set before the first statement that touches the file, since SQLCipher
    // needs it to read any page.
    database.Key(password.toStdString());
    database.Execute("BEGIN");
    sql::Statement insert(database, "INSERT INTO NOMBRE (JUGADOR, PUNTOS) VALUES (?1, ?2)");
    for (const auto& [player, points] : rows) {
        insert.BindText(1, player.toUtf8().toStdString());
        insert.BindInt64(2, points);
        insert.Step();
        // SQLite accepts new bindings only on a reset statement; the next row then overwrites both
        // values.
        insert.Reset();
    }
    database.Execute("COMMIT");
}

void MakeOtherDatabase(const QString& path, const QByteArray& password, const char* schema)
{
    auto database = sql::Connection::Open(QFile::encodeName(path).toStdString(),
                                          SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // An empty password skips the key altogether, which leaves an ordinary unencrypted SQLite
    // file.
    if (!password.isEmpty())
        database.Key(password.toStdString());
    database.Execute(schema);
}

namespace {

// What opens the file in the engine's own tool on every release: the key, on standard input and
// never on the command line, and the file format, with the tool's answers to both (some releases
// say "ok") kept out of what is read.
QByteArray ToolKey(const QByteArray& password)
{
    return ".output /dev/null\nPRAGMA key='" + password + "';\nPRAGMA cipher_compatibility = 3;\n.output\n";
}

} // namespace

ReaderResult ReadWithTool(const QString& path, const QString& script, const QByteArray& password)
{
    QProcess tool;
    tool.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), QStringLiteral("-bail"), path});
    ReaderResult result;
    if (!tool.waitForStarted()) {
        result.errors = QStringLiteral("sqlcipher did not start");
        return result;
    }
    tool.write(ToolKey(password));
    tool.write(script.toUtf8() + "\n");
    tool.closeWriteChannel();
    tool.waitForFinished(30000);
    result.exitCode = tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    result.output = QString::fromUtf8(tool.readAllStandardOutput());
    result.errors = QString::fromUtf8(tool.readAllStandardError());
    return result;
}

// Rows with equal points come in no fixed order, so expected lists should avoid ties.
QStringList ListedByTool(const QString& path, const QByteArray& password)
{
    const auto result = ReadWithTool(path, QStringLiteral("SELECT JUGADOR, PUNTOS FROM NOMBRE ORDER BY PUNTOS DESC;"),
                                     password);
    if (result.exitCode != 0)
        return {QStringLiteral("reader failed: ") + result.errors};
    return result.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<cannot read>";
    return file.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

int FileMode(const QString& path)
{
    struct stat info {};
    // The mask drops the file type and keeps the permission, set-id and sticky bits: 0100644
    // becomes 0644.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

QStringList FolderEntries(const QString& folder)
{
    // Hidden and system entries are included so that stray side files show up too; sorting by name
    // keeps comparisons stable.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

LockHolder::LockHolder(const QString& path, const QByteArray& password)
{
    process_.start(QStringLiteral("sqlcipher"), {QStringLiteral("-batch"), path});
    if (!process_.waitForStarted())
        return;
    process_.write(ToolKey(password) +
                   "PRAGMA locking_mode=EXCLUSIVE;\n"
                   "BEGIN EXCLUSIVE;\n"
                   "SELECT count(*) FROM sqlite_master;\n"
                   "SELECT 'HOLDING';\n");
    // The tool keeps the lock while it waits for more input.
    QByteArray output;
    while (!output.contains("HOLDING") && process_.waitForReadyRead(10000))
        output += process_.readAllStandardOutput();
    holding_ = output.contains("HOLDING");
}

LockHolder::~LockHolder()
{
    // Closing the input ends the tool, and its lock goes with the process. The waits below keep a
    // test from carrying on while the tool is still shutting down.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(10000))
        process_.kill();
    process_.waitForFinished();
}

std::unique_ptr<Mount> Mount::Tmpfs(const QString& at, const QString& options, QString* why)
{
    if (::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", 0, options.toLatin1().constData()) != 0) {
        *why = QStringLiteral("cannot mount here: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    // The constructor is private, so make_unique cannot be used. An object exists only after a
    // successful mount, and so the destructor has something to unmount.
    return std::unique_ptr<Mount>(new Mount(at));
}

std::unique_ptr<Mount> Mount::BindFile(const QString& file, QString* why)
{
    const QByteArray path = QFile::encodeName(file);
    if (::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) != 0) {
        *why = QStringLiteral("cannot bind: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    return std::unique_ptr<Mount>(new Mount(file));
}

bool Mount::MakeReadOnly(QString* why)
{
    // Together with MS_BIND the remount changes only this mount point and not the file system
    // behind it, which is why a file bound earlier with BindFile stays writable.
    if (::mount(nullptr, QFile::encodeName(at_).constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        *why = QStringLiteral("cannot remount read-only: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

// A detaching unmount takes the mount out of the folder tree at once, even if a file on it is
// still open.
Mount::~Mount()
{
    ::umount2(QFile::encodeName(at_).constData(), MNT_DETACH);
}

// Use it only on a small mount such as Tmpfs makes: the loops end only when a write fails. The
// filler file stays in the folder and appears in FolderEntries.
void FillUp(const QString& folder)
{
    QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly))
        return;
    const QByteArray block(512, 'x');
    // Flushing after each write passes QFile's buffer on, so that a full file system is noticed
    // here and not later.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    // Whatever is left below a block.
    while (filler.write("x", 1) == 1 && filler.flush()) {
    }
}

} // namespace virel::test
