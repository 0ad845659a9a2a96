// A whole game on a manual clock: what the player sees, hears and scores, to the millisecond.
#include "GameFixture.h"

#include <QTest>

using namespace virel;

namespace {
const QString ScoreTitle = QStringLiteral("JUEGO TERMINADO");
const QString TimeOut = QStringLiteral("FIN DEL JUEGO|DEMASIADO TIEMPO PARA PENSAR  ...|48");
QString ScoreMessage(int score) { return QStringLiteral("JUEGO TERMINADO|TU PUNTAJE ES DE %1|64").arg(score); }
QString NameEntry(int score)
{
    return QStringLiteral("PUNTAJE|%1").arg(score);
}
QString Cue(const char* file) { return QStringLiteral("cue ") + QLatin1String(file); }
} // namespace

class MemoryTest : public QObject {
    Q_OBJECT
private slots:
    void nothingHappensUntilJugar();
    void jugarShowsZeroThenTheFirstPad();
    void roundLightsOnePadEvery400ms_data();
    void roundLightsOnePadEvery400ms();
    void correctGameScoresTriangleNumbers_data();
    void correctGameScoresTriangleNumbers();
    void pressDuringPresentationJudgedAgainstPadsShown_data();
    void pressDuringPresentationJudgedAgainstPadsShown();
    void pressAfterCompleteEntryIsDroppedAndDelaysNextRound();
    void incompleteEntryTimesOut_data();
    void incompleteEntryTimesOut();
    void wrongPressShowsScoreThenAboveThirtyApplauseAndNameEntry_data();
    void wrongPressShowsScoreThenAboveThirtyApplauseAndNameEntry();
    void theEndIsToldOnceThePressHasReturned();
    void nothingMoreWhileTheEndIsTold_data();
    void nothingMoreWhileTheEndIsTold();
    void padLeftLitGoesDarkAtNextGamesFirstLighting();
    void keysSoundTheirToneClicksAreSilent();
    void otherKeysAreIgnored();
    void scoreStopsAtItsLimit();
    void farewellThenEnd();
};

void MemoryTest::nothingHappensUntilJugar()
{
    Game g;
    g.wait(10000);
    QVERIFY(g.lights.isEmpty());
    QCOMPARE(g.litPads(), 0);
    QCOMPARE(g.score(), QStringLiteral("0"));
    QVERIFY(g.jugar());
    QVERIFY(g.seen.all().isEmpty());
}

void MemoryTest::jugarShowsZeroThenTheFirstPad()
{
    // The old score stays until the start; then the score box says 0, the start command cannot
    // be chosen again, and the first pad lights a lighting period later.
    Game g;
    g.start();
    g.scoreUpTo(3);
    g.press(QStringLiteral("4"));
    QCOMPARE(g.score(), QStringLiteral("3"));
    QVERIFY(g.jugar());
    g.lights.clear();
    g.seen.clear();
    g.start();
    QCOMPARE(g.score(), QStringLiteral("0"));
    QVERIFY(!g.jugar());
    const long long start = g.ms();
    g.wait(200);
    QVERIFY(g.lights.isEmpty());
    g.wait(1);
    QCOMPARE(g.lights, QStringList{QStringLiteral("lit 1@%1").arg(start + 201)});
    QCOMPARE(g.cues.played(), QStringList{QStringLiteral("A1.wav")});
}

void MemoryTest::roundLightsOnePadEvery400ms_data()
{
    // Round n shows n pads; the rounds before it are played with pad 1.
    QTest::addColumn<int>("pads");
    QTest::addColumn<QList<int>>("picks");
    QTest::newRow("first round") << 1 << QList<int>{3};
    QTest::newRow("the same pad twice in a row") << 2 << QList<int>{2, 2};
    QTest::newRow("five pads") << 5 << QList<int>{4, 1, 3, 2, 4};
}

