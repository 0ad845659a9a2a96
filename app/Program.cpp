#include "Program.h"

#include <QEvent>
#include <QTimer>

#include <functional>
#include <utility>

namespace virel {

Program::Program(int& argc, char** argv, const QString& programFolder)
    : app_(argc, argv), folder_(programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder), settings_(Settings::Load(folder_)),
      cues_(folder_),
      dialogs_(boxes_, ScoresContext{folder_, settings_, boxes_, clock_})
{
    fonts_.join();
    window_ = std::make_unique<MemoryWindow>(MemoryServices{timers_, held_, cues_, timeOfDay_, randomness_, settings_});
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
    // The sound output is opened once the first frame is on the screen, never before it.
    new AfterFirstFrame(*window_, [this] { cues_.warmUp(); }); // owned by the window
    window_->show();
    return app_.exec();
}

} // namespace virel
