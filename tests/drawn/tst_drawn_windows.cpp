// Every window as the player sees it when it opens, compared with its reference picture in this
// folder, pixel by pixel within a small tolerance; and a command that cannot be chosen, drawn
// greyed out. After a change of design the pictures are made again by
// `cmake --build build --target reference_pictures`.
#include "AboutBox.h"
#include "Fixtures.h"
#include "ManualClock.h"
#include "MEJORES.h"
#include "MemoryWindow.h"
#include "StillMainWindow.h"
#include "PUNTAJE.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <memory>

using namespace virel;
using namespace virel::test;

namespace {

// A pixel counts as changed when a channel differs by more than this; a picture matches while
// no more than a few of its pixels (a thousandth of them at most) have changed.
constexpr int ChannelTolerance = 8;
constexpr double ChangedShare = 0.001;

// Where the test writes the pictures instead of comparing, for reference_pictures.
QString RedrawFolder()
{
    return qEnvironmentVariable("VIREL_REDRAW_REFERENCES");
}

int Changed(const QImage& a, const QImage& b, QImage& marked)
{
    marked = a.convertToFormat(QImage::Format_RGB32);
    int changed = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (qAbs(p.red() - q.red()) > ChannelTolerance || qAbs(p.green() - q.green()) > ChannelTolerance
                || qAbs(p.blue() - q.blue()) > ChannelTolerance) {
                ++changed;
                marked.setPixelColor(x, y, QColor(0xFF, 0x00, 0xFF));
            }
        }
    }
    return changed;
}

// Compares the window as drawn now with its reference picture. On a mismatch the picture drawn
// and one with the changed pixels marked in magenta are left beside the test program.
void LooksAsItsPicture(QWidget& window, const QString& name)
{
    const QImage drawn = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString file = name + QStringLiteral(".png");
    if (!RedrawFolder().isEmpty()) {
        QVERIFY(drawn.save(QDir(RedrawFolder()).filePath(file)));
        return;
    }
    const QImage reference = QImage(QDir(QString::fromUtf8(REFERENCE_PICTURES)).filePath(file)).convertToFormat(QImage::Format_RGB32);
    QVERIFY2(!reference.isNull(), qPrintable(file + QStringLiteral(" cannot be read")));
    const auto keep = [&](const QImage& image, const QString& what) {
        image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name + what));
    };
    if (drawn.size() != reference.size()) {
        keep(drawn, QStringLiteral("-drawn.png"));
        QFAIL(qPrintable(QStringLiteral("%1 is drawn %2x%3, its picture is %4x%5")
                             .arg(name).arg(drawn.width()).arg(drawn.height()).arg(reference.width()).arg(reference.height())));
    }
    QImage marked;
    const int changed = Changed(drawn, reference, marked);
    if (changed > drawn.width() * drawn.height() * ChangedShare) {
        keep(drawn, QStringLiteral("-drawn.png"));
        keep(marked, QStringLiteral("-changed.png"));
        QFAIL(qPrintable(QStringLiteral("%1: %2 of %3 pixels differ from %4").arg(name).arg(changed).arg(drawn.width() * drawn.height()).arg(file)));
    }
}

// The darkest pixel of a menu item's row: its text.
int DarkestInk(QMenu& menu, QAction& item)
{
    const QImage shot = menu.grab().toImage();
    const QRect row = menu.actionGeometry(&item);
    int darkest = 255;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x)
            darkest = std::min(darkest, qGray(shot.pixel(x, y)));
    return darkest;
}

} // namespace

class DrawnWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The name entry's cursor shows steadily, so that every drawing of it is the same.
        QApplication::setCursorFlashTime(0);
    }

    void mainWindow()
    {
        StillMainWindow main;
        LooksAsItsPicture(main.window, QStringLiteral("MEMORY"));
    }

    void nameEntry()
    {
        ProgramFolder folder;
        MakeScoreDatabase(folder.database());
        const Settings settings = TestSettings();
        RecordingDialogs dialogs;
        ManualClock clock;
        PUNTAJE window(ScoresContext{folder.path(), settings, dialogs, clock}, 45);
        window.Form_Load();
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // A name typed, to show it in the box's own colour.
        QTest::keyClicks(window.findChild<QLineEdit*>(), QStringLiteral("DANA"));
        LooksAsItsPicture(window, QStringLiteral("PUNTAJE"));
    }

    void bestPlayers()
    {
        ProgramFolder folder;
        MakeScoreDatabase(folder.database(), {{QStringLiteral("ANA"), 12345}, {QStringLiteral("BRUNO"), 40}, {QStringLiteral("CLARA"), 36}});
        const Settings settings = TestSettings();
        RecordingDialogs dialogs;
        ManualClock clock;
        MEJORES window(ScoresContext{folder.path(), settings, dialogs, clock});
        window.Form_Load();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        LooksAsItsPicture(window, QStringLiteral("MEJORES"));
    }

    void aboutBox()
    {
        frmAbout box(QStringLiteral("consultas@marvent.example"));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        LooksAsItsPicture(box, QStringLiteral("frmAbout"));
    }

    // During a game the start command cannot be chosen, and its text in the menu is grey: lighter
    // than the other commands' black, still plain to read on the menu's face.
    void theStartCommandIsGreyedOutDuringAGame()
    {
        StillMainWindow main;
        QMenu& menu = *main.window.menuBar()->actions().at(0)->menu();
        QAction& start = main.window.action(QStringLiteral("JUGAR"));
        QAction& best = main.window.action(QStringLiteral("BUENOS"));
        menu.popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        const int before = DarkestInk(menu, start);
        QTest::keyClick(&main.window, Qt::Key_Escape);
        menu.close();

        QTest::keyClick(&main.window, Qt::Key_F2);
        menu.popup(QPoint(0, 0));
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        const int during = DarkestInk(menu, start);
        const int other = DarkestInk(menu, best);
        const int face = qGray(menu.grab().toImage().pixel(menu.width() / 2, menu.height() - 3));
        menu.close();
        qInfo("start command's ink: %d at rest, %d during a game; another command's %d; the menu's face %d",
              before, during, other, face);
        QVERIFY(before < 40 && other < 40);       // black
        QVERIFY(during > 120 && during < face - 30); // grey, and still readable
    }
};

QTEST_MAIN(DrawnWindowsTest)
#include "tst_drawn_windows.moc"
