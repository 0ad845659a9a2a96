// The score database against real files: storing and listing, the password, locking, and every
// way the file can fail, each leaving the file as it was.
#include "BestPlayers.h"
#include "DatabaseError.h"
#include "Fixtures.h"
#include "NameBox.h"
#include "NameRule.h"
#include "ScoreDatabase.h"
#include "SqlCipher.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <dlfcn.h>
#include <unistd.h>

using namespace virel;
using namespace virel::test;

// Makes the fault usable as a column of a QtTest data table (openFails_data). The macro
// specialises a template of Qt's own, so it has to stand at global scope, outside the namespaces.
Q_DECLARE_METATYPE(virel::DatabaseFault)

namespace {

// Changes one byte in place, leaving the length as it is. The XOR with 0x5A alters any value (0x00
// becomes 0x5A, 0x5A becomes 0x00), so the damage is certain whatever the encrypted byte was.
// QVERIFY leaves with a bare return, which is why this helper gives back nothing.
void Flip(const QString& path, qint64 offset)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(offset));
    char byte = 0;
    QVERIFY(file.getChar(&byte));
    // Reading the byte moved the position on by one; without going back, the next byte would be
    // overwritten instead.
    QVERIFY(file.seek(offset));
    QVERIFY(file.putChar(static_cast<char>(byte ^ 0x5A)));
}

// Cuts the file to its first `size` bytes, so damage can also be an end that is missing rather
// than a byte that is wrong.
void Truncate(const QString& path, qint64 size)
{
    QVERIFY(QFile::resize(path, size));
}

std::vector<ScoreRow> ListAll(const QString& folder)
{
    auto database = OpenScoreDatabase(folder, QString::fromLatin1(Password), FolderTrust::AsItIs, ScoreAccess::Listing);
    BestPlayers rows(database);
    if (!rows.MoveFirst())
        return {};
    return rows.Fetch(1'000'000);
}

// Stores one row over a connection of its own, closed on return. Points are 16 bits wide, so 32767
// is the highest score; callers holding an int cast it first.
void Store(const QString& folder, const QString& name, std::int16_t points)
{
    auto database = OpenScoreDatabase(folder, QString::fromLatin1(Password));
    AddScore(database, name, points);
}

// Turns the outcome of an action into a value QCOMPARE can check. An action that throws nothing
// gives Unexpected, so a test that awaits any other fault also fails when the action succeeds.
// Exceptions of other types are not caught here.
DatabaseFault FaultOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DatabaseError& error) {
        return error.fault();
    }
    return DatabaseFault::Unexpected;
}

// The engine's own open of a file, wrapped for one open of the score file: for that instant its
// name leads to another file, then is put back, as a slow disk lets a neighbour arrange.
class SwapDuringOpen {
public:
    SwapDuringOpen(std::function<void()> away, std::function<void()> back)
        : away_(std::move(away)), back_(std::move(back))
    {
        sql::TheEngine(); // the engine's library, loaded as the program loads it
        void* library = dlopen(ENGINE_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
        auto find = reinterpret_cast<sqlite3_vfs* (*)(const char*)>(dlsym(library, "sqlite3_vfs_find"));
        vfs_ = find(nullptr);
        engineOpen_ = vfs_->xGetSystemCall(vfs_, "open");
        armed_ = this;
        vfs_->xSetSystemCall(vfs_, "open", reinterpret_cast<sqlite3_syscall_ptr>(&Open));
    }
    ~SwapDuringOpen()
    {
        vfs_->xSetSystemCall(vfs_, "open", engineOpen_);
        armed_ = nullptr;
        dlclose(dlopen(ENGINE_LIBRARY, RTLD_NOW | RTLD_NOLOAD));
    }
    bool swapped() const { return swapped_; }

private:
    static int Open(const char* path, int flags, int mode)
    {
        SwapDuringOpen* swap = armed_;
        const bool once = swap && !swap->swapped_ && QByteArray(path).endsWith("/VIREL.mdb");
        if (once)
            swap->away_();
        const int fd = reinterpret_cast<int (*)(const char*, int, int)>(armed_->engineOpen_)(path, flags, mode);
        if (once) {
            swap->back_();
            swap->swapped_ = true;
        }
        return fd;
    }

    static inline SwapDuringOpen* armed_ = nullptr;
    std::function<void()> away_, back_;
    sqlite3_vfs* vfs_ = nullptr;
    sqlite3_syscall_ptr engineOpen_ = nullptr;
    bool swapped_ = false;
};

// How a fixture spoils the program folder.
enum class Spoil {
    // Each value has a row in openFails_data, which pairs it with a fault, and a case in the
    // switch of openFails, which does the spoiling. A new one needs both.
    WrongPassword, NoPassword, Missing, FolderInstead, ZeroLength, PlainFile, RandomBytes, PageOneFlipped,
    ShortPageOne, NoTable, NoColumns,
};

} // namespace

// Stands after the unnamed namespace has closed: the enum must be declared by then, and the macro
// needs global scope.
Q_DECLARE_METATYPE(Spoil)

