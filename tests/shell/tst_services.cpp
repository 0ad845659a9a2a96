// The small services: program folder, settings, chance, message boxes as the player sees them,
// farewell, disabled controls.
#include "Chance.h"
#include "DesignPalette.h"
#include "MenuCommands.h"
#include "MessageBox.h"
#include "ModalWindows.h"
#include "ProgramFile.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <set>
#include <utility>

using namespace virel;

// Each slot builds what it needs, so the tests share no state. A slot ending in _data supplies the
// rows for the slot of the same name, which Qt Test runs once per row. Plain functions are
// compared with fixed results; message boxes and controls are really shown and then inspected,
// because their icon, modality and colours only count as the player sees them.
class ServicesTest : public QObject {
    Q_OBJECT
private slots:
    void programFileJoinsWithOneSeparator_data();
    void programFileJoinsWithOneSeparator();
    void onlyPlainVisibleFilesAreFound();
    void settingsReadFromTheProgramFolder();
    void missingSettingsAreEmpty();
    void randomNumbersStayBelowOne();
    void nearbySeedsGiveUnrelatedPicks();
    void boxTextBreaksAtCrAndCrLf();
    void eachKindOfBoxShowsItsIcon_data();
    void eachKindOfBoxShowsItsIcon();
    void farewellTextByteForByte_data();
    void farewellTextByteForByte();
    void disabledControlsLookGreyedOut_data();
    void disabledControlsLookGreyedOut();
};

void ServicesTest::programFileJoinsWithOneSeparator_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("full");
    // The same file must come out whether or not the folder ends in a separator. The root is the
    // edge case: it consists of the separator alone, and adding another would give "//A1.wav".
    QTest::newRow("plain folder") << "/opt/virel" << "/opt/virel/A1.wav";
    QTest::newRow("trailing separator") << "/opt/virel/" << "/opt/virel/A1.wav";
    QTest::newRow("root") << "/" << "/A1.wav";
}

void ServicesTest::programFileJoinsWithOneSeparator()
{
    QFETCH(QString, folder);
    QFETCH(QString, full);
    QCOMPARE(ProgramFile(folder, QStringLiteral("A1.wav")), full);
}