void MemoryTest::roundLightsOnePadEvery400ms()
{
    QFETCH(int, pads);
    QFETCH(QList<int>, picks);
    Game g;
    g.start();
    g.picks.pads.assign(pads * (pads - 1) / 2, 1);
    g.picks.pads.insert(g.picks.pads.end(), picks.begin(), picks.end());
    g.playUpToRound(pads);
    const long long start = g.ms();
    g.lights.clear();
    g.seen.clear();
    const qsizetype seeds = g.picks.seeds.size();

    g.wait(400 * pads + 2);

    QStringList expected;
    QStringList tones;
    QString answer;
    for (int k = 1; k <= pads; ++k) {
        const int pad = picks[k - 1];
        expected << QStringLiteral("lit %1@%2").arg(pad).arg(start + 400 * k - 199)
                 << QStringLiteral("dark@%1").arg(start + 400 * k + 1);
        tones << QStringLiteral("A%1.wav").arg(pad);
        answer += QString::number(pad);
    }
    QCOMPARE(g.lights, expected);
    QCOMPARE(g.cues.played(), tones);
    QCOMPARE(g.shown, answer);
    QCOMPARE(g.picks.seeds.size() - seeds, pads); // reseeded before every pick
    // The answer phase opens right after the last pad went dark: left alone, it times out three
    // seconds later.
    g.wait(2999);
    QVERIFY(g.seen.shown().isEmpty());
    g.wait(1);
    QCOMPARE(g.seen.shown(), QStringList{TimeOut});
}

void MemoryTest::correctGameScoresTriangleNumbers_data()
{
    QTest::addColumn<int>("rounds");
    QTest::newRow("one round") << 1;
    QTest::newRow("three rounds") << 3;
    QTest::newRow("eight rounds") << 8;
}

void MemoryTest::correctGameScoresTriangleNumbers()
{
    QFETCH(int, rounds);
    Game g;
    g.start({1, 2, 3, 4, 4, 3, 2, 1, 2, 4, 1, 3, 3, 1, 4, 2, 1, 1, 2, 2, 3, 3, 4, 4, 1, 4, 2, 3, 1, 2, 3, 4, 1, 2, 3, 4});
    long long lastPress = 0;
    for (int round = 1; round <= rounds; ++round) {
        g.waitForAnswerPhase();
        QCOMPARE(g.shown.size(), round);
        if (round > 1) // 3000 ms after the last press the next pad lights a presentation later
            QCOMPARE(g.lights.at(g.lights.size() - 2 * round), QStringLiteral("lit %1@%2").arg(g.shown.at(0)).arg(lastPress + 3000 + 1 + 200));
        g.wait(500);
        for (QChar digit : QString(g.shown)) {
            g.press(digit);
            g.wait(100);
        }
        lastPress = g.ms() - 100;
        QCOMPARE(g.score(), QString::number(round * (round + 1) / 2));
        g.wait(2900);
    }
    // The game goes on with the next round.
    g.wait(201);
    QCOMPARE(g.lights.last(), QStringLiteral("lit %1@%2").arg(g.shown.at(0)).arg(lastPress + 3000 + 1 + 200));
    QVERIFY(!g.jugar());
    QVERIFY(g.dialogs.shown().isEmpty());
}

void MemoryTest::pressDuringPresentationJudgedAgainstPadsShown_data()
{
    // In round 3, after the 3 points of rounds 1 and 2.
    QTest::addColumn<QString>("presses");
    QTest::addColumn<int>("score");
    QTest::addColumn<bool>("over");
    QTest::addColumn<QString>("rest"); // what completes the entry once pad 3 has been shown
    QTest::newRow("matching the pads shown") << "1" << 4 << false << "23";
    QTest::newRow("ahead of the pads shown") << "123" << 5 << false << "3";
    QTest::newRow("contradicting a pad shown") << "2" << 3 << true << "";
}

void MemoryTest::pressDuringPresentationJudgedAgainstPadsShown()
{
    QFETCH(QString, presses);
    QFETCH(int, score);
    QFETCH(bool, over);
    QFETCH(QString, rest);
    Game g;
    g.start({1, 1, 1, 1, 2, 3});
    g.playUpToRound(3);
    g.wait(700); // pads 1 and 2 have been shown, pad 3 not yet
    QCOMPARE(g.shown, QStringLiteral("12"));
    g.press(presses);
    QCOMPARE(g.score(), QString::number(score));
    QCOMPARE(g.jugar(), over);
    QCOMPARE(g.dialogs.shown(), over ? QStringList{ScoreMessage(3)} : QStringList{});
    if (!over) { // the presentation goes on, the press's answer window is cancelled
        g.wait(600);
        QCOMPARE(g.shown, QStringLiteral("123"));
        g.press(rest); // and the entry, with a press ahead left out, is completed
        QCOMPARE(g.score(), QStringLiteral("6"));
    }
}

