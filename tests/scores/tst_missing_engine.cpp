// A system whose database engine cannot be used: the dynamic loader finds, under the engine's
// file name, a library that is not the engine. What the player then reads in each score window,
// and what the build's set-up step says.
#include "Fixtures.h"
#include "MessageBox.h"
#include "ModalWindows.h"
#include "ScoreWindows.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTest>

using namespace virel;
using namespace virel::test;

namespace {

struct Box {
    QString title;
    QString text;
    int icon = -1;
};

// The text of the first message box that comes on screen; the box is then dismissed.
void ReadNextBox(Box& read)
{
    WhenShown([&read](QDialog& window) {
        if (auto* box = qobject_cast<QMessageBox*>(&window)) {
            read = {box->windowTitle(), box->text(), int(box->icon())};
            box->accept();
        }
    });
}

} // namespace

class MissingEngineTest : public QObject {
    Q_OBJECT

private slots:
    void theWindowsSayTheEngineIsMissing_data()
    {
        QTest::addColumn<bool>("storing");
        QTest::addColumn<QString>("opening");
        QTest::newRow("best players") << false << "NO PUEDO MOSTRAR LOS MEJORES ...";
        QTest::newRow("name entry") << true << "IMPOSIBLE GUARDAR NOMBRE ...";
    }

    void theWindowsSayTheEngineIsMissing()
    {
        QFETCH(bool, storing);
        QFETCH(QString, opening);
        ProgramFolder folder;
        WriteFile(folder.database(), QByteArray(3 * 1024, '\0')); // a file there: the engine is what fails
        const Settings settings = TestSettings();
        MessageBoxes boxes;
        SteadyClock clock;
        const ScoresContext context{folder.path(), settings, boxes, clock};
        Box read;
        Watchdog watchdog;
        if (storing) {
            WhenShown([&](QDialog& window) {
                ReadNextBox(read);
                TypeAndEnter(window, QStringLiteral("DANA"));
                // The name stays in the box for another try; the player closes the window.
                QTimer::singleShot(0, &window, [&window] { window.close(); });
            });
            ShowPUNTAJE(context, 45);
        } else {
            ReadNextBox(read);
            ShowMEJORES(context);
        }
        QVERIFY(!watchdog.fired);
        QCOMPARE(read.title, QStringLiteral("ERROR EN LA BASE DE DATOS"));
        QCOMPARE(read.text, opening + QStringLiteral("\nFALTA EN EL SISTEMA EL MOTOR DE LA BASE DE DATOS (SQLCIPHER)\nLLAME AL 555-1234"));
        QCOMPARE(read.icon, int(QMessageBox::Critical));
        QCOMPARE(FileBytes(folder.database()), QByteArray(3 * 1024, '\0'));
    }

    // The build's set-up step names the library and what it lacks, and fails.
    void theSetUpStepNamesTheLibrary()
    {
        ProgramFolder folder;
        QProcess step;
        step.start(QStringLiteral(SCOREDB_SETUP), {folder.path()});
        QVERIFY(step.waitForFinished(30000));
        QCOMPARE(step.exitCode(), 1);
        QCOMPARE(step.readAllStandardError(), QByteArray("scoredb: " ENGINE_LIBRARY " lacks sqlite3_open_v2\n"));
    }
};

QTEST_MAIN(MissingEngineTest)
#include "tst_missing_engine.moc"
