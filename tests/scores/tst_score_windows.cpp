// The name entry and best players windows, shown modally for real on the offscreen platform, over
// real database files: what they store and list, how they take the player's input, and how they
// fail.
#include "BestPlayersModel.h"
#include "Fixtures.h"
#include "ManualClock.h"
#include "MEJORES.h"
#include "ModalWindows.h"
#include "PUNTAJE.h"
#include "ScoreWindows.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

using namespace virel;
using namespace virel::test;
using namespace std::chrono_literals;

namespace {

// The prompt of the confirmation box, compared as a whole. Some tests also use it to recognise
// which box is open, or to show that no name was stored.
const QString Stored = QStringLiteral("NOMBRE REGISTRADO !");
// The title tells the two kinds of failure apart: this one when there is no file at the path,
// ErrorTitle when a file is there but cannot be used.
const QString MissingTitle = QStringLiteral("FALTA BASE DE DATOS");
const QString ErrorTitle = QStringLiteral("ERROR EN LA BASE DE DATOS");
// Begins with its own line break, so an expected prompt is the window's opening words, then a line
// with the reason if there is one, then this.
const QString CallSupport = QStringLiteral("\r\nLLAME AL 555-1234");

// One program folder with the settings, the recorded boxes and the clock the windows run on.
struct Run {
    // Declared first, so it is destroyed after the other members.
    ProgramFolder folder;
    // This run's own settings: a test may change the password here before it opens a window,
    // without touching other runs.
    Settings settings = TestSettings();
    RecordingDialogs dialogs;
    ManualClock manualClock;
    SteadyClock steadyClock;
    // Read each time context() is called, so it has to be set before puntaje() or mejores(). While
    // it is false, time moves only when a test advances manualClock.
    bool realTime = false;

    // The cast gives both branches of the conditional the common type Clock&. Without it the two
    // clock classes would be unrelated operands and the expression would not compile.
    ScoresContext context() { return {folder.path(), settings, dialogs, realTime ? static_cast<Clock&>(steadyClock) : manualClock}; }
    // Returns only when the window has closed, so what the player does must be handed to WhenShown
    // beforehand, and results are checked afterwards.
    void puntaje(std::int16_t score) { ShowPUNTAJE(context(), score); }
    void mejores() { ShowMEJORES(context()); }
};

// Finds the table by its object name and dereferences the result at once, so the window must be
// the best players one; the name entry has no such table.
QTableView& Grid(QDialog& window)
{
    return *window.findChild<QTableView*>(QStringLiteral("GRILLA"));
}

// Gives each row as "name|points", such as "ANA|40", the same form ListedByTool returns. It covers
// only the rows the model has fetched so far, so a long list comes back cut short.
QStringList GridRows(QDialog& window)
{
    const QAbstractItemModel& model = *Grid(window).model();
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows << model.index(row, 0).data().toString() + QLatin1Char('|') + model.index(row, 1).data().toString();
    return rows;
}

// Damages a page that the best players query reaches only after its first rows, as the
// independent reader sees it.
bool SpoilAPageReadLate(const QString& path)
{
    // Each attempt starts again from these bytes, so the file never carries more than one damaged
    // byte.
    const QByteArray original = FileBytes(path);
    // Replaces the whole file and reports a failed open or a short write. The QFile closes, and so
    // flushes, when the lambda returns, before the reader opens the path.
    const auto write = [&](const QByteArray& bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    };
    // The two queries differ only in the limit. Damage that the first one passes and the second
    // one meets lies beyond what the top 64 rows need.
    const QString firstRows = QStringLiteral("SELECT count(*) FROM (SELECT JUGADOR FROM NOMBRE ORDER BY PUNTOS DESC LIMIT 64);");
    const QString allRows = QStringLiteral("SELECT count(*) FROM (SELECT JUGADOR FROM NOMBRE ORDER BY PUNTOS DESC);");
    // Pages are counted from 0 at 1024 bytes each, and only whole pages are tried. A file of 10240
    // bytes gives pages 3 to 9, since (9 + 1) * 1024 still fits and page 10 does not.
    for (qsizetype page = 3; (page + 1) * 1024 <= original.size(); ++page) {
        QByteArray bytes = original;
        // XOR with a nonzero mask is certain to change the byte. For page 3 it is the byte at 3 *
        // 1024 + 500 = 3572, well inside the page.
        bytes[page * 1024 + 500] = static_cast<char>(bytes[page * 1024 + 500] ^ 0x5A);
        if (!write(bytes))
            return false;
        // Damage that stops the first query comes too early, and damage that neither query notices
        // is of no use; both lead on to the next page. On success the file stays damaged for the
        // caller.
        if (ReadWithTool(path, firstRows).exitCode == 0 && ReadWithTool(path, allRows).exitCode != 0)
            return true;
    }
    // No page suited. The file may still hold the last attempt's damage, so a caller must not go
    // on with it.
    return false;
}

// The ways a database can be unusable. The data function pairs each with the message expected, and
// the switch in failuresAreReportedAndLeaveTheFileAsItWas builds it on disk.
enum class Spoil {
    WrongPassword, NoPassword, PageOneFlipped, TablePageFlipped, Truncated, ZeroLength, PlainFile, RandomBytes,
    NoTable, NoColumns, HeldByOther, ReadOnlyFolder, ReadOnlyMount, FullDisk, Vanished, LinkToAnother,
};

// How a name reaches the box: key by key, one input method commit per character (an emoji
// picker, a compose key), or pasted whole.
enum class Entry { Keys, InputMethod, Paste };

// Enters `characters` the player's way and tells what the box then shows.
QString Enter(QLineEdit& box, Entry entry, const QStringList& characters)
{
    switch (entry) {
    case Entry::Keys:
        Type(box, characters.join(QString()));
        break;
    case Entry::InputMethod:
        // One event for each list entry, so a sequence of several code points arrives in a single
        // commit and the box has to take it or refuse it as a unit.
        for (const QString& character : characters) {
            QInputMethodEvent commit;
            commit.setCommitString(character);
            // sendEvent delivers before it returns, so the text read at the end already reflects
            // each commit.
            QApplication::sendEvent(&box, &commit);
        }
        break;
    case Entry::Paste:
        // The clipboard is shared by the whole process, so it is filled right before the paste
        // that uses it.
        QApplication::clipboard()->setText(characters.join(QString()));
        box.paste();
        break;
    }
    return box.text();
}

// A name stored through the name entry, and what the box showed when Enter was pressed.
struct EnteredName {
    // The rows as the independent reader lists them once the window has closed.
    QStringList listed;
    QString shown;
};

// Runs one whole name entry on a fresh, empty database: types the first part, enters the rest the
// chosen way and presses Enter. The score is fixed at 33, so callers expect a single row ending in
// "|33".
EnteredName StoreEntered(const QString& typedFirst, Entry entry, const QStringList& characters)
{
    Run run;
    MakeScoreDatabase(run.folder.database());
    EnteredName entered;
    // The lambda captures locals by reference. That holds because puntaje() below does not return
    // before the window is done.
    WhenShown([&](QDialog& window) {
        Type(Text1(window), typedFirst);
        // Read before Enter is pressed, because the window and its box are gone once the name is
        // stored.
        entered.shown = Enter(Text1(window), entry, characters);
        QTest::keyClick(&Text1(window), Qt::Key_Return);
    });
    Watchdog watchdog;
    run.puntaje(33);
    entered.listed = ListedByTool(run.folder.database());
    return entered;
}

// Returns a list rather than one long string, so Enter can commit the characters one at a time.
// Zero times gives an empty list.
QStringList Repeated(const QString& character, int times)
{
    QStringList characters;
    for (int i = 0; i < times; ++i)
        characters << character;
    return characters;
}

} // namespace

