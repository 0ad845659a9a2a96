// The build step that provides the settings file and the score database: it fills in what is
// missing and never touches what is there.
#include "Fixtures.h"
#include "ProgramFolderSetup.h"
#include "ScoreDatabase.h"
#include "Settings.h"
#include "SettingsFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTest>

#include <sys/stat.h>

using namespace virel;
using namespace virel::test;

namespace {

// The two UTF-16 byte orders, each with its byte order mark.
void Utf16Rows()
{
    // Qt Test needs the columns declared before the first row. The encoding travels as an int,
    // which the tests cast back to QStringConverter::Encoding, so the enum itself need not be
    // known to the metatype system.
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QByteArray>("mark");
    // The marks are spelled out because QStringEncoder writes none unless asked to. The tests put
    // them in front of the encoded text themselves.
    QTest::newRow("little-endian") << int(QStringConverter::Utf16LE) << QByteArray("\xFF\xFE");
    QTest::newRow("big-endian") << int(QStringConverter::Utf16BE) << QByteArray("\xFE\xFF");
}

QString Ini(const ProgramFolder& folder)
{
    return folder.path() + QStringLiteral("/VIREL.ini");
}

void WriteIni(const ProgramFolder& folder, const QByteArray& text)
{
    WriteFile(Ini(folder), text);
}

// Contents and modification times: what "untouched" means.
QStringList Snapshot(const ProgramFolder& folder)
{
    // One string per folder entry: name, contents in hex, time. A file holding "Hi" gives its
    // name, then 4869, then the time. Hex keeps binary database bytes intact and readable in a
    // failure message, and an added or removed entry changes the length of the list.
    QStringList snapshot;
    for (const QString& name : FolderEntries(folder.path())) {
        const QString path = folder.path() + QLatin1Char('/') + name;
        // Milliseconds matter here: with whole seconds, a rewrite within the same second would
        // look like no change.
        snapshot << name + QLatin1Char(' ') + QString::fromLatin1(FileBytes(path).toHex())
                        + QLatin1Char(' ') + QFileInfo(path).lastModified().toString(Qt::ISODateWithMs);
    }
    return snapshot;
}

} // namespace

// Every test makes its own ProgramFolder, so none relies on what another left behind. A slot whose
// name ends in _data is not a test of its own: Qt Test runs it first, then runs the slot of the
// same name once for each row.
class ScoreDbSetupTest : public QObject {
    Q_OBJECT

private slots:
    void anEmptyFolderGetsSettingsAndAnEmptyDatabase();
    void aSecondRunChangesNothing();
    void existingSettingsAreKeptAndAnExistingPasswordIsUsed();
    void anExistingDatabaseIsNeverTouched();
    void aDeletedDatabaseComesBackWithTheSamePassword();
    void aLooseSettingsFileIsRestricted();
    void whatIsNotTheFoldersOwnFileIsRefusedUnchanged_data();
    void whatIsNotTheFoldersOwnFileIsRefusedUnchanged();
    void theBuildStepPrintsNoPassword();
    void aPersonsLinesAreKeptAndReadAsWritten();
    void aKeyThePersonWroteIsNeverAddedAgain_data();
    void aKeyThePersonWroteIsNeverAddedAgain();
    void aUtf16FileGetsItsMissingKeysInUtf16_data();
    void aUtf16FileGetsItsMissingKeysInUtf16();
    void aUtf16FileWithAStrayLastByteKeepsItsPasswordReadable_data();
    void aUtf16FileWithAStrayLastByteKeepsItsPasswordReadable();
    void settingsThatWouldNotReadBackGetNoDatabase();
};