class ScoreDatabaseTest : public QObject {
    Q_OBJECT

private slots:
    void existence_data();
    void existence();
    void storedRowsListMostPointsFirst();
    void anIndependentReaderSeesTheRowsAndTheFileHoldsNoPlainText();
    void aFileMadeOnEitherReleaseIsListedAndStoredInto_data();
    void aFileMadeOnEitherReleaseIsListedAndStoredInto();
    void storesAndListsByColumnName_data();
    void storesAndListsByColumnName();
    void readsOnlyTheRowsAsked();
    void emptyTableListsNothing();
    void openFails_data();
    void openFails();
    void damagedPagesFailStoreAndList_data();
    void damagedPagesFailStoreAndList();
    void holdsTheFileAgainstOtherPrograms();
    void anotherProgramHoldingTheFileIsReported();
    void aNameSwappedDuringTheOpenIsRefused_data();
    void aNameSwappedDuringTheOpenIsRefused();
    void unwritableFileOrFolder_data();
    void unwritableFileOrFolder();
    void fullDisk();
    void nameRule_data();
    void nameRule();
    void invisibleCharactersLeaveTheName_data();
    void invisibleCharactersLeaveTheName();
    void fullNameBoxTakesNoInsertion_data();
    void fullNameBoxTakesNoInsertion();
};

// `make` picks what is put in the folder before the question is asked; an empty text puts nothing
// there.
void ScoreDatabaseTest::existence_data()
{
    QTest::addColumn<QString>("make");
    QTest::addColumn<bool>("trailingSeparator");
    QTest::addColumn<bool>("exists");
    QTest::newRow("file") << "file" << false << true;
    QTest::newRow("file, folder ending in a separator") << "file" << true << true;
    QTest::newRow("nothing") << "" << false << false;
    // Only a regular file counts. Opening such a folder is a different matter: openFails expects
    // CannotOpen for it, not Missing.
    QTest::newRow("a folder of that name") << "folder" << false << false;
    // The name has to match letter for letter: a real score database called virel.mdb does not
    // stand in for VIREL.mdb.
    QTest::newRow("other case") << "lower" << false << false;
}

// Prepares the folder from the row's `make` and asks once, with or without a separator at the end
// of the path.
void ScoreDatabaseTest::existence()
{
    QFETCH(QString, make);
    QFETCH(bool, trailingSeparator);
    QFETCH(bool, exists);
    ProgramFolder folder;
    if (make == QLatin1String("file"))
        MakeScoreDatabase(folder.database());
    else if (make == QLatin1String("folder"))
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("VIREL.mdb")));
    else if (make == QLatin1String("lower"))
        MakeScoreDatabase(folder.path() + QStringLiteral("/virel.mdb"));
    // The path is extended only here, after the file is made, so both spellings of the folder are
    // asked about the same file.
    QCOMPARE(ScoreDatabaseExists(folder.path() + (trailingSeparator ? QStringLiteral("/") : QString())), exists);
}

// Stores rows in no particular order through the program's own code and reads them back through
// it, checking first the order and then, apart from the order, that no row was lost, doubled or
// altered.
void ScoreDatabaseTest::storedRowsListMostPointsFirst()
{
    ProgramFolder folder;
    MakeScoreDatabase(folder.database());
    // The set holds two ties (120 and 45), the highest 16-bit score, letters outside ASCII, and a
    // name with both kinds of quote, which would break a statement put together from plain text.
    const Rows stored = {{QStringLiteral("ANA"), 31},     {QStringLiteral("Beto"), 120}, {QStringLiteral("CAROLA"), 45},
                         {QStringLiteral("DIEGO"), 120},  {QStringLiteral("ÑANDÚ"), 32767}, {QStringLiteral("O'Hara \"x\""), 45},
                         {QStringLiteral("MARVENT"), 33}};
    for (const auto& [name, points] : stored)
        Store(folder.path(), name, static_cast<std::int16_t>(points));

    const auto listed = ListAll(folder.path());
    QCOMPARE(listed.size(), stored.size());
    // Points arrive as text, so they are compared as numbers: as text, "45" would come before
    // "120". The strict comparison lets equal neighbours pass.
    QVERIFY(std::is_sorted(listed.begin(), listed.end(),
                           [](const ScoreRow& a, const ScoreRow& b) { return a.points.toInt() > b.points.toInt(); }));
    QCOMPARE(listed.front().player, QStringLiteral("ÑANDÚ"));
    QCOMPARE(listed.front().points, QStringLiteral("32767")); // plain digits

    // Ties may come in either order; together they are the stored rows.
    QStringList got, want;
    // Joins name and points into one text, so a name that came back with another row's points
    // would show as a difference.
    for (const auto& row : listed)
        got << row.player + QLatin1Char('|') + row.points;
    for (const auto& [name, points] : stored)
        want << name + QLatin1Char('|') + QString::number(points);
    // Sorting both lists by text takes the order of ties out of the comparison; the order by
    // points was checked above.
    got.sort();
    want.sort();
    QCOMPARE(got, want);
}

