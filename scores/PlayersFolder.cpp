/*
 * Opens the player's folder once and judges it through that descriptor, so what was judged is what
 * gets used even if the path later leads elsewhere. The constructor keeps the first problem found;
 * while there is one, Holds and StillNamed answer false and ReadSettings gives default values.
 * Files are compared by device and inode, not by name.
 */
#include "PlayersFolder.h"

#include "ScoreDatabase.h"
#include "Settings.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace virel {

namespace {

using Kind = FolderProblem::Kind;

FileDescriptor OpenWithoutLinks(const QString& path)
{
    return FileDescriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    // An inode number is unique only within its device, so both must match.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Why the folder at `path`, opened as `folder` (or not, for the system's `openError`), is not the
// player's alone; nothing when it is.
std::optional<FolderProblem> Look(const QString& path, int folder, int openError)
{
    const auto problem = [&](Kind kind, int systemError = 0, const char* file = nullptr) {
        return FolderProblem{kind, path, file ? QString::fromLatin1(file) : QString(), systemError};
    };
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    // The open has already failed; lstat only finds the reason. A missing folder passes neither
    // test and ends as CannotLook with the open's ENOENT.
    if (folder < 0) {
        if (::lstat(name.constData(), &info) == 0 && S_ISLNK(info.st_mode))
            return problem(Kind::Link);
        if (::lstat(name.constData(), &info) == 0 && !S_ISDIR(info.st_mode))
            return problem(Kind::WrongType);
        return problem(Kind::CannotLook, openError);
    }
    if (::fstat(folder, &info) != 0)
        return problem(Kind::CannotLook, errno);
    if (info.st_uid != ::geteuid())
        return problem(Kind::ForeignOwner);
    // Mode 0755 passes; 0775 has the group's write bit and is refused.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return problem(Kind::OthersMayWrite);
    for (const char* file : {SettingsFileName, ScoreDatabaseFileName}) {
        // Looked up from the descriptor, a link being described and not followed. An absent file
        // is no problem.
        if (::fstatat(folder, file, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT)
                continue;
            return problem(Kind::CannotLook, errno, file);
        }
        if (S_ISLNK(info.st_mode))
            return problem(Kind::Link, 0, file);
        if (!S_ISREG(info.st_mode))
            return problem(Kind::WrongType, 0, file);
        if (info.st_uid != ::geteuid())
            return problem(Kind::ForeignOwner, 0, file);
    }
    return std::nullopt;
}

} // namespace

// folder_ is declared before problem_, so it is set when Look gets its descriptor.
PlayersFolder::PlayersFolder(const QString& path)
    : path_(path), folder_(OpenWithoutLinks(path)), problem_(Look(path, folder_.get(), errno))
{
}

bool PlayersFolder::Holds(const char* name, const struct stat& info) const
{
    struct stat own {};
    return !problem_ && ::fstatat(folder_.get(), name, &own, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(own, info);
}

bool PlayersFolder::StillNamed() const
{
    // folder_ stays with the folder first opened even after a rename, so a fresh open tells where
    // the name leads now.
    const FileDescriptor again = OpenWithoutLinks(path_);
    struct stat named {};
    struct stat own {};
    return !problem_ && again.get() >= 0 && ::fstat(again.get(), &named) == 0 && ::fstat(folder_.get(), &own) == 0
           && SameFile(named, own);
}

SettingsValues PlayersFolder::ReadSettings() const
{
    if (problem_)
        return {};
    return ReadSettingsFileIn(folder_.get(), SettingsFileName, SettingsLinks::Refused);
}

} // namespace virel