// Makes the enum known to Qt's metatype system, through which addColumn and QFETCH pass their
// values. The macro specialises a Qt template, so it has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Entry)
Q_DECLARE_METATYPE(Spoil)

class ScoreWindowsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test finds the tests through these slots. A slot ending in _data is not run as a test but
    // fills the table for the slot of the same name without the ending, so the two must be renamed
    // together.
    void nameEntryOpensCentredWithTheFocusInItsBox();
    void bestPlayersOnlyShowTheirRows();
    void storesTheTypedName_data();
    void storesTheTypedName();
    void theNameFieldTellsAScreenReaderTheScore();
    void aSecondEnterStoresNoSecondRow();
    void pastedNamesLoseControlCharactersAndFit_data();
    void pastedNamesLoseControlCharactersAndFit();
    void aCharacterIsStoredWholeOrNotAtAll_data();
    void aCharacterIsStoredWholeOrNotAtAll();
    void typingAfterAPasteGoesWhereTheCursorShows();
    void enterWithCtrlOrAltStoresNothing_data();
    void enterWithCtrlOrAltStoresNothing();
    void escapeAndOtherKeysOnlyEditAndTheCloseBoxStoresNothing();
    void missingFileIsReportedAndTheWindowClosesItself_data();
    void missingFileIsReportedAndTheWindowClosesItself();
    void missingFileWithTheRealClock();
    void enterBeforeTheCloseSoonTimerStoresNothing();
    void failuresAreReportedAndLeaveTheFileAsItWas_data();
    void failuresAreReportedAndLeaveTheFileAsItWas();
    void aStoreThatFailedIsStoredAtTheNextEnter_data();
    void aStoreThatFailedIsStoredAtTheNextEnter();
    void listsMostPointsFirstAndHoldsTheFileOnlyWhileOpen();
    void readsOnlyTheRowsItShows();
    void emptyTableShowsAnEmptyGrid();
    void tellsTheRowsItShowsWhenItOpens_data();
    void tellsTheRowsItShowsWhenItOpens();
    void aSecondShowListsARowStoredMeanwhile();
    void escapeClosesTheBestPlayersAsTheCloseBoxDoes();
    void aFailureFurtherDownTheListIsReported();
};

// How the two windows look is their reference pictures (tests/drawn).
void ScoreWindowsTest::nameEntryOpensCentredWithTheFocusInItsBox()
{
    Run run;
    MakeScoreDatabase(run.folder.database());
    PUNTAJE window(run.context(), 45);
    // The window is built directly here, not through ShowPUNTAJE, so the test has to run the load
    // itself before showing it. Nothing blocks, and the checks can follow in plain order.
    window.Form_Load();
    window.show();
    // Waits for activation and not just exposure, because a widget has the focus only in an active
    // window.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QCOMPARE(window.windowTitle(), QStringLiteral("BUEN PUNTAJE"));
    // Equal limits mean the player cannot resize the window.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QCOMPARE(window.windowType(), Qt::Tool); // no task bar button
    QVERIFY(window.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // One pixel of slack: when the sizes of window and screen differ by an odd number, their
    // integer centres cannot coincide exactly.
    QVERIFY(qAbs(window.frameGeometry().center().x() - window.screen()->availableGeometry().center().x()) <= 1);
    QVERIFY(qAbs(window.frameGeometry().center().y() - window.screen()->availableGeometry().center().y()) <= 1);

    // Tab order, and the text box is the one that takes the focus.
    auto* label0 = window.findChild<QLabel*>(QStringLiteral("Label1_0"));
    auto* label1 = window.findChild<QLabel*>(QStringLiteral("Label1_1"));
    auto* score = window.findChild<QLabel*>(QStringLiteral("SCORELBL"));
    QLineEdit& text = Text1(window);
    QList<QWidget*> order;
    // Follows the focus chain from the first label. The chain is circular and has no end of its
    // own, so the walk stops after four widgets. Labels belong to the chain even though they do
    // not take the focus.
    for (QWidget* widget = label0; order.size() < 4; widget = widget->nextInFocusChain())
        order << widget;
    QCOMPARE(order, (QList<QWidget*>{label0, &text, label1, score}));
    QVERIFY(text.hasFocus());

    // The player cannot move it.
    const QPoint centred = window.pos();
    // The position is compared right after the call, so the window has to refuse or undo a move at
    // once, not some time later.
    window.move(centred + QPoint(30, 30));
    QCOMPARE(window.pos(), centred);

    // The close-soon timer is off when the file is there.
    run.manualClock.advance(1s);
    QVERIFY(window.isVisible());
    QVERIFY(run.dialogs.boxes().empty());
}

void ScoreWindowsTest::bestPlayersOnlyShowTheirRows()
{
    // More rows than the grid shows: the player sees the first ones and cannot scroll to the rest.
    Rows stored{{QStringLiteral("ANA"), 12345}};
    // Points run from 100 down to 71, which makes 30 rows, or 31 with ANA, whose 12345 points put
    // her at the top.
    for (int points = 100; points > 70; --points)
        stored.emplace_back(QStringLiteral("JUGADOR %1").arg(points), points);
    Run run;
    MakeScoreDatabase(run.folder.database(), stored);
    MEJORES window(run.context());
    window.Form_Load();
    window.show();
    // The mouse positions below come from the grid's layout, so the window has to be on screen
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.windowTitle(), QStringLiteral("  LOS MEJORES JUGADORES"));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QCOMPARE(window.windowType(), Qt::Tool);
    QVERIFY(window.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!(window.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    QTableView& grid = Grid(window);
    QCOMPARE(grid.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The vertical bar is not switched off, so the grid standing still under the input below has
    // to come from ignoring that input.
    QVERIFY(grid.verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff);

    // Clicks, keys and the mouse wheel do nothing.
    const QAbstractItemModel& model = *grid.model();
    // Taken before any input. If the grid scrolled afterwards, the same point would fall on
    // another row and the indexAt check below would fail.
    const QPoint firstCell = grid.visualRect(model.index(0, 0)).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, firstCell);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(model.index(0, 1)).center());
    QTest::keyClick(&window, Qt::Key_Delete);
    // A dialog may treat Return as pressing its default button, so this also checks that the list
    // does not close on it.
    QTest::keyClick(&window, Qt::Key_Return);
    QTest::keyClick(&window, Qt::Key_PageDown);
    // An angle of -360 is three ordinary wheel notches of 120 towards the user, enough to move a
    // grid that reacts to the wheel.
    QWheelEvent wheel(firstCell, grid.viewport()->mapToGlobal(firstCell), {}, {0, -360}, Qt::NoButton, {},
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &wheel);
    QVERIFY(window.isVisible());
    QVERIFY(!grid.selectionModel()->hasSelection());
    QVERIFY(!(model.flags(model.index(0, 0)) & (Qt::ItemIsSelectable | Qt::ItemIsEditable)));
    QCOMPARE(grid.indexAt(firstCell).row(), 0);
    // A number formatted for a locale, with a separator after the thousands, would fail here.
    QCOMPARE(GridRows(window).first(), QStringLiteral("ANA|12345")); // plain digits
    // Far beyond the 20 ms after which this window closes when its file is missing: after a good
    // load no such timer may be running.
    run.manualClock.advance(1s);
    QVERIFY(window.isVisible());
}

void ScoreWindowsTest::storesTheTypedName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("score");
    QTest::addColumn<QString>("stored");
    // A name that is too short once trimmed is replaced by MARVENT, and the score is still stored.
    QTest::newRow("nothing typed") << "" << 31 << "MARVENT";
    QTest::newRow("blanks only") << "     " << 32 << "MARVENT";
    // Three characters remain, so the name is replaced. Four are enough: "ANAS" is stored as it is
    // in aCharacterIsStoredWholeOrNotAtAll.
    QTest::newRow("three after trimming") << "  ANA  " << 33 << "MARVENT";
    QTest::newRow("four after trimming") << "  Ana B  " << 34 << "Ana B";
    QTest::newRow("inner blanks stay") << "A   B" << 35 << "A   B";
    QTest::newRow("accents") << QStringLiteral("Ñoño Güemes-Peña") << 36 << QStringLiteral("Ñoño Güemes-Peña");
    // Pasted into the text of an SQL statement, this name would end the string and start a second
    // command. It has to come back character for character.
    QTest::newRow("quotes") << R"(O'Neil "El"; DROP TABLE NOMBRE;--)" << 37 << R"(O'Neil "El"; DROP TABLE NOMBRE;--)";
    // The box drops what exceeds its limit while the player types: of 45 letters the first 40
    // stay.
    QTest::newRow("the text box takes forty") << QString(45, QLatin1Char('Z')) << 38 << QString(40, QLatin1Char('Z'));
    const QString emoji = QStringLiteral("\U0001F600");
    // Each of these emoji takes two UTF-16 units, so the forty that are kept fill 80. A limit
    // counted in units would keep only twenty.
    QTest::newRow("forty emoji") << emoji.repeated(41) << 39 << emoji.repeated(40);
    // 39 letters and the emoji make 40 characters in 41 units: the emoji must go in whole and the
    // X must be refused.
    QTest::newRow("an emoji as the fortieth") << QString(39, QLatin1Char('L')) + emoji + QStringLiteral("X") << 39
                                              << QString(39, QLatin1Char('L')) + emoji;
    // 32767 is the largest value of std::int16_t, the type in which the score is passed.
    QTest::newRow("highest score") << "MAXIMO" << 32767 << "MAXIMO";
}

