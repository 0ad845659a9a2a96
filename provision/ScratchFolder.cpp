#include "ScratchFolder.h"

#include "SystemFailure.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>

namespace virel {

namespace {

constexpr std::string_view Prefix = ".virel-new-";

FileDescriptor OpenFolder(int at, const char* name)
{
    return FileDescriptor(::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
}

void RemoveFolder(const std::string& path)
{
    QDir(QFile::decodeName(path.c_str())).removeRecursively();
}

// One that an older start made under a strict umask may hold no mode even for its owner.
FileDescriptor OpenLeftFolder(int parent, const char* name)
{
    FileDescriptor folder = OpenFolder(parent, name);
    struct stat info {};
    if (folder.get() < 0 && errno == EACCES && ::fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && ::fchmodat(parent, name, S_IRWXU, 0) == 0)
        folder = OpenFolder(parent, name);
    return folder;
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
        std::string name = parent + '/' + std::string(Prefix) + "XXXXXX";
        if (!::mkdtemp(name.data()))
            Fail("cannot make a folder in " + parent);
        // The umask cuts mkdtemp's mode: a strict one would leave a folder that no start could
        // open, fill or remove.
        if (::chmod(name.c_str(), S_IRWXU) != 0)
            FailEmpty(name, "cannot open " + name);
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
    while (const dirent* entry = ::readdir(entries.get())) {
        if (!std::string_view(entry->d_name).starts_with(Prefix))
            continue;
        const FileDescriptor folder = OpenLeftFolder(::dirfd(entries.get()), entry->d_name);
        struct stat info {};
        if (folder.get() < 0 || ::fstat(folder.get(), &info) != 0 || info.st_uid != ::geteuid())
            continue;
        // A start that is still making its folder holds the lock.
        if (::flock(folder.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        // The name must still be that folder: a start that has just renamed its folder into place
        // has let go of the lock.
        struct stat named {};
        if (::fstatat(::dirfd(entries.get()), entry->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0
            || named.st_dev != info.st_dev || named.st_ino != info.st_ino)
            continue;
        RemoveFolder(parent + '/' + entry->d_name);
    }
}

} // namespace virel
