// The settings file as a person writes it, as the build writes it, and where it is not a plain
// file or has grown too large.
#include "Settings.h"
#include "SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace virel;

namespace {

// Writes settings files into temporary folders, loads them through Settings::Load or
// ReadSettingsFile, and compares what comes back with the expected values. The tabled tests come
// in pairs: a slot ending in _data adds the rows, and the slot it is named after runs once per row
// with folders of its own, so no row sees another's file. Load takes one folder for the build's
// layout and two for the installed game, where the player's file comes before the defaults. Shape
// says what stands in the file's place in onlyAPlainFileIsRead.
enum class Shape { PlainFile, Folder, Device, Pipe, PipeHoldingSettings };

// A folder for one VIREL.ini.
class SettingsFolder {
public:
    QString path() const { return dir_.path(); }
    QString file() const { return dir_.filePath(QString::fromLatin1(SettingsFileName)); }
    // Replaces the whole file, creating it when absent, so write({}) leaves an empty one. QVERIFY
    // and QCOMPARE return from the function they stand in, which is why this one returns void; a
    // failure here is recorded, but the calling test goes on to its next line.
    void write(const QByteArray& text) const
    {
        QFile ini(file());
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(ini.write(text), text.size());
    }

private:
    // Deletes the folder with its contents when the SettingsFolder goes, so the object must
    // outlive any Load of its path, including one on another thread.
    QTemporaryDir dir_;
};

// A file of `size` bytes: `head`, one long comment line, then `tail` at its very end.
QByteArray Sized(const QByteArray& head, qsizetype size, const QByteArray& tail)
{
    // The comment line takes three bytes besides its x's: "; " and the line end. So size must be
    // at least head plus tail plus 3. With a 15-byte head, a 27-byte tail and a size of 100, fill
    // is 58, made of 2 + 55 + 1 bytes.
    const qsizetype fill = size - head.size() - tail.size();
    return head + "; " + QByteArray(fill - 3, 'x') + '\n' + tail;
}

// The encoder writes no byte order mark by default, so the rows that use this put the mark in
// front themselves.
QByteArray ToUtf16(const QByteArray& utf8, QStringConverter::Encoding encoding)
{
    return QStringEncoder(encoding)(QString::fromUtf8(utf8));
}

// QString's == treats null and empty alike, so "" in a row stands both for a key that is absent
// and for one left empty.
void CompareSettings(const Settings& settings, const QString& phone, const QString& email, const QString& password)
{
    QCOMPARE(settings.SupportPhone, phone);
    QCOMPARE(settings.ContactEmail, email);
    QCOMPARE(settings.DatabasePassword, password);
}

} // namespace

// Lets a test table hold a Shape column. The macro specialises a Qt template, so it stands outside
// the anonymous namespace.
Q_DECLARE_METATYPE(Shape)

class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    void valuesReadAsWritten_data();
    void valuesReadAsWritten();
    void oddFilesStillGiveTheirSettings_data();
    void oddFilesStillGiveTheirSettings();
    void filesTheBuildWroteReadTheSame_data();
    void filesTheBuildWroteReadTheSame();
    void onlyAPlainFileIsRead_data();
    void onlyAPlainFileIsRead();
    void everyPairIsGivenToOtherReaders();
    void installedGameReadsPlayerThenDefaults_data();
    void installedGameReadsPlayerThenDefaults();
    void aLinkInThePlayersFilePlaceIsNotFollowed();
};