void ScoreWindowsTest::storesTheTypedName()
{
    QFETCH(QString, typed);
    QFETCH(int, score);
    QFETCH(QString, stored);
    Run run;
    // A row that is already there and has fewer points than any score in the table, so it must
    // survive the store and be listed second.
    MakeScoreDatabase(run.folder.database(), {{QStringLiteral("OTRO"), 20}});
    QStringList listedWhenConfirmed;
    // Runs while a box counts as open. That box has already been recorded by then, which is why
    // back() is the one now showing.
    run.dialogs.whileOpen = [&] {
        // The row is stored and the file released before the confirmation shows.
        if (run.dialogs.boxes().back().prompt == Stored)
            listedWhenConfirmed = ListedByTool(run.folder.database());
    };
    QString shown;
    WhenShown([&](QDialog& window) {
        shown = window.findChild<QLabel*>(QStringLiteral("SCORELBL"))->text();
        TypeAndEnter(window, typed);
    });
    Watchdog watchdog;
    run.puntaje(static_cast<std::int16_t>(score));

    QVERIFY(!watchdog.fired);
    QCOMPARE(shown, QString::number(score));
    QCOMPARE(run.dialogs.boxes().size(), std::size_t(1));
    QCOMPARE(run.dialogs.boxes()[0].prompt, Stored);
    QCOMPARE(run.dialogs.boxes()[0].title, QStringLiteral("BUEN JUGADOR"));
    // The confirmation carries 64, where the failure tests expect 16.
    QCOMPARE(run.dialogs.boxes()[0].flags, 64);
    const QString row = stored + QLatin1Char('|') + QString::number(score);
    QCOMPARE(listedWhenConfirmed, (QStringList{row, QStringLiteral("OTRO|20")}));
    // Nothing but the database may be left in the folder, so any helper file made during the store
    // has to be gone by now.
    QCOMPARE(FolderEntries(run.folder.path()), QStringList{QStringLiteral("VIREL.mdb")});
}

void ScoreWindowsTest::theNameFieldTellsAScreenReaderTheScore()
{
    // A blind player lands in the name field: it says the score the window shows.
    Run run;
    MakeScoreDatabase(run.folder.database());
    QString told;
    WhenShown([&](QDialog& window) {
        // Read while the window is open, since it is gone once puntaje() returns. Closing it
        // without Enter stores nothing.
        told = Text1(window).accessibleDescription();
        window.close();
    });
    Watchdog watchdog;
    run.puntaje(31);
    QVERIFY(!watchdog.fired);
    QCOMPARE(told, QStringLiteral("Tu Puntaje es de : 31"));
}

void ScoreWindowsTest::aSecondEnterStoresNoSecondRow()
{
    // An Enter that reaches the text box while the confirmation is open (a repeating key)
    // belongs to the same game.
    Run run;
    MakeScoreDatabase(run.folder.database());
    QLineEdit* text = nullptr;
    // Presses Enter again only during the first box. If a second store did take place, its box
    // would make the size 2 and no further key would be sent, so the test would end with a wrong
    // count instead of nesting without limit.
    run.dialogs.whileOpen = [&] {
        if (text && run.dialogs.boxes().size() == 1)
            QTest::keyClick(text, Qt::Key_Return);
    };
    WhenShown([&](QDialog& window) {
        // Set before the name is typed, because the confirmation opens inside TypeAndEnter and the
        // callback above needs the pointer by then.
        text = &Text1(window);
        TypeAndEnter(window, QStringLiteral("DOBLE"));
    });
    Watchdog watchdog;
    run.puntaje(44);

    QVERIFY(!watchdog.fired);
    QCOMPARE(ListedByTool(run.folder.database()), QStringList{QStringLiteral("DOBLE|44")});
    QCOMPARE(run.dialogs.boxes().size(), std::size_t(1));
}