// Reads the stored rows with a separate tool instead of the program, so an error made alike in
// storing and listing could not hide, and then looks at the raw bytes of the file.
void ScoreDatabaseTest::anIndependentReaderSeesTheRowsAndTheFileHoldsNoPlainText()
{
    ProgramFolder folder;
    MakeScoreDatabase(folder.database());
    Store(folder.path(), QStringLiteral("ZORRO PLATEADO"), 77);
    Store(folder.path(), QStringLiteral("José María"), 31);

    QCOMPARE(ListedByTool(folder.database()), (QStringList{QStringLiteral("ZORRO PLATEADO|77"), QStringLiteral("José María|31")}));
    // The wrong key reads nothing.
    QVERIFY(ReadWithTool(folder.database(), QStringLiteral("SELECT * FROM NOMBRE;"), "WRONGWRONG").exitCode != 0);

    const QByteArray bytes = FileBytes(folder.database());
    // The names, the table and column names, the password and the text that begins every
    // unencrypted SQLite file. The accented name is looked for as UTF-8, the form in which it
    // would stand in a plain file.
    for (const QByteArray& plain : {QByteArray("ZORRO"), QStringLiteral("José").toUtf8(), QByteArray("NOMBRE"),
                                    QByteArray("JUGADOR"), QByteArray("SQLite format 3"), QByteArray(Password)})
        QVERIFY2(!bytes.contains(plain), plain.constData());
    // Nothing is left beside the file once the connection is gone.
    QCOMPARE(FolderEntries(folder.path()), QStringList{QStringLiteral("VIREL.mdb")});
}

void ScoreDatabaseTest::aFileMadeOnEitherReleaseIsListedAndStoredInto_data()
{
    // Score files the build's set-up step made on each release, with that release's engine
    // (SQLCipher 3.4 and 4.6), and rows put in with the engine's own tool: a player's file after
    // an upgrade, a downgrade, or in a home shared by two machines.
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("made on Debian 12") << "debian12.mdb"
                                       << QStringList{QStringLiteral("ANA|55"), QStringLiteral("ÑANDÚ|42"), QStringLiteral("BRUNO|40")};
    QTest::newRow("made on Debian 13") << "debian13.mdb"
                                       << QStringList{QStringLiteral("CARLA|61"), QStringLiteral("DIEGO|33"), QStringLiteral("José María|31")};
}

void ScoreDatabaseTest::aFileMadeOnEitherReleaseIsListedAndStoredInto()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, stored);
    ProgramFolder folder;
    WriteFile(folder.database(), FileBytes(QStringLiteral(MADE_ON_DIR "/") + fixture));
    QStringList listed;
    for (const ScoreRow& row : ListAll(folder.path()))
        listed << row.player + QLatin1Char('|') + row.points;
    QCOMPARE(listed, stored);

    Store(folder.path(), QStringLiteral("ELENA"), 48);
    // Still in the one format: the engine's tool reads it with that format's settings.
    QStringList now = stored << QStringLiteral("ELENA|48");
    std::stable_sort(now.begin(), now.end(), [](const QString& a, const QString& b) {
        return a.section(QLatin1Char('|'), 1).toInt() > b.section(QLatin1Char('|'), 1).toInt();
    });
    QCOMPARE(ListedByTool(folder.database()), now);
}

void ScoreDatabaseTest::storesAndListsByColumnName_data()
{
    // Score tables as another program may have made them: the player's name and points are found
    // by the columns' names wherever the columns stand.
    QTest::addColumn<QByteArray>("schema");
    // The INSERT names its columns because the table has them the other way round; 'ANA' would
    // otherwise land in PUNTOS.
    QTest::newRow("points before names") << QByteArray("CREATE TABLE NOMBRE (PUNTOS INTEGER, JUGADOR TEXT);"
                                                       "INSERT INTO NOMBRE (JUGADOR, PUNTOS) VALUES ('ANA', 40);");
    // Two columns here are unknown to the program. A store that filled the table by position would
    // put the name under ID; one that names its columns leaves ID and FECHA to their defaults.
    QTest::newRow("more columns around them")
        << QByteArray("CREATE TABLE NOMBRE (ID INTEGER PRIMARY KEY, JUGADOR TEXT, FECHA TEXT DEFAULT 'HOY', PUNTOS INTEGER);"
                      "INSERT INTO NOMBRE (JUGADOR, PUNTOS) VALUES ('ANA', 40);");
    // SQLite takes column names without regard to case, and the program has to do the same when it
    // looks for the two it needs.
    QTest::newRow("names in small letters") << QByteArray("CREATE TABLE NOMBRE (jugador TEXT, puntos INTEGER);"
                                                          "INSERT INTO NOMBRE VALUES ('ANA', 40);");
}

// Adds one row to a table that already holds one, so both the foreign row and the new one must be
// found by column name.
void ScoreDatabaseTest::storesAndListsByColumnName()
{
    QFETCH(QByteArray, schema);
    ProgramFolder folder;
    MakeOtherDatabase(folder.database(), Password, schema.constData());
    // 50 points against ANA's 40, so the new row must come first although it was stored last.
    Store(folder.path(), QStringLiteral("BETO"), 50);

    QStringList listed;
    for (const ScoreRow& row : ListAll(folder.path()))
        listed << row.player + QLatin1Char('|') + row.points;
    QCOMPARE(listed, (QStringList{QStringLiteral("BETO|50"), QStringLiteral("ANA|40")}));
    // The new row's name and points are in their own columns of the file.
    QCOMPARE(ListedByTool(folder.database()), listed);
}

