// Where the program reads and writes: the local build keeps everything in its program folder;
// the installed game reads its cues and defaults beside its own folder and gives each player a
// folder of their own at the first start, never again.
#include "Fixtures.h"
#include "Layout.h"
#include "ModalWindows.h"
#include "ScoreDatabase.h"
#include "ScoreWindows.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace virel;
using namespace virel::test;

namespace {

int Mode(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

void Write(const QString& path, const QByteArray& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// Names, contents and times of every file under `folder`: what "untouched" means.
QStringList Snapshot(const QString& folder)
{
    QStringList snapshot;
    QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        snapshot << entry.fileName() + QLatin1Char(' ') + QString::fromLatin1(FileBytes(entry.filePath()).toHex())
                        + QLatin1Char(' ') + entry.lastModified().toString(Qt::ISODateWithMs);
    }
    return snapshot;
}

// An installed tree as the package lays it out, with a home and a data folder for the player.
struct Installed {
    QTemporaryDir root;
    QString program = root.filePath(QStringLiteral("usr/games"));
    QString data = root.filePath(QStringLiteral("usr/share/games/virel"));
    QString home = root.filePath(QStringLiteral("home/ana"));
    QString dataHome = root.filePath(QStringLiteral("xdg"));
    QString playerFolder = dataHome + QStringLiteral("/virel");

    Installed()
    {
        QVERIFY(QDir().mkpath(program) && QDir().mkpath(data) && QDir().mkpath(home));
        Write(data + QStringLiteral("/VIREL.ini"), "SupportPhone=+34 555 0100, ext. 22; de 9 a 18 h\nContactEmail=ayuda@example.com\n");
    }
    Layout layout(const QString& xdg) const { return FindLayout(program, xdg, home); }
    Layout layout() const { return layout(dataHome); }
};

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void theLocalBuildKeepsEverythingInItsFolder();
    void theInstalledGameReadsBesideItsFolderAndKeepsScoresPerPlayer_data();
    void theInstalledGameReadsBesideItsFolderAndKeepsScoresPerPlayer();
    void aFirstStartMakesThePlayersFolder();
    void aLaterStartKeepsThePasswordAndTheRows();
    void twoPlayersGetDifferentPasswords();
    void aDeletedDatabaseIsNotMadeAgain();
    void aFolderThatCannotBeMadeIsSaidWhenTheScoresAreNeeded();
};

void LayoutTest::theLocalBuildKeepsEverythingInItsFolder()
{
    ProgramFolder folder;
    Write(folder.path() + QStringLiteral("/VIREL.ini"), "SupportPhone=1\nContactEmail=a@b\nDatabasePassword=QWERTYUIOP\n");
    const QStringList before = Snapshot(folder.path());
    const StartFiles start = PrepareStart(FindLayout(folder.path(), QStringLiteral("/nonexistent"), folder.path()));
    QVERIFY(!start.layout.installed);
    QCOMPARE(start.layout.cueFolder, folder.path());
    QCOMPARE(start.layout.scoreFolder, folder.path());
    QCOMPARE(start.settings.DatabasePassword, QStringLiteral("QWERTYUIOP"));
    QCOMPARE(start.settings.SupportPhone, QStringLiteral("1"));
    // Nothing is made, not even the score file that is missing.
    QCOMPARE(Snapshot(folder.path()), before);
    QCOMPARE(start.whyMissing.fault(), DatabaseFault::Missing);
}

void LayoutTest::theInstalledGameReadsBesideItsFolderAndKeepsScoresPerPlayer_data()
{
    QTest::addColumn<QString>("xdg");
    QTest::addColumn<QString>("expected"); // relative to the tree
    QTest::newRow("XDG_DATA_HOME set") << QStringLiteral("xdg") << QStringLiteral("xdg/virel");
    QTest::newRow("XDG_DATA_HOME unset") << QString() << QStringLiteral("home/ana/.local/share/virel");
    QTest::newRow("XDG_DATA_HOME relative") << QStringLiteral("relative/data") << QStringLiteral("home/ana/.local/share/virel");
}

void LayoutTest::theInstalledGameReadsBesideItsFolderAndKeepsScoresPerPlayer()
{
    QFETCH(QString, xdg);
    QFETCH(QString, expected);
    Installed tree;
    const QString dataHome = xdg.startsWith(QLatin1String("xdg")) ? tree.root.filePath(xdg) : xdg;
    const Layout layout = tree.layout(dataHome);
    QVERIFY(layout.installed);
    QCOMPARE(layout.cueFolder, tree.data);
    QCOMPARE(layout.defaultsFolder, tree.data);
    QCOMPARE(layout.scoreFolder, tree.root.filePath(expected));
}

void LayoutTest::aFirstStartMakesThePlayersFolder()
{
    Installed tree;
    const QStringList installedBefore = Snapshot(tree.data);
    const StartFiles start = PrepareStart(tree.layout());

    QCOMPARE(Mode(tree.playerFolder), 0700);
    QCOMPARE(FolderEntries(tree.playerFolder), (QStringList{QStringLiteral("VIREL.ini"), QStringLiteral("VIREL.mdb")}));
    QCOMPARE(Mode(tree.playerFolder + QStringLiteral("/VIREL.ini")), 0600);
    QCOMPARE(Mode(tree.playerFolder + QStringLiteral("/VIREL.mdb")), 0600);
    // The player's file holds the password only; phone and e-mail come from the defaults, whole.
    const QString password = start.settings.DatabasePassword;
    QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z]{10}$")).match(password).hasMatch(), "ten upper-case letters");
    QCOMPARE(FileBytes(tree.playerFolder + QStringLiteral("/VIREL.ini")), "DatabasePassword=" + password.toLatin1() + "\n");
    QCOMPARE(start.settings.SupportPhone, QStringLiteral("+34 555 0100, ext. 22; de 9 a 18 h"));
    QCOMPARE(start.settings.ContactEmail, QStringLiteral("ayuda@example.com"));