void ScoreWindowsTest::pastedNamesLoseControlCharactersAndFit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("stored");
    QTest::newRow("tab") << "" << "ANA\tMARIA" << "ANAMARIA";
    QTest::newRow("line feed and return") << "" << "ANA\r\nMARIA\n" << "ANAMARIA";
    // Only the escape and delete characters are removed. The "[31m" between them is made of
    // printable characters and stays.
    QTest::newRow("escape and delete") << "" << "\x1b[31mROJO\x7f" << "[31mROJO";
    // Joined from pieces because a plain string literal would be read only as far as its nul.
    QTest::newRow("nul") << "" << QStringLiteral("LUIS") + QChar(0) + QStringLiteral("A") << "LUISA";
    // 38 letters and the B make 39 characters, so the first emoji is the fortieth and fits. The
    // second is dropped whole, with no half of it left behind.
    QTest::newRow("too long, cut at a character") << QString(38, QLatin1Char('A'))
                                                  << QStringLiteral("B\U0001F600\U0001F600") << QString(38, QLatin1Char('A')) + QStringLiteral("B\U0001F600");
}

void ScoreWindowsTest::pastedNamesLoseControlCharactersAndFit()
{
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, stored);
    Run run;
    MakeScoreDatabase(run.folder.database());
    WhenShown([&](QDialog& window) {
        // Typed first to bring the box close to its limit before the paste; in the control
        // character rows it is empty.
        Type(Text1(window), typed);
        QApplication::clipboard()->setText(pasted);
        Text1(window).paste();
        QTest::keyClick(&Text1(window), Qt::Key_Return);
    });
    Watchdog watchdog;
    run.puntaje(33);

    QVERIFY(!watchdog.fired);
    QCOMPARE(ListedByTool(run.folder.database()), QStringList{stored + QStringLiteral("|33")});
}

void ScoreWindowsTest::aCharacterIsStoredWholeOrNotAtAll_data()
{
    // A character is what the player sees as one: a letter with its accents, an emoji sequence,
    // a flag. The box takes forty of them.
    const QString accented = QStringLiteral("e\u0301");                                      // é as e + accent
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"); // 7 code points
    const QString flag = QStringLiteral("\U0001F1EA\U0001F1F8");                             // two regional letters
    const QString a38(38, QLatin1Char('A'));
    QTest::addColumn<QString>("typedFirst");
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QStringList>("characters");
    QTest::addColumn<QString>("stored");
    // 26 characters in 1 + 25 * 2 = 51 code units: below the limit of forty characters though
    // above forty units, so all of it has to stay.
    QTest::newRow("X and 25 accents typed letter, then accent") << "X" << Entry::Keys << Repeated(accented, 25)
                                                                << QStringLiteral("X") + accented.repeated(25);
    // The X and 39 letters fill the box, so 6 of the 45 letters are refused. Their accents still
    // arrive as keys of their own and must not pile up on the fortieth character, which is
    // expected with exactly one.
    QTest::newRow("X and 45 accents typed: forty characters") << "X" << Entry::Keys << Repeated(accented, 45)
                                                              << QStringLiteral("X") + accented.repeated(39);
    QTest::newRow("X and 45 accents pasted: forty characters") << "X" << Entry::Paste << Repeated(accented, 45)
                                                               << QStringLiteral("X") + accented.repeated(39);
    // Six code points but only three characters, so the name counts as too short and is replaced.
    QTest::newRow("three letters with their accents are three")
        << "" << Entry::Keys << QStringList{QStringLiteral("N\u0303"), QStringLiteral("U\u0301"), QStringLiteral("E\u0301")} << "MARVENT";
    // Each family is 11 UTF-16 units, four pairs and three joiners. Six of them are six
    // characters, enough for a name.
    QTest::newRow("six families from the emoji picker") << "" << Entry::InputMethod << Repeated(family, 6) << family.repeated(6);
    // 38 letters and two families make forty, and the third family is left out entirely.
    QTest::newRow("families pasted beyond forty") << a38 << Entry::Paste << Repeated(family, 3) << a38 + family.repeated(2);
    QTest::newRow("families from the picker beyond forty") << a38 << Entry::InputMethod << Repeated(family, 3)
                                                           << a38 + family.repeated(2);
    // 22 characters in 1 + 21 * 4 = 85 units, so everything fits.
    QTest::newRow("X and 21 flags from the picker") << "X" << Entry::InputMethod << Repeated(flag, 21)
                                                    << QStringLiteral("X") + flag.repeated(21);
    QTest::newRow("X and 21 flags pasted") << "X" << Entry::Paste << Repeated(flag, 21) << QStringLiteral("X") + flag.repeated(21);
    // After the X there is room for 39 flags. A cut inside a flag would leave a single regional
    // letter at the end.
    QTest::newRow("X and 45 flags pasted: forty characters") << "X" << Entry::Paste << Repeated(flag, 45)
                                                             << QStringLiteral("X") + flag.repeated(39);
    // The letter with its 500 accents is one character, so the limit of forty is not what refuses
    // it. Without it "ANAS " remains, whose blank is trimmed away before storing.
    QTest::newRow("a letter with more accents than any name holds is left out")
        << "ANAS " << Entry::Paste << QStringList{QStringLiteral("e") + QString(500, QChar(0x0301))} << "ANAS";
}

// What is stored is what the box showed, less its outer blanks.
void ScoreWindowsTest::aCharacterIsStoredWholeOrNotAtAll()
{
    QFETCH(QString, typedFirst);
    QFETCH(Entry, entry);
    QFETCH(QStringList, characters);
    QFETCH(QString, stored);
    const EnteredName entered = StoreEntered(typedFirst, entry, characters);
    QCOMPARE(entered.listed, QStringList{stored + QStringLiteral("|33")});
    // The replacement for a short name is made on storing while the box keeps what was typed, so
    // the two can only be compared for the other rows.
    if (stored != QStringLiteral("MARVENT"))
        QCOMPARE(entered.shown.trimmed(), stored);
}

void ScoreWindowsTest::typingAfterAPasteGoesWhereTheCursorShows()
{
    Run run;
    MakeScoreDatabase(run.folder.database());
    WhenShown([&](QDialog& window) {
        Type(Text1(window), QStringLiteral("LUIS"));
        // Puts the cursor before the L, so the paste goes in at the front and the cursor ends up
        // in the middle of the text.
        QTest::keyClick(&Text1(window), Qt::Key_Home);
        // The tab and the zero width space are removed, which leaves JOSE, and the cursor has to
        // stand at 4. Had it moved by the six characters pasted, the hyphen would give JOSELU-IS.
        QApplication::clipboard()->setText(QStringLiteral("JO\tSE\u200B"));
        Text1(window).paste();
        Type(Text1(window), QStringLiteral("-"));
        QTest::keyClick(&Text1(window), Qt::Key_Return);
    });
    Watchdog watchdog;
    run.puntaje(33);
    QCOMPARE(ListedByTool(run.folder.database()), QStringList{QStringLiteral("JOSE-LUIS|33")});
}

void ScoreWindowsTest::enterWithCtrlOrAltStoresNothing_data()
{
    QTest::addColumn<int>("modifier");
    // The table carries the modifier as an int, and the test turns it back into
    // Qt::KeyboardModifiers.
    QTest::newRow("Ctrl") << int(Qt::ControlModifier);
    QTest::newRow("Alt") << int(Qt::AltModifier);
}