void MemoryTest::pressAfterCompleteEntryIsDroppedAndDelaysNextRound()
{
    Game g;
    g.start();
    g.waitForAnswerPhase();
    g.press(g.shown);
    g.wait(1000);
    g.press(QStringLiteral("3"));
    QCOMPARE(g.score(), QStringLiteral("1"));
    QVERIFY(!g.jugar());
    const long long lastPress = g.ms();
    g.wait(3201);
    QCOMPARE(g.lights.last(), QStringLiteral("lit 1@%1").arg(lastPress + 3201));
}

void MemoryTest::incompleteEntryTimesOut_data()
{
    QTest::addColumn<bool>("correctPressFirst");
    QTest::addColumn<int>("round"); // after the rounds before it, played correctly
    QTest::newRow("no press at all") << false << 2;
    QTest::newRow("after a correct press") << true << 2;
    QTest::newRow("high score, no press") << false << 9; // 36 points
}

void MemoryTest::incompleteEntryTimesOut()
{
    QFETCH(bool, correctPressFirst);
    QFETCH(int, round);
    Game g;
    g.start();
    g.playUpToRound(round);
    g.picks.pads = {2, 1};
    g.waitForAnswerPhase(); // it begins 2, 1
    if (correctPressFirst)
        g.press(QStringLiteral("2"));
    g.wait(2999);
    QVERIFY(!g.jugar());
    QVERIFY(g.dialogs.shown().isEmpty());
    g.wait(1);
    QVERIFY(g.jugar());
    // A game never ends silently, and a time-out never shows the score or asks for a name.
    QCOMPARE(g.dialogs.shown(), QStringList{TimeOut});
    QVERIFY(!g.cues.played().contains(QStringLiteral("APLAUSO.wav")));
}

void MemoryTest::wrongPressShowsScoreThenAboveThirtyApplauseAndNameEntry_data()
{
    // What the player sees and hears, in order: the key's tone, the score box, and above thirty
    // the applause as the name entry opens.
    QTest::addColumn<int>("score");
    QTest::addColumn<QStringList>("seen");
    QTest::newRow("no points") << 0 << QStringList{Cue("A4.wav"), ScoreMessage(0)};
    QTest::newRow("30 points") << 30 << QStringList{Cue("A4.wav"), ScoreMessage(30)};
    QTest::newRow("31 points") << 31 << QStringList{Cue("A4.wav"), ScoreMessage(31), Cue("APLAUSO.wav"), NameEntry(31)};
}

void MemoryTest::wrongPressShowsScoreThenAboveThirtyApplauseAndNameEntry()
{
    QFETCH(int, score);
    QFETCH(QStringList, seen);
    Game g;
    g.start();
    g.scoreUpTo(score);
    g.seen.clear();
    g.press(QStringLiteral("4"));
    QCOMPARE(g.seen.all(), seen);
    QVERIFY(g.jugar());
    g.wait(10000);
    QCOMPARE(g.seen.all(), seen);
}

void MemoryTest::theEndIsToldOnceThePressHasReturned()
{
    // The score box opens once the key's handler has returned; a key typed before it opened is
    // the box's, as every key is once it is open: neither heard nor judged.
    Game g;
    g.start();
    g.waitForAnswerPhase();
    g.pressAtOnce(QStringLiteral("42"));
    QCOMPARE(g.seen.all(), (QStringList{Cue("A1.wav"), Cue("A4.wav"), ScoreMessage(0)}));
    QVERIFY(g.jugar());
}

void MemoryTest::nothingMoreWhileTheEndIsTold_data()
{
    // The player reads each box and window for ten seconds: the game waits, and then it stops.
    QTest::addColumn<QString>("last"); // the last press: "" for none, which times out
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("the score and the name entry") << "2" << QStringList{ScoreMessage(40), NameEntry(40)};
    QTest::newRow("the time-out") << "" << QStringList{TimeOut};
}

void MemoryTest::nothingMoreWhileTheEndIsTold()
{
    QFETCH(QString, last);
    QFETCH(QStringList, shown);
    Game g;
    g.start();
    g.scoreUpTo(40); // the last press correct: a time-out would now say so
    bool stoppedWhileOpen = false;
    bool openedInsideAHandler = false;
    g.dialogs.whileOpen = [&] {
        // Told from the event loop, not inside the key's handler or the answer timer's tick.
        openedInsideAHandler = openedInsideAHandler || g.insideAHandler();
        g.wait(10000);
        stoppedWhileOpen = stoppedWhileOpen || g.jugar();
    };
    g.press(last); // wrong
    g.wait(3000);
    QCOMPARE(g.dialogs.shown(), shown);
    QVERIFY(!stoppedWhileOpen);
    QVERIFY(!openedInsideAHandler);
    QVERIFY(g.jugar());
}

