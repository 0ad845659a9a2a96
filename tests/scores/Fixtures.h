#pragma once

#include "RecordingDialogs.h"
#include "Settings.h"
#include "Sql.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace virel::test {

inline constexpr const char* Password = "QWERTYUIOP";
inline constexpr const char* Phone = "555-1234";

using Rows = std::vector<std::pair<QString, int>>;

// A fresh program folder of its own.
class ProgramFolder {
public:
    ProgramFolder();
    QString path() const { return dir_.path(); }
    QString database() const { return dir_.filePath(QStringLiteral("VIREL.mdb")); }

private:
    QTemporaryDir dir_;
};

Settings TestSettings(const QString& password = QString::fromLatin1(Password));

// A score database as the build makes it, then the rows, written straight into the table.
void MakeScoreDatabase(const QString& path, const Rows& rows = {}, const QByteArray& password = Password);
void InsertRows(const QString& path, const Rows& rows, const QByteArray& password = Password);

// A database keyed with `password` (or a plain one when empty) holding whatever `schema` makes.
void MakeOtherDatabase(const QString& path, const QByteArray& password, const char* schema);

// The independent reader: the engine's own command-line tool, key on its standard input.
struct ReaderResult {
    int exitCode = -1;
    QString output;
    QString errors;
};
ReaderResult ReadWithTool(const QString& path, const QString& script, const QByteArray& password = Password);
// JUGADOR|PUNTOS lines, most points first.
QStringList ListedByTool(const QString& path, const QByteArray& password = Password);

QByteArray FileBytes(const QString& path);
// Makes `bytes` the whole of the file at `path`; the test fails when it cannot.
void WriteFile(const QString& path, const QByteArray& bytes);
// The file's permission bits, or -1 when it cannot be looked at.
int FileMode(const QString& path);
QStringList FolderEntries(const QString& folder);

// Another program holding the file with an exclusive lock until this goes.
class LockHolder {
public:
    explicit LockHolder(const QString& path, const QByteArray& password = Password);
    ~LockHolder();
    bool holding() const { return holding_; }

private:
    QProcess process_;
    bool holding_ = false;
};

// A small memory file system mounted over a folder (only where the test may mount); gone with the object.
class Mount {
public:
    // Empty when mounting is not permitted here; `why` then says so.
    static std::unique_ptr<Mount> Tmpfs(const QString& at, const QString& options, QString* why);
    // Binds a file onto itself, so that it stays writable when its folder is made read-only.
    static std::unique_ptr<Mount> BindFile(const QString& file, QString* why);
    ~Mount();
    // Makes this mount read-only, leaving mounts on top of it as they are.
    bool MakeReadOnly(QString* why);

private:
    explicit Mount(QString at) : at_(std::move(at)) {}
    QString at_;
};

// Fills the file system that holds `folder` to the last byte.
void FillUp(const QString& folder);

} // namespace virel::test