void ScoreWindowsTest::enterWithCtrlOrAltStoresNothing()
{
    QFETCH(int, modifier);
    Run run;
    MakeScoreDatabase(run.folder.database());
    // Starts as false, so the test also fails if the lambda never runs.
    bool openAfterEnter = false;
    WhenShown([&](QDialog& window) {
        Type(Text1(window), QStringLiteral("NADIE"));
        // As X11 delivers it: Enter keeps its text with the modifier held.
        QTest::sendKeyEvent(QTest::Click, &Text1(window), Qt::Key_Return, QStringLiteral("\r"),
                            Qt::KeyboardModifiers(modifier));
        // Read before the close below, to show that the key itself did not end the window.
        openAfterEnter = window.isVisible();
        window.close();
    });
    Watchdog watchdog;
    run.puntaje(50);

    QVERIFY(!watchdog.fired);
    QVERIFY(openAfterEnter);
    QVERIFY(ListedByTool(run.folder.database()).isEmpty());
}

void ScoreWindowsTest::escapeAndOtherKeysOnlyEditAndTheCloseBoxStoresNothing()
{
    Run run;
    MakeScoreDatabase(run.folder.database(), {{QStringLiteral("OTRO"), 20}});
    // Comparing bytes is stricter than comparing rows: the file may not even be rewritten with the
    // same content.
    const QByteArray before = FileBytes(run.folder.database());
    QString typed;
    bool openAfterEscape = false;
    WhenShown([&](QDialog& window) {
        Type(Text1(window), QStringLiteral("ABCDE"));
        QTest::keyClick(&Text1(window), Qt::Key_Backspace);
        // Escape goes to the box and then to the window itself, because a QDialog normally closes
        // on it. Here it may neither close the window nor clear the text.
        QTest::keyClick(&Text1(window), Qt::Key_Escape);
        QTest::keyClick(&window, Qt::Key_Escape);
        openAfterEscape = window.isVisible();
        typed = Text1(window).text();
        window.close(); // the close box
    });
    Watchdog watchdog;
    run.puntaje(50);

    QVERIFY(!watchdog.fired);
    QVERIFY(openAfterEscape);
    QCOMPARE(typed, QStringLiteral("ABCD"));
    QVERIFY(run.dialogs.boxes().empty());
    QCOMPARE(FileBytes(run.folder.database()), before);
}

void ScoreWindowsTest::missingFileIsReportedAndTheWindowClosesItself_data()
{
    QTest::addColumn<bool>("nameEntry");
    // The two windows wait for different times, 40 ms and 20 ms, and each is checked to the
    // millisecond.
    QTest::addColumn<int>("closesAfterMs");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("name entry") << true << 40 << "IMPOSIBLE GUARDAR NOMBRE ...\r\nLLAME AL 555-1234";
    QTest::newRow("best players") << false << 20 << "NO PUEDO MOSTRAR LOS MEJORES ...\r\nLLAME AL 555-1234";
}

void ScoreWindowsTest::missingFileIsReportedAndTheWindowClosesItself()
{
    QFETCH(bool, nameEntry);
    QFETCH(int, closesAfterMs);
    QFETCH(QString, prompt);
    Run run;
    bool windowOnScreenDuringBox = true;
    // Looks for a visible dialog at the moment the box opens. The flag starts as true, so the test
    // also fails if no box ever appears.
    run.dialogs.whileOpen = [&] {
        windowOnScreenDuringBox = false;
        for (QWidget* window : QApplication::topLevelWidgets())
            windowOnScreenDuringBox = windowOnScreenDuringBox || (qobject_cast<QDialog*>(window) && window->isVisible());
    };
    bool openBeforeTime = false;
    bool openAtTime = true;
    int gridRows = -1;
    WhenShown([&](QDialog& window) {
        // Only the best players window has a grid. For the name entry the value stays at -1 and is
        // not checked.
        if (!nameEntry)
            gridRows = Grid(window).model()->rowCount();
        // Stops one millisecond short, at 39 or 19 ms, where the window must still be open; the
        // next millisecond has to close it.
        run.manualClock.advance(std::chrono::milliseconds(closesAfterMs - 1));
        openBeforeTime = window.isVisible();
        run.manualClock.advance(1ms);
        openAtTime = window.isVisible();
    });
    Watchdog watchdog;
    if (nameEntry)
        run.puntaje(45);
    else
        run.mejores();

    QVERIFY(!watchdog.fired);
    QCOMPARE(run.dialogs.boxes().size(), std::size_t(1));
    QCOMPARE(run.dialogs.boxes()[0].prompt, prompt);
    QCOMPARE(run.dialogs.boxes()[0].title, MissingTitle);
    QCOMPARE(run.dialogs.boxes()[0].flags, 16);
    QVERIFY(!windowOnScreenDuringBox); // the box comes first, while the window loads
    QVERIFY(openBeforeTime);
    QVERIFY(!openAtTime);
    if (!nameEntry)
        QCOMPARE(gridRows, 0);
    QVERIFY(FolderEntries(run.folder.path()).isEmpty()); // nothing is created
}

void ScoreWindowsTest::missingFileWithTheRealClock()
{
    Run run;
    // Has to come before the windows are shown. No player is scripted here, so each window must
    // end through its own timer on the steady clock.
    run.realTime = true;
    Watchdog watchdog;
    run.mejores();
    run.puntaje(45);
    QVERIFY(!watchdog.fired);
    QCOMPARE(run.dialogs.titles(), (QStringList{MissingTitle, MissingTitle}));
}

void ScoreWindowsTest::enterBeforeTheCloseSoonTimerStoresNothing()
{
    Run run;
    WhenShown([&](QDialog& window) {
        TypeAndEnter(window, QStringLiteral("RAPIDO"));
        // The failed store leaves the window open, and the timer started by the load still has to
        // close it.
        run.manualClock.advance(40ms);
    });
    Watchdog watchdog;
    run.puntaje(45);

    QVERIFY(!watchdog.fired);
    // The load's message, then the same again for the store that found no file.
    QCOMPARE(run.dialogs.titles(), (QStringList{MissingTitle, MissingTitle}));
    QVERIFY(!run.dialogs.saw(Stored));
    QVERIFY(FolderEntries(run.folder.path()).isEmpty());
}

