#include "PlayerFolder.h"

#include "PlayersFolder.h"
#include "ProgramFolderSetup.h"
#include "ScoreFileMaker.h"
#include "ScratchFolder.h"
#include "SqlCipher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <system_error>

namespace virel {

namespace {

constexpr mode_t OwnerOnly = S_IRWXU;

using Kind = FolderProblem::Kind;

class Problems {
public:
    explicit Problems(QString folder) : folder_(std::move(folder)) {}
    PlayerFolderOutcome operator()(Kind kind, int systemError = 0, const char* file = nullptr) const
    {
        return {false, DatabaseError(FolderProblem{kind, folder_, file ? QString::fromLatin1(file) : QString(), systemError})};
    }

private:
    QString folder_;
};

// Makes each missing folder of `path`, for its owner only. Gives the system's error, or 0.
int MakeFolders(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), OwnerOnly) == 0) {
            // The umask cuts the mode: a strict one would leave a folder its owner cannot use.
            if (::chmod(part.c_str(), OwnerOnly) != 0)
                return errno;
        } else if (errno != EEXIST) {
            return errno;
        }
        if (slash == std::string::npos)
            break;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return errno;
    return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

// The engine's failure as the system would have said it.
int SystemErrorOf(const sql::Error& error)
{
    switch (error.code()) {
    case SQLITE_FULL: return ENOSPC;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN: return EACCES;
    default: return EIO;
    }
}

// Whether the existing folder is the player's alone, looked at through the folder itself, never
// through a link in its place.
PlayerFolderOutcome Check(const QString& target)
{
    const PlayersFolder folder(target);
    if (folder.problem())
        return {false, DatabaseError(*folder.problem())};
    return {};
}

PlayerFolderOutcome Make(const std::string& target, const Problems& problem)
{
    const std::string parent = target.substr(0, target.rfind('/'));
    if (const int error = MakeFolders(parent))
        return problem(Kind::CannotMake, error);
    try {
        ScratchFolder scratch(parent);
        scoredb::SetUpScoreFolder(QFile::decodeName(scratch.path().c_str()), {});
        // Another start of the same player may have been quicker: its folder stays, ours goes.
        if (::rename(scratch.path().c_str(), target.c_str()) != 0) {
            if (errno == EEXIST || errno == ENOTEMPTY)
                return Check(QFile::decodeName(target.c_str()));
            return problem(Kind::CannotMake, errno);
        }
        scratch.keep();
    } catch (const sql::Error& error) {
        return problem(Kind::CannotMake, SystemErrorOf(error));
    } catch (const std::system_error& error) {
        return problem(Kind::CannotMake, error.code().value());
    } catch (const std::runtime_error&) {
        return problem(Kind::CannotMake, EIO);
    }
    scoredb::SyncFolder(parent);
    return {true, std::nullopt};
}

} // namespace

PlayerFolderOutcome PreparePlayerFolder(const QString& folder)
{
    if (folder.isEmpty())
        return Problems(folder)(Kind::NoHome);
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const Problems problem(clean);
    const std::string target = QFile::encodeName(clean).toStdString();
    RemoveLeftScratchFolders(target.substr(0, target.rfind('/')));
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0)
        return Check(clean);
    // Missing, or under a file: a folder is to be made there, and making it says why it cannot be.
    if (errno != ENOENT && errno != ENOTDIR)
        return problem(Kind::CannotLook, errno);
    return Make(target, problem);
}

} // namespace virel
