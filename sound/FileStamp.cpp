/*
 * Turns the result of one stat into a value by which two looks at a file can be compared.
 */
#include "FileStamp.h"

#include <QFile>

namespace virel {

FileStamp StampOf(const struct stat& info)
{
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), static_cast<std::int64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

std::optional<FileStamp> StampOf(const QString& fullName)
{
    struct stat info {};
    // stat follows symbolic links, so a link to a plain file gets its target's stamp.
    if (::stat(QFile::encodeName(fullName).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return StampOf(info);
}

} // namespace virel