void ScoreWindowsTest::failuresAreReportedAndLeaveTheFileAsItWas_data()
{
    QTest::addColumn<Spoil>("spoil");
    QTest::addColumn<QString>("reason");
    // Tells whether the best players window fails as well. Where it is false the file can still be
    // read, and only storing is impossible.
    QTest::addColumn<bool>("listFails");
    const QString password = QStringLiteral("LA CONTRASEÑA NO ABRE LA BASE DE DATOS O EL ARCHIVO ESTÁ DAÑADO");
    const QString damaged = QStringLiteral("EL ARCHIVO DE LA BASE DE DATOS ESTÁ DAÑADO");
    const QString noTable = QStringLiteral("EL ARCHIVO DE LA BASE DE DATOS ESTÁ DAÑADO: LE FALTA LA TABLA DE JUGADORES");
    const QString notWritable = QStringLiteral("NO SE PUEDE ESCRIBIR EN LA BASE DE DATOS NI EN SU CARPETA");
    QTest::newRow("wrong password") << Spoil::WrongPassword << password << true;
    QTest::newRow("no password set")
        << Spoil::NoPassword << QStringLiteral("FALTA LA CONTRASEÑA DE LA BASE DE DATOS EN LA CONFIGURACIÓN") << true;
    // Expected to give the same message as a wrong password, whose wording names both causes.
    QTest::newRow("first page flipped") << Spoil::PageOneFlipped << password << true;
    QTest::newRow("table page flipped") << Spoil::TablePageFlipped << damaged << true;
    QTest::newRow("truncated") << Spoil::Truncated << damaged << true;
    // An empty file is reported as lacking the table, not as a wrong password.
    QTest::newRow("zero length") << Spoil::ZeroLength << noTable << true;
    QTest::newRow("plain unencrypted database") << Spoil::PlainFile << password << true;
    QTest::newRow("random bytes") << Spoil::RandomBytes << password << true;
    QTest::newRow("no table") << Spoil::NoTable << noTable << true;
    QTest::newRow("table without the columns") << Spoil::NoColumns << noTable << true;
    QTest::newRow("held by another program") << Spoil::HeldByOther << QStringLiteral("OTRO PROGRAMA ESTÁ USANDO LA BASE DE DATOS") << true;
    QTest::newRow("folder not writable")
        << Spoil::ReadOnlyFolder << QStringLiteral("NO SE PUEDE ESCRIBIR EN LA CARPETA DE LA BASE DE DATOS") << false;
    // A file that may only be read still lists its players.
    QTest::newRow("file and folder not writable") << Spoil::ReadOnlyMount << notWritable << false;
    QTest::newRow("disk full") << Spoil::FullDisk << QStringLiteral("EL DISCO ESTÁ LLENO") << false;
    // The reason and the last column are not used in this case: the test expects the missing file
    // title and returns before it shows the list.
    QTest::newRow("file vanished after the load") << Spoil::Vanished << QString() << false;
    QTest::newRow("a link to another folder's file") << Spoil::LinkToAnother << QStringLiteral("NO SE PUEDE ABRIR EL ARCHIVO DE LA BASE DE DATOS") << true;
}

void ScoreWindowsTest::failuresAreReportedAndLeaveTheFileAsItWas()
{
    QFETCH(Spoil, spoil);
    QFETCH(QString, reason);
    QFETCH(bool, listFails);
    Run run;
    const QString path = run.folder.database();
    const Rows rows = {{QStringLiteral("ANA"), 40}, {QStringLiteral("BETO"), 35}};
    QString why;
    // Locals are destroyed in reverse order, so fileMount goes before the mount of the folder it
    // lies in, and both go before run and its folder.
    std::unique_ptr<Mount> mount;
    std::unique_ptr<Mount> fileMount;
    std::unique_ptr<LockHolder> other;
    ProgramFolder elsewhere;
    // These cases need a small file system of their own. It is mounted before the database is
    // made, because a mount hides whatever the folder held. Where mounting is not possible the row
    // is skipped with the reason.
    if (spoil == Spoil::ReadOnlyFolder || spoil == Spoil::ReadOnlyMount || spoil == Spoil::FullDisk) {
        mount = Mount::Tmpfs(run.folder.path(), QStringLiteral("size=64k"), &why);
        if (!mount)
            QSKIP(qPrintable(why));
    }
    const auto writeFile = [&](const QByteArray& bytes) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    // Changes one byte and keeps the file's length, so it is the content that is wrong and not the
    // size.
    const auto flip = [&](qint64 at) {
        QByteArray bytes = FileBytes(path);
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
        writeFile(bytes);
    };
    switch (spoil) {
    case Spoil::WrongPassword: MakeScoreDatabase(path, rows); run.settings.DatabasePassword = QStringLiteral("ZXCVBNMASD"); break;
    case Spoil::NoPassword: MakeScoreDatabase(path, rows); run.settings.DatabasePassword.clear(); break;
    // Byte 200 lies in the first page of 1024 bytes. The next case uses byte 1224, in the second
    // page, and expects a different message.
    case Spoil::PageOneFlipped: MakeScoreDatabase(path, rows); flip(200); break;
    case Spoil::TablePageFlipped: MakeScoreDatabase(path, rows); flip(1024 + 200); break;
    // Leaves the first page whole and cuts the second after 476 bytes, so the password is accepted
    // and the damage is met later.
    case Spoil::Truncated: MakeScoreDatabase(path, rows); QVERIFY(QFile::resize(path, 1500)); break;
    case Spoil::ZeroLength: writeFile({}); break;
    // The table and its columns are the right ones, so they cannot be what makes this case fail.
    case Spoil::PlainFile: MakeOtherDatabase(path, {}, "CREATE TABLE NOMBRE (JUGADOR TEXT, PUNTOS INTEGER);"); break;
    // One byte value repeated over three pages of 1024, so the case is the same on each run.
    case Spoil::RandomBytes: writeFile(QByteArray(3072, '\x9c')); break;
    case Spoil::NoTable: MakeOtherDatabase(path, Password, "CREATE TABLE OTRA (X TEXT);"); break;
    // The table has the right name but neither JUGADOR nor PUNTOS, and is reported like a missing
    // table.
    case Spoil::NoColumns: MakeOtherDatabase(path, Password, "CREATE TABLE NOMBRE (A TEXT, B INTEGER);"); break;
    case Spoil::HeldByOther:
        MakeScoreDatabase(path, rows);
        // Keeps its hold until the test ends, so both windows meet it. Without the check on
        // holding() the test could run against a free file.
        other = std::make_unique<LockHolder>(path);
        QVERIFY(other->holding());
        break;
    case Spoil::ReadOnlyFolder:
        MakeScoreDatabase(path, rows);
        // The database is made while the folder can still be written. The bind gives the file a
        // mount of its own, so making the folder's mount read-only leaves the file writable and
        // only the folder refuses.
        fileMount = Mount::BindFile(path, &why);
        QVERIFY2(fileMount && mount->MakeReadOnly(&why), qPrintable(why));
        break;
    case Spoil::ReadOnlyMount:
        MakeScoreDatabase(path, rows);
        QVERIFY2(mount->MakeReadOnly(&why), qPrintable(why));
        break;
    // Filled only after the database exists, which would otherwise find no room itself.
    case Spoil::FullDisk: MakeScoreDatabase(path, rows); FillUp(run.folder.path()); break;
    case Spoil::Vanished: MakeScoreDatabase(path, rows); break;
    case Spoil::LinkToAnother:
        MakeScoreDatabase(elsewhere.database(), rows);
        // Reading through the link gives the target's bytes, so the comparisons with `before` also
        // cover the file in the other folder.
        QVERIFY(QFile::link(elsewhere.database(), path));
        break;
    }
    // Taken after the damage is done: both windows must leave even a broken file exactly like
    // this.
    const QByteArray before = FileBytes(path);

    bool openAfterFailure = false;
    QString nameAfterFailure;
    WhenShown([&](QDialog& window) {
        // Removed only once the window has loaded, so the load finds the file and stays silent,
        // and it is the store that misses it.
        if (spoil == Spoil::Vanished)
            QVERIFY(QFile::remove(path));
        TypeAndEnter(window, QStringLiteral("CARLA"));
        openAfterFailure = window.isVisible();
        nameAfterFailure = Text1(window).text();
        window.close(); // the close box
    });
    Watchdog watchdog;
    run.puntaje(50);
    QVERIFY(!watchdog.fired);
    // The game's score is not lost: the window waits for another Enter with the name as typed.
    QVERIFY(openAfterFailure);
    QCOMPARE(nameAfterFailure, QStringLiteral("CARLA"));
    QVERIFY(!run.dialogs.saw(Stored));
    // One box means that the load said nothing and only the Enter brought the failure up.
    QCOMPARE(run.dialogs.boxes().size(), std::size_t(1));
    const auto& box = run.dialogs.boxes()[0];
    QCOMPARE(box.flags, 16);
    if (spoil == Spoil::Vanished) {
        QCOMPARE(box.title, MissingTitle);
        QCOMPARE(box.prompt, QStringLiteral("IMPOSIBLE GUARDAR NOMBRE ...") + CallSupport);
        QVERIFY(!QFile::exists(path));
        return;
    }
    QCOMPARE(box.title, ErrorTitle);
    QCOMPARE(box.prompt, QStringLiteral("IMPOSIBLE GUARDAR NOMBRE ...\r\n") + reason + CallSupport);
    QCOMPARE(FileBytes(path), before);

    // Empties the record, so the count below covers the best players window alone.
    run.dialogs.clear();
    QStringList listed;
    WhenShown([&](QDialog& window) {
        listed = GridRows(window);
        // A list that opened stays until it is closed. One that failed has started its timer and
        // closes by itself when 20 ms pass.
        if (!listFails)
            window.close();
        else
            run.manualClock.advance(20ms);
    });
    run.mejores();
    QVERIFY(!watchdog.fired);
    if (listFails) {
        QCOMPARE(run.dialogs.boxes().size(), std::size_t(1));
        QCOMPARE(run.dialogs.boxes()[0].title, ErrorTitle);
        QCOMPARE(run.dialogs.boxes()[0].flags, 16);
        QCOMPARE(run.dialogs.boxes()[0].prompt, QStringLiteral("NO PUEDO MOSTRAR LOS MEJORES ...\r\n") + reason + CallSupport);
        QVERIFY(listed.isEmpty());
    } else {
        QVERIFY(run.dialogs.boxes().empty());
        QCOMPARE(listed, (QStringList{QStringLiteral("ANA|40"), QStringLiteral("BETO|35")}));
    }
    QCOMPARE(FileBytes(path), before);
}

