// The about box: its texts as shown and as read out, the one control that takes the focus, the
// four ways it closes, and that every showing looks the same.
#include "AboutBox.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

using namespace virel;

namespace {

const QString Email = QStringLiteral("consultas@marvent.example");

using Action = std::function<void(frmAbout&)>;

struct Showing {
    bool returned = false;   // exec() came back by the box's own doing
    bool closedByAction = false;
    QWidget* focus = nullptr; // what had the keyboard focus once the box was up
};

// Shows the box modally, does `act` once it is up and reports how the show ended. A box that
// stays open is closed from outside after a short while so that the test goes on.
Showing Show(frmAbout& box, const Action& act)
{
    Showing showing;
    QTimer::singleShot(0, &box, [&] {
        if (!QTest::qWaitForWindowActive(&box))
            return;
        showing.focus = QApplication::focusWidget();
        act(box);
        QTest::qWait(50);
        showing.closedByAction = !box.isVisible();
        if (box.isVisible())
            box.done(-1);
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &box, [&] { box.done(-2); });
    watchdog.start(5000);
    showing.returned = box.exec() != -2;
    return showing;
}

QWidget* Child(frmAbout& box, const char* name)
{
    return box.findChild<QWidget*>(QString::fromLatin1(name));
}

void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

} // namespace

Q_DECLARE_METATYPE(Action)

class AboutBoxTest : public QObject {
    Q_OBJECT

private slots:
    void closesAndReturns_data()
    {
        QTest::addColumn<Action>("act");
        QTest::addColumn<bool>("closes");
        QTest::newRow("click on OK") << Action([](frmAbout& box) {
            QTest::mouseClick(Child(box, "cmdOK"), Qt::LeftButton);
        }) << true;
        QTest::newRow("Enter") << Action([](frmAbout&) { Key(Qt::Key_Return); }) << true;
        QTest::newRow("keypad Enter") << Action([](frmAbout&) { Key(Qt::Key_Enter, Qt::KeypadModifier); }) << true;
        QTest::newRow("Esc") << Action([](frmAbout&) { Key(Qt::Key_Escape); }) << true;
        QTest::newRow("close box") << Action([](frmAbout& box) { box.windowHandle()->close(); }) << true;
        QTest::newRow("click on the address") << Action([](frmAbout& box) {
            QTest::mouseClick(Child(box, "lblSmtp"), Qt::LeftButton);
        }) << false;
    }
    void closesAndReturns()
    {
        QFETCH(Action, act);
        QFETCH(bool, closes);
        frmAbout box(Email);
        const Showing showing = Show(box, act);
        QVERIFY(showing.returned);
        QCOMPARE(showing.closedByAction, closes);
        QCOMPARE(showing.focus, Child(box, "cmdOK"));
        QVERIFY(!box.isVisible());
    }

    void onlyOkTakesTheFocus()
    {
        frmAbout box(Email);
        const auto* ok = qobject_cast<QPushButton*>(Child(box, "cmdOK"));
        QVERIFY(ok);
        QVERIFY(ok->isDefault());
        for (const QWidget* child : box.findChildren<QWidget*>()) {
            if (child != ok)
                QVERIFY2(child->focusPolicy() == Qt::NoFocus, qPrintable(child->objectName()));
        }
    }

    void window()
    {
        frmAbout box(Email);
        QCOMPARE(box.windowTitle(), QStringLiteral(" KADRIM"));
        QCOMPARE(box.minimumSize(), QSize(221, 189));
        QCOMPARE(box.maximumSize(), QSize(221, 189));
        const Qt::WindowFlags flags = box.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
    }

    // How the box looks is its reference picture (tests/drawn).
    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // What a screen reader says of it; the box is read out when it opens, text by text, each
        // of three words or more.
        QTest::addColumn<QString>("spoken");
        QTest::newRow("title") << "lblTitle" << "QUENDRIX Version 1.0.0" << "QUENDRIX Version 1.0.0";
        QTest::newRow("description") << "lblDescription" << "Juego de memoria" << "Juego de memoria";
        QTest::newRow("maker") << "lblDistribute" << "MARVENT" << "Distribuido por MARVENT";
        QTest::newRow("comments") << "lblComments" << "Sugerencias y comentarios :" << "Sugerencias y comentarios :";
        QTest::newRow("address") << "lblSmtp" << Email << "e-mail : " + Email;
        QTest::newRow("OK") << "cmdOK" << "OK" << "OK";
    }
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, spoken);
        frmAbout box(Email);
        QWidget* control = Child(box, qPrintable(name));
        QVERIFY(control);
        QCOMPARE(QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name), spoken);
        // Sized to its text, which fits inside the box.
        QVERIFY2(box.rect().contains(control->geometry()), qPrintable(name));
        // In the face the windows were designed in where it is installed; elsewhere (Debian has
        // none) the nearest sans-serif, which the pictures show.
        QCOMPARE(control->font().family(), QStringLiteral("MS Sans Serif"));
        if (const auto* label = qobject_cast<QLabel*>(control)) {
            QCOMPARE(label->text(), text);
            QVERIFY(label->width() >= label->fontMetrics().horizontalAdvance(text));
        } else {
            QCOMPARE(qobject_cast<QPushButton*>(control)->text(), text);
        }
    }

    void etchedRuleAndPicture()
    {
        frmAbout box(Email);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const QImage shot = box.grab().toImage();
        for (int x : {77, 140, 209}) {
            QCOMPARE(shot.pixelColor(x, 78), QColor(128, 128, 128));
            QCOMPARE(shot.pixelColor(x, 79), QColor(Qt::white));
            QCOMPARE(shot.pixelColor(x, 80), QColor(Qt::white));
        }
        QCOMPARE(shot.pixelColor(210, 78), shot.pixelColor(210, 90));
        // The picture's place is kept even when the program carries no pictures.
        QCOMPARE(Child(box, "imgIcon")->geometry(), QRect(7, 14, 61, 166));
    }

    void everyShowingLooksTheSame()
    {
        QImage first;
        for (int showing = 0; showing < 2; ++showing) {
            frmAbout box(Email);
            QImage shot;
            const Showing result = Show(box, [&shot](frmAbout& shown) {
                shot = shown.grab().toImage();
                QTest::mouseClick(Child(shown, "cmdOK"), Qt::LeftButton);
            });
            QVERIFY(result.closedByAction);
            if (showing == 0)
                first = shot;
            else
                QCOMPARE(shot, first);
        }
        QVERIFY(!first.isNull());
    }
};

QTEST_MAIN(AboutBoxTest)
#include "tst_about_box.moc"
