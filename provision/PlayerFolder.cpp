#include "PlayerFolder.h"

#include "ProgramFolderSetup.h"
#include "ScoreFileMaker.h"
#include "Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace virel {

namespace {

constexpr mode_t OwnerOnly = S_IRWXU;

// Makes each missing folder of `path`, readable by its owner only.
bool MakeFolders(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), OwnerOnly) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Removes the scratch folder unless it has been put in place.
class Scratch {
public:
    explicit Scratch(std::string path) : path_(std::move(path)) {}
    ~Scratch()
    {
        if (!kept_)
            QDir(QFile::decodeName(path_.c_str())).removeRecursively();
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const std::string& path() const { return path_; }
    void keep() { kept_ = true; }

private:
    std::string path_;
    bool kept_ = false;
};

DatabaseError CannotCreate()
{
    return DatabaseError(DatabaseFault::CannotCreate, 0);
}

} // namespace

PlayerFolderOutcome PreparePlayerFolder(const QString& folder)
{
    const std::string target = QFile::encodeName(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())).toStdString();
    struct stat info {};
    if (::lstat(target.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode) ? PlayerFolderOutcome{} : PlayerFolderOutcome{false, CannotCreate()};

    const std::string parent = target.substr(0, target.rfind('/'));
    if (!MakeFolders(parent))
        return {false, CannotCreate()};
    std::string scratchName = parent + "/.virel-new-XXXXXX";
    if (!::mkdtemp(scratchName.data()))
        return {false, CannotCreate()};
    Scratch scratch(scratchName);
    try {
        scoredb::SetUpScoreFolder(QFile::decodeName(scratch.path().c_str()), {});
    } catch (const sql::Error& error) {
        return {false, FromEngine(error, DatabaseStep::Writing)};
    } catch (const std::runtime_error&) {
        return {false, CannotCreate()};
    }
    // Another start of the same player may have been quicker: its folder stays, ours goes.
    if (::rename(scratch.path().c_str(), target.c_str()) != 0)
        return (errno == EEXIST || errno == ENOTEMPTY) ? PlayerFolderOutcome{} : PlayerFolderOutcome{false, CannotCreate()};
    scratch.keep();
    scoredb::SyncFolder(parent);
    return {true, std::nullopt};
}

} // namespace virel
