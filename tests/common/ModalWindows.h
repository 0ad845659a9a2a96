#pragma once

#include "PlayerRecord.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QDialog;
class QLineEdit;
class QWidget;

namespace virel::test {

// Runs `act` on the modal window once it is on screen.
void WhenShown(std::function<void(QDialog&)> act);

// Closes a modal window that a test leaves open after a while, as a failure, so that a fault
// never hangs the run.
class Watchdog {
public:
    Watchdog();
    bool fired = false;

private:
    QTimer timer_;
};

// Writes every window that comes on screen and goes, by its title, into the record, while it lives.
class WindowWatch final : public QObject {
public:
    explicit WindowWatch(PlayerRecord& record);
    ~WindowWatch() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PlayerRecord& record_;
};

// The name entry's text box.
QLineEdit& Text1(QDialog& window);

// Types any character, as a keyboard with that key would.
void Type(QWidget& widget, const QString& text);
// Types a name into the name entry and presses Enter.
void TypeAndEnter(QDialog& window, const QString& text);

} // namespace virel::test
