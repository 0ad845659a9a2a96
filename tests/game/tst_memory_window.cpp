// The main window as the player meets it: its title and commands at load, the menu, mouse and
// keys, and what a player without a mouse or without sight uses: the pads' press action and F10.
#include "GameFixture.h"
#include "MemoryWindow.h"
#include "PadLabel.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

using namespace virel;


class MemoryWindowTest : public QObject {
    Q_OBJECT
private slots:
    void titleSizeAndCommandsAtLoad();
    void menuHasItsItemsShortcutsAndSeparators();
    void secondF2DuringThePauseStartsNothing();
    void clicksArePressesWithoutTone();
    void doubleClickCountsTwice();
    void keysReachTheGame();
    void keysWithCtrlOrAltAreNoPresses_data();
    void keysWithCtrlOrAltAreNoPresses();
    void litPadShowsItsColour();
    void pressActionIsASilentClick();
    void f10OpensTheMenu();
    void closeBoxEndsMidGameSilently();
    void closeBoxRightAfterAWrongPressTellsNothing();
};

// How it looks is its reference picture (tests/drawn).
void MemoryWindowTest::titleSizeAndCommandsAtLoad()
{
    Game g;
    QCOMPARE(g.window.windowTitle(), QStringLiteral(" VIREL"));
    QVERIFY(g.window.maximumSize() == g.window.minimumSize()); // not resizable
    for (const char* name : {"JUGAR", "BUENOS", "ACERCA", "SALIR"})
        QVERIFY(g.command(name).isEnabled());
}

void MemoryWindowTest::menuHasItsItemsShortcutsAndSeparators()
{
    Game g;
    const QList<QAction*> menus = g.window.menuBar()->actions();
    QCOMPARE(menus.size(), 1);
    QCOMPARE(menus[0]->text(), QStringLiteral("&OPCIONES"));
    // Flattens the menu into one string per entry, text with its & mnemonic and then the shortcut,
    // such as "&JUGAR|F2", so that a single comparison covers order, wording, keys and separators.
    QStringList items;
    for (QAction* action : menus[0]->menu()->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->text() + QLatin1Char('|') + action->shortcut().toString());
    QCOMPARE(items, (QStringList{"&JUGAR|F2", "-", "LOS &MEJORES|F3", "-", "ACERCA DE ...|Ctrl+A", "&SALIR|Ctrl+X"}));
}

void MemoryWindowTest::secondF2DuringThePauseStartsNothing()
{
    Game g;
    QSignalSpy started(&g.command("JUGAR"), &QAction::triggered);
    QTest::keyClick(&g.window, Qt::Key_F2);
    QTest::keyClick(&g.window, Qt::Key_F2);
    QCOMPARE(started.count(), 1);
    QVERIFY(!g.jugar());
    g.clock.advance(std::chrono::milliseconds(201));
    QCOMPARE(g.cues.played(), QStringList{QStringLiteral("A1.wav")}); // one round, its one pad
}

void MemoryWindowTest::clicksArePressesWithoutTone()
{
    Game g;
    g.start();
    g.clock.advance(std::chrono::milliseconds(403));
    QCOMPARE(g.shown, QStringLiteral("1"));
    g.seen.clear();
    g.click(1);
    QCOMPARE(g.score(), QStringLiteral("1"));
    QVERIFY(g.cues.played().isEmpty());
}

void MemoryWindowTest::doubleClickCountsTwice()
{
    Game g;
    g.start({1, 3, 3});
    g.playUpToRound(2); // 1 point
    g.waitForAnswerPhase();
    // Qt delivers a double click as press, release, double-click, release.
    QTest::mouseClick(&g.pad(3), Qt::LeftButton);
    QTest::mouseDClick(&g.pad(3), Qt::LeftButton);
    QCOMPARE(g.score(), QStringLiteral("3"));
}

void MemoryWindowTest::keysReachTheGame()
{
    Game g;
    // The letter between the digits leaves no cue, and the tones come without a game having been
    // started.
    QTest::keyClicks(&g.window, QStringLiteral("2a4"));
    QCOMPARE(g.cues.played(), (QStringList{"A2.wav", "A4.wav"}));
}