void SettingsTest::valuesReadAsWritten_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::newRow("comma and semicolon are part of the value")
        << QByteArray("SupportPhone=+34 555 0100, ext. 22; de 9 a 18 h\nDatabasePassword=A,B\n")
        << "+34 555 0100, ext. 22; de 9 a 18 h" << "" << "A,B";
    QTest::newRow("everything after the first equals sign")
        << QByteArray("ContactEmail=a=b@example.org\nDatabasePassword==X=\n") << "" << "a=b@example.org" << "=X=";
    QTest::newRow("outer blanks of key and value removed")
        << QByteArray("  SupportPhone \t=  555 0100 \t\n\tDatabasePassword= ABC DEF \n") << "555 0100" << "" << "ABC DEF";
    // Blanks outside the quotes go before the quotes do, and blanks inside them stay. That is how
    // a value can keep its outer blanks.
    QTest::newRow("double quotes around the value removed")
        << QByteArray("SupportPhone=\"  555 0100 ; 22 \"\nContactEmail=\"\"\nDatabasePassword= \"A,B\" \n")
        << "  555 0100 ; 22 " << "" << "A,B";
    // Quotes come off only as a pair around the whole value: the first value starts with one but
    // does not end with one, and the last is a single quote, which must not count as both ends.
    QTest::newRow("quotes inside the value kept")
        << QByteArray("SupportPhone=\"555\" 0100\nContactEmail=Ana \"soporte\" <a@example.org>\nDatabasePassword=\"\n")
        << "\"555\" 0100" << "Ana \"soporte\" <a@example.org>" << "\"";
    QTest::newRow("backslashes kept but for an escaped quote or backslash")
        << QByteArray("SupportPhone=C:\\temp\\x41\nContactEmail=\"a \\\"b\\\" \\\\ c\"\nDatabasePassword=A\\B\\\\C\n")
        << "C:\\temp\\x41" << "a \"b\" \\ c" << "A\\B\\C";
    QTest::newRow("an at sign as written, a doubled leading one halved")
        << QByteArray("SupportPhone=@555\nContactEmail=@@soporte@example.org\n") << "@555" << "@soporte@example.org" << "";
    // The two spellings of the phone key are one key, so the later line wins with 1. A blank
    // inside the key or an extra character at its end makes it another key.
    QTest::newRow("keys match whatever their letter case, but exactly otherwise")
        << QByteArray("SupportPhone=2\nsupportphone=1\nContact Email=x\nDatabasePassword2=P\n") << "1" << "" << "";
    QTest::newRow("section headers ignored")
        << QByteArray("[General]\nSupportPhone=1\n[Otra]\nContactEmail=x@example.org\n") << "1" << "x@example.org" << "";
    QTest::newRow("the last of a repeated key counts")
        << QByteArray("SupportPhone=1\nSupportPhone=2\nDatabasePassword=\nDatabasePassword=ABCDEFGHIJ\n")
        << "2" << "" << "ABCDEFGHIJ";
    // The line "=x" does have an equals sign but no key before it, and it is dropped as well.
    QTest::newRow("lines without an equals sign ignored")
        << QByteArray("SupportPhone\n555 0100\n=x\nContactEmail=e\n") << "" << "e" << "";
    QTest::newRow("CR LF and CR line ends")
        << QByteArray("SupportPhone=1\r\nContactEmail=e@example.org\r\rDatabasePassword=P\r") << "1" << "e@example.org" << "P";
    // If the mark were left in place, it would become part of the first key and the phone would
    // not be found. The literal is split before the "a" because a hex escape would otherwise take
    // that letter in as another digit.
    QTest::newRow("UTF-8 after a byte order mark")
        << QByteArray("\xEF\xBB\xBFSupportPhone=Espa\xC3\xB1" "a \xE2\x98\x8E\nContactEmail=\xC3\xB1@example.org\n")
        << QString::fromUtf8("España ☎") << QString::fromUtf8("ñ@example.org") << "";
}

void SettingsTest::valuesReadAsWritten()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, phone);
    QFETCH(QString, email);
    QFETCH(QString, password);
    SettingsFolder folder;
    folder.write(text);
    CompareSettings(Settings::Load(folder.path()), phone, email, password);
}

