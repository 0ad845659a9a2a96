#pragma once

#include "AppDialogs.h"
#include "Chance.h"
#include "Edges.h"
#include "FontWarmUp.h"
#include "GraphicalApplication.h"
#include "Layout.h"
#include "MemoryWindow.h"
#include "NoCoreDumps.h"
#include "PlayerFiles.h"
#include "TimerService.h"

#include <memory>

namespace virel {

// The one program object: the services, the main window, and the event loop that drives them.
class Program {
public:
    // The program folder is the one that holds the executable unless one is given; it decides
    // the layout (Layout.h). `prepare` makes and reads the player's files (PlayerFiles.h). It runs
    // on the system's edges unless a test gives its own. `answer`, when given, answers what Qt
    // leaves of the command line (GraphicalApplication.h).
    Program(int& argc, char** argv, const QString& programFolder = {}, PlayerFiles::Prepare prepare = PrepareStart,
            ProgramEdges* edges = nullptr, const GraphicalApplication::CommandLineCheck& answer = {});
    int run();

private:
    NoCoreDumps noCores_; // before anything reads the password
    FontWarmUp fonts_; // next: it runs while the application connects to the display
    GraphicalApplication app_;
    SystemEdges system_;
    ProgramEdges& edges_;
    PlayerFiles files_;
    TimerService timers_{edges_.clock()};
    SystemTimeOfDay timeOfDay_;
    AppDialogs dialogs_;
    std::unique_ptr<MemoryWindow> window_;
};

} // namespace virel