void ScoreDatabaseTest::readsOnlyTheRowsAsked()
{
    // The index on PUNTOS serves the order: no sort of the whole table before the first row.
    ProgramFolder folder;
    MakeScoreDatabase(folder.database());
    // Asks SQLite how it would run the query, without running it. The text is written out here, so
    // the test judges this wording against the index that MakeScoreDatabase creates.
    const auto plan = ReadWithTool(folder.database(),
                                   QStringLiteral("EXPLAIN QUERY PLAN select JUGADOR,PUNTOS from NOMBRE order by [PUNTOS] DESC; "));
    QCOMPARE(plan.exitCode, 0);
    QVERIFY2(plan.output.contains(QLatin1String("USING INDEX")), qPrintable(plan.output));
    // SQLite names a temporary B-tree when it has to sort the rows itself. That would mean reading
    // the whole table before the first row can be shown.
    QVERIFY2(!plan.output.contains(QLatin1String("TEMP B-TREE")), qPrintable(plan.output));
}

// With no rows, MoveFirst answers false, the cursor is already at its end, and Fetch gives an
// empty result instead of throwing. ListAll returns early on that same answer.
void ScoreDatabaseTest::emptyTableListsNothing()
{
    ProgramFolder folder;
    MakeScoreDatabase(folder.database());
    auto database = OpenScoreDatabase(folder.path(), QString::fromLatin1(Password));
    BestPlayers rows(database);
    QVERIFY(!rows.MoveFirst());
    QVERIFY(rows.AtEnd());
    QVERIFY(rows.Fetch(10).empty());
}

// Pairs each way of spoiling the file with the one fault that opening it must give.
void ScoreDatabaseTest::openFails_data()
{
    QTest::addColumn<Spoil>("spoil");
    QTest::addColumn<DatabaseFault>("fault");
    QTest::newRow("wrong password") << Spoil::WrongPassword << DatabaseFault::WrongPassword;
    QTest::newRow("no password set") << Spoil::NoPassword << DatabaseFault::NoPassword;
    QTest::newRow("file missing") << Spoil::Missing << DatabaseFault::Missing;
    // Something is there under the name but it is not a file, so the fault differs from that of an
    // empty folder.
    QTest::newRow("a folder in its place") << Spoil::FolderInstead << DatabaseFault::CannotOpen;
    // SQLite takes a file of no bytes for a new, empty database, so the password is not what
    // fails: the table is.
    QTest::newRow("zero length") << Spoil::ZeroLength << DatabaseFault::NoScoreTable;
    // In this row and the next three the first page does not decrypt. That looks the same as a
    // wrong password, so they share its fault.
    QTest::newRow("plain unencrypted database") << Spoil::PlainFile << DatabaseFault::WrongPassword;
    QTest::newRow("random bytes") << Spoil::RandomBytes << DatabaseFault::WrongPassword;
    QTest::newRow("first page flipped") << Spoil::PageOneFlipped << DatabaseFault::WrongPassword;
    QTest::newRow("cut inside the first page") << Spoil::ShortPageOne << DatabaseFault::WrongPassword;
    QTest::newRow("no table") << Spoil::NoTable << DatabaseFault::NoScoreTable;
    QTest::newRow("table without the columns") << Spoil::NoColumns << DatabaseFault::NoScoreTable;
}

// Builds the spoiled folder, takes a picture of it, tries to open the database and compares: the
// right fault, the same bytes, and no file added or removed.
void ScoreDatabaseTest::openFails()
{
    QFETCH(Spoil, spoil);
    QFETCH(DatabaseFault, fault);
    ProgramFolder folder;
    const QString path = folder.database();
    // Stays the right password except in the two cases that are about the password itself.
    QString password = QString::fromLatin1(Password);
    switch (spoil) {
    case Spoil::WrongPassword: MakeScoreDatabase(path, {{"ANA", 40}}); password = QStringLiteral("ASDFGHJKLZ"); break;
    case Spoil::NoPassword: MakeScoreDatabase(path, {{"ANA", 40}}); password.clear(); break;
    case Spoil::Missing: break;
    case Spoil::FolderInstead: QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("VIREL.mdb"))); break;
    case Spoil::ZeroLength: WriteFile(path, {}); break;
    case Spoil::PlainFile:
        // An empty password makes a database that is not encrypted. The table and its columns are
        // right, so the lack of encryption is the one thing wrong.
        MakeOtherDatabase(path, {}, "CREATE TABLE NOMBRE (JUGADOR TEXT, PUNTOS INTEGER); INSERT INTO NOMBRE VALUES ('ANA', 40);");
        break;
    case Spoil::RandomBytes: {
        QByteArray noise(4096, Qt::Uninitialized);
        // fillRange writes 32-bit numbers, so 4096 bytes take 1024 of them.
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        WriteFile(path, noise);
        break;
    }
    // Byte 100 lies in the first page, which covers bytes 0 to 1023.
    case Spoil::PageOneFlipped: MakeScoreDatabase(path, {{"ANA", 40}}); Flip(path, 100); break;
    case Spoil::ShortPageOne: MakeScoreDatabase(path, {{"ANA", 40}}); Truncate(path, 500); break;
    // This file and the next open with the right password, so the check of the table and its
    // columns is what has to refuse them.
    case Spoil::NoTable: MakeOtherDatabase(path, Password, "CREATE TABLE OTRA (X TEXT);"); break;
    case Spoil::NoColumns: MakeOtherDatabase(path, Password, "CREATE TABLE NOMBRE (NOMBRE TEXT, VALOR INTEGER);"); break;
    }
    // Taken after the spoiling and before the open, so any difference later is the open's doing.
    const QByteArray before = FileBytes(path);
    const QStringList entries = FolderEntries(folder.path());

    QCOMPARE(FaultOf([&] { OpenScoreDatabase(folder.path(), password); }), fault);
    QCOMPARE(FileBytes(path), before);
    // Would show a database created in place of the missing one, or a journal left behind.
    QCOMPARE(FolderEntries(folder.path()), entries);
}