// A file as an administrator's editor may leave it: one huge line, stray control characters,
// UTF-16, keys in another letter case.
void SettingsTest::oddFilesStillGiveTheirSettings_data()
{
    const QByteArray settings("SupportPhone=1\nContactEmail=e@example.org\nDatabasePassword=ABCDEFGHIJ\n");
    // Lengths in the rows below are built from the reader's own limit, so they stay on its edge if
    // the limit changes.
    const qsizetype line = SettingsLineLimit;
    // A line of `size` bytes that sets the phone to "9", its line end not counted.
    const auto phoneLine = [](qsizetype size) {
        // The start is 14 bytes, so size must be at least that. The padding is blanks, which are
        // trimmed from the value, so the phone reads as "9" at any length.
        const QByteArray start("SupportPhone=9");
        return start + QByteArray(size - start.size(), ' ');
    };
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::newRow("a comment longer than a line may be, first")
        << "; " + QByteArray(3 * line, 'x') + '\n' + settings << "1" << "e@example.org" << "ABCDEFGHIJ";
    // The phone goes from 1 to 9, which shows that the long line was read and not merely
    // tolerated.
    QTest::newRow("a line of exactly the longest length is read")
        << "SupportPhone=1\n" + phoneLine(line) + "\nDatabasePassword=ABCDEFGHIJ\n" << "9" << "" << "ABCDEFGHIJ";
    // The phone stays 1 because the skipped line must not leave a cut-off "SupportPhone=9" behind.
    // The password after it shows that reading picks up again at the next line.
    QTest::newRow("a line one byte longer is skipped, the lines around it read")
        << "SupportPhone=1\n" + phoneLine(line + 1) + "\r\nDatabasePassword=ABCDEFGHIJ\n" << "1" << "" << "ABCDEFGHIJ";
    QTest::newRow("a line too long at the end of the file is skipped")
        << "SupportPhone=1\n" + phoneLine(line + 1) << "1" << "" << "";
    // QByteArrayLiteral takes its length from the literal; a QByteArray built from a plain char
    // pointer would end at the NUL. A tab inside a value is removed, not turned into a blank, so
    // 555 and 0100 join. The bytes C2 85 are one control character in UTF-8, so both must go.
    QTest::newRow("NUL and other control characters removed from values")
        << QByteArrayLiteral("SupportPhone=555\t0100\x01\x7f\nContactEmail=a\0b@c\nDatabasePassword=ABC\xC2\x85" "DEFGHIJ\x1b\n")
        << "5550100" << "ab@c" << "ABCDEFGHIJ";
    // The phone is set a second time after the shared settings, so the expected value also shows
    // that the last line of a UTF-16 file is reached.
    QTest::newRow("UTF-16, little-endian byte order mark")
        << QByteArray("\xFF\xFE") + ToUtf16(settings + "SupportPhone=Espa\xC3\xB1" "a\r\n", QStringConverter::Utf16LE)
        << QString::fromUtf8("España") << "e@example.org" << "ABCDEFGHIJ";
    QTest::newRow("UTF-16, big-endian byte order mark")
        << QByteArray("\xFE\xFF") + ToUtf16(settings + "SupportPhone=Espa\xC3\xB1" "a\r\n", QStringConverter::Utf16BE)
        << QString::fromUtf8("España") << "e@example.org" << "ABCDEFGHIJ";
    QTest::newRow("keys in any letter case")
        << QByteArray("supportphone=1\nCONTACTEMAIL=e@example.org\nDatabasepassword=ABCDEFGHIJ\n") << "1" << "e@example.org" << "ABCDEFGHIJ";
}

void SettingsTest::oddFilesStillGiveTheirSettings()
{
    // QFETCH looks in the row of the test now running, so this call sees the rows of
    // oddFilesStillGiveTheirSettings_data. The two tables must keep the same column names and
    // types.
    valuesReadAsWritten(); // the same columns, read the same way
}

void SettingsTest::filesTheBuildWroteReadTheSame_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("comma") << "+34 555 0100, ext. 22";
    QTest::newRow("semicolon") << "555 0100; de 9 a 18 h";
    QTest::newRow("equals sign") << "a=b";
    // QSettings doubles a leading at sign when it writes a string, so the reader has to halve it.
    // The next row starts with two and must come back with two.
    QTest::newRow("at signs") << "@soporte@example.org";
    QTest::newRow("doubled at sign") << "@@x";
    QTest::newRow("quotes") << "Ana \"soporte\"";
    // These quotes belong to the value. The reader must take off the pair the writer adds and keep
    // the escaped ones inside.
    QTest::newRow("quoted whole") << "\"A,B\"";
    QTest::newRow("backslashes") << "A\\B\\\\C\\";
    QTest::newRow("outer blanks") << "  555 0100 ";
    QTest::newRow("letters beyond ASCII") << QString::fromUtf8("España ☎ ñ");
    QTest::newRow("upper-case password") << "QWERTYUIOP";
}

// The build step writes the file with QSettings: it creates it empty and sets each value.
void SettingsTest::filesTheBuildWroteReadTheSame()
{
    QFETCH(QString, value);
    SettingsFolder folder;
    folder.write({});
    {
        // Keys set without a group land under a [General] header, so this test also depends on
        // headers being ignored. The inner block ends the writer before the file is loaded.
        QSettings writer(folder.file(), QSettings::IniFormat);
        for (const char* key : {"SupportPhone", "ContactEmail", "DatabasePassword"})
            writer.setValue(QString::fromLatin1(key), value);
        // Writes the pending values out now, so that status() can report a failed write before the
        // comparison.
        writer.sync();
        QCOMPARE(writer.status(), QSettings::NoError);
    }
    CompareSettings(Settings::Load(folder.path()), value, value, value);
}

