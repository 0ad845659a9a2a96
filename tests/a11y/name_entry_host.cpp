// The name entry window on its own, as the end of a game opens it, so that the accessibility
// test meets it without playing a whole game first: name_entry_host <program folder> <score>.
#include "MessageBox.h"
#include "ScoreWindows.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    const QString folder = arguments.at(1);
    const virel::Settings settings = virel::Settings::Load(folder);
    virel::SteadyClock clock;
    virel::MessageBoxes boxes;
    virel::ShowPUNTAJE(virel::ScoresContext{folder, settings, boxes, clock}, static_cast<std::int16_t>(arguments.at(2).toInt()));
    return 0;
}
