// A player with core dumps enabled whose game crashes while it holds the score database open:
// the password of their best players list must not end up in a core file.
#include "Fixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace virel::test;

class CoreDumpTest : public QObject {
    Q_OBJECT

private slots:
    void aCrashLeavesNoCoreHoldingThePassword();
};

void CoreDumpTest::aCrashLeavesNoCoreHoldingThePassword()
{
    // An installed tree; the first start makes the player's folder with a fresh password.
    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("usr/games"));
    const QString cores = root.filePath(QStringLiteral("cores"));
    QVERIFY(QDir().mkpath(program) && QDir().mkpath(root.filePath(QStringLiteral("usr/share/games/virel")))
            && QDir().mkpath(root.filePath(QStringLiteral("home"))) && QDir().mkpath(cores));

    QProcess game;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    game.setProcessEnvironment(environment);
    // A core named by a plain pattern such as "core" is written in the crashing program's folder.
    game.setWorkingDirectory(cores);
    game.start(QStringLiteral(CRASH_HOST), {program});
    QVERIFY(game.waitForFinished(60000));
    const QByteArray said = game.readAllStandardOutput();
    QCOMPARE(game.exitStatus(), QProcess::CrashExit);

    const QByteArray password = FileBytes(root.filePath(QStringLiteral("data/virel/VIREL.ini"))).trimmed().split('=').last();
    QCOMPARE(password.size(), 10);
    // What the kernel asks before it writes a core, whatever its pattern sends the core to.
    QVERIFY2(said.contains("dumpable 0\n"), said.constData());
    QVERIFY2(said.contains("Max core file size        0                    0"), said.constData());

    const QByteArray wide = QByteArray(reinterpret_cast<const char*>(QString::fromLatin1(password).utf16()), password.size() * 2);
    for (const QString& name : QDir(cores).entryList(QDir::Files | QDir::Hidden)) {
        const QByteArray core = FileBytes(QDir(cores).filePath(name));
        QVERIFY2(!core.contains(password) && !core.contains(wide), qPrintable(name + QStringLiteral(" holds the password")));
    }
    QFile pattern(QStringLiteral("/proc/sys/kernel/core_pattern"));
    if (pattern.open(QIODevice::ReadOnly) && (pattern.peek(1) == "|" || pattern.peek(1) == "/"))
        qInfo("the kernel sends cores elsewhere here (%s): only the dumpable flag and the limit were seen",
              pattern.readAll().trimmed().constData());
}

QTEST_MAIN(CoreDumpTest)
#include "tst_core_dump.moc"