void SettingsTest::onlyAPlainFileIsRead_data()
{
    const QByteArray settings("SupportPhone=1\nDatabasePassword=ABCDEFGHIJ\n");
    const QByteArray password("DatabasePassword=ABCDEFGHIJ");
    // Sizes around the file limit decide the last four rows. The first part of each file sets the
    // phone, and the password sits at the very end or just where the limit falls.
    const qsizetype limit = SettingsFileLimit;
    QTest::addColumn<Shape>("shape");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("password");
    QTest::newRow("named pipe with no writer") << Shape::Pipe << settings << "" << "";
    QTest::newRow("named pipe holding settings") << Shape::PipeHoldingSettings << settings << "" << "";
    QTest::newRow("folder") << Shape::Folder << settings << "" << "";
    QTest::newRow("device") << Shape::Device << settings << "" << "";
    QTest::newRow("plain file") << Shape::PlainFile << settings << "1" << "ABCDEFGHIJ";
    // The password line has no line end here. It still counts, because the file itself ends there.
    QTest::newRow("exactly the limit: read whole")
        << Shape::PlainFile << Sized("SupportPhone=1\n", limit, password) << "1" << "ABCDEFGHIJ";
    // The password's line end is the last byte within the limit, and the second phone line starts
    // right after it. Reading that line would give 2 instead of 1.
    QTest::newRow("a line ending at the limit is read")
        << Shape::PlainFile << Sized("SupportPhone=1\n", limit, password + '\n') + "SupportPhone=2\n" << "1" << "ABCDEFGHIJ";
    // The limit falls five bytes before the end and cuts off "GHIJ" and the line end. What is
    // left, "DatabasePassword=ABCDEF", must give no password rather than a shortened one.
    QTest::newRow("a line cut by the limit is not read")
        << Shape::PlainFile << Sized("SupportPhone=1\n", limit + 5, password + '\n') << "1" << "";
    QTest::newRow("nothing past the limit is read")
        << Shape::PlainFile << Sized("SupportPhone=1\n", 4 * limit, password + '\n') << "1" << "";
}

void SettingsTest::onlyAPlainFileIsRead()
{
    QFETCH(Shape, shape);
    QFETCH(QByteArray, text);
    QFETCH(QString, phone);
    QFETCH(QString, password);
    SettingsFolder folder;
    const QByteArray name = QFile::encodeName(folder.file());
    // Stays -1 for the shapes that need no reader. When set, it must stay open until the load is
    // over, since a pipe drops its text once both ends are closed.
    int heldOpen = -1; // the test's own reader keeps the pipe's text
    switch (shape) {
    case Shape::PlainFile:
        folder.write(text);
        break;
    case Shape::Folder:
        QVERIFY(QDir(folder.path()).mkdir(QString::fromLatin1(SettingsFileName)));
        break;
    case Shape::Device:
        // With one folder Load follows a link, as the last test checks, so it comes to the device
        // behind this one.
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), folder.file()));
        break;
    case Shape::Pipe:
    case Shape::PipeHoldingSettings:
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        if (shape == Shape::PipeHoldingSettings) {
            // Written and closed: the text waits in the pipe, followed by its end.
            heldOpen = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            QVERIFY(heldOpen >= 0);
            // Opening a pipe for writing with O_NONBLOCK fails when no reader has it open, so
            // heldOpen must be opened first.
            const int writer = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            QVERIFY(writer >= 0);
            QCOMPARE(::write(writer, text.constData(), text.size()), text.size());
            ::close(writer);
        }
        break;
    }

    // Read on a thread, so that a read that waits on the pipe fails this test instead of
    // stopping the suite: the pipe is then given an end so that the read returns.
    std::packaged_task<Settings()> read([&folder] { return Settings::Load(folder.path()); });
    // The future has to be taken before the task is moved into the thread.
    std::future<Settings> result = read.get_future();
    std::thread reader(std::move(read));
    const bool returned = result.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (heldOpen >= 0)
        ::close(heldOpen);
    if (!returned) {
        // O_NONBLOCK makes this open fail at once, instead of waiting, if the reader has let go of
        // the pipe in the meantime. Opening and closing the write end gives a waiting reader its
        // end of file.
        const int end = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (end >= 0)
            ::close(end);
    }
    // Must come before QVERIFY2, which returns on failure: destroying a thread that was not joined
    // ends the whole program, and the thread still uses folder by reference.
    reader.join();
    QVERIFY2(returned, "reading the settings waited on the file");
    const Settings settings = result.get();
    QCOMPARE(settings.SupportPhone, phone);
    QCOMPARE(settings.DatabasePassword, password);
}

