#include "ScratchFolder.h"

#include "ScoreDatabase.h"
#include "ScoreFileMaker.h"
#include "Settings.h"
#include "SystemFailure.h"
#include "TempName.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>
#include <sys/file.h>
#include <sys/stat.h>

namespace virel {

namespace {

constexpr std::string_view Prefix = ".virel-new-";

// A name that mkdtemp gave, and no one else's folder that merely begins like one.
bool IsScratchName(std::string_view name)
{
    return name.starts_with(Prefix) && IsTempNameFill(name.substr(Prefix.size()));
}

FileDescriptor OpenFolder(int at, const char* name)
{
    return FileDescriptor(::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
}

void RemoveFolder(const std::string& path)
{
    QDir(QFile::decodeName(path.c_str())).removeRecursively();
}

// A folder of `parent` opened to be looked into. One that an older start made under a strict umask
// may hold no mode even for its owner: it is given one, and `before` keeps the mode it had.
FileDescriptor OpenLeftFolder(int parent, const char* name, std::optional<mode_t>& before)
{
    FileDescriptor folder = OpenFolder(parent, name);
    struct stat info {};
    if (folder.get() < 0 && errno == EACCES && ::fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && ::fchmodat(parent, name, S_IRWXU, 0) == 0) {
        folder = OpenFolder(parent, name);
        before = info.st_mode & 07777;
    }
    return folder;
}

// The files in `folder`, when each is one that a killed first start leaves there: its settings
// file and the score file, whole or half-made, plain files of the player's. Nothing when anything
// else is there.
std::optional<std::vector<std::string>> LeftFiles(int folder)
{
    const int copy = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(copy < 0 ? nullptr : ::fdopendir(copy), &::closedir);
    if (!entries) {
        if (copy >= 0)
            ::close(copy);
        return std::nullopt;
    }
    std::vector<std::string> files;
    errno = 0;
    while (const dirent* entry = ::readdir(entries.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info {};
        if ((name != SettingsFileName && !scoredb::IsScoreFileOnTheWay(name, ScoreDatabaseFileName))
            || ::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)
            || info.st_uid != ::geteuid())
            return std::nullopt;
        files.emplace_back(name);
    }
    if (errno != 0)
        return std::nullopt;
    return files;
}

// A new folder that cannot be used goes at once, while it is still empty.
[[noreturn]] void FailEmpty(const std::string& folder, const std::string& what)
{
    const int error = errno;
    ::rmdir(folder.c_str());
    errno = error;
    Fail(what);
}

} // namespace

ScratchFolder::ScratchFolder(const std::string& parent)
{
    // A later start may take a folder for a left one in the moment between its making and its
    // lock; its lock then ends with the folder gone, and a new one is made.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::string name = parent + '/' + std::string(Prefix) + std::string(TempNameFill);
        if (!::mkdtemp(name.data()))
            Fail("cannot make a folder in " + parent);
        // The umask cuts mkdtemp's mode: a strict one would leave a folder that no start could
        // open, fill or remove.
        if (::chmod(name.c_str(), S_IRWXU) != 0 && errno == ENOENT)
            continue;
        FileDescriptor folder = OpenFolder(AT_FDCWD, name.c_str());
        if (folder.get() < 0 && errno == ENOENT)
            continue;
        if (folder.get() < 0)
            FailEmpty(name, "cannot open " + name);
        while (::flock(folder.get(), LOCK_EX) != 0) {
            if (errno != EINTR)
                FailEmpty(name, "cannot lock " + name);
        }
        struct stat info {};
        if (::fstat(folder.get(), &info) != 0)
            FailEmpty(name, "cannot read " + name);
        if (info.st_nlink == 0)
            continue;
        path_ = std::move(name);
        lock_ = std::move(folder);
        return;
    }
    errno = EAGAIN;
    Fail("cannot keep a folder in " + parent);
}

ScratchFolder::~ScratchFolder()
{
    // Still locked while it goes, so no other start takes it meanwhile.
    if (!kept_)
        RemoveFolder(path_);
}

void RemoveLeftScratchFolders(const std::string& parent)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> entries(::opendir(parent.c_str()), &::closedir);
    if (!entries)
        return;
    const int folders = ::dirfd(entries.get());
    while (const dirent* entry = ::readdir(entries.get())) {
        if (!IsScratchName(entry->d_name))
            continue;
        std::optional<mode_t> before;
        const FileDescriptor folder = OpenLeftFolder(folders, entry->d_name, before);
        struct stat info {};
        if (folder.get() < 0 || ::fstat(folder.get(), &info) != 0 || info.st_uid != ::geteuid())
            continue;
        // A start that is still making its folder holds the lock.
        if (::flock(folder.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        // The name must still be that folder: a start that has just renamed its folder into place
        // has let go of the lock.
        struct stat named {};
        if (::fstatat(folders, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != info.st_dev
            || named.st_ino != info.st_ino)
            continue;
        const std::optional<std::vector<std::string>> files = LeftFiles(folder.get());
        if (!files) {
            // Not what a first start leaves: as it was found.
            if (before)
                ::fchmod(folder.get(), *before);
            continue;
        }
        // Only what was looked at goes; a folder that has gained anything since stays.
        for (const std::string& file : *files)
            ::unlinkat(folder.get(), file.c_str(), 0);
        ::unlinkat(folders, entry->d_name, AT_REMOVEDIR);
    }
}

} // namespace virel
