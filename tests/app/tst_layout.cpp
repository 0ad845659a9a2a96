// Where the program reads and writes: the local build keeps everything in its program folder;
// the installed game reads its cues beside its own folder, the administrator's settings in etc/,
// and gives each player a folder of their own at the first start, never again.
#include "FileDescriptor.h"
#include "Fixtures.h"
#include "Layout.h"
#include "ModalWindows.h"
#include "ScoreDatabase.h"
#include "ScoreWindows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#include <sys/stat.h>

using namespace virel;
using namespace virel::test;

namespace {

// Names, contents and times of every file under `folder`: what "untouched" means.
QStringList Snapshot(const QString& folder)
{
    QStringList snapshot;
    QDir dir(folder);
    // Hidden entries count too, so a stray temporary file would show in a comparison. Sorting by
    // name makes two snapshots of the same state equal whatever order the file system lists them
    // in. Entries of subfolders are not visited.
    for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        // The contents go in as hex because a database is binary and would not survive as text.
        // The time is kept to the millisecond, so a file rewritten with the same bytes still
        // differs.
        snapshot << entry.fileName() + QLatin1Char(' ') + QString::fromLatin1(FileBytes(entry.filePath()).toHex())
                        + QLatin1Char(' ') + entry.lastModified().toString(Qt::ISODateWithMs);
    }
    return snapshot;
}

// An installed tree as the package lays it out, unpacked in a folder, with a home and a data
// folder for the player.
struct Installed {
    // Members are initialised in the order they are declared: root has to come first, because the
    // paths below are built from it, and dataHome before playerFolder. The whole tree is deleted
    // with root.
    QTemporaryDir root;
    QString program = root.filePath(QStringLiteral("usr/games"));
    QString data = root.filePath(QStringLiteral("usr/share/games/virel"));
    QString administrator = root.filePath(QStringLiteral("etc/virel"));
    QString home = root.filePath(QStringLiteral("home/ana"));
    // Named here but not made by the constructor, so a first start has to make it as well; tests
    // that need it beforehand make it themselves.
    QString dataHome = root.filePath(QStringLiteral("xdg"));
    QString playerFolder = dataHome + QStringLiteral("/virel");

    // A failed QVERIFY returns from the function it stands in, here the constructor; the test is
    // marked as failed but its own body goes on.
    Installed()
    {
        QVERIFY(QDir().mkpath(program) && QDir().mkpath(data) && QDir().mkpath(administrator) && QDir().mkpath(home));
        // The phone holds a plus sign, commas and a semicolon on purpose: a reader that split the
        // value at commas, or took the semicolon for the start of a comment, would fail the tests
        // that compare the whole text.
        WriteFile(administrator + QStringLiteral("/VIREL.ini"), "SupportPhone=+34 555 0100, ext. 22; de 9 a 18 h\nContactEmail=ayuda@example.com\n");
    }
    // The data and home folders are handed over instead of being read from the environment, so
    // these tests do not depend on who runs them. An empty xdg stands for XDG_DATA_HOME unset.
    Layout layout(const QString& xdg) const { return FindLayout(program, xdg, home); }
    Layout layout() const { return layout(dataHome); }
};

// Another user of the machine, made for these tests; none when the test may not make one.
std::optional<uid_t> Neighbour()
{
    constexpr const char* name = "virel-layout-neighbour";
    // Adding a user and giving files away both need root, so without it the callers get nothing
    // and skip the rows that need a real second user.
    if (::geteuid() != 0)
        return std::nullopt;
    // The account is left in place afterwards, so a later run finds it and skips this step. The
    // exit status of useradd is not looked at: the second lookup below decides, and gives nullopt
    // when the user still does not exist.
    if (!::getpwnam(name))
        QProcess::execute(QStringLiteral("useradd"), {QStringLiteral("--system"), QStringLiteral("--no-create-home"),
                                                      QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"),
                                                      QString::fromLatin1(name)});
    const passwd* entry = ::getpwnam(name);
    return entry ? std::optional<uid_t>(entry->pw_uid) : std::nullopt;
}

void GiveTo(uid_t user, const QString& path)
{
    // lchown changes a symbolic link itself and not the file it points to. A group of -1 leaves
    // the group as it was.
    QVERIFY(::lchown(QFile::encodeName(path).constData(), user, static_cast<gid_t>(-1)) == 0);
}

void SetMode(const QString& path, int mode)
{
    // chmod is not filtered by the umask, so the path gets exactly these bits, such as 0666 or
    // 0777, whatever umask the tests run under.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), static_cast<mode_t>(mode)) == 0);
}

// The home the user database gives the effective user, looked up here apart from the game's own
// code so that it can serve as the expected value. Empty when the user has no entry.
QString PasswdHome()
{
    const passwd* entry = ::getpwuid(::geteuid());
    return entry ? QFile::decodeName(entry->pw_dir) : QString();
}

// The lines of the first box a score window showed.
QStringList FirstBoxLines(const RecordingDialogs& boxes)
{
    // Without any box the list is empty, so a comparison with the expected lines fails with a
    // message instead of front() being called on an empty container.
    return boxes.boxes().empty() ? QStringList() : boxes.boxes().front().prompt.split(QStringLiteral("\r\n"));
}

// The ways in which the player's folder, or a file in it, can be something other than the player's
// alone. Each row of the test names one and the switch in the test body sets it up.
enum class Place {
    LinkToNeighbours, NeighboursFolder, NeighboursEmptyFolder, GroupMayWrite, EveryoneMayWrite, FileInItsPlace,
    SettingsLink, DatabaseLink, NeighboursDatabase,
};

} // namespace

// Lets a QTest column carry a Place and QFETCH take it out again. It has to stand outside any
// namespace, after the enum is complete.
Q_DECLARE_METATYPE(Place)