void ServicesTest::onlyPlainVisibleFilesAreFound()
{
    QTemporaryDir dir;
    // The file stays empty: existence is what counts, not contents.
    QFile file(dir.filePath(QStringLiteral("VIREL.mdb")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QFile hidden(dir.filePath(QStringLiteral(".VIREL.mdb")));
    QVERIFY(hidden.open(QIODevice::WriteOnly));
    hidden.close();
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.mdb")));

    // The hidden file and the folder do exist, so their refusal comes from what they are; only the
    // last name is absent altogether.
    QVERIFY(PlainFileExists(ProgramFile(dir.path(), QStringLiteral("VIREL.mdb"))));
    QVERIFY(!PlainFileExists(ProgramFile(dir.path(), QStringLiteral(".VIREL.mdb"))));
    QVERIFY(!PlainFileExists(ProgramFile(dir.path(), QStringLiteral("folder.mdb"))));
    QVERIFY(!PlainFileExists(ProgramFile(dir.path(), QStringLiteral("missing.mdb"))));
}

void ServicesTest::settingsReadFromTheProgramFolder()
{
    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("VIREL.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("SupportPhone=555-0100\nContactEmail=ayuda@example.org\nDatabasePassword=ABCDEFGHIJ\n");
    // Closing writes out the buffered text; without it Load() could find an empty file.
    ini.close();
    // The folder is passed with a trailing separator, so the settings must be found in that form
    // as well.
    const Settings settings = Settings::Load(dir.path() + QLatin1Char('/'));
    QCOMPARE(settings.SupportPhone, QStringLiteral("555-0100"));
    QCOMPARE(settings.ContactEmail, QStringLiteral("ayuda@example.org"));
    QCOMPARE(settings.DatabasePassword, QStringLiteral("ABCDEFGHIJ"));
}

void ServicesTest::missingSettingsAreEmpty()
{
    QTemporaryDir dir;
    // No VIREL.ini exists here. Load() still returns a usable object with empty fields, which the
    // farewell text then shows as blanks.
    const Settings settings = Settings::Load(dir.path());
    QVERIFY(settings.SupportPhone.isEmpty());
    QVERIFY(settings.ContactEmail.isEmpty());
    QVERIFY(settings.DatabasePassword.isEmpty());
}

void ServicesTest::randomNumbersStayBelowOne()
{
    MixedRandomness random;
    for (int seed = 0; seed < 20000; ++seed) {
        // The seeds run from 0 to 19999 * 4.3 = 85995.7, nearly the 86400 seconds of a day.
        random.Reseed(static_cast<float>(seed) * 4.3f);
        const float r = random.Next();
        QVERIFY(r >= 0.0f && r < 1.0f);
        // The arithmetic that turns a number into one of four pads: 0.99 gives 3.96, cut to 3,
        // plus 1 is pad 4. A result of exactly 1.0 would give a fifth pad, hence the strict upper
        // bound above.
        QVERIFY(static_cast<int>(r * 4.0f) + 1 <= 4);
    }
}

void ServicesTest::nearbySeedsGiveUnrelatedPicks()
{
    // Picks 400 ms apart in a late evening: every pad must come up, and in about equal share.
    MixedRandomness random;
    int counts[4] = {};
    std::set<float> distinct;
    for (int i = 0; i < 4000; ++i) {
        // From 80000 s after midnight, 22:13:20, the 4000 steps cover about 27 minutes. A float
        // near 80000 has a spacing of 1/128, so steps of 0.4 are still distinct seeds.
        random.Reseed(80000.0f + static_cast<float>(i) * 0.4f);
        const float r = random.Next();
        distinct.insert(r);
        // Used as an index without a check, which holds only because Next() stays below 1.
        ++counts[static_cast<int>(r * 4.0f)];
    }
    // An even share is 1000 each. Chance alone moves a count by some 27 (one standard deviation),
    // so the 150 allowed either way leaves ample room while a real bias still fails.
    for (int count : counts)
        QVERIFY2(count > 850 && count < 1150, qPrintable(QString::number(count)));
    // Guards against picks that are evenly shared but keep repeating a few values; a small number
    // of repeats is allowed.
    QVERIFY(distinct.size() > 3900);
}

void ServicesTest::boxTextBreaksAtCrAndCrLf()
{
    // CR LF has to count as one break. Replacing each character by itself would leave a blank line
    // between UNO and DOS.
    QCOMPARE(BoxText(QStringLiteral("UNO\r\nDOS\rTRES")), QStringLiteral("UNO\nDOS\nTRES"));
    // A screen reader is given the lines in one: blank lines and indents are only for the eye.
    QCOMPARE(SpokenBoxText(QStringLiteral("UNO :  1\r\r      DOS :  2")), QStringLiteral("UNO :  1 DOS :  2"));
    // CR LF, too, becomes a single space. In the check above, the two blanks inside "UNO :  1"
    // stay: only a break, with the blanks around it, is drawn together.
    QCOMPARE(SpokenBoxText(QStringLiteral("UNO ...\r\nLLAME AL 555")), QStringLiteral("UNO ... LLAME AL 555"));
}

void ServicesTest::eachKindOfBoxShowsItsIcon_data()
{
    // The boxes of the game, as it shows them.
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("icon");
    QTest::addColumn<bool>("onTop");
    QTest::newRow("missing or failing database: error") << int(vbCritical) << int(QMessageBox::Critical) << false;
    QTest::newRow("time-out: warning") << int(vbExclamation) << int(QMessageBox::Warning) << false;
    QTest::newRow("score and stored name: information") << int(vbInformation) << int(QMessageBox::Information) << false;
    // The flags are added together as one number, so the box must pick the icon and the modality
    // out of the sum. Of these rows, only this one asks to stay on top.
    QTest::newRow("farewell: information, above every program") << int(vbInformation + vbSystemModal)
                                                                << int(QMessageBox::Information) << true;
}

// The real box, as it is on screen: its icon, whether it stays above the windows of other
// programs, its one OK button, and that it waits for the player over every window of the game.
void ServicesTest::eachKindOfBoxShowsItsIcon()
{
    QFETCH(int, flags);
    QFETCH(int, icon);
    QFETCH(bool, onTop);
    // What the box looked like is copied into these variables while it is up, since it may be gone
    // once MsgBox() returns. After that, `shown` is only tested for null and must not be followed.
    QMessageBox* shown = nullptr;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    bool iconDrawn = false;
    Qt::WindowFlags seenFlags;
    Qt::WindowModality modality = Qt::NonModal;
    QStringList buttons;
    QString title;
    QString text;
    // Has to be set up before MsgBox(), which does not return until the box is closed: the
    // inspection runs while that call is still waiting.
    test::WhenShown([&](QDialog& window) {
        shown = qobject_cast<QMessageBox*>(&window);
        if (shown) {
            seenIcon = shown->icon();
            // This is the object name Qt itself gives the icon label. Should a Qt release change
            // it, the label is not found and iconDrawn stays false.
            const auto* picture = shown->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
            iconDrawn = picture && picture->isVisible() && !picture->pixmap().isNull();
            seenFlags = shown->windowFlags();
            modality = shown->windowModality();
            for (QAbstractButton* button : shown->buttons())
                buttons << button->text();
            title = shown->windowTitle();
            text = shown->text();
        }
        // Outside the condition, so that a dialog of another type is closed as well and the test
        // fails on `shown` instead of hanging.
        window.done(0);
    });
    test::Watchdog watchdog;
    MessageBoxes().MsgBox(QStringLiteral("UNO\rDOS"), flags, QStringLiteral("TITULO"));
    // Checked first: if the watchdog had to step in, the values below say little about the box.
    QVERIFY(!watchdog.fired);
    QVERIFY(shown);
    QCOMPARE(int(seenIcon), icon);
    QVERIFY(iconDrawn);
    QCOMPARE(seenFlags.testFlag(Qt::WindowStaysOnTopHint), onTop);
    QCOMPARE(modality, Qt::ApplicationModal);
    QCOMPARE(buttons, QStringList{QStringLiteral("OK")});
    QCOMPARE(title, QStringLiteral("TITULO"));
    QCOMPARE(text, QStringLiteral("UNO\nDOS"));
}

void ServicesTest::farewellTextByteForByte_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("settings given") << "555-0100" << "a@b.c"
                                    << QByteArray("CONSULTAS Y SUGERENCIAS :  555-0100\r\r      e-mail :  a@b.c");
    // Without settings the labels stay, each followed by its two blanks; no line is left out.
    QTest::newRow("settings empty") << "" << "" << QByteArray("CONSULTAS Y SUGERENCIAS :  \r\r      e-mail :  ");
}

void ServicesTest::farewellTextByteForByte()
{
    QFETCH(QString, phone);
    QFETCH(QString, email);
    QFETCH(QByteArray, text);
    Settings settings;
    settings.SupportPhone = phone;
    settings.ContactEmail = email;
    // Line breaks are still bare CR here; turning them into "\n" is the work of the box, not of
    // this text.
    QCOMPARE(FarewellText(settings).toUtf8(), text);
}

void ServicesTest::disabledControlsLookGreyedOut_data()
{
    // A control that takes no input, drawn in the windows' own colours and style: its text turns
    // grey, still plain to read, and a text field takes on the window's face.
    QTest::addColumn<QString>("kind");
    QTest::newRow("caption") << "caption";
    QTest::newRow("button") << "button";
    QTest::newRow("text field") << "field";
}

void ServicesTest::disabledControlsLookGreyedOut()
{
    QFETCH(QString, kind);
    // The style is set before any control exists, so that each one is made and drawn in it.
    UseDesignStyle();
    QWidget window;
    window.setPalette(DesignPalette());
    window.setAutoFillBackground(true);
    window.resize(160, 40);
    QWidget* control = nullptr;
    if (kind == QLatin1String("caption"))
        control = new QLabel(QStringLiteral("JUGAR"), &window);
    else if (kind == QLatin1String("button"))
        control = new QPushButton(QStringLiteral("JUGAR"), &window);
    else
        control = new QLineEdit(QStringLiteral("JUGAR"), &window);
    // Leaves a margin round the control, so that the pixel at (2, 2) further down belongs to the
    // bare window.
    control->setGeometry(10, 5, 140, 30);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The darkest pixel is the text's ink; a field's face is read at its right end, past the text.
    const auto look = [&] {
        // Grabs the control afresh at each call, so the same lambda serves before and after
        // disabling. The ink starts at 255, white, and falls to the darkest grey found; the face
        // is read 8 pixels from the right edge at half height.
        const QImage shot = control->grab().toImage();
        int ink = 255;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                ink = std::min(ink, qGray(shot.pixel(x, y)));
        return std::pair{ink, shot.pixelColor(shot.width() - 8, shot.height() / 2)};
    };
    const QColor face = window.grab().toImage().pixelColor(2, 2);
    const auto [enabledInk, enabledFace] = look();
    control->setEnabled(false);
    const auto [disabledInk, disabledFace] = look();
    // Logged so that a failed limit below can be judged by the actual numbers.
    qInfo("ink %d enabled, %d disabled; window face %s", enabledInk, disabledInk, qPrintable(face.name()));
    QVERIFY(enabledInk < 40);
    // Grey means clearly lighter than black, yet at least 30 levels darker than the window. On a
    // face of grey 192, for example, the ink must lie between 121 and 161.
    QVERIFY(disabledInk > 120 && disabledInk < qGray(face.rgb()) - 30);
    // Only the field has a face of its own to compare: white while it takes input, the window's
    // colour once it does not.
    if (kind == QLatin1String("field")) {
        QCOMPARE(enabledFace, QColor(Qt::white));
        QCOMPARE(disabledFace, face);
    }
}

// Widgets need a QApplication, which this macro creates; the GUI-less variant would not do.
QTEST_MAIN(ServicesTest)
#include "tst_services.moc"