void ScoreDbSetupTest::anEmptyFolderGetsSettingsAndAnEmptyDatabase()
{
    // The second folder serves just the last check, that two folders do not get the same password.
    ProgramFolder folder, other;
    const auto outcome = scoredb::SetUpProgramFolder(folder.path());
    QVERIFY(outcome.settingsWritten);
    QVERIFY(outcome.databaseCreated);
    QVERIFY(outcome.warning.isEmpty());
    QCOMPARE(FileMode(Ini(folder)), 0600);

    // The values are read back through the program's own reader rather than searched for in the
    // text, so a line that is written but not understood fails here.
    const Settings settings = Settings::Load(folder.path());
    QCOMPARE(settings.SupportPhone, QString::fromLatin1(scoredb::ExampleSupportPhone));
    QCOMPARE(settings.ContactEmail, QString::fromLatin1(scoredb::ExampleContactEmail));
    // The anchors make the pattern cover the whole value: nine letters, or ten and a digit, do not
    // match.
    QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z]{10}$")).match(settings.DatabasePassword).hasMatch(),
             "ten upper-case letters");

    // The program opens it with that password; the index serves the list.
    auto database = OpenScoreDatabase(folder.path(), settings.DatabasePassword);
    // Assigning an empty connection gives up the program's hold on the file before the tool opens
    // it and before the folder is listed.
    database = sql::Connection();
    // SQLite keeps the text of its CREATE statements in sqlite_master, so one query shows both the
    // table and the index. The checks below look for parts of that text and leave the index's name
    // open.
    const auto schema = ReadWithTool(folder.database(), QStringLiteral("SELECT sql FROM sqlite_master ORDER BY name;"),
                                     settings.DatabasePassword.toLatin1());
    QCOMPARE(schema.exitCode, 0);
    QVERIFY2(schema.output.contains(QLatin1String("CREATE TABLE NOMBRE (JUGADOR TEXT, PUNTOS INTEGER)")), qPrintable(schema.output));
    QVERIFY2(schema.output.contains(QLatin1String("ON NOMBRE (PUNTOS)")), qPrintable(schema.output));
    QVERIFY(ListedByTool(folder.database(), settings.DatabasePassword.toLatin1()).isEmpty());
    // The exact list also rules out leftovers such as a journal or a temporary file.
    QCOMPARE(FolderEntries(folder.path()), (QStringList{QStringLiteral("VIREL.ini"), QStringLiteral("VIREL.mdb")}));

    // Ten letters allow 26^10, about 1.4 x 10^14, values, so two independently drawn passwords
    // practically never agree by chance.
    scoredb::SetUpProgramFolder(other.path());
    QVERIFY(Settings::Load(other.path()).DatabasePassword != settings.DatabasePassword);
}

void ScoreDbSetupTest::aSecondRunChangesNothing()
{
    ProgramFolder folder;
    scoredb::SetUpProgramFolder(folder.path());
    // With a row in it, the database differs from a fresh one, so making it anew would show in the
    // bytes. The snapshot is taken after this insert, which therefore does not count as a change.
    InsertRows(folder.database(), {{QStringLiteral("ANA"), 40}}, Settings::Load(folder.path()).DatabasePassword.toLatin1());
    const QStringList before = Snapshot(folder);
    QTest::qWait(20); // a rewrite would show in the times
    const auto outcome = scoredb::SetUpProgramFolder(folder.path());
    // What the step reports and what it did to the files are checked separately: a false flag
    // alone would not prove that nothing was written.
    QVERIFY(!outcome.settingsWritten);
    QVERIFY(!outcome.databaseCreated);
    QCOMPARE(Snapshot(folder), before);
}

void ScoreDbSetupTest::existingSettingsAreKeptAndAnExistingPasswordIsUsed()
{
    ProgramFolder folder;
    // Two of the three keys are present, under a group header. The run has to add ContactEmail
    // alone and key the new database with the password it finds.
    WriteIni(folder, "[General]\nSupportPhone=(011) 4000-1234\nDatabasePassword=MIPROPIACL\n");
    const auto outcome = scoredb::SetUpProgramFolder(folder.path());
    QVERIFY(outcome.databaseCreated);
    const Settings settings = Settings::Load(folder.path());
    QCOMPARE(settings.SupportPhone, QStringLiteral("(011) 4000-1234"));
    QCOMPARE(settings.ContactEmail, QString::fromLatin1(scoredb::ExampleContactEmail));
    QCOMPARE(settings.DatabasePassword, QStringLiteral("MIPROPIACL"));
    // The returned connection is dropped at once; opening the file with this password is the whole
    // check.
    OpenScoreDatabase(folder.path(), settings.DatabasePassword);
}