class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    // QTest runs each private slot as a test. One that ends in _data is not a test itself: it
    // fills the table of rows, and the slot of the same name without the suffix runs once per row.
    void theLocalBuildKeepsEverythingInItsFolder();
    void theInstalledGameReadsBesideItsFolderAndKeepsScoresPerPlayer_data();
    void theInstalledGameReadsBesideItsFolderAndKeepsScoresPerPlayer();
    void theAdministratorsSettingsAreFoundFromTheProgramsPlace_data();
    void theAdministratorsSettingsAreFoundFromTheProgramsPlace();
    void theAdministratorsSettingsAreReadAfterThePlayersOwn();
    void aFirstStartMakesThePlayersFolder();
    void aLaterStartKeepsThePasswordAndTheRows();
    void twoPlayersGetDifferentPasswords();
    void aDeletedDatabaseIsNotMadeAgain();
    void aStrictUmaskLeavesThePlayerTheFoldersTheGameMakes_data();
    void aStrictUmaskLeavesThePlayerTheFoldersTheGameMakes();
    void aFolderThatCannotBeMadeIsSaidWhenTheScoresAreNeeded_data();
    void aFolderThatCannotBeMadeIsSaidWhenTheScoresAreNeeded();
    void aFolderNotThePlayersAloneIsNeitherReadNorWritten_data();
    void aFolderNotThePlayersAloneIsNeitherReadNorWritten();
    void theHomeComesFromTheUserDatabaseWhenHOMEIsOfNoUse_data();
    void theHomeComesFromTheUserDatabaseWhenHOMEIsOfNoUse();
    void withNoHomeAtAllTheGamePlaysAndTheScoreWindowsSaySo();
    void aScratchFolderLeftByAKilledFirstStartIsRemoved_data();
    void aScratchFolderLeftByAKilledFirstStartIsRemoved();
    void aFolderOfThePlayersOwnIsNeverSweptAway_data();
    void aFolderOfThePlayersOwnIsNeverSweptAway();
    void theScratchFolderOfAStartStillRunningIsLeftAlone();
    void twoFirstStartsAtOnceEndWithOneFolder();
};

void LayoutTest::theLocalBuildKeepsEverythingInItsFolder()
{
    ProgramFolder folder;
    WriteFile(folder.path() + QStringLiteral("/VIREL.ini"), "SupportPhone=1\nContactEmail=a@b\nDatabasePassword=QWERTYUIOP\n");
    // Taken after the settings are written and before the start, so any file the start adds,
    // changes or rewrites shows in the comparison below.
    const QStringList before = Snapshot(folder.path());
    // The data folder handed over does not exist and the home is the program folder itself, so a
    // start that wrongly went for a player's folder would show in the layout or in the snapshot.
    const StartFiles start = PrepareStart(FindLayout(folder.path(), QStringLiteral("/nonexistent"), folder.path()));
    QVERIFY(!start.layout.installed);
    QCOMPARE(start.layout.cueFolder, folder.path());
    QCOMPARE(start.layout.scoreFolder, folder.path());
    QCOMPARE(start.settings.DatabasePassword, QStringLiteral("QWERTYUIOP"));
    QCOMPARE(start.settings.SupportPhone, QStringLiteral("1"));
    // Nothing is made, not even the score file that is missing.
    QCOMPARE(Snapshot(folder.path()), before);
    // The score file is absent, and the start hands on that reason for the score windows to tell
    // later.
    QCOMPARE(start.whyMissing.fault(), DatabaseFault::Missing);
}

void LayoutTest::theInstalledGameReadsBesideItsFolderAndKeepsScoresPerPlayer_data()
{
    QTest::addColumn<QString>("xdg");
    QTest::addColumn<QString>("expected"); // relative to the tree
    QTest::newRow("XDG_DATA_HOME set") << QStringLiteral("xdg") << QStringLiteral("xdg/virel");
    QTest::newRow("XDG_DATA_HOME unset") << QString() << QStringLiteral("home/ana/.local/share/virel");
    // A relative XDG_DATA_HOME is treated as if it were unset. Joined to the current folder, it
    // would put the scores in a different place for each folder the game is started from.
    QTest::newRow("XDG_DATA_HOME relative") << QStringLiteral("relative/data") << QStringLiteral("home/ana/.local/share/virel");
}

void LayoutTest::theInstalledGameReadsBesideItsFolderAndKeepsScoresPerPlayer()
{
    QFETCH(QString, xdg);
    QFETCH(QString, expected);
    Installed tree;
    // A value that begins with "xdg" is made absolute inside the tree, which is known only now
    // that the tree exists: "xdg" becomes <root>/xdg, and the scores are expected in
    // <root>/xdg/virel. The empty and the relative value are passed on as they are.
    const QString dataHome = xdg.startsWith(QLatin1String("xdg")) ? tree.root.filePath(xdg) : xdg;
    const Layout layout = tree.layout(dataHome);
    QVERIFY(layout.installed);
    QCOMPARE(layout.cueFolder, tree.data);
    QCOMPARE(layout.defaultsFolder, tree.administrator);
    QCOMPARE(layout.scoreFolder, tree.root.filePath(expected));
}

void LayoutTest::theAdministratorsSettingsAreFoundFromTheProgramsPlace_data()
{
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("administrator");
    // The rows expect etc/ beside the folder that holds games/, except when that folder is called
    // usr: then etc/ is one level higher. So /usr/local/games gives /usr/local/etc/virel, but
    // /usr/games gives /etc/virel, and the same goes for a usr/ unpacked somewhere else.
    QTest::newRow("/usr") << QStringLiteral("/usr/games") << QStringLiteral("/etc/virel");
    QTest::newRow("/usr/local") << QStringLiteral("/usr/local/games") << QStringLiteral("/usr/local/etc/virel");
    QTest::newRow("unpacked in a folder") << QStringLiteral("/home/ana/virel-1.0.0/usr/games")
                                          << QStringLiteral("/home/ana/virel-1.0.0/etc/virel");
    QTest::newRow("/opt/virel") << QStringLiteral("/opt/virel/games") << QStringLiteral("/opt/virel/etc/virel");
    QTest::newRow("trailing separator") << QStringLiteral("/usr/games/") << QStringLiteral("/etc/virel");
}