void MemoryWindowTest::keysWithCtrlOrAltAreNoPresses_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("press");
    QTest::newRow("plain") << int(Qt::NoModifier) << true;
    QTest::newRow("keypad") << int(Qt::KeypadModifier) << true;
    QTest::newRow("Ctrl") << int(Qt::ControlModifier) << false;
    QTest::newRow("Alt") << int(Qt::AltModifier) << false;
    QTest::newRow("Ctrl+Alt") << int(Qt::ControlModifier | Qt::AltModifier) << false;
}

// A digit key sounds its tone even when no game runs, so the recorded cue alone tells whether the
// key was taken as a press.
void MemoryWindowTest::keysWithCtrlOrAltAreNoPresses()
{
    QFETCH(int, modifiers);
    QFETCH(bool, press);
    Game g;
    // The key events as X11 delivers them: the digit's text comes with the modifier held.
    QTest::sendKeyEvent(QTest::Click, &g.window, Qt::Key_1, QStringLiteral("1"), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(g.cues.played(), press ? QStringList{"A1.wav"} : QStringList{});
}

void MemoryWindowTest::litPadShowsItsColour()
{
    Game g;
    g.start({4});
    g.clock.advance(std::chrono::milliseconds(201));
    const QImage shot = g.pad(4).grab().toImage();
    QCOMPARE(QColor(shot.pixel(shot.width() / 2, shot.height() / 2)), QColor(0, 255, 0));
    QCOMPARE(QColor(shot.pixel(0, 0)), QColor(0, 0, 0)); // its thin border
}

void MemoryWindowTest::pressActionIsASilentClick()
{
    Game g;
    g.start({1, 2, 2});
    g.playUpToRound(2); // 1 point
    g.waitForAnswerPhase();
    g.seen.clear();
    const auto press = [&](int pad) {
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(&g.pad(pad));
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    };
    press(2);
    QCOMPARE(g.score(), QStringLiteral("2"));
    QVERIFY(g.cues.played().isEmpty());
    press(3); // judged like a click: a wrong pad ends the game
    QCOMPARE(g.dialogs.boxes().size(), std::size_t{1});
    QVERIFY(g.cues.played().isEmpty());
}

void MemoryWindowTest::f10OpensTheMenu()
{
    Game g;
    QVERIFY(QTest::qWaitForWindowActive(&g.window));
    QMenu& menu = *g.window.menuBar()->actions().at(0)->menu();
    QVERIFY(!menu.isVisible());
    QTest::keyClick(&g.window, Qt::Key_F10);
    QTRY_VERIFY(menu.isVisible());
    QCOMPARE(menu.activeAction(), &g.command("JUGAR"));
    QTest::keyClick(&menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu.isVisible());

    // During a game the start command cannot be chosen: the menu opens on the next one.
    g.start();
    QTest::keyClick(&g.window, Qt::Key_F10);
    QTRY_VERIFY(menu.isVisible());
    QCOMPARE(menu.activeAction(), &g.command("BUENOS"));
}

void MemoryWindowTest::closeBoxEndsMidGameSilently()
{
    Game g;
    g.start();
    g.clock.advance(std::chrono::milliseconds(100));
    QVERIFY(g.window.close());
    g.clock.advance(std::chrono::milliseconds(10000));
    QVERIFY(g.cues.played().isEmpty());
    QVERIFY(g.dialogs.shown().isEmpty());
    QVERIFY(g.lights.isEmpty());
}

void MemoryWindowTest::closeBoxRightAfterAWrongPressTellsNothing()
{
    // The close comes before the loop turns to tell the score: the program has ended.
    Game g;
    g.start();
    g.waitForAnswerPhase();
    QTest::sendKeyEvent(QTest::Click, &g.window, Qt::Key_4, QStringLiteral("4"), Qt::NoModifier);
    QVERIFY(g.window.close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    g.clock.advance(std::chrono::milliseconds(10000));
    QVERIFY(g.dialogs.shown().isEmpty());
}

// Runs the private slots in the order they are declared, calling a slot once for each row of its
// _data partner. The class is defined in this source file, so its moc output has to be included
// below.
QTEST_MAIN(MemoryWindowTest)
#include "tst_memory_window.moc"