void ScoreWindowsTest::aStoreThatFailedIsStoredAtTheNextEnter_data()
{
    QTest::addColumn<bool>("fullDisk");
    QTest::addColumn<QString>("reason");
    QTest::newRow("another copy of the game holds the list") << false << QStringLiteral("OTRO PROGRAMA ESTÁ USANDO LA BASE DE DATOS");
    QTest::newRow("the disk is full") << true << QStringLiteral("EL DISCO ESTÁ LLENO");
}

void ScoreWindowsTest::aStoreThatFailedIsStoredAtTheNextEnter()
{
    QFETCH(bool, fullDisk);
    QFETCH(QString, reason);
    Run run;
    const QString path = run.folder.database();
    QString why;
    std::unique_ptr<Mount> mount;
    if (fullDisk) {
        mount = Mount::Tmpfs(run.folder.path(), QStringLiteral("size=64k"), &why);
        if (!mount)
            QSKIP(qPrintable(why));
    }
    MakeScoreDatabase(path, {{QStringLiteral("ANA"), 40}});
    // Made in both cases so that the lambda below can reset it either way. With a full disk it is
    // dropped at once, leaving the lack of space as the only obstacle.
    auto other = std::make_unique<LockHolder>(path);
    if (fullDisk) {
        other.reset();
        FillUp(run.folder.path());
    } else {
        QVERIFY(other->holding());
    }

    QStringList boxesAfterFirstEnter;
    bool closedBySecondEnter = false;
    WhenShown([&](QDialog& window) {
        TypeAndEnter(window, QStringLiteral("CARLA"));
        boxesAfterFirstEnter = run.dialogs.shown();
        // Leaves closedBySecondEnter false, so a window that closed on the failed store makes the
        // test fail and gets no more keys.
        if (!window.isVisible())
            return;
        // The other copy closes its list, or the player makes room on the disk.
        other.reset();
        // This is the file that fills the disk. In the other case it does not exist, and the
        // failed removal does not matter.
        QFile::remove(run.folder.path() + QStringLiteral("/filler"));
        // Nothing is typed again: the name left in the box after the failure is the one that must
        // be stored.
        QTest::keyClick(&Text1(window), Qt::Key_Return);
        closedBySecondEnter = !window.isVisible();
    });
    Watchdog watchdog;
    run.puntaje(50);

    QVERIFY(!watchdog.fired);
    QCOMPARE(boxesAfterFirstEnter.size(), 1);
    QVERIFY2(boxesAfterFirstEnter[0].contains(reason), qPrintable(boxesAfterFirstEnter[0]));
    QVERIFY(closedBySecondEnter);
    QCOMPARE(run.dialogs.boxes().back().prompt, Stored);
    QCOMPARE(ListedByTool(path), (QStringList{QStringLiteral("CARLA|50"), QStringLiteral("ANA|40")}));
}

void ScoreWindowsTest::listsMostPointsFirstAndHoldsTheFileOnlyWhileOpen()
{
    Run run;
    MakeScoreDatabase(run.folder.database(), {{QStringLiteral("ANA"), 40},
                                              {QStringLiteral("BETO"), 120},
                                              {QStringLiteral("CARLA"), 75},
                                              {QStringLiteral("DANI"), 75},
                                              {QStringLiteral("EVA"), 1000}});
    QStringList listed;
    // Starts at 0, the exit code of a successful read, so the final check also fails if the lambda
    // never runs.
    int readerWhileOpen = 0;
    WhenShown([&](QDialog& window) {
        listed = GridRows(window);
        readerWhileOpen = ReadWithTool(run.folder.database(), QStringLiteral("SELECT * FROM NOMBRE;")).exitCode;
        window.close();
    });
    Watchdog watchdog;
    run.mejores();

    QVERIFY(!watchdog.fired);
    QVERIFY(run.dialogs.boxes().empty());
    QCOMPARE(listed.size(), 5);
    QCOMPARE(listed.mid(0, 2), (QStringList{QStringLiteral("EVA|1000"), QStringLiteral("BETO|120")}));
    // CARLA and DANI have equal points and the order between them is left open, so they are
    // compared as a set.
    QCOMPARE((QSet<QString>{listed[2], listed[3]}), (QSet<QString>{QStringLiteral("CARLA|75"), QStringLiteral("DANI|75")}));
    QCOMPARE(listed[4], QStringLiteral("ANA|40"));
    QVERIFY(readerWhileOpen != 0); // exclusive while open
    QCOMPARE(ListedByTool(run.folder.database()).size(), 5); // released once closed
}