void LayoutTest::theAdministratorsSettingsAreFoundFromTheProgramsPlace()
{
    QFETCH(QString, programFolder);
    QFETCH(QString, administrator);
    // The test makes none of these folders, so the answer has to come from the text of the path.
    QCOMPARE(AdministratorFolder(programFolder), administrator);
}

void LayoutTest::theAdministratorsSettingsAreReadAfterThePlayersOwn()
{
    // The player's own phone wins, the administrator's e-mail fills the gap, and a file left in
    // share/ by an older package is no longer read.
    Installed tree;
    WriteFile(tree.data + QStringLiteral("/VIREL.ini"), "SupportPhone=OLD\nContactEmail=old@example.com\n");
    // The first start makes the player's folder; the file it wrote is then replaced by one with a
    // phone and without an e-mail, and the second start reads that. The new password no longer
    // fits the database made here, which does not matter because the database is not opened.
    PrepareStart(tree.layout());
    WriteFile(tree.playerFolder + QStringLiteral("/VIREL.ini"), "DatabasePassword=QWERTYUIOP\nSupportPhone=555-0199\n");
    // Each setting comes from a different place: OLD would mean that share/ is still read, and an
    // empty e-mail that the administrator's file was not consulted.
    const StartFiles start = PrepareStart(tree.layout());
    QCOMPARE(start.settings.SupportPhone, QStringLiteral("555-0199"));
    QCOMPARE(start.settings.ContactEmail, QStringLiteral("ayuda@example.com"));
    QCOMPARE(start.settings.DatabasePassword, QStringLiteral("QWERTYUIOP"));
}

void LayoutTest::aFirstStartMakesThePlayersFolder()
{
    Installed tree;
    // The installed data folder belongs to every player of the machine, so a start may read it but
    // must leave it as it was; it is compared again at the end.
    const QStringList installedBefore = Snapshot(tree.data);
    const StartFiles start = PrepareStart(tree.layout());

    // 0700 on the folder and 0600 on the files: the settings hold the password of the database in
    // plain text, so no other user may read them.
    QCOMPARE(FileMode(tree.playerFolder), 0700);
    // The data folder above it, made too, is no more readable by other users.
    QCOMPARE(FileMode(tree.dataHome), 0700);
    QCOMPARE(FolderEntries(tree.playerFolder), (QStringList{QStringLiteral("VIREL.ini"), QStringLiteral("VIREL.mdb")}));
    QCOMPARE(FileMode(tree.playerFolder + QStringLiteral("/VIREL.ini")), 0600);
    QCOMPARE(FileMode(tree.playerFolder + QStringLiteral("/VIREL.mdb")), 0600);
    // The player's file holds the password only; phone and e-mail come from the defaults, whole.
    const QString password = start.settings.DatabasePassword;
    QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z]{10}$")).match(password).hasMatch(), "ten upper-case letters");
    // The whole file is compared byte for byte, so a phone or e-mail copied into it would fail.
    // Such a copy would hide later changes the administrator makes, since the player's own values
    // win.
    QCOMPARE(FileBytes(tree.playerFolder + QStringLiteral("/VIREL.ini")), "DatabasePassword=" + password.toLatin1() + "\n");
    QCOMPARE(start.settings.SupportPhone, QStringLiteral("+34 555 0100, ext. 22; de 9 a 18 h"));
    QCOMPARE(start.settings.ContactEmail, QStringLiteral("ayuda@example.com"));

    // An encrypted file with the build's table and index, empty, that the program opens.
    OpenScoreDatabase(start.layout.scoreFolder, password);
    // Read from outside the program with the same password, so that the table and index are seen
    // as stored and not as the program believes them to be.
    const auto schema = ReadWithTool(tree.playerFolder + QStringLiteral("/VIREL.mdb"),
                                     QStringLiteral("SELECT sql FROM sqlite_master ORDER BY name;"), password.toLatin1());
    QVERIFY2(schema.output.contains(QLatin1String("CREATE TABLE NOMBRE (JUGADOR TEXT, PUNTOS INTEGER)")), qPrintable(schema.output));
    QVERIFY2(schema.output.contains(QLatin1String("ON NOMBRE (PUNTOS)")), qPrintable(schema.output));
    // The wrong password is as long as a real one and has the same kind of letters, so it is
    // refused for its value and not for its form.
    QVERIFY(ReadWithTool(tree.playerFolder + QStringLiteral("/VIREL.mdb"), QStringLiteral("SELECT count(*) FROM sqlite_master;"), "OTRACLAVEX").exitCode != 0);
    // Nothing of the installed tree is written, and no scratch folder is left.
    QCOMPARE(Snapshot(tree.data), installedBefore);
    // The folder is first built under a scratch name beginning with .virel-new- in this same data
    // folder; virel alone must remain once it is finished.
    QCOMPARE(FolderEntries(tree.dataHome), QStringList{QStringLiteral("virel")});
}

void LayoutTest::aLaterStartKeepsThePasswordAndTheRows()
{
    Installed tree;
    const QString password = PrepareStart(tree.layout()).settings.DatabasePassword;
    // The row goes in before the snapshot, so the snapshot describes a folder in use. A second
    // start that made the database anew would lose ANA's 40 points.
    InsertRows(tree.playerFolder + QStringLiteral("/VIREL.mdb"), {{QStringLiteral("ANA"), 40}}, password.toLatin1());
    const QStringList before = Snapshot(tree.playerFolder);
    // Well above the one millisecond the snapshot can tell apart.
    QTest::qWait(20); // a rewrite would show in the times

    const StartFiles again = PrepareStart(tree.layout());
    QCOMPARE(again.settings.DatabasePassword, password);
    QCOMPARE(Snapshot(tree.playerFolder), before);
    // The tool lists a row as name and points with a bar between them, hence ANA|40.
    QCOMPARE(ListedByTool(tree.playerFolder + QStringLiteral("/VIREL.mdb"), password.toLatin1()), QStringList{QStringLiteral("ANA|40")});
}