void ScoreDatabaseTest::damagedPagesFailStoreAndList_data()
{
    // Page 2 holds the table, page 3 its index; the first page opens fine.
    QTest::addColumn<qint64>("flipAt");
    QTest::addColumn<qint64>("cutTo");
    // Byte 1324 is in page 2 (1024 to 2047) and byte 2348 in page 3 (2048 to 3071). A value of -1
    // means that this kind of damage is not done.
    QTest::newRow("table page flipped") << qint64(1024 + 300) << qint64(-1);
    QTest::newRow("index page flipped") << qint64(2048 + 300) << qint64(-1);
    QTest::newRow("cut after the first page") << qint64(-1) << qint64(1024);
    // Leaves 476 bytes of page 2, so the page is there but not whole.
    QTest::newRow("cut inside the second page") << qint64(-1) << qint64(1500);
}

// The file opens, because its first page is intact; the damage shows only when a row is stored or
// listed. Both must report it, and neither may write.
void ScoreDatabaseTest::damagedPagesFailStoreAndList()
{
    QFETCH(qint64, flipAt);
    QFETCH(qint64, cutTo);
    ProgramFolder folder;
    MakeScoreDatabase(folder.database(), {{"ANA", 40}, {"BETO", 35}});
    // Guards the offsets of the data table: they point at the intended pages only while this file
    // is exactly three pages of 1024 bytes.
    QCOMPARE(QFileInfo(folder.database()).size(), qint64(3 * 1024));
    if (flipAt >= 0)
        Flip(folder.database(), flipAt);
    if (cutTo >= 0)
        Truncate(folder.database(), cutTo);
    const QByteArray before = FileBytes(folder.database());

    // A store has to touch the table and its index, and the list takes its order from the index,
    // so damage to either page stops both.
    QCOMPARE(FaultOf([&] { Store(folder.path(), QStringLiteral("CARLA"), 50); }), DatabaseFault::Damaged);
    QCOMPARE(FaultOf([&] { ListAll(folder.path()); }), DatabaseFault::Damaged);
    QCOMPARE(FileBytes(folder.database()), before);
    QCOMPARE(FolderEntries(folder.path()), QStringList{QStringLiteral("VIREL.mdb")});
}

// Checks that an open database shuts out others even when nothing is being written, and that the
// hold ends with the connection.
void ScoreDatabaseTest::holdsTheFileAgainstOtherPrograms()
{
    ProgramFolder folder;
    MakeScoreDatabase(folder.database(), {{"ANA", 40}});
    {
        // Holds the file until the block ends. SQLite's usual locks on Unix are dropped when the
        // process closes any descriptor of the file, so the file must not be read with FileBytes
        // inside this block.
        auto database = OpenScoreDatabase(folder.path(), QString::fromLatin1(Password));
        // A plain SELECT is refused too, so the lock is exclusive and not merely one against
        // writers.
        const auto locked = ReadWithTool(folder.database(), QStringLiteral("SELECT * FROM NOMBRE;"));
        QVERIFY(locked.exitCode != 0);
        QVERIFY2(locked.errors.contains(QLatin1String("locked")), qPrintable(locked.errors));
        // The program itself opens it again, as the name entry window may after the list.
        QCOMPARE(FaultOf([&] { OpenScoreDatabase(folder.path(), QString::fromLatin1(Password)); }),
                 DatabaseFault::HeldByOther);
    }
    QCOMPARE(ListedByTool(folder.database()), QStringList{QStringLiteral("ANA|40")});
}