void MemoryTest::padLeftLitGoesDarkAtNextGamesFirstLighting()
{
    // The last game ended with a pad lit and the answer timer just restarted by the wrong press;
    // the next game shows its one pad on time and gives the player three seconds for it.
    Game g;
    g.start({3, 2});
    g.wait(300); // pad 3 is lit
    g.press(QStringLiteral("1"));
    QVERIFY(g.jugar());
    g.wait(1000);
    QCOMPARE(g.padColour(3), QColor(0, 0, 255));
    g.seen.clear();
    g.lights.clear();
    const long long start = g.ms();
    g.start({2});
    QCOMPARE(g.padColour(3), QColor(0, 0, 255));
    g.wait(201);
    QCOMPARE(g.padColour(2), QColor(255, 255, 0));
    QCOMPARE(g.padColour(3), QColor(0, 0, 0));
    g.wait(3200);
    QVERIFY2(g.seen.shown().isEmpty(), qPrintable(g.seen.shown().join(QLatin1Char(' '))));
    g.wait(2);
    QCOMPARE(g.lights, (QStringList{QStringLiteral("lit 2@%1").arg(start + 201), QStringLiteral("dark@%1").arg(start + 401)}));
    QCOMPARE(g.seen.shown(), QStringList{TimeOut});
}

void MemoryTest::keysSoundTheirToneClicksAreSilent()
{
    Game g;
    g.press(QStringLiteral("1234"));
    QCOMPARE(g.cues.played(), (QStringList{"A1.wav", "A2.wav", "A3.wav", "A4.wav"}));
    g.click(2);
    QTest::mouseDClick(&g.pad(3), Qt::LeftButton);
    QCOMPARE(g.cues.played().size(), 4);
    QVERIFY(g.lights.isEmpty());
    // Without a game the presses change nothing visible.
    g.wait(3000);
    QVERIFY(g.lights.isEmpty());
    QCOMPARE(g.score(), QStringLiteral("0"));
    QVERIFY(g.dialogs.shown().isEmpty());
}

void MemoryTest::otherKeysAreIgnored()
{
    Game g;
    g.start();
    g.waitForAnswerPhase();
    g.press(QStringLiteral("05A\r\x1b \u00e1"));
    QVERIFY(g.cues.played().size() == 1);
    // The round is still there to answer.
    g.press(g.shown);
    QCOMPARE(g.score(), QStringLiteral("1"));
    QVERIFY(g.dialogs.shown().isEmpty());
}

void MemoryTest::scoreStopsAtItsLimit()
{
    Game g;
    g.start();
    g.scoreUpTo(32766);
    g.press(g.shown.mid(g.entered.size())); // the last of the range, and the rest of the round
    QCOMPARE(g.score(), QStringLiteral("32767"));
    g.lights.clear();
    g.wait(3201); // the game goes on: the next round lights its first pad
    QCOMPARE(g.lights.size(), 1);
    QVERIFY(!g.jugar());
}

void MemoryTest::farewellThenEnd()
{
    Game g;
    g.settings.SupportPhone = QStringLiteral("555-0100");
    g.start();
    bool endedBeforeOk = true;
    g.dialogs.whileOpen = [&] { endedBeforeOk = !g.window.isVisible(); };
    QTest::keyClick(&g.window, Qt::Key_X, Qt::ControlModifier);
    QVERIFY(!endedBeforeOk);
    QVERIFY(!g.window.isVisible());
    QCOMPARE(g.dialogs.shown().size(), 1);
    QVERIFY(g.dialogs.shown()[0].startsWith(QStringLiteral("GRACIAS POR USAR ESTE JUEGO|CONSULTAS Y SUGERENCIAS :  555-0100\r\r")));
    QVERIFY(g.dialogs.shown()[0].endsWith(QStringLiteral("|4160")));
    g.wait(10000); // nothing runs once the program ends
    QVERIFY(g.lights.isEmpty());
}

QTEST_MAIN(MemoryTest)
#include "tst_memory.moc"