void LayoutTest::twoPlayersGetDifferentPasswords()
{
    Installed tree;
    const QString ana = PrepareStart(tree.layout()).settings.DatabasePassword;
    // Another data folder in the same tree plays the second player: the program and the
    // administrator's settings are shared, the player's folder is not.
    const QString luis = PrepareStart(tree.layout(tree.root.filePath(QStringLiteral("luis")))).settings.DatabasePassword;
    // Checked before the comparison, because an empty password would also differ from ana's.
    QCOMPARE(luis.size(), 10);
    QVERIFY(ana != luis);
}

void LayoutTest::aDeletedDatabaseIsNotMadeAgain()
{
    Installed tree;
    PrepareStart(tree.layout());
    // The settings stay, so the folder still exists and this is no longer a first start. Making an
    // empty database here would pass off lost scores as a fresh list.
    QVERIFY(QFile::remove(tree.playerFolder + QStringLiteral("/VIREL.mdb")));
    const StartFiles start = PrepareStart(tree.layout());
    QCOMPARE(FolderEntries(tree.playerFolder), QStringList{QStringLiteral("VIREL.ini")});

    RecordingDialogs boxes;
    SteadyClock clock;
    // whyMissing travels from the start to the window, which uses it to choose its box. Opening
    // the window must not create the file either: SQLite makes a missing database on opening
    // unless told otherwise, so the folder is looked at once more below.
    ShowMEJORES(ScoresContext{start.layout.scoreFolder, start.settings, boxes, clock, start.whyMissing});
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("FALTA BASE DE DATOS")});
    QCOMPARE(FolderEntries(tree.playerFolder), QStringList{QStringLiteral("VIREL.ini")});
}

void LayoutTest::aStrictUmaskLeavesThePlayerTheFoldersTheGameMakes_data()
{
    QTest::addColumn<int>("umask");
    // A umask takes bits away from the mode a program asks for: 0700 with umask 0777 or 0700
    // leaves 000, a folder its own owner cannot enter. The start therefore has to end with the
    // right modes whatever the umask is.
    QTest::newRow("umask 0777") << 0777;
    QTest::newRow("umask 0700") << 0700;
}

// With no ~/.local yet, everything the first start makes must stay usable by the player, by this
// and by every other program: no folder or file of mode 000.
void LayoutTest::aStrictUmaskLeavesThePlayerTheFoldersTheGameMakes()
{
    QFETCH(int, umask);
    Installed tree;
    const QString local = tree.home + QStringLiteral("/.local");
    // The umask belongs to the whole process. It is put back right after the start and before the
    // first check, since a failed check returns at once and would leave it in force for the tests
    // that follow. The local variable has the function's name, hence the :: in front.
    const mode_t saved = ::umask(static_cast<mode_t>(umask));
    const StartFiles start = PrepareStart(tree.layout(QString()));
    ::umask(saved);
    // Missing is also what a start that made everything carries: it is the reason to give should
    // the database be absent when a window needs it. A folder that could not be made or used gives
    // PlayerFolder instead.
    QCOMPARE(start.whyMissing.fault(), DatabaseFault::Missing);
    const QString folder = local + QStringLiteral("/share/virel");
    // The folders on the way down, .local and share, are made by the start as well. With a mode of
    // 000 they would shut every other program out of the player's data too.
    QCOMPARE(FileMode(local), 0700);
    QCOMPARE(FileMode(local + QStringLiteral("/share")), 0700);
    QCOMPARE(FileMode(folder), 0700);
    QCOMPARE(FileMode(folder + QStringLiteral("/VIREL.ini")), 0600);
    QCOMPARE(FileMode(folder + QStringLiteral("/VIREL.mdb")), 0600);
    QCOMPARE(FolderEntries(local + QStringLiteral("/share")), QStringList{QStringLiteral("virel")});
    // The modes alone do not show that the contents are whole, so the database is opened with the
    // password the start returned.
    OpenScoreDatabase(folder, start.settings.DatabasePassword);
}

void LayoutTest::aFolderThatCannotBeMadeIsSaidWhenTheScoresAreNeeded_data()
{
    // spoil says how the data folder is ruined, reason is the line the box must show for it, and
    // the last column is what may remain in that folder afterwards.
    QTest::addColumn<QString>("spoil");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("leftInTheDataFolder");
    // No user, not even root, can make a folder under a file.
    QTest::newRow("a file where the data folder should be") << "file" << "UNA PARTE DE LA RUTA NO ES UNA CARPETA" << QStringList();
    QTest::newRow("a read-only data folder") << "read-only" << "EL DISCO ES DE SOLO LECTURA" << QStringList();
    QTest::newRow("a full disk") << "full" << "EL DISCO ESTÁ LLENO" << QStringList{QStringLiteral("filler")};
}