void ScoreDatabaseTest::anotherProgramHoldingTheFileIsReported()
{
    ProgramFolder folder;
    MakeScoreDatabase(folder.database(), {{"ANA", 40}});
    const QByteArray before = FileBytes(folder.database());
    {
        // Holds the file for the length of the block. The check of holding() comes first, since
        // without a lock in place the open would succeed and prove nothing.
        LockHolder other(folder.database());
        QVERIFY(other.holding());
        QCOMPARE(FaultOf([&] { OpenScoreDatabase(folder.path(), QString::fromLatin1(Password)); }),
                 DatabaseFault::HeldByOther);
    }
    QCOMPARE(FileBytes(folder.database()), before);
    Store(folder.path(), QStringLiteral("BETO"), 50); // free again once the other program is gone
    QCOMPARE(ListedByTool(folder.database()), (QStringList{QStringLiteral("BETO|50"), QStringLiteral("ANA|40")}));
}

void ScoreDatabaseTest::aNameSwappedDuringTheOpenIsRefused_data()
{
    QTest::addColumn<bool>("link");
    QTest::addColumn<bool>("storing");
    QTest::newRow("a link put in its place, listing") << true << false;
    QTest::newRow("a link put in its place, storing") << true << true;
    QTest::newRow("another file given its name, listing") << false << false;
    QTest::newRow("another file given its name, storing") << false << true;
}

// Another file with the same password, whose name stands for the score file's while the engine
// opens it: the player's list neither shows its rows nor takes one. (An engine that opens without
// following a link finds no file through the link and reads the score file itself.)
void ScoreDatabaseTest::aNameSwappedDuringTheOpenIsRefused()
{
    QFETCH(bool, link);
    QFETCH(bool, storing);
    ProgramFolder folder, other;
    MakeScoreDatabase(folder.database(), {{"GOOD", 50}});
    MakeScoreDatabase(other.database(), {{"EVIL", 99}});
    const QByteArray ours = FileBytes(folder.database());
    const QByteArray theirs = FileBytes(other.database());
    const QByteArray real = QFile::encodeName(folder.path() + QStringLiteral("/real.mdb"));
    const QByteArray name = QFile::encodeName(folder.database());
    const QByteArray elsewhere = QFile::encodeName(other.database());
    SwapDuringOpen swap(
        [&] {
            QVERIFY(::rename(name, real) == 0);
            QVERIFY((link ? ::symlink(elsewhere, name) : ::link(elsewhere, name)) == 0);
        },
        [&] {
            QVERIFY(::unlink(name) == 0);
            QVERIFY(::rename(real, name) == 0);
        });
    if (storing) {
        QCOMPARE(FaultOf([&] { Store(folder.path(), QStringLiteral("ZORRO"), 77); }), DatabaseFault::CannotOpen);
        QCOMPARE(FileBytes(folder.database()), ours);
    } else {
        QStringList shown;
        const DatabaseFault fault = FaultOf([&] {
            for (const ScoreRow& row : ListAll(folder.path()))
                shown << row.player;
        });
        if (fault != DatabaseFault::CannotOpen)
            QCOMPARE(shown, QStringList{QStringLiteral("GOOD")});
    }
    QVERIFY(swap.swapped());
    QCOMPARE(FileBytes(other.database()), theirs);
}

void ScoreDatabaseTest::unwritableFileOrFolder_data()
{
    QTest::addColumn<bool>("fileWritable");
    QTest::addColumn<bool>("folderWritable");
    QTest::addColumn<DatabaseFault>("storing");
    QTest::newRow("the folder, with no room for the journal") << true << false << DatabaseFault::FolderNotWritable;
    QTest::newRow("the file") << false << true << DatabaseFault::FileNotWritable;
    QTest::newRow("neither, as on a read-only home") << false << false << DatabaseFault::NotWritable;
}

// What may be read is listed; a store says what cannot be written, and leaves the file as it was.
void ScoreDatabaseTest::unwritableFileOrFolder()
{
    QFETCH(bool, fileWritable);
    QFETCH(bool, folderWritable);
    QFETCH(DatabaseFault, storing);
    ProgramFolder folder;
    QString why;
    auto mount = Mount::Tmpfs(folder.path(), QStringLiteral("size=256k"), &why);
    if (!mount)
        QSKIP(qPrintable(why));
    MakeScoreDatabase(folder.database(), {{"ANA", 40}});
    const QByteArray before = FileBytes(folder.database());
    // A file bound onto itself is writable or not whatever its folder is.
    auto file = Mount::BindFile(folder.database(), &why);
    QVERIFY2(file, qPrintable(why));
    if (!fileWritable)
        QVERIFY2(file->MakeReadOnly(&why), qPrintable(why));
    if (!folderWritable)
        QVERIFY2(mount->MakeReadOnly(&why), qPrintable(why));

    const auto listed = ListAll(folder.path());
    QCOMPARE(listed.size(), std::size_t(1));
    QCOMPARE(listed.front().player, QStringLiteral("ANA"));
    QCOMPARE(FaultOf([&] { Store(folder.path(), QStringLiteral("BETO"), 50); }), storing);
    QCOMPARE(FileBytes(folder.database()), before);
    QCOMPARE(FolderEntries(folder.path()), QStringList{QStringLiteral("VIREL.mdb")});
}

