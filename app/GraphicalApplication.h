#pragma once

#include <QApplication>
#include <QByteArray>
#include <QString>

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

// The program's application: a QApplication that needs a display and says so.
class GraphicalApplication : private DisplayRequired, public QApplication {
public:
    GraphicalApplication(int& argc, char** argv);
};

} // namespace virel