void LayoutTest::aFolderThatCannotBeMadeIsSaidWhenTheScoresAreNeeded()
{
    QFETCH(QString, spoil);
    QFETCH(QString, reason);
    QFETCH(QStringList, leftInTheDataFolder);
    Installed tree;
    QString why;
    // Declared after tree and so destroyed before it: the mount goes first, and root then removes
    // the folder it was on.
    std::unique_ptr<Mount> mount;
    if (spoil == QLatin1String("file")) {
        WriteFile(tree.dataHome, "not a folder");
    } else {
        QVERIFY(QDir().mkpath(tree.dataHome));
        // A small file system of its own, 64 KB, is quickly filled and can be made read-only
        // without touching the disk the tests run on. Where mounting is not possible the row is
        // skipped with the reason.
        mount = Mount::Tmpfs(tree.dataHome, QStringLiteral("size=64k,mode=0700"), &why);
        if (!mount)
            QSKIP(qPrintable(why));
        // A read-only file system refuses root as well, whereas permission bits would not stop
        // root, so the row means the same for whoever runs it.
        if (spoil == QLatin1String("read-only"))
            QVERIFY2(mount->MakeReadOnly(&why), qPrintable(why));
        else
            FillUp(tree.dataHome);
    }
    const StartFiles start = PrepareStart(tree.layout());
    // The start does not fail as a whole: it returns the administrator's phone and e-mail, no
    // password, and the fault for the score windows to tell when the scores are needed.
    QCOMPARE(start.whyMissing.fault(), DatabaseFault::PlayerFolder);
    QCOMPARE(start.settings.SupportPhone, QStringLiteral("+34 555 0100, ext. 22; de 9 a 18 h"));
    QVERIFY(start.settings.DatabasePassword.isEmpty());
    // With a file in place of the data folder there is nothing to list. On the full disk the
    // filler has to be the only entry, so a scratch folder begun before the space ran out must be
    // gone.
    if (spoil != QLatin1String("file"))
        QCOMPARE(FolderEntries(tree.dataHome), leftInTheDataFolder); // nothing half-made is left

    RecordingDialogs boxes;
    SteadyClock clock;
    ShowPUNTAJE(ScoresContext{start.layout.scoreFolder, start.settings, boxes, clock, start.whyMissing}, 40);
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("ERROR EN LA BASE DE DATOS")});
    QCOMPARE(boxes.boxes().at(0).flags, 16);
    // The folder and the system's reason, and what to check; the player's own disk is no matter
    // for the support line.
    const QStringList lines = FirstBoxLines(boxes);
    QCOMPARE(lines.mid(0, 4), (QStringList{QStringLiteral("IMPOSIBLE GUARDAR NOMBRE ..."),
                                           QStringLiteral("NO SE PUDO CREAR LA CARPETA DE DATOS DEL JUGADOR:"),
                                           tree.playerFolder, reason}));
    // The number of lines is checked before at(4), which needs a fifth line to exist.
    QCOMPARE(lines.size(), 5);
    QVERIFY2(lines.at(4).startsWith(QLatin1String("REVISE QUE PUEDA ESCRIBIR EN LA CARPETA QUE LA CONTIENE")), qPrintable(lines.at(4)));
}

void LayoutTest::aFolderNotThePlayersAloneIsNeitherReadNorWritten_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("needsNeighbour");
    // needsNeighbour is false for the links: being a link is reason enough to refuse, whoever owns
    // the target. These rows therefore also run without root, with the other folder belonging to
    // the same user.
    QTest::newRow("a link to another user's folder") << Place::LinkToNeighbours << "ES UN ENLACE SIMBÓLICO" << false;
    QTest::newRow("another user's folder with their files") << Place::NeighboursFolder << "PERTENECE A OTRO USUARIO" << true;
    QTest::newRow("another user's empty folder") << Place::NeighboursEmptyFolder << "PERTENECE A OTRO USUARIO" << true;
    QTest::newRow("the player's folder, writable by the group") << Place::GroupMayWrite << "OTROS USUARIOS PUEDEN ESCRIBIR EN ELLA" << false;
    QTest::newRow("the player's folder, writable by everyone") << Place::EveryoneMayWrite << "OTROS USUARIOS PUEDEN ESCRIBIR EN ELLA" << false;
    QTest::newRow("a file where the folder should be") << Place::FileInItsPlace << "NO ES UNA CARPETA" << false;
    QTest::newRow("VIREL.ini a link to another user's") << Place::SettingsLink << "SU ARCHIVO VIREL.ini ES UN ENLACE SIMBÓLICO" << false;
    QTest::newRow("VIREL.mdb a link to another user's") << Place::DatabaseLink << "SU ARCHIVO VIREL.mdb ES UN ENLACE SIMBÓLICO" << false;
    QTest::newRow("VIREL.mdb of another user") << Place::NeighboursDatabase << "SU ARCHIVO VIREL.mdb PERTENECE A OTRO USUARIO" << true;
}

