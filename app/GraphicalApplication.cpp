#include "GraphicalApplication.h"

#include <cstdio>
#include <cstdlib>

namespace virel {

namespace {

// The one holder while the application connects; a message handler has no place for data.
std::vector<DisplayRequired::Held>* holding = nullptr;

} // namespace

X11First::X11First()
{
    // The window's promises need X11: a window manager centres it and is told it cannot be moved
    // (WindowPlace.h), and the server shows its first frame as it maps it (FirstFrame.h). On
    // Wayland the compositor alone places a window and lets the player drag it, and Qt draws its
    // own frame, with maximise buttons, where the compositor draws none (GNOME). GNOME and
    // Plasma manage XWayland's windows as X11 window managers and keep those promises; sharper
    // HiDPI scaling, a native client's gain, matters less to one small fixed window, and
    // -platform wayland gives it. Without DISPLAY, Qt's own choice stands; should X11 fail to
    // open all the same, Wayland is next.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb;wayland");
}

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

GraphicalApplication::GraphicalApplication(int& argc, char** argv, const CommandLineCheck& answer)
    : QApplication(argc, argv)
{
    connected();
    if (answer) {
        if (const std::optional<int> status = answer(argc, argv))
            throw Answered{*status};
    }
}

} // namespace virel
