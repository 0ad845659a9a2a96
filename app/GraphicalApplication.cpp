#include "GraphicalApplication.h"

#include <cstdio>
#include <cstdlib>

namespace virel {

namespace {

// The one holder while the application connects; a message handler has no place for data.
std::vector<DisplayRequired::Held>* holding = nullptr;

} // namespace

DisplayRequired::DisplayRequired() : previous_(qInstallMessageHandler(&DisplayRequired::Hold))
{
    holding = &held_;
}

DisplayRequired::~DisplayRequired()
{
    connected();
}

void DisplayRequired::Hold(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Qt's only fatal message while connecting says that no platform plugin could open a display.
    if (type == QtFatalMsg) {
        std::fputs("virel: este juego necesita un escritorio gráfico y no pudo abrir ninguna pantalla.\n", stderr);
        std::_Exit(1);
    }
    holding->push_back({type, context.category, context.file, context.function, context.line, text});
}

void DisplayRequired::connected()
{
    if (!holding_)
        return;
    holding_ = false;
    holding = nullptr;
    qInstallMessageHandler(previous_);
    for (const Held& message : held_) {
        const QMessageLogContext context(message.file.isNull() ? nullptr : message.file.constData(), message.line,
                                         message.function.isNull() ? nullptr : message.function.constData(),
                                         message.category.isNull() ? nullptr : message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
    held_.clear();
}

GraphicalApplication::GraphicalApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    connected();
}

} // namespace virel