void LayoutTest::aFolderNotThePlayersAloneIsNeitherReadNorWritten()
{
    QFETCH(Place, place);
    QFETCH(QString, reason);
    QFETCH(bool, needsNeighbour);
    const std::optional<uid_t> neighbour = Neighbour();
    // Only the rows that depend on a different owner are skipped; the others go on with no
    // neighbour.
    if (needsNeighbour && !neighbour)
        QSKIP("another user's files need root to make");
    Installed tree;
    // Another user's folder, open to everyone, with their own settings and a planted row.
    const QString theirs = tree.root.filePath(QStringLiteral("neighbour/virel"));
    // Builds a folder as the other user would have it. With files it holds settings and a database
    // that fit each other, so a game that took the folder for its own could open it and list the
    // planted row.
    const auto makeTheirs = [&](const QString& folder, bool withFiles) {
        QVERIFY(QDir().mkpath(folder));
        if (withFiles) {
            WriteFile(folder + QStringLiteral("/VIREL.ini"), "DatabasePassword=VECINOVECI\nSupportPhone=666 000 111\nContactEmail=vecino@example.com\n");
            MakeScoreDatabase(folder + QStringLiteral("/VIREL.mdb"), {{QStringLiteral("PLANTADO"), 99}}, "VECINOVECI");
            // Everything is opened wide, so the game is not kept out by the permissions of the
            // files; if it stays away, it is because of its own checks.
            SetMode(folder + QStringLiteral("/VIREL.ini"), 0666);
            SetMode(folder + QStringLiteral("/VIREL.mdb"), 0666);
        }
        SetMode(folder, 0777);
        if (neighbour) {
            for (const QString& entry : FolderEntries(folder))
                GiveTo(*neighbour, folder + QLatin1Char('/') + entry);
            GiveTo(*neighbour, folder);
        }
    };
    makeTheirs(theirs, true);
    // The link, the file or the foreign folder of some rows is put directly in the data folder,
    // which has to exist first.
    QVERIFY(QDir().mkpath(tree.dataHome));
    const QString own = tree.playerFolder;
    // Swaps one file of the player's folder for the neighbour's, as a link or as a copy. The old
    // file is removed first because neither QFile::link nor QFile::copy replaces an existing one.
    const auto replace = [&](const char* file, bool byLink) {
        const QString path = own + QLatin1Char('/') + QLatin1String(file);
        QVERIFY(QFile::remove(path));
        if (byLink)
            QVERIFY(QFile::link(theirs + QLatin1Char('/') + QLatin1String(file), path));
        else
            QVERIFY(QFile::copy(theirs + QLatin1Char('/') + QLatin1String(file), path));
        // A link stays the player's own, so that row is refused for the link and not for its
        // owner; the copy is given to the neighbour.
        if (!byLink && neighbour)
            GiveTo(*neighbour, path);
    };
    // Those four places put something of their own where the folder would be, and must find the
    // name free. The other five start from a good folder and spoil one thing in it.
    if (place != Place::LinkToNeighbours && place != Place::NeighboursFolder && place != Place::NeighboursEmptyFolder
        && place != Place::FileInItsPlace)
        PrepareStart(tree.layout()); // the player's own folder, as a first start made it
    switch (place) {
    case Place::LinkToNeighbours: QVERIFY(QFile::link(theirs, own)); break;
    case Place::NeighboursFolder: makeTheirs(own, true); break;
    case Place::NeighboursEmptyFolder: makeTheirs(own, false); break;
    // The folder was made with 0700. Adding the write bit for the group, 0770, is already enough
    // to refuse it, although the owner is still the player.
    case Place::GroupMayWrite: SetMode(own, 0770); break;
    case Place::EveryoneMayWrite: SetMode(own, 0777); break;
    case Place::FileInItsPlace: WriteFile(own, "not a folder"); break;
    case Place::SettingsLink: replace("VIREL.ini", true); break;
    case Place::DatabaseLink: replace("VIREL.mdb", true); break;
    case Place::NeighboursDatabase: replace("VIREL.mdb", false); break;
    }
    const QStringList theirsBefore = Snapshot(theirs);
    // Taken after the folder has been spoilt, so the comparison covers what the game does and not
    // the setup. In one row the path is a plain file, whose contents are compared instead.
    const QStringList ownBefore = QFileInfo(own).isDir() ? Snapshot(own) : QStringList{QString::fromLatin1(FileBytes(own))};
    // Run twice, after the start and again after both score windows, because the windows open the
    // database by themselves. The last check reads the planted row with the neighbour's password,
    // to see that the database still opens and holds nothing more.
    const auto untouched = [&] {
        QCOMPARE(Snapshot(theirs), theirsBefore);
        QCOMPARE(QFileInfo(own).isDir() ? Snapshot(own) : QStringList{QString::fromLatin1(FileBytes(own))}, ownBefore);
        QCOMPARE(ListedByTool(theirs + QStringLiteral("/VIREL.mdb"), "VECINOVECI"), QStringList{QStringLiteral("PLANTADO|99")});
    };

    const StartFiles start = PrepareStart(tree.layout());
    QCOMPARE(start.whyMissing.fault(), DatabaseFault::PlayerFolder);
    // Nothing of theirs is read: the settings are the installed defaults, without a password.
    QVERIFY(start.settings.DatabasePassword.isEmpty());
    QCOMPARE(start.settings.SupportPhone, QStringLiteral("+34 555 0100, ext. 22; de 9 a 18 h"));
    QCOMPARE(start.settings.ContactEmail, QStringLiteral("ayuda@example.com"));
    untouched();

    // The best players list shows nothing of theirs, and a name is stored nowhere.
    RecordingDialogs boxes;
    SteadyClock clock;
    const ScoresContext scores{start.layout.scoreFolder, start.settings, boxes, clock, start.whyMissing};
    QStringList listed;
    // The number of rows is noted while the window is on screen, for the comparison further down.
    // The planted row would make it 1 instead of 0.
    WhenShown([&](QDialog& window) {
        if (auto* grid = window.findChild<QAbstractItemView*>(QStringLiteral("GRILLA")))
            listed << QString::number(grid->model()->rowCount());
    });
    // Set before the first of the two windows, so that one which does not close is told as a
    // failed check.
    Watchdog watchdog;
    ShowMEJORES(scores);
    // Should a window open for the 50 points, a name is entered in it; the last untouched() then
    // shows that it was not stored in either folder.
    WhenShown([&](QDialog& window) { TypeAndEnter(window, QStringLiteral("ROBADO")); });
    ShowPUNTAJE(scores, 50);
    QVERIFY(!watchdog.fired);
    QCOMPARE(listed, QStringList{QStringLiteral("0")});
    // Box 0 comes from the best players list and box 1 from the score of 50 points.
    QCOMPARE(boxes.boxes().at(0).title, QStringLiteral("ERROR EN LA BASE DE DATOS"));
    QCOMPARE(boxes.boxes().at(0).flags, 16);
    const QStringList lines = FirstBoxLines(boxes);
    QCOMPARE(lines.mid(0, 4), (QStringList{QStringLiteral("NO PUEDO MOSTRAR LOS MEJORES ..."),
                                           QStringLiteral("NO SE PUEDE USAR LA CARPETA DE DATOS DEL JUGADOR:"), own, reason}));
    QCOMPARE(lines.size(), 5);
    QVERIFY2(lines.at(4).startsWith(QLatin1String("REVISE QUE ESA CARPETA")), qPrintable(lines.at(4)));
    // Both windows explain the fault in the same words and differ in the first line. So that line
    // is replaced here and the other four, from mid(1), are reused.
    QCOMPARE(boxes.boxes().at(1).prompt, QStringLiteral("IMPOSIBLE GUARDAR NOMBRE ...\r\n") + lines.mid(1).join(QStringLiteral("\r\n")));
    untouched();
}