// Stores on a small disk with no room left, then makes room and stores again, to show that the
// failed attempt did not spoil the file for the next one.
void ScoreDatabaseTest::fullDisk()
{
    ProgramFolder folder;
    QString why;
    auto mount = Mount::Tmpfs(folder.path(), QStringLiteral("size=64k"), &why);
    if (!mount)
        QSKIP(qPrintable(why));
    // Has to come before FillUp, while there is still room for the database.
    MakeScoreDatabase(folder.database(), {{"ANA", 40}});
    FillUp(folder.path());
    const QByteArray before = FileBytes(folder.database());

    QCOMPARE(FaultOf([&] { Store(folder.path(), QStringLiteral("BETO"), 50); }), DatabaseFault::DiskFull);
    QCOMPARE(FileBytes(folder.database()), before);
    // The engine may leave an empty journal behind; empty, it never rolls anything back.
    const QString journal = folder.database() + QStringLiteral("-journal");
    QCOMPARE(QFileInfo::exists(journal) ? QFileInfo(journal).size() : 0, qint64(0));

    // Removes the file that FillUp left, which frees the space. The store that follows must work
    // even with an empty journal lying there, and must leave none.
    QVERIFY(QFile::remove(folder.path() + QStringLiteral("/filler")));
    Store(folder.path(), QStringLiteral("BETO"), 50);
    QCOMPARE(ListedByTool(folder.database()), (QStringList{QStringLiteral("BETO|50"), QStringLiteral("ANA|40")}));
    QCOMPARE(FolderEntries(folder.path()), QStringList{QStringLiteral("VIREL.mdb")});
}

void ScoreDatabaseTest::nameRule_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("empty") << "" << "MARVENT";
    QTest::newRow("blanks only") << "      " << "MARVENT";
    QTest::newRow("three after trimming") << "  ANA  " << "MARVENT";
    QTest::newRow("four after trimming") << "  ANAS  " << "ANAS";
    QTest::newRow("inner blank counts") << " A  B " << "A  B";
    QTest::newRow("case kept") << "jUaN" << "jUaN";
    QTest::newRow("accents") << QStringLiteral("Ñoño Güemes") << QStringLiteral("Ñoño Güemes");
    QTest::newRow("three accented") << QStringLiteral(" ÑÚÉ ") << "MARVENT";
    QTest::newRow("quotes") << R"(O'Brien "el ; DROP TABLE NOMBRE;--")" << R"(O'Brien "el ; DROP TABLE NOMBRE;--")";
    QTest::newRow("a tab is a blank") << "\tABC" << "MARVENT";
    QTest::newRow("no-break spaces are blanks") << QStringLiteral("\u00A0ABC\u00A0") << "MARVENT";
    QTest::newRow("nothing visible") << QStringLiteral("\u200B\u200B\u2028\u202E\u3164") << "MARVENT";
    QTest::newRow("cut at forty characters") << QStringLiteral("e\u0301").repeated(41) << QStringLiteral("e\u0301").repeated(40);
    QTest::newRow("no non-joiner left at the cut") << QString(39, QLatin1Char('A')) + QStringLiteral("B\u200CC")
                                                  << QString(39, QLatin1Char('A')) + QStringLiteral("B");
    QTest::newRow("two emoji are two characters") << QStringLiteral("\U0001F600\U0001F600") << "MARVENT";
    QTest::newRow("four emoji") << QStringLiteral("\U0001F600\U0001F600\U0001F600\U0001F600")
                                << QStringLiteral("\U0001F600\U0001F600\U0001F600\U0001F600");
    QTest::newRow("forty") << QString(40, QLatin1Char('X')) << QString(40, QLatin1Char('X'));
}

// Tests the storing rule alone, without the fitting that the name box does while the player types.
void ScoreDatabaseTest::nameRule()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QCOMPARE(NameToStore(typed), stored);
}