    // An encrypted file with the build's table and index, empty, that the program opens.
    OpenScoreDatabase(start.layout.scoreFolder, password);
    const auto schema = ReadWithTool(tree.playerFolder + QStringLiteral("/VIREL.mdb"),
                                     QStringLiteral("SELECT sql FROM sqlite_master ORDER BY name;"), password.toLatin1());
    QVERIFY2(schema.output.contains(QLatin1String("CREATE TABLE NOMBRE (JUGADOR TEXT, PUNTOS INTEGER)")), qPrintable(schema.output));
    QVERIFY2(schema.output.contains(QLatin1String("ON NOMBRE (PUNTOS)")), qPrintable(schema.output));
    QVERIFY(ReadWithTool(tree.playerFolder + QStringLiteral("/VIREL.mdb"), QStringLiteral("SELECT count(*) FROM sqlite_master;"), "OTRACLAVEX").exitCode != 0);
    // Nothing of the installed tree is written, and no scratch folder is left.
    QCOMPARE(Snapshot(tree.data), installedBefore);
    QCOMPARE(FolderEntries(tree.dataHome), QStringList{QStringLiteral("virel")});
}

void LayoutTest::aLaterStartKeepsThePasswordAndTheRows()
{
    Installed tree;
    const QString password = PrepareStart(tree.layout()).settings.DatabasePassword;
    InsertRows(tree.playerFolder + QStringLiteral("/VIREL.mdb"), {{QStringLiteral("ANA"), 40}}, password.toLatin1());
    const QStringList before = Snapshot(tree.playerFolder);
    QTest::qWait(20); // a rewrite would show in the times

    const StartFiles again = PrepareStart(tree.layout());
    QCOMPARE(again.settings.DatabasePassword, password);
    QCOMPARE(Snapshot(tree.playerFolder), before);
    QCOMPARE(ListedByTool(tree.playerFolder + QStringLiteral("/VIREL.mdb"), password.toLatin1()), QStringList{QStringLiteral("ANA|40")});
}

void LayoutTest::twoPlayersGetDifferentPasswords()
{
    Installed tree;
    const QString ana = PrepareStart(tree.layout()).settings.DatabasePassword;
    const QString luis = PrepareStart(tree.layout(tree.root.filePath(QStringLiteral("luis")))).settings.DatabasePassword;
    QCOMPARE(luis.size(), 10);
    QVERIFY(ana != luis);
}

void LayoutTest::aDeletedDatabaseIsNotMadeAgain()
{
    Installed tree;
    PrepareStart(tree.layout());
    QVERIFY(QFile::remove(tree.playerFolder + QStringLiteral("/VIREL.mdb")));
    const StartFiles start = PrepareStart(tree.layout());
    QCOMPARE(FolderEntries(tree.playerFolder), QStringList{QStringLiteral("VIREL.ini")});

    RecordingDialogs boxes;
    SteadyClock clock;
    ShowMEJORES(ScoresContext{start.layout.scoreFolder, start.settings, boxes, clock, start.whyMissing});
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("FALTA BASE DE DATOS")});
    QCOMPARE(FolderEntries(tree.playerFolder), QStringList{QStringLiteral("VIREL.ini")});
}

void LayoutTest::aFolderThatCannotBeMadeIsSaidWhenTheScoresAreNeeded()
{
    // A file where the data folder should be: no user, not even root, can make a folder there.
    Installed tree;
    Write(tree.dataHome, "not a folder");
    const StartFiles start = PrepareStart(tree.layout());
    QCOMPARE(start.whyMissing.fault(), DatabaseFault::CannotCreate);
    QCOMPARE(start.settings.SupportPhone, QStringLiteral("+34 555 0100, ext. 22; de 9 a 18 h"));
    QVERIFY(start.settings.DatabasePassword.isEmpty());

    RecordingDialogs boxes;
    SteadyClock clock;
    ShowPUNTAJE(ScoresContext{start.layout.scoreFolder, start.settings, boxes, clock, start.whyMissing}, 40);
    QCOMPARE(boxes.titles(), QStringList{QStringLiteral("ERROR EN LA BASE DE DATOS")});
    QVERIFY2(boxes.boxes().at(0).prompt.contains(QLatin1String("NO SE PUDO CREAR LA CARPETA DE DATOS DEL JUGADOR")),
             qPrintable(boxes.boxes().at(0).prompt));
    QVERIFY(boxes.boxes().at(0).prompt.contains(start.settings.SupportPhone));
}

QTEST_MAIN(LayoutTest)
#include "tst_layout.moc"
