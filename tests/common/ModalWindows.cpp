/*
 * Lets a test act on dialogs while the code that opened them waits in its own event loop. Filters
 * on the whole application notice dialogs as they show and hide, and timers act on them from the
 * event loop, so a QApplication must exist first and events must be processed. Typing goes to a
 * widget as key events.
 */
#include "ModalWindows.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QTest>

namespace virel::test {

namespace {

// Acts once on the next modal window that comes on screen.
class NextModalWindow final : public QObject {
public:
    explicit NextModalWindow(std::function<void(QDialog&)> act) : QObject(qApp), act_(std::move(act))
    {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QDialog*>(watched);
        if (event->type() == QEvent::Show && window && window->isWindow() && window->isModal()) {
            qApp->removeEventFilter(this);
            // The show is still under way here, so the act waits for the event loop. With the
            // window as context, the act is dropped if the window is destroyed first.
            QTimer::singleShot(0, window, [act = std::move(act_), window] { act(*window); });
            deleteLater();
        }
        return false;
    }

private:
    std::function<void(QDialog&)> act_;
};

} // namespace

void WhenShown(std::function<void(QDialog&)> act)
{
    // Put off until events run, so a test can call this just before a call that opens a window and
    // blocks.
    QTimer::singleShot(0, qApp, [act = std::move(act)]() mutable {
        if (auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget()); window && window->isVisible()) {
            act(*window);
            return;
        }
        // The window comes once the program has what it waits for, such as the player's folder at
        // a first start.
        new NextModalWindow(std::move(act)); // owned by the application until it acts
    });
}

Watchdog::Watchdog()
{
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        fired = true;
        if (QWidget* window = QApplication::activeModalWidget())
            window->close();
    });
    timer_.start(10000);
}

WindowWatch::WindowWatch(PlayerRecord& record) : record_(record)
{
    qApp->installEventFilter(this);
}

WindowWatch::~WindowWatch()
{
    qApp->removeEventFilter(this);
}

bool WindowWatch::eventFilter(QObject* watched, QEvent* event)
{
    auto* window = qobject_cast<QDialog*>(watched);
    // Spontaneous events come from the window system, as when the user minimizes a window; only
    // the program's own showing and hiding is recorded.
    if (window && window->isWindow() && !event->spontaneous()) {
        if (event->type() == QEvent::Show)
            record_.opened(window->windowTitle());
        else if (event->type() == QEvent::Hide)
            record_.closed(window->windowTitle());
    }
    return QObject::eventFilter(watched, event);
}

QLineEdit& Text1(QDialog& window)
{
    return *window.findChild<QLineEdit*>(QStringLiteral("Text1"));
}

void Type(QWidget& widget, const QString& text)
{
    // By code point, so that a surrogate pair is typed as one character.
    for (const char32_t code : text.toUcs4()) {
        const QString ch = QString::fromUcs4(&code, 1);
        // Qt's letter keys have the codes of the capitals: "a" becomes "A", 0x41, which is
        // Qt::Key_A. Above 0xFFFF one UTF-16 unit cannot hold the character, so only the event's
        // text carries it.
        const auto key = code < 0x10000 ? static_cast<Qt::Key>(ch.toUpper().at(0).unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, &widget, key, ch, Qt::NoModifier);
    }
}

void TypeAndEnter(QDialog& window, const QString& text)
{
    Type(Text1(window), text);
    QTest::keyClick(&Text1(window), Qt::Key_Return);
}

} // namespace virel::test