void LayoutTest::theHomeComesFromTheUserDatabaseWhenHOMEIsOfNoUse_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("home");
    QTest::addColumn<bool>("fromDatabase");
    // "tree" is a mark for the home of the test's own tree, whose path is not known yet while the
    // rows are made. The separate set column tells HOME unset from HOME set but empty.
    QTest::newRow("HOME set") << true << "tree" << false;
    QTest::newRow("HOME unset") << false << "" << true;
    QTest::newRow("HOME empty") << true << "" << true;
    QTest::newRow("HOME relative") << true << "home/ana" << true;
    QTest::newRow("HOME the top of the file system") << true << "/" << true;
}

void LayoutTest::theHomeComesFromTheUserDatabaseWhenHOMEIsOfNoUse()
{
    QFETCH(bool, set);
    QFETCH(QString, home);
    QFETCH(bool, fromDatabase);
    Installed tree;
    // The environment is shared by all tests of the process. It is put back before the first
    // check, since a failed check returns at once.
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    const bool hadData = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    // XDG_DATA_HOME would take precedence over the home and hide what is tested here.
    qunsetenv("XDG_DATA_HOME");
    if (set)
        qputenv("HOME", home == QLatin1String("tree") ? QFile::encodeName(tree.home) : home.toLocal8Bit());
    else
        qunsetenv("HOME");
    // Called with the program folder alone, FindLayout finds the data and home folders itself; the
    // other tests hand them over.
    const Layout layout = FindLayout(tree.program);
    qputenv("HOME", savedHome);
    if (hadData)
        qputenv("XDG_DATA_HOME", savedData);

    // The expected path is built from this home, so a user without one would make the comparison
    // below meaningless.
    QVERIFY(!PasswdHome().isEmpty());
    const QString expected = (fromDatabase ? PasswdHome() : tree.home) + QStringLiteral("/.local/share/virel");
    QCOMPARE(layout.scoreFolder, QDir::cleanPath(expected));
    // Taking HOME=/ at its word would give /.local/share/virel, a folder at the top of the file
    // system.
    QVERIFY(!layout.scoreFolder.startsWith(QLatin1String("/.local")));
}

void LayoutTest::withNoHomeAtAllTheGamePlaysAndTheScoreWindowsSaySo()
{
    // A user the user database does not know, with HOME unset: no home at all.
    uid_t unknown = 61000;
    // Goes up from 61000 to the first number without an entry, so the test does not rely on one
    // fixed number being free on the machine.
    while (::getpwuid(unknown))
        ++unknown;
    QCOMPARE(HomeFolder(QString(), unknown), QString());

    Installed tree;
    const Layout layout = tree.layout(QString());
    // Same program and same empty data folder as layout above; only the home differs, so the empty
    // score folder is due to that alone.
    const Layout homeless = FindLayout(tree.program, QString(), HomeFolder(QString(), unknown));
    // An empty home must give an empty path. Simply joined to the rest, it would become
    // /.local/share/virel.
    QCOMPARE(homeless.scoreFolder, QString()); // never a folder at the top of the file system
    const StartFiles start = PrepareStart(homeless);
    QCOMPARE(start.whyMissing.fault(), DatabaseFault::PlayerFolder);
    QCOMPARE(start.settings.SupportPhone, QStringLiteral("+34 555 0100, ext. 22; de 9 a 18 h"));
    QVERIFY(start.settings.DatabasePassword.isEmpty());
    QVERIFY(layout.scoreFolder != homeless.scoreFolder);

    RecordingDialogs boxes;
    SteadyClock clock;
    ShowPUNTAJE(ScoresContext{start.layout.scoreFolder, start.settings, boxes, clock, start.whyMissing}, 40);
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("ERROR EN LA BASE DE DATOS")});
    // With no folder to name, the box has four lines instead of five: there is no path in it, and
    // the advice is about HOME and the account instead of a folder's permissions.
    QCOMPARE(FirstBoxLines(boxes),
             (QStringList{QStringLiteral("IMPOSIBLE GUARDAR NOMBRE ..."), QStringLiteral("NO HAY CARPETA DE DATOS DEL JUGADOR"),
                          QStringLiteral("NO SE ENCONTRÓ LA CARPETA PERSONAL DEL USUARIO"),
                          QStringLiteral("REVISE LA VARIABLE HOME Y LA CUENTA DEL USUARIO EN EL SISTEMA")}));
}

void LayoutTest::aScratchFolderLeftByAKilledFirstStartIsRemoved_data()
{
    QTest::addColumn<bool>("folderMadeSince");
    // A leftover has to go in both cases: when the start still has to make the player's folder,
    // and when it finds one already made and could stop there.
    QTest::newRow("at the next first start") << false;
    QTest::newRow("at a later start") << true;
}

void LayoutTest::aScratchFolderLeftByAKilledFirstStartIsRemoved()
{
    QFETCH(bool, folderMadeSince);
    Installed tree;
    if (folderMadeSince)
        PrepareStart(tree.layout());
    // What a first start killed halfway leaves: a password and a half-made database.
    const QString left = tree.dataHome + QStringLiteral("/.virel-new-K1lLeD");
    // Nobody holds a lock on this folder, which is what marks its start as ended; compare the test
    // of a start still running.
    QVERIFY(QDir().mkpath(left));
    WriteFile(left + QStringLiteral("/VIREL.ini"), "DatabasePassword=MEDIOHECHO\n");
    // The database is left under a temporary name, VIREL.mdb with a random ending, so the sweep
    // has to recognise that name too and not just the two final ones.
    WriteFile(left + QStringLiteral("/VIREL.mdb.x1Y2z3"), QByteArray(1024, '\x5a'));

    const StartFiles start = PrepareStart(tree.layout());
    QVERIFY(!start.settings.DatabasePassword.isEmpty());
    QCOMPARE(FolderEntries(tree.dataHome), QStringList{QStringLiteral("virel")});
}