void ScoreDbSetupTest::anExistingDatabaseIsNeverTouched()
{
    ProgramFolder folder;
    // The folder starts with a database but no settings file, the one state in which a newly drawn
    // password would be wrong: it could not open what is already there.
    MakeScoreDatabase(folder.database(), {{QStringLiteral("ANA"), 40}});
    const QByteArray database = FileBytes(folder.database());

    // Without its password in the settings the file is left alone, and no password is made up.
    auto outcome = scoredb::SetUpProgramFolder(folder.path());
    QVERIFY(!outcome.databaseCreated);
    QVERIFY(!outcome.warning.isEmpty());
    QVERIFY(Settings::Load(folder.path()).DatabasePassword.isEmpty());
    QCOMPARE(FileBytes(folder.database()), database);

    // Now the settings hold the password the database was made with. There is still nothing to
    // create, but the reason for the warning is gone.
    WriteIni(folder, QByteArray("DatabasePassword=") + Password + "\n");
    outcome = scoredb::SetUpProgramFolder(folder.path());
    QVERIFY(!outcome.databaseCreated);
    QVERIFY(outcome.warning.isEmpty());
    QCOMPARE(Settings::Load(folder.path()).DatabasePassword, QString::fromLatin1(Password));
    QCOMPARE(FileBytes(folder.database()), database);
    QCOMPARE(ListedByTool(folder.database()), QStringList{QStringLiteral("ANA|40")});
}

void ScoreDbSetupTest::aDeletedDatabaseComesBackWithTheSamePassword()
{
    ProgramFolder folder;
    scoredb::SetUpProgramFolder(folder.path());
    const QString password = Settings::Load(folder.path()).DatabasePassword;
    // Only the database goes. The settings file stays and decides the password, so the new
    // database must be keyed with the stored one instead of a fresh draw.
    QVERIFY(QFile::remove(folder.database()));
    QVERIFY(scoredb::SetUpProgramFolder(folder.path()).databaseCreated);
    QCOMPARE(Settings::Load(folder.path()).DatabasePassword, password);
    OpenScoreDatabase(folder.path(), password);
}

