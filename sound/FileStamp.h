#pragma once

#include <QString>

#include <sys/stat.h>

#include <cstdint>
#include <optional>

namespace virel {

// What tells one state of a file from the next without reading it: the same name replaced by
// another file, a rewrite that changed its size, or any later write (its modification time).
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const struct stat& info);
// One stat of the name; nothing when it is missing or not a plain file.
std::optional<FileStamp> StampOf(const QString& fullName);

} // namespace virel
