#include "ModalWindows.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

namespace virel::test {

void WhenShown(std::function<void(QDialog&)> act)
{
    QTimer::singleShot(0, qApp, [act = std::move(act)] {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY2(window && window->isVisible(), "no window on screen");
        act(*window);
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

QLineEdit& Text1(QDialog& window)
{
    return *window.findChild<QLineEdit*>(QStringLiteral("Text1"));
}

void Type(QWidget& widget, const QString& text)
{
    for (const char32_t code : text.toUcs4()) {
        const QString ch = QString::fromUcs4(&code, 1);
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