// The build step reads what is there through the same reader, so every key reaches it.
void SettingsTest::everyPairIsGivenToOtherReaders()
{
    SettingsFolder folder;
    // A missing file reads as no pairs at all, not as an error.
    QVERIFY(ReadSettingsFile(folder.file()).isEmpty());
    // Comment lines and the section header hold equals signs here, yet give no pair, even with
    // blanks before the comment sign. "Vacia" is kept with an empty value, so a caller can tell an
    // emptied key from an absent one.
    folder.write("[General]\nSupportPhone=1\n; Nota=a\n  # Otra=b\n[Seccion=c]\n= d\nOtra clave = \"x, y\"\nVacia=\n");
    const QHash<QString, QString> expected{{QStringLiteral("supportphone"), QStringLiteral("1")},
                                          {QStringLiteral("otra clave"), QStringLiteral("x, y")},
                                          {QStringLiteral("vacia"), QString()}};
    QCOMPARE(ReadSettingsFile(folder.file()).all(), expected);
}

void SettingsTest::installedGameReadsPlayerThenDefaults_data()
{
    // A null array means that no file is written. An empty but non-null one would create an empty
    // file.
    const QByteArray noFile;
    const QByteArray defaults("SupportPhone=900 100 200\nContactEmail=todos@example.org\nDatabasePassword=SHAREDPASS\n");
    QTest::addColumn<QByteArray>("player");
    QTest::addColumn<QByteArray>("defaults");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::newRow("the player's values first")
        << QByteArray("SupportPhone=555 0100\nContactEmail=ana@example.org\nDatabasePassword=ABCDEFGHIJ\n") << defaults
        << "555 0100" << "ana@example.org" << "ABCDEFGHIJ";
    QTest::newRow("key by key")
        << QByteArray("ContactEmail=ana@example.org\nDatabasePassword=ABCDEFGHIJ\n") << defaults
        << "900 100 200" << "ana@example.org" << "ABCDEFGHIJ";
    // A key that is present counts even when its value is empty, so the defaults fill in only what
    // the player's file does not mention.
    QTest::newRow("a value the player emptied stays empty")
        << QByteArray("SupportPhone=\nContactEmail=\"\"\nDatabasePassword=ABCDEFGHIJ\n") << defaults
        << "" << "" << "ABCDEFGHIJ";
    QTest::newRow("the player's key in another letter case")
        << QByteArray("supportphone=555 0100\nCONTACTEMAIL=\ndatabasepassword=ABCDEFGHIJ\n") << defaults
        << "555 0100" << "" << "ABCDEFGHIJ";
    // The defaults do hold a password, SHAREDPASS, but it must not come through even when there is
    // no player's file to read.
    QTest::newRow("no player's file") << noFile << defaults << "900 100 200" << "todos@example.org" << "";
    QTest::newRow("the defaults never give the password")
        << QByteArray("SupportPhone=555 0100\nDatabasePassword=\n") << defaults << "555 0100" << "todos@example.org" << "";
    QTest::newRow("no defaults file")
        << QByteArray("SupportPhone=555 0100\nDatabasePassword=ABCDEFGHIJ\n") << noFile << "555 0100" << "" << "ABCDEFGHIJ";
}

void SettingsTest::installedGameReadsPlayerThenDefaults()
{
    QFETCH(QByteArray, player);
    QFETCH(QByteArray, defaults);
    QFETCH(QString, phone);
    QFETCH(QString, email);
    QFETCH(QString, password);
    // Both folders exist in each row; what may be missing is the file inside.
    SettingsFolder playerFolder, defaultsFolder;
    if (!player.isNull())
        playerFolder.write(player);
    if (!defaults.isNull())
        defaultsFolder.write(defaults);
    CompareSettings(Settings::Load(playerFolder.path(), defaultsFolder.path()), phone, email, password);
}

void SettingsTest::aLinkInThePlayersFilePlaceIsNotFollowed()
{
    // Another user's settings, linked where the player's own file should be.
    SettingsFolder theirs, playerFolder, defaultsFolder;
    theirs.write("SupportPhone=666 000 111\nDatabasePassword=VECINOVECI\n");
    defaultsFolder.write("SupportPhone=900 100 200\n");
    QVERIFY(QFile::link(theirs.file(), playerFolder.file()));
    // The phone comes from the defaults and the password stays empty, just as if the player had no
    // file.
    CompareSettings(Settings::Load(playerFolder.path(), defaultsFolder.path()), "900 100 200", "", "");
    // The build's program folder is the developer's own: a link there is followed as before.
    CompareSettings(Settings::Load(playerFolder.path()), "666 000 111", "", "VECINOVECI");
}

// Runs with a core application and no display, which is enough for reading files.
QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