void ScoreDbSetupTest::aLooseSettingsFileIsRestricted()
{
    ProgramFolder folder;
    // DatabasePassword is left out on purpose, so this run also has to put a new password into a
    // file that others could read until now.
    WriteIni(folder, "SupportPhone=1\nContactEmail=a@b\n");
    // These flags add up to 0644: 0600 for the owner, 0040 for the group and 0004 for the rest.
    QVERIFY(QFile::setPermissions(Ini(folder), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    scoredb::SetUpProgramFolder(folder.path());
    QCOMPARE(FileMode(Ini(folder)), 0600);
    QCOMPARE(Settings::Load(folder.path()).SupportPhone, QStringLiteral("1"));
}

void ScoreDbSetupTest::whatIsNotTheFoldersOwnFileIsRefusedUnchanged_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("a link to a file shared with others") << false;
    QTest::newRow("a folder of that name") << true;
}

// The step fails, and whatever stands under the settings file's name keeps its modes.
void ScoreDbSetupTest::whatIsNotTheFoldersOwnFileIsRefusedUnchanged()
{
    QFETCH(bool, folder);
    ProgramFolder program, elsewhere;
    // The file lies in a second folder, so the link made below leads out of the program folder.
    const QString shared = elsewhere.path() + QStringLiteral("/shared.ini");
    if (folder) {
        QVERIFY(QDir(program.path()).mkdir(QStringLiteral("VIREL.ini")));
        // The flags add up to 0755, which differs from the 0600 given to a proper settings file,
        // so a change of mode would be noticed.
        QVERIFY(QFile::setPermissions(Ini(program), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    } else {
        WriteFile(shared, "SupportPhone=1\n");
        QVERIFY(QFile::setPermissions(shared, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        // On Unix this makes a symbolic link; the existing file comes first, the link's name
        // second.
        QVERIFY(QFile::link(shared, Ini(program)));
    }
    // Changing the mode through a symbolic link changes the file it points to, so in the link's
    // case it is the shared file that is watched.
    const QString target = folder ? Ini(program) : shared;
    const int mode = FileMode(target);
    QProcess step;
    // The step runs as a program of its own because its exit code is part of what is tested.
    // SCOREDB_SETUP must expand to a string literal for QStringLiteral to accept it.
    step.start(QStringLiteral(SCOREDB_SETUP), {program.path()});
    QVERIFY(step.waitForFinished(30000));
    QCOMPARE(step.exitCode(), 1);
    QCOMPARE(FileMode(target), mode);
    QVERIFY(!QFileInfo::exists(program.database()));
}

void ScoreDbSetupTest::theBuildStepPrintsNoPassword()
{
    ProgramFolder folder;
    QProcess step;
    step.start(QStringLiteral(SCOREDB_SETUP), {folder.path()});
    QVERIFY(step.waitForFinished(30000));
    QCOMPARE(step.exitCode(), 0);
    // Both streams are joined so that a password printed on either is found.
    const QByteArray printed = step.readAllStandardOutput() + step.readAllStandardError();
    const QString password = Settings::Load(folder.path()).DatabasePassword;
    // An empty password would be "contained" in any output, so its length is settled before the
    // search.
    QCOMPARE(password.size(), 10);
    QVERIFY(!printed.contains(password.toLatin1()));
    QCOMPARE(FileMode(Ini(folder)), 0600);
    QCOMPARE(FileMode(folder.database()), 0600);

    // With everything there it says and does nothing.
    const QStringList before = Snapshot(folder);
    // A QProcess can be started again once it has finished, and the first run's output has already
    // been read out of it.
    step.start(QStringLiteral(SCOREDB_SETUP), {folder.path()});
    QVERIFY(step.waitForFinished(30000));
    QCOMPARE(step.exitCode(), 0);
    QVERIFY((step.readAllStandardOutput() + step.readAllStandardError()).isEmpty());
    QCOMPARE(Snapshot(folder), before);
}

void ScoreDbSetupTest::aPersonsLinesAreKeptAndReadAsWritten()
{
    // A comma or a semicolon is part of a value, and the file keeps every byte the person wrote.
    ProgramFolder folder;
    // The first semicolon opens a comment line, the later ones stand inside values. The last line
    // has no line break, which the next check relies on.
    const QByteArray written = "; el soporte\nSupportPhone=+34 555 0100, ext. 22; de 9 a 18 h\nDatabasePassword=A,B;C";
    WriteIni(folder, written);
    QVERIFY(scoredb::SetUpProgramFolder(folder.path()).databaseCreated);
    // The added "\n" shows that the open last line was ended before a key was appended. Without it
    // the password would read as "A,B;CContactEmail=..." or the like.
    QVERIFY(FileBytes(Ini(folder)).startsWith(written + "\n"));
    const Settings settings = Settings::Load(folder.path());
    QCOMPARE(settings.SupportPhone, QStringLiteral("+34 555 0100, ext. 22; de 9 a 18 h"));
    QCOMPARE(settings.ContactEmail, QString::fromLatin1(scoredb::ExampleContactEmail));
    QCOMPARE(settings.DatabasePassword, QStringLiteral("A,B;C"));
    OpenScoreDatabase(folder.path(), settings.DatabasePassword);
}

void ScoreDbSetupTest::aKeyThePersonWroteIsNeverAddedAgain_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("email");
    // A key with nothing after it, or with an empty pair of quotes, counts as present and reads
    // back as empty; the example values must not replace it.
    QTest::newRow("a setting the administrator emptied")
        << QByteArray("SupportPhone=\nContactEmail=\"\"\nDatabasePassword=MIPROPIACL\n") << "" << "";
    // Keys match whatever their letter case: "supportphone" counts as SupportPhone, both when
    // looking for missing keys and when loading.
    QTest::newRow("keys in another letter case")
        << QByteArray("supportphone=1\nCONTACTEMAIL=e@example.org\ndatabasepassword=MIPROPIACL\n") << "1" << "e@example.org";
}

// The file stays byte for byte as written: no example line below the person's own.
void ScoreDbSetupTest::aKeyThePersonWroteIsNeverAddedAgain()
{
    QFETCH(QByteArray, written);
    QFETCH(QString, phone);
    QFETCH(QString, email);
    ProgramFolder folder;
    WriteIni(folder, written);
    const auto outcome = scoredb::SetUpProgramFolder(folder.path());
    QVERIFY(outcome.databaseCreated);
    QVERIFY2(!outcome.settingsWritten, "a line was added to the administrator's settings");
    QCOMPARE(QString::fromUtf8(FileBytes(Ini(folder))), QString::fromUtf8(written));
    const Settings settings = Settings::Load(folder.path());
    QCOMPARE(settings.SupportPhone, phone);
    QCOMPARE(settings.ContactEmail, email);
    // The password is given literally instead of loaded, so this proves that the database was
    // keyed with the one written in the file, under either spelling of its key.
    OpenScoreDatabase(folder.path(), QStringLiteral("MIPROPIACL"));
}

void ScoreDbSetupTest::aUtf16FileGetsItsMissingKeysInUtf16_data()
{
    Utf16Rows();
}

// Lines added in another encoding would be lost to the reader, the new password with them.
void ScoreDbSetupTest::aUtf16FileGetsItsMissingKeysInUtf16()
{
    QFETCH(int, encoding);
    QFETCH(QByteArray, mark);
    ProgramFolder folder;
    const QByteArray written = mark + QStringEncoder(QStringConverter::Encoding(encoding))(QStringLiteral("SupportPhone=Espa\u00F1a"));
    WriteIni(folder, written);
    QVERIFY(scoredb::SetUpProgramFolder(folder.path()).databaseCreated);
    QVERIFY(FileBytes(Ini(folder)).startsWith(written));
    const Settings settings = Settings::Load(folder.path());
    QCOMPARE(settings.SupportPhone, QStringLiteral("Espa\u00F1a"));
    QCOMPARE(settings.ContactEmail, QString::fromLatin1(scoredb::ExampleContactEmail));
    QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z]{10}$")).match(settings.DatabasePassword).hasMatch(),
             "the new password is read back");
    OpenScoreDatabase(folder.path(), settings.DatabasePassword);
}

void ScoreDbSetupTest::aUtf16FileWithAStrayLastByteKeepsItsPasswordReadable_data()
{
    Utf16Rows();
}

// Lines added one byte off read back as garbage: the database would be keyed with a password
// that no one can read, and each build would add another.
void ScoreDbSetupTest::aUtf16FileWithAStrayLastByteKeepsItsPasswordReadable()
{
    QFETCH(int, encoding);
    QFETCH(QByteArray, mark);
    ProgramFolder folder;
    // The mark takes 2 bytes, the 15 characters 30 and the stray "A" one, 33 in all. A "C"
    // appended at that odd offset in little-endian, 43 00, would be torn apart: 41 pairs with 43,
    // and 00 with the first byte of the next letter.
    const QByteArray written = mark + QStringEncoder(QStringConverter::Encoding(encoding))(QStringLiteral("SupportPhone=3\n")) + "A";
    WriteIni(folder, written);
    QProcess step;
    step.start(QStringLiteral(SCOREDB_SETUP), {folder.path()});
    QVERIFY(step.waitForFinished(30000));
    QCOMPARE(step.exitCode(), 0);
    // The stray byte belongs to the text compared, so the even offset may not be regained by
    // cutting it off.
    QVERIFY(FileBytes(Ini(folder)).startsWith(written));
    const Settings settings = Settings::Load(folder.path());
    QCOMPARE(settings.SupportPhone, QStringLiteral("3"));
    QCOMPARE(settings.ContactEmail, QString::fromLatin1(scoredb::ExampleContactEmail));
    QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z]{10}$")).match(settings.DatabasePassword).hasMatch(),
             qPrintable(settings.DatabasePassword));
    OpenScoreDatabase(folder.path(), settings.DatabasePassword);

    // The next build finds everything there.
    const QStringList before = Snapshot(folder);
    step.start(QStringLiteral(SCOREDB_SETUP), {folder.path()});
    QVERIFY(step.waitForFinished(30000));
    QCOMPARE(step.exitCode(), 0);
    // Comparing with an empty array, rather than testing for emptiness, makes a failure show what
    // was printed.
    QCOMPARE(step.readAllStandardOutput() + step.readAllStandardError(), QByteArray());
    QCOMPARE(Snapshot(folder), before);
}

