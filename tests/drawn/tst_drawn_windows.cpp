// Every window as the player sees it when it opens, compared with its reference picture in this
// folder pixel for pixel; and a command that cannot be chosen, drawn greyed out. After a change of
// design the pictures are made again by `cmake --build build --target reference_pictures`.
#include "AboutBox.h"
#include "DesignPalette.h"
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
#include <QPainter>
#include <QProcessEnvironment>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTest>

#include <memory>

using namespace virel;
using namespace virel::test;

namespace {

// The windows are drawn in an environment of the test's own, the same on every machine and
// release: whatever the desktop sets for Qt or fontconfig (a platform theme, a font DPI or scale
// factor, a user's font rules) is set aside; drawn offscreen at 96 dpi without scaling, with the
// fonts and rules of fonts.conf beside the pictures.
void OwnDrawingEnvironment()
{
    for (const QString& name : QProcessEnvironment::systemEnvironment().keys()) {
        if (name.startsWith(QLatin1String("QT_")) || name.startsWith(QLatin1String("FONTCONFIG_"))
            || name.startsWith(QLatin1String("FC_")))
            qunsetenv(name.toLocal8Bit().constData());
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_FONT_DPI", "96");
    qputenv("FONTCONFIG_FILE", QDir(QString::fromUtf8(REFERENCE_PICTURES)).filePath(QStringLiteral("fonts.conf")).toLocal8Bit());
}

// The program's style, but for its scroll bars, drawn as plain boxes where the style places
// their parts. How a style paints its scroll bars is Qt's own and changes between releases (6.8's
// Fusion frames the whole bar and moves each arrow button's edge and arrow a pixel from where
// 6.4's draws them); where a window has one, of what size and in what state, is the window's.
class PlainScrollBars final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (control != CC_ScrollBar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QPalette::ColorGroup group = option->state & State_Enabled ? QPalette::Active : QPalette::Disabled;
        painter->save();
        painter->fillRect(option->rect, option->palette.color(group, QPalette::Button));
        painter->setPen(option->palette.color(group, QPalette::Mid));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        for (const SubControl part : {SC_ScrollBarSubLine, SC_ScrollBarAddLine, SC_ScrollBarSlider}) {
            if (option->subControls & part)
                painter->drawRect(subControlRect(control, option, part, widget).adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }
};

// Where the test writes the pictures instead of comparing, for reference_pictures.
QString RedrawFolder()
{
    return qEnvironmentVariable("VIREL_REDRAW_REFERENCES");
}

// The pixels that differ, marked in magenta on a copy of a. Drawn in the environment above, a
// window is the same picture to the last pixel on every machine and release, so any pixel that
// differs is a change.
int Changed(const QImage& a, const QImage& b, QImage& marked)
{
    marked = a.convertToFormat(QImage::Format_RGB32);
    int changed = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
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
    if (changed > 0) {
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

public:
    // Before the application is made, which reads the environment.
    static void initMain() { OwnDrawingEnvironment(); }

private slots:
    void initTestCase()
    {
        // The program's own style, whatever the platform's would be, with plain scroll bars.
        UseDesignStyle();
        QApplication::setStyle(new PlainScrollBars(QApplication::style()->name()));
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
        QAction& start = *main.window.findChild<QAction*>(QStringLiteral("JUGAR"));
        QAction& best = *main.window.findChild<QAction*>(QStringLiteral("BUENOS"));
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
