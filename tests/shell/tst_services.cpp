// The small services: program folder, settings, chance, message box text, farewell, the design's colours.
#include "Chance.h"
#include "DesignPalette.h"
#include "MenuCommands.h"
#include "MessageBox.h"
#include "ProgramFile.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <set>

using namespace virel;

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
    void farewellTextByteForByte_data();
    void farewellTextByteForByte();
    void disabledControlsLookGreyedOut_data();
    void disabledControlsLookGreyedOut();
};

void ServicesTest::programFileJoinsWithOneSeparator_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("full");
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
    QFile file(dir.filePath(QStringLiteral("VIREL.mdb")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QFile hidden(dir.filePath(QStringLiteral(".VIREL.mdb")));
    QVERIFY(hidden.open(QIODevice::WriteOnly));
    hidden.close();
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.mdb")));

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
    ini.close();
    const Settings settings = Settings::Load(dir.path() + QLatin1Char('/'));
    QCOMPARE(settings.SupportPhone, QStringLiteral("555-0100"));
    QCOMPARE(settings.ContactEmail, QStringLiteral("ayuda@example.org"));
    QCOMPARE(settings.DatabasePassword, QStringLiteral("ABCDEFGHIJ"));
}

void ServicesTest::missingSettingsAreEmpty()
{
    QTemporaryDir dir;
    const Settings settings = Settings::Load(dir.path());
    QVERIFY(settings.SupportPhone.isEmpty());
    QVERIFY(settings.ContactEmail.isEmpty());
    QVERIFY(settings.DatabasePassword.isEmpty());
}

void ServicesTest::randomNumbersStayBelowOne()
{
    MixedRandomness random;
    for (int seed = 0; seed < 20000; ++seed) {
        random.Reseed(static_cast<float>(seed) * 4.3f);
        const float r = random.Next();
        QVERIFY(r >= 0.0f && r < 1.0f);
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
        random.Reseed(80000.0f + static_cast<float>(i) * 0.4f);
        const float r = random.Next();
        distinct.insert(r);
        ++counts[static_cast<int>(r * 4.0f)];
    }
    for (int count : counts)
        QVERIFY2(count > 850 && count < 1150, qPrintable(QString::number(count)));
    QVERIFY(distinct.size() > 3900);
}

void ServicesTest::boxTextBreaksAtCrAndCrLf()
{
    QCOMPARE(BoxText(QStringLiteral("UNO\r\nDOS\rTRES")), QStringLiteral("UNO\nDOS\nTRES"));
    // A screen reader is given the lines in one: blank lines and indents are only for the eye.
    QCOMPARE(SpokenBoxText(QStringLiteral("UNO :  1\r\r      DOS :  2")), QStringLiteral("UNO :  1 DOS :  2"));
    QCOMPARE(SpokenBoxText(QStringLiteral("UNO ...\r\nLLAME AL 555")), QStringLiteral("UNO ... LLAME AL 555"));
}

void ServicesTest::farewellTextByteForByte_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("settings given") << "555-0100" << "a@b.c"
                                    << QByteArray("CONSULTAS Y SUGERENCIAS :  555-0100\r\r      e-mail :  a@b.c");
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
    QCOMPARE(FarewellText(settings).toUtf8(), text);
}

void ServicesTest::disabledControlsLookGreyedOut_data()
{
    // What the player sees of a control that takes no input: the best players grid, a command
    // that cannot be chosen during a game.
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("disabled");
    QTest::newRow("text turns from black to grey") << int(QPalette::Text) << "#000000" << "#bebebe";
    QTest::newRow("captions turn from black to grey") << int(QPalette::WindowText) << "#000000" << "#bebebe";
    QTest::newRow("button text turns from black to grey") << int(QPalette::ButtonText) << "#000000" << "#bebebe";
    QTest::newRow("a field turns from white to the window's face") << int(QPalette::Base) << "#ffffff" << "#efefef";
}

void ServicesTest::disabledControlsLookGreyedOut()
{
    QFETCH(int, role);
    QFETCH(QString, enabled);
    QFETCH(QString, disabled);
    const QPalette palette = DesignPalette();
    const auto colour = static_cast<QPalette::ColorRole>(role);
    QCOMPARE(palette.color(QPalette::Active, colour).name(), enabled);
    QCOMPARE(palette.color(QPalette::Disabled, colour).name(), disabled);
}

QTEST_MAIN(ServicesTest)
#include "tst_services.moc"
