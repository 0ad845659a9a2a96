#include "Program.h"

#include "DesignPalette.h"
#include "FirstFrame.h"

#include <QEvent>
#include <QPixmapCache>
#include <QTimer>

#include <functional>
#include <utility>

namespace virel {

namespace {

// What Qt may keep of the pictures its style and icons drew (its own default is 10 MiB).
constexpr int kPictureCacheKiB = 2048;

} // namespace

Program::Program(int& argc, char** argv, const QString& programFolder, PlayerFiles::Prepare prepare, ProgramEdges* edges,
                 const GraphicalApplication::CommandLineCheck& answer)
    : app_(argc, argv, answer),
      edges_(edges ? *edges : system_),
      files_(FindLayout(programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder), std::move(prepare)),
      dialogs_(edges_.boxes(), files_.atStart().settings, [this] {
          const StartFiles& files = files_.Await();
          return ScoresContext{files.layout.scoreFolder, files.settings, edges_.boxes(), edges_.clock(), files.whyMissing,
                               files.layout.installed ? FolderTrust::PlayersAlone : FolderTrust::AsItIs};
      })
{
    // Docks and task bars match the windows to the desktop entry: by this id on Wayland (the app
    // id), by the class of WM_CLASS, which the entry names in StartupWMClass, on X11.
    QGuiApplication::setDesktopFileName(QStringLiteral(VIREL_DESKTOP_ID));
    QCoreApplication::setApplicationName(QStringLiteral(VIREL_WINDOW_CLASS));
    // Each window the game opens comes with a palette and icons of its own, so the pictures that
    // Qt's style and icons keep for reuse are new ones at every open, never found again; Qt's
    // cache holds 10 MiB of them before it drops any, which a long run's memory kept growing
    // towards. The main window and one open window need a fraction of what this keeps.
    QPixmapCache::setCacheLimit(kPictureCacheKiB);
    UseDesignStyle();
    fonts_.join();
    window_ = std::make_unique<MemoryWindow>(
        MemoryServices{timers_, edges_.cues(files_.atStart().layout.cueFolder), timeOfDay_, edges_.randomness()}, dialogs_,
        files_.atStart().settings);
}

namespace {

// Runs an action once, in the event loop's next turn after the window's first paint.
class AfterFirstFrame final : public QObject {
public:
    AfterFirstFrame(QWidget& window, std::function<void()> action) : QObject(&window), action_(std::move(action))
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && action_) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { std::exchange(action_, {})(); });
        }
        return false;
    }

private:
    std::function<void()> action_;
};

} // namespace

int Program::run()
{
    // Before the first frame's watcher: the frame drawn for the map is not yet on the screen.
    FirstFrameAtMap(*window_);
    // The player's folder is made, and the sound output readied, once the first frame is on the
    // screen, never before it.
    new AfterFirstFrame(*window_, [this] {
        files_.Make();
        edges_.afterFirstFrame();
    }); // owned by the window
    window_->show();
    return app_.exec();
}

} // namespace virel