// Of a file over the read limit the added lines are never read: the build says so and fails,
// rather than make a database whose password the game cannot find.
void ScoreDbSetupTest::settingsThatWouldNotReadBackGetNoDatabase()
{
    ProgramFolder folder;
    QByteArray written;
    // Each line is 11 bytes, so the loop ends 1 to 11 bytes over the limit. All of it is comments,
    // which leaves every key missing and gives the step a reason to add lines.
    while (written.size() <= SettingsFileLimit)
        written += "; una nota\n";
    WriteIni(folder, written);
    QProcess step;
    step.start(QStringLiteral(SCOREDB_SETUP), {folder.path()});
    QVERIFY(step.waitForFinished(30000));
    QCOMPARE(step.exitCode(), 1);
    const QByteArray said = step.readAllStandardError();
    // The message must name the file, in the bytes the file system uses, and say what follows from
    // it.
    QVERIFY2(said.contains(QFile::encodeName(Ini(folder))) && said.contains("no score database is made"), said.constData());
    QCOMPARE(FolderEntries(folder.path()), QStringList{QStringLiteral("VIREL.ini")});
    // A plain comparison keeps two very long texts out of the failure message.
    QVERIFY(FileBytes(Ini(folder)) == written);
}

// This main sets up a QCoreApplication, so the tests run without a display. The moc file is
// included below because the class with Q_OBJECT is declared in a source file.
QTEST_GUILESS_MAIN(ScoreDbSetupTest)
#include "tst_scoredb_setup.moc"