void ScoreWindowsTest::readsOnlyTheRowsItShows()
{
    Run run;
    Rows rows;
    for (int i = 0; i < 2000; ++i)
        rows.emplace_back(QStringLiteral("JUGADOR %1").arg(i), 31 + i);
    MakeScoreDatabase(run.folder.database(), rows);
    int read = 0;
    int visible = 0;
    bool more = false;
    QString first;
    QString description;
    WhenShown([&](QDialog& window) {
        QTableView& grid = Grid(window);
        // Lets the grid finish its layout, and any fetching that sets off, before the rows are
        // counted.
        QApplication::processEvents();
        read = grid.model()->rowCount();
        // The index, counted from 0, of the row at the bottom pixel of the view, even if only part
        // of it shows.
        visible = grid.rowAt(grid.viewport()->height() - 1);
        more = grid.model()->canFetchMore({});
        first = GridRows(window).value(0);
        description = window.accessibleDescription();
        window.close();
    });
    Watchdog watchdog;
    run.mejores();

    QVERIFY(!watchdog.fired);
    // The last row made has i = 1999 and 31 + 1999 = 2030 points, the highest.
    QCOMPARE(first, QStringLiteral("JUGADOR 1999|2030"));
    QVERIFY2(visible > 0 && visible < read, qPrintable(QStringLiteral("%1 visible, %2 read").arg(visible).arg(read)));
    // Out of 2000 rows, so the window cannot have read the whole table to fill one screen.
    QVERIFY2(read < 200, qPrintable(QString::number(read)));
    QVERIFY(more);
    // A screen reader hears the rows that are shown, from the top, and no more.
    QVERIFY2(description.startsWith(QStringLiteral("JUGADOR 1999 2030, JUGADOR 1998 2029, ")), qPrintable(description));
    // `visible` is an index, so rows 0 to `visible` are one more than that, and one separator
    // fewer than rows gives the same number. With 9 as the last index, ten rows are spoken with
    // nine separators.
    QCOMPARE(description.count(QStringLiteral(", ")), visible);
}

void ScoreWindowsTest::emptyTableShowsAnEmptyGrid()
{
    Run run;
    MakeScoreDatabase(run.folder.database());
    int rows = -1;
    bool open = false;
    WhenShown([&](QDialog& window) {
        // An empty table is not a failure: unlike with a missing file, the window must still be
        // open after a second.
        run.manualClock.advance(1s);
        open = window.isVisible();
        rows = Grid(window).model()->rowCount();
        window.close();
    });
    Watchdog watchdog;
    run.mejores();
    QVERIFY(!watchdog.fired);
    QVERIFY(run.dialogs.boxes().empty());
    QVERIFY(open);
    QCOMPARE(rows, 0);
}

void ScoreWindowsTest::tellsTheRowsItShowsWhenItOpens_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("spoken");
    // Three rows have 31, 32 and 33 points and are spoken from the highest down, separated by
    // commas and ended by a full stop.
    QTest::newRow("three") << 3 << "JUGADOR 2 33, JUGADOR 1 32, JUGADOR 0 31.";
    QTest::newRow("none") << 0 << "La lista está vacía.";
}

// The window's description, which a screen reader speaks as the window opens: the grid never
// takes the focus, so this is how a player without sight hears the list.
void ScoreWindowsTest::tellsTheRowsItShowsWhenItOpens()
{
    QFETCH(int, stored);
    QFETCH(QString, spoken);
    Run run;
    Rows rows;
    for (int i = 0; i < stored; ++i)
        rows.emplace_back(QStringLiteral("JUGADOR %1").arg(i), 31 + i);
    MakeScoreDatabase(run.folder.database(), rows);
    QString description;
    WhenShown([&](QDialog& window) {
        description = window.accessibleDescription();
        window.close();
    });
    Watchdog watchdog;
    run.mejores();
    QVERIFY(!watchdog.fired);
    QCOMPARE(description, spoken);
}

void ScoreWindowsTest::escapeClosesTheBestPlayersAsTheCloseBoxDoes()
{
    Run run;
    MakeScoreDatabase(run.folder.database(), {{QStringLiteral("ANA"), 40}});
    Watchdog watchdog;
    bool openAfterShiftEscape = false;
    WhenShown([&](QDialog& window) {
        // Only Escape on its own closes the list. If this press closed it too, the flag read next
        // would be false.
        QTest::keyClick(&window, Qt::Key_Escape, Qt::ShiftModifier);
        openAfterShiftEscape = window.isVisible();
        QTest::keyClick(&window, Qt::Key_Escape);
    });
    run.mejores();
    QVERIFY(!watchdog.fired);
    QVERIFY(openAfterShiftEscape);
    QVERIFY(run.dialogs.boxes().empty());
}

void ScoreWindowsTest::aSecondShowListsARowStoredMeanwhile()
{
    Run run;
    MakeScoreDatabase(run.folder.database(), {{QStringLiteral("ANA"), 40}});
    QStringList first, second;
    Watchdog watchdog;
    // A new handler is given before each show, as each window has its own script.
    WhenShown([&](QDialog& window) { first = GridRows(window); window.close(); });
    run.mejores();
    // No close is needed here, because a successful store ends the window.
    WhenShown([&](QDialog& window) { TypeAndEnter(window, QStringLiteral("BETO")); });
    run.puntaje(99);
    WhenShown([&](QDialog& window) { second = GridRows(window); window.close(); });
    run.mejores();

    QVERIFY(!watchdog.fired);
    QCOMPARE(run.dialogs.boxes().size(), std::size_t(1));
    QCOMPARE(run.dialogs.boxes()[0].prompt, Stored);
    QCOMPARE(first, QStringList{QStringLiteral("ANA|40")});
    QCOMPARE(second, (QStringList{QStringLiteral("BETO|99"), QStringLiteral("ANA|40")}));
}

void ScoreWindowsTest::aFailureFurtherDownTheListIsReported()
{
    Run run;
    Rows rows;
    // Long names and many rows spread the table over enough pages for one to lie beyond what the
    // first 64 rows need.
    for (int i = 0; i < 400; ++i)
        rows.emplace_back(QStringLiteral("JUGADOR NUMERO %1").arg(i), 31 + i);
    MakeScoreDatabase(run.folder.database(), rows);
    QVERIFY(SpoilAPageReadLate(run.folder.database()));
    int shownFirst = 0;
    WhenShown([&](QDialog& window) {
        QAbstractItemModel& model = *Grid(window).model();
        shownFirst = model.rowCount();
        // Fetches as scrolling to the end would. The model has to stop offering more once a read
        // fails, or this loop would not end. The lambda neither closes the window nor advances the
        // clock, so the failure itself must bring the window to its end.
        while (model.canFetchMore({}))
            model.fetchMore({});
    });
    Watchdog watchdog;
    run.mejores();

    QVERIFY(!watchdog.fired);
    QVERIFY(shownFirst > 0);
    // Exactly one box: the failed read is reported once and not again for each further attempt.
    QCOMPARE(run.dialogs.titles(), QStringList{ErrorTitle});
    QVERIFY(run.dialogs.boxes()[0].prompt.contains(QStringLiteral("DAÑADO")));
}

// Supplies main() with the application object the widgets need and runs the slots. The class with
// Q_OBJECT is defined in this source file, so its generated moc code has to be included below.
QTEST_MAIN(ScoreWindowsTest)
#include "tst_score_windows.moc"