void ScoreDatabaseTest::invisibleCharactersLeaveTheName_data()
{
    // Three people held together by two joiners, seen as one character. The flag below is one
    // black flag followed by invisible tag letters and an end tag.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const QString england = QStringLiteral("\U0001F3F4\U000E0067\U000E0062\U000E0065\U000E006E\U000E0067\U000E007F");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("stored");
    // Five of each in this row and the next four: enough to pass the minimum of four if they
    // counted as characters, so MARVENT shows that they do not.
    QTest::newRow("five no-break spaces") << QString(5, QChar(0x00A0)) << "MARVENT";
    QTest::newRow("five zero-width spaces") << QString(5, QChar(0x200B)) << "MARVENT";
    QTest::newRow("five Hangul fillers") << QString(5, QChar(0x3164)) << "MARVENT";
    QTest::newRow("variation selectors alone") << QString(5, QChar(0xFE0F)) << "MARVENT";
    QTest::newRow("tag characters alone") << QStringLiteral("\U000E0041\U000E0042\U000E0043\U000E0044\U000E0045") << "MARVENT";
    QTest::newRow("three letters between wide blanks") << QStringLiteral("\u3000ANA\u2009\u202F") << "MARVENT";
    QTest::newRow("inner no-break space counts") << QStringLiteral("\u00A0AN\u00A0A\u00A0") << QStringLiteral("AN\u00A0A");
    QTest::newRow("four blank Braille patterns") << QString(4, QChar(0x2800)) << "MARVENT";
    QTest::newRow("four null noteheads") << QStringLiteral("\U0001D159").repeated(4) << "MARVENT";
    QTest::newRow("drawn-as-nothing and hair spaces mixed")
        << QStringLiteral("\u2800\uFE0F\u200A\U0001D159\uFE0F\u200A\u2800\uFE0F\u200D\u2800\uFE0F") << "MARVENT";
    QTest::newRow("three letters between blank Braille patterns") << QStringLiteral("\u2800ANA\U0001D159\u2800") << "MARVENT";
    // At the ends the blank pattern is trimmed like a space, but between letters it stays and
    // counts: A, N, blank, A make four.
    QTest::newRow("an inner blank Braille pattern counts") << QStringLiteral("\u2800AN\u2800A\u2800") << QStringLiteral("AN\u2800A");
    // Line breaks are taken out, not turned into blanks, so the two halves close up.
    QTest::newRow("line separator") << QStringLiteral("ANA\u2028MARIA") << "ANAMARIA";
    QTest::newRow("next line") << QStringLiteral("ANA\u0085MARIA") << "ANAMARIA";
    QTest::newRow("paragraph separator") << QStringLiteral("\u2029ANA MARIA") << "ANA MARIA";
    QTest::newRow("right-to-left override") << QStringLiteral("\u202EANAS") << "ANAS";
    QTest::newRow("bidirectional isolates and marks") << QStringLiteral("\u2067LUIS\u2069\u200F\u200E") << "LUIS";
    QTest::newRow("soft hyphen, word joiner, byte order mark") << QStringLiteral("\uFEFFLU\u00ADIS\u2060") << "LUIS";
    // Once the joiners are gone, the space between them stands at the end and is trimmed as well.
    QTest::newRow("joiners outside a word or an emoji") << QStringLiteral("\u200DANAS\u200C \u200D") << "ANAS";
    // A joiner inside an emoji is part of it; removing it would break the family into three
    // separate people.
    QTest::newRow("a family keeps its joiners") << family + QStringLiteral(" ANA") << family + QStringLiteral(" ANA");
    QTest::newRow("a heart keeps its emoji selector") << QStringLiteral("\u2764\uFE0F ANA") << QStringLiteral("\u2764\uFE0F ANA");
    // The flag counts as one character and ANA as three, which makes exactly the four that are
    // needed.
    QTest::newRow("England's flag keeps its tags") << england + QStringLiteral("ANA") << england + QStringLiteral("ANA");
    QTest::newRow("a Persian name keeps its non-joiner") << QStringLiteral("\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645")
                                                         << QStringLiteral("\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645");
}

// A blank row, a row broken in two or a row shown backwards in the list is what these would give.
void ScoreDatabaseTest::invisibleCharactersLeaveTheName()
{
    QFETCH(QString, pasted);
    QFETCH(QString, stored);
    // Pasted into the empty name box, then stored.
    int cursor = static_cast<int>(pasted.size());
    bool refusing = false;
    // The same two steps a real name takes: the box cleans and cuts the text, then the storing
    // rule trims it and puts MARVENT in place of a name that is too short.
    QCOMPARE(NameToStore(FittedName(QString(), pasted, cursor, refusing)), stored);
}

void ScoreDatabaseTest::fullNameBoxTakesNoInsertion_data()
{
    // An edit of a full box: the insertion is cut, the text around it stays.
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("fitted");
    QTest::addColumn<int>("fittedCursor");
    // Two different letters, twenty of each, so that text lost at either end shows in the result.
    const QString full = QString(20, QLatin1Char('A')) + QString(20, QLatin1Char('Z'));
    // The cursor at 21 marks the x as what was just added. It is removed and the cursor goes back
    // to 20; cutting from the end would have lost the last Z.
    QTest::newRow("typed in the middle") << QString(full).insert(20, QLatin1Char('x')) << 21 << full << 20;
    QTest::newRow("typed at the end") << full + QStringLiteral("x") << 41 << full << 40;
    // The emoji replaces one A, so the text is 41 code units but still forty characters and stays
    // whole. The cursor counts code units, hence 2.
    QTest::newRow("a character typed over another") << QString(full).replace(0, 1, QStringLiteral("\U0001F600")) << 2
                                                   << QString(full).replace(0, 1, QStringLiteral("\U0001F600")) << 2;
}

// `cursor` goes in as the box has it after the edit and comes back moved to fit the text that was
// kept; both are checked.
void ScoreDatabaseTest::fullNameBoxTakesNoInsertion()
{
    QFETCH(QString, after);
    QFETCH(int, cursor);
    QFETCH(QString, fitted);
    QFETCH(int, fittedCursor);
    // Must be the same text as `full` in the data slot, since the rows describe edits of it.
    const QString before = QString(20, QLatin1Char('A')) + QString(20, QLatin1Char('Z'));
    bool refusing = false;
    QCOMPARE(FittedName(before, after, cursor, refusing), fitted);
    QCOMPARE(cursor, fittedCursor);
}

// These tests open no window, so an application object without a GUI is enough and no display
// platform is needed.
QTEST_GUILESS_MAIN(ScoreDatabaseTest)
#include "tst_score_database.moc"
