#pragma once

#include "Layout.h"

#include <QObject>

#include <functional>
#include <future>
#include <optional>
#include <thread>

class QEventLoop;

namespace virel {

// The files of this start. At a player's first start the player's folder is made on a thread of
// its own once the game asks for it, after its first frame, so that the window never waits for
// the key derivation and the disk; a score window that needs the folder before it is made waits
// for it then.
class PlayerFiles {
public:
    using Prepare = std::function<StartFiles(const Layout&)>;

    // `prepare` makes what is missing and reads the files (PrepareStart; a test may slow it down).
    // It runs here unless there is a player's folder to make.
    explicit PlayerFiles(const Layout& layout, Prepare prepare = PrepareStart);
    // Waits for a folder being made, which is then whole.
    ~PlayerFiles();
    PlayerFiles(const PlayerFiles&) = delete;
    PlayerFiles& operator=(const PlayerFiles&) = delete;

    // What the game needs before the folder: the layout and the settings; at a first start the
    // defaults, without the player's password.
    const StartFiles& atStart() const { return atStart_; }
    // Starts making the player's folder; does nothing once started or with nothing to make.
    void Make();
    // The files with the player's folder made. While it is being made the windows stay drawn
    // and the player's input waits.
    const StartFiles& Await();

private:
    void Finished();

    StartFiles atStart_;
    std::packaged_task<StartFiles()> task_;
    std::future<StartFiles> made_;
    std::optional<StartFiles> ready_;
    std::thread worker_;
    bool finished_ = false;
    QEventLoop* waiting_ = nullptr;
    QObject context_; // hears the worker's word on the program's thread
};

} // namespace virel
