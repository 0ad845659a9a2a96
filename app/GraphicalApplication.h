#pragma once

#include <QApplication>
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace virel {

// Holds Qt's messages back while the application connects to the display. A start where no
// display can be opened ends there with one line saying what the game needs and exit status 1,
// not with the platform plugin's messages and an abort; once connected, the held messages go
// out as they would have.
class DisplayRequired {
public:
    DisplayRequired(const DisplayRequired&) = delete;
    DisplayRequired& operator=(const DisplayRequired&) = delete;

    struct Held {
        QtMsgType type;
        QByteArray category, file, function;
        int line;
        QString text;
    };

protected:
    DisplayRequired();
    ~DisplayRequired();
    void connected();

private:
    QtMessageHandler previous_;
    std::vector<Held> held_;
    bool holding_ = true;

    static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text);
};

// Where the player's desktop offers both, the game asks for X11 (on a Wayland desktop, its
// XWayland) rather than Wayland, unless the player named a platform (-platform, QT_QPA_PLATFORM);
// without X11 it starts on Wayland as before. Why, in the constructor.
class X11First {
protected:
    X11First();
};

// The program's application: a QApplication that needs a display and says so.
class GraphicalApplication : private X11First, private DisplayRequired, public QApplication {
public:
    // Answers the command line that Qt leaves once it has taken its own options out of it
    // (CommandLine.h); a status ends the start there, thrown as Answered before anything else of
    // the game is made.
    using CommandLineCheck = std::function<std::optional<int>(int argc, char** argv)>;
    struct Answered {
        int status;
    };

    GraphicalApplication(int& argc, char** argv, const CommandLineCheck& answer = {});
};

} // namespace virel
