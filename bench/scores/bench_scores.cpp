// Prints how long the best players window takes to show its first rows for tables of 100,
// 100,000 and 1,000,000 rows, with the ratio of the larger tables' times to the smallest's, and
// how long the name entry window takes from Enter to its confirmation on each table, with the
// share of that spent deriving the key from the password.
//
// The windows hold the file exclusively while they exist, as the game's do; every other
// connection of this program to a table is opened only once its window is gone.
#include "Clock.h"
#include "DatabaseError.h"
#include "Dialogs.h"
#include "MEJORES.h"
#include "PUNTAJE.h"
#include "ScoreDatabase.h"
#include "ScoreFileMaker.h"
#include "Settings.h"
#include "Sql.h"
#include "SqlCipher.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using namespace virel;

namespace {

constexpr const char* Password = "BENCHMARKS";
constexpr int Rounds = 7;       // per table size
constexpr int StoreRounds = 15; // per table size
constexpr int Sizes[] = {100, 100'000, 1'000'000};

class TimedDialogs final : public Dialogs {
public:
    void MsgBox(const QString& prompt, int, const QString&) override
    {
        if (prompt == QStringLiteral("NOMBRE REGISTRADO !"))
            confirmedAt = clock.nsecsElapsed();
        else
            std::fprintf(stderr, "unexpected box: %s\n", qPrintable(prompt));
    }
    QElapsedTimer clock;
    qint64 confirmedAt = -1;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Ms(qint64 nanoseconds)
{
    return static_cast<double>(nanoseconds) / 1e6;
}

void Fill(const QString& path, int rows)
{
    auto database = sql::Connection::Open(QFile::encodeName(path).toStdString(), SQLITE_OPEN_READWRITE);
    database.Key(Password);
    // Room for the whole index: random points would otherwise evict its pages on every insert.
    database.Execute("PRAGMA cache_size=-262144");
    database.Execute("BEGIN");
    sql::Statement insert(database, "INSERT INTO NOMBRE (JUGADOR, PUNTOS) VALUES (?1, ?2)");
    QRandomGenerator random(20261222);
    for (int i = 0; i < rows; ++i) {
        insert.BindText(1, QStringLiteral("JUGADOR %1").arg(i).toStdString());
        insert.BindInt64(2, random.bounded(31, 32768));
        insert.Step();
        insert.Reset();
    }
    database.Execute("COMMIT");
}

struct Folder {
    QTemporaryDir dir;
    int rows = 0;
    QString database() const { return dir.filePath(QStringLiteral("VIREL.mdb")); }
};

// Opens a fresh connection and reads the first page: the cost of the key check.
double KeyCheckMs(const QString& path, const std::string& key)
{
    QElapsedTimer timer;
    timer.start();
    auto database = sql::Connection::Open(QFile::encodeName(path).toStdString(), SQLITE_OPEN_READWRITE);
    database.Key(key);
    sql::Statement check(database, "SELECT count(*) FROM sqlite_master");
    check.Step();
    return Ms(timer.nsecsElapsed());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    std::vector<std::unique_ptr<Folder>> folders;
    for (const int rows : Sizes) {
        auto folder = std::make_unique<Folder>();
        folder->rows = rows;
        QElapsedTimer timer;
        timer.start();
        scoredb::CreateScoreDatabaseFile(folder->database(), Password);
        Fill(folder->database(), rows);
        std::printf("made a table of %d rows in %.0f ms (%lld bytes)\n", rows, Ms(timer.nsecsElapsed()),
                    static_cast<long long>(QFile(folder->database()).size()));
        std::fflush(stdout);
        folders.push_back(std::move(folder));
    }

    Settings settings;
    settings.SupportPhone = QStringLiteral("555-0100");
    settings.DatabasePassword = QString::fromLatin1(Password);
    TimedDialogs dialogs;
    SteadyClock clock;

    // A passphrase is stretched into the key, a raw key is used as it is; the rest of the key
    // check is the same. Their difference is the key derivation.
    QTemporaryDir rawDir;
    const QString raw = rawDir.filePath(QStringLiteral("raw.db"));
    // The engine takes a key written x'…' as the raw key itself.
    const std::string rawKey = "x'2DD29CA851E7B56E4697B0E1F08507293D761A05CE4D1B628663F411A8086D99'";
    {
        auto database = sql::Connection::Open(QFile::encodeName(raw).toStdString(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        database.Key(rawKey);
        database.Execute("CREATE TABLE NOMBRE (JUGADOR TEXT, PUNTOS INTEGER); CREATE INDEX NOMBRE_PUNTOS ON NOMBRE (PUNTOS);");
    }
    const auto kdfMs = [&](const QString& path) {
        return KeyCheckMs(path, Password) - KeyCheckMs(raw, rawKey);
    };

    // Best players: from creating the window to its first rows drawn. Sizes take turns, so that
    // a slow moment of the machine falls on all of them alike; each round also measures the key
    // derivation, to show what the window itself costs.
    std::vector<std::vector<double>> load(folders.size()), loadLessKdf(folders.size());
    for (int round = 0; round < Rounds; ++round) {
        for (std::size_t i = 0; i < folders.size(); ++i) {
            const ScoresContext context{folders[i]->dir.path(), settings, dialogs, clock};
            double ms = 0;
            {
                QElapsedTimer timer;
                timer.start();
                MEJORES window(context);
                window.Form_Load();
                window.show();
                QCoreApplication::processEvents();
                (void)window.grab(); // paints the grid with its first rows
                ms = Ms(timer.nsecsElapsed());
                const auto* grid = window.findChild<QTableView*>(QStringLiteral("GRILLA"));
                if (grid->model()->rowCount() == 0) {
                    std::fprintf(stderr, "no rows shown for %d\n", folders[i]->rows);
                    return 1;
                }
                window.close();
            } // the window lets go of the file only when it goes
            load[i].push_back(ms);
            loadLessKdf[i].push_back(ms - kdfMs(folders[i]->database()));
        }
    }
    std::printf("\nbest players window, load to first rows drawn (median of %d):\n", Rounds);
    for (std::size_t i = 0; i < folders.size(); ++i)
        std::printf("  %9d rows: %7.2f ms  (min %7.2f; without the key derivation %6.2f)\n", folders[i]->rows,
                    Median(load[i]), *std::min_element(load[i].begin(), load[i].end()), Median(loadLessKdf[i]));
    for (std::size_t i = 1; i < folders.size(); ++i)
        std::printf("  %d / %d rows: %.2fx (without the key derivation %.2fx)\n", folders[i]->rows, folders[0]->rows,
                    Median(load[i]) / Median(load[0]), Median(loadLessKdf[i]) / Median(loadLessKdf[0]));
    std::fflush(stdout);

    // Name entry: from Enter to the confirmation box, on each table.
    std::printf("\nname entry, Enter to confirmation box (median of %d):\n", StoreRounds);
    for (const auto& store : folders) {
        const ScoresContext context{store->dir.path(), settings, dialogs, clock};
        std::vector<double> enter, open, add, kdf, share;
        for (int round = 0; round < StoreRounds; ++round) {
            {
                PUNTAJE window(context, 1234);
                window.Form_Load();
                window.show();
                QCoreApplication::processEvents();
                auto* text = window.findChild<QLineEdit*>(QStringLiteral("Text1"));
                text->setText(QStringLiteral("BENCH %1").arg(round));
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                dialogs.confirmedAt = -1;
                dialogs.clock.start();
                QApplication::sendEvent(text, &press);
                if (dialogs.confirmedAt < 0) {
                    std::fprintf(stderr, "no confirmation on %d rows\n", store->rows);
                    return 1;
                }
                enter.push_back(Ms(dialogs.confirmedAt));
            }
            QElapsedTimer timer;
            timer.start();
            auto database = OpenScoreDatabase(store->dir.path(), settings.DatabasePassword);
            open.push_back(Ms(timer.nsecsElapsed()));
            timer.start();
            AddScore(database, QStringLiteral("BENCH"), 1234);
            add.push_back(Ms(timer.nsecsElapsed()));
            database = sql::Connection();
            kdf.push_back(kdfMs(store->database()));
            share.push_back(kdf.back() / enter.back());
        }
        std::printf("  %9d rows: %.2f ms; open with key check and lock %.2f ms, add the row durably %.2f ms;\n"
                    "             key derivation %.2f ms, %.0f%% of Enter to box (median of the rounds' shares)\n",
                    store->rows, Median(enter), Median(open), Median(add), Median(kdf), 100.0 * Median(share));
    }
    return 0;
}
