#include "Program.h"

#include <QTimer>

namespace virel {

Program::Program(int& argc, char** argv, const QString& programFolder)
    : app_(argc, argv), folder_(programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder), settings_(Settings::Load(folder_)),
      cues_(folder_),
      dialogs_(folder_, settings_, clock_, [this] { return window_->memory().Score; })
{
    dialogs_.setInner(held_);
    window_ = std::make_unique<MemoryWindow>(MemoryServices{timers_, held_, cues_, timeOfDay_, randomness_, settings_});
}

int Program::run()
{
    window_->show();
    // The sound device is opened once the first frame is on the screen, never before it.
    QTimer::singleShot(0, &app_, [this] { cues_.warmUp(); });
    return app_.exec();
}

} // namespace virel
