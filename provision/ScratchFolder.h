#pragma once

#include "FileDescriptor.h"

#include <string>

namespace virel {

// A folder that a first start fills beside the player's folder and renames into place. It is
// locked while its start runs, so that another start can tell it from one that a killed start
// left behind; removed when it goes unless it was kept.
class ScratchFolder {
public:
    // Makes and locks a new one in `parent`. Throws std::system_error.
    explicit ScratchFolder(const std::string& parent);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& path() const { return path_; }
    // It has been renamed into place: it stays.
    void keep() { kept_ = true; }

private:
    std::string path_;
    FileDescriptor lock_;
    bool kept_ = false;
};

// Removes from `parent` the scratch folders of the player that killed first starts left, with the
// password and the half-made database in them. One that a running start holds is left alone, and
// so is any folder that the scratch pattern did not name or that holds anything else.
void RemoveLeftScratchFolders(const std::string& parent);

} // namespace virel