void LayoutTest::aFolderOfThePlayersOwnIsNeverSweptAway_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("files"); // "name=contents"
    // Each row breaks a different condition. The first two names lack the six-character ending of
    // a scratch folder such as K1lLeD, even where the contents would fit; the third has such an
    // ending but holds a file the game does not make. Name and contents must both fit before
    // anything is removed.
    QTest::newRow("named like a scratch folder") << ".virel-new-mine" << QStringList{QStringLiteral("notas.txt=mis notas")};
    QTest::newRow("named like a scratch folder, with a copy of the player's settings")
        << ".virel-new-mine" << QStringList{QStringLiteral("VIREL.ini=DatabasePassword=MIPROPIACL")};
    QTest::newRow("with the scratch pattern and a file of the player's")
        << ".virel-new-Ab12Cd" << QStringList{QStringLiteral("VIREL.ini=DatabasePassword=MIPROPIACL"), QStringLiteral("notas.txt=mis notas")};
}

// Only what a killed first start leaves is removed: the player's own files stay, whatever the
// folder that holds them is called.
void LayoutTest::aFolderOfThePlayersOwnIsNeverSweptAway()
{
    QFETCH(QString, name);
    QFETCH(QStringList, files);
    Installed tree;
    const QString theirs = tree.dataHome + QLatin1Char('/') + name;
    for (const QString& file : files) {
        QVERIFY(QDir().mkpath(theirs));
        // Cut at the first equals sign only, as the contents may hold more:
        // "VIREL.ini=DatabasePassword=MIPROPIACL" gives the file VIREL.ini with the text
        // DatabasePassword=MIPROPIACL.
        WriteFile(theirs + QLatin1Char('/') + file.section(QLatin1Char('='), 0, 0), file.section(QLatin1Char('='), 1, -1).toUtf8());
    }
    // Two starts, because the first makes the player's folder and the second finds it there;
    // neither may sweep the folder away.
    PrepareStart(tree.layout());
    PrepareStart(tree.layout());
    QCOMPARE(FolderEntries(tree.dataHome), (QStringList{name, QStringLiteral("virel")}));
    for (const QString& file : files)
        QCOMPARE(FileBytes(theirs + QLatin1Char('/') + file.section(QLatin1Char('='), 0, 0)), file.section(QLatin1Char('='), 1, -1).toUtf8());
}

void LayoutTest::theScratchFolderOfAStartStillRunningIsLeftAlone()
{
    Installed tree;
    // Name and contents are those of a real scratch folder, so the lock taken below is the only
    // thing that can keep it from being removed.
    const QString running = tree.dataHome + QStringLiteral("/.virel-new-RuNnIn");
    QVERIFY(QDir().mkpath(running));
    WriteFile(running + QStringLiteral("/VIREL.ini"), "DatabasePassword=ENMARCHAXX\n");
    {
        // Held as the start that makes it holds it.
        const FileDescriptor held(::open(QFile::encodeName(running).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // flock belongs to the opening of the folder and not to the process, so the start below,
        // which opens it again, meets the lock as it would meet that of another program. This lets
        // one process play both starts.
        QVERIFY(held.get() >= 0 && ::flock(held.get(), LOCK_EX) == 0);
        PrepareStart(tree.layout());
        // The start leaves the other's folder and still makes its own virel beside it, without
        // waiting for the lock.
        QCOMPARE(FolderEntries(tree.dataHome), (QStringList{QStringLiteral(".virel-new-RuNnIn"), QStringLiteral("virel")}));
        QCOMPARE(FileBytes(running + QStringLiteral("/VIREL.ini")), "DatabasePassword=ENMARCHAXX\n");
    }
    // Once that start has ended without finishing, the next start removes it.
    PrepareStart(tree.layout());
    // Nothing in the folder has changed since the last start; it is the lock being gone that lets
    // it be removed.
    QCOMPARE(FolderEntries(tree.dataHome), QStringList{QStringLiteral("virel")});
}

void LayoutTest::twoFirstStartsAtOnceEndWithOneFolder()
{
    // The second start begins while the first is making its folder: it must not take the first's
    // scratch folder for one left behind.
    for (int round = 0; round < 3; ++round) {
        // A new tree for each round, since only a start without a player's folder goes through the
        // making that is raced here.
        Installed tree;
        StartFiles first;
        // The thread writes first, so first may be read only after join().
        std::thread making([&] { first = PrepareStart(tree.layout()); });
        const QStringList scratch{QStringLiteral(".virel-new-*")};
        // Looks every 50 microseconds, up to 20000 times, so for about a second at least, until
        // the scratch folder appears. The finished folder ends the wait too, in case the making
        // was quicker than a look.
        for (int wait = 0; wait < 20000 && QDir(tree.dataHome).entryList(scratch, QDir::Dirs | QDir::Hidden).isEmpty()
                           && !QFileInfo::exists(tree.playerFolder);
             ++wait)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        const StartFiles second = PrepareStart(tree.layout());
        // Joined before any check: a failed check returns, and destroying a thread that is still
        // joinable ends the whole program.
        making.join();
        QCOMPARE(first.whyMissing.fault(), DatabaseFault::Missing);
        QCOMPARE(second.whyMissing.fault(), DatabaseFault::Missing);
        QCOMPARE(first.settings.DatabasePassword.size(), 10);
        // Equal passwords show that both starts ended with the same folder. Had the second put its
        // own in place of the first's, the first game would hold a password that no longer opens
        // the database.
        QCOMPARE(second.settings.DatabasePassword, first.settings.DatabasePassword);
        QCOMPARE(FolderEntries(tree.dataHome), QStringList{QStringLiteral("virel")});
    }
}

// Makes the application object that the score windows need and runs the slots. The moc include
// after it is needed because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(LayoutTest)
#include "tst_layout.moc"
