// Every window built under a dark desktop theme: the texts that the design draws in the system's
// colours stay readable over what is behind them, by the contrast that a reader needs (4.5:1),
// measured from the pixels the window draws; the pads' digits keep their own colours.
#include "AboutBox.h"
#include "DesignPalette.h"
#include "Fixtures.h"
#include "ManualClock.h"
#include "MEJORES.h"
#include "MemoryWindow.h"
#include "StillMainWindow.h"
#include "MessageBox.h"
#include "ModalWindows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStyle>
#include <QStyleFactory>
#include <QTableView>
#include <QTest>

#include <cmath>
#include <functional>
#include <map>
#include <memory>

using namespace virel;
using namespace virel::test;

namespace {

constexpr double Readable = 4.5;

// The colours of a dark desktop theme, as the application receives them from the desktop.
QPalette DarkTheme()
{
    const QColor text(0xEE, 0xEE, 0xEC);
    const QColor window(0x35, 0x35, 0x35);
    QPalette palette(text, window, window.lighter(150), window.darker(150), window.darker(120), text,
                     Qt::white, QColor(0x2D, 0x2D, 0x2D), window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(0x21, 0x5D, 0x9C));
    return palette;
}

// Relative luminance and contrast ratio as the web's accessibility guidelines define them.
double Luminance(QColor colour)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) + 0.0722 * linear(colour.blue());
}

double Contrast(QColor a, QColor b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A text as drawn: its ink, and the lowest contrast of that ink against any pixel that the text
// covers, so that a text over a picture is judged where the picture behind it is least kind.
struct Ink {
    QColor colour;
    double contrast = 0;
    int pixels = 0;
    QColor commonest; // the colour most of its pixels have: a bold text's full strokes
};

// `show(false)` takes the text away and `show(true)` brings it back; the window is drawn both
// ways, and the pixels that differ are the text's. Its ink is the one of them that stands out
// most from what is behind it: a pixel that a glyph covers fully.
Ink TextInk(QWidget& window, QRect area, const std::function<void(bool)>& show)
{
    const QImage with = window.grab(area).toImage();
    show(false);
    const QImage without = window.grab(area).toImage();
    show(true);
    Ink ink;
    QList<QPoint> covered;
    std::map<QRgb, int> counts;
    double strongest = 0;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            if (with.pixel(x, y) == without.pixel(x, y))
                continue;
            covered << QPoint(x, y);
            ++counts[with.pixel(x, y)];
            const double contrast = Contrast(with.pixelColor(x, y), without.pixelColor(x, y));
            if (contrast > strongest) {
                strongest = contrast;
                ink.colour = with.pixelColor(x, y);
            }
        }
    }
    ink.pixels = static_cast<int>(covered.size());
    if (covered.isEmpty())
        return ink;
    ink.commonest = QColor(std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
                               return a.second < b.second;
                           })->first);
    ink.contrast = 1e9;
    for (const QPoint& p : covered)
        ink.contrast = std::min(ink.contrast, Contrast(ink.colour, without.pixelColor(p)));
    return ink;
}

QRect InWindow(const QWidget& widget, QRect rect)
{
    return QRect(widget.mapTo(widget.window(), rect.topLeft()), rect.size());
}

// A label or a button, its text taken away and brought back.
Ink CaptionInk(QWidget& control)
{
    const auto text = [&] {
        if (auto* label = qobject_cast<QLabel*>(&control))
            return label->text();
        return qobject_cast<QAbstractButton*>(&control)->text();
    }();
    return TextInk(*control.window(), InWindow(control, control.rect()), [&](bool shown) {
        const QString now = shown ? text : QString();
        if (auto* label = qobject_cast<QLabel*>(&control))
            label->setText(now);
        else
            qobject_cast<QAbstractButton*>(&control)->setText(now);
    });
}

// The list's rows and captions as they are, or with a cell or caption left blank.
class Blanking final : public QIdentityProxyModel {
public:
    QModelIndex blankCell;
    int blankCaption = -1;
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::DisplayRole && index == blankCell ? QVariant(QString()) : QIdentityProxyModel::data(index, role);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        return role == Qt::DisplayRole && section == blankCaption ? QVariant(QString())
                                                                  : QIdentityProxyModel::headerData(section, orientation, role);
    }
};

QLabel& LabelWithText(QWidget& window, const QString& text)
{
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text() == text)
            return *label;
    }
    qFatal("no label %s", qPrintable(text));
}

// The best players window over a database with a few rows.
struct BestPlayersWindow {
    ProgramFolder folder;
    Settings settings = TestSettings();
    RecordingDialogs dialogs;
    ManualClock clock;
    std::unique_ptr<MEJORES> window;
    BestPlayersWindow()
    {
        MakeScoreDatabase(folder.database(), {{"ANA", 55}, {"BRUNO", 40}, {"CLARA", 36}});
        window = std::make_unique<MEJORES>(ScoresContext{folder.path(), settings, dialogs, clock});
        window->Form_Load();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    QTableView& grid() { return *window->findChild<QTableView*>(QStringLiteral("GRILLA")); }
};

} // namespace

class ThemesTest : public QObject {
    Q_OBJECT

private slots:
    // The dark colours on the toolkit's own style, or a dark desktop style named by THEME_STYLE
    // with the colours it brings.
    void initTestCase()
    {
        const QString style = qEnvironmentVariable("THEME_STYLE");
        if (style.isEmpty()) {
            QApplication::setPalette(DarkTheme());
        } else {
            QStyle* desktop = QStyleFactory::create(style);
            QVERIFY2(desktop, qPrintable(style + QStringLiteral(" is not installed")));
            const QPalette dark = desktop->standardPalette();
            QApplication::setStyle(desktop);
            // The program draws with its own style; the desktop's dark colours stay in force.
            UseDesignStyle();
            QApplication::setPalette(dark);
        }
        // The theme is in force: a window that keeps to it draws light text.
        QLabel plain(QStringLiteral("x"));
        QVERIFY(Luminance(plain.palette().color(QPalette::WindowText)) > 0.5);
    }

    void scoreBoxAndItsCaptionOverTheSky_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("score") << "0";
        QTest::newRow("caption") << "PUNTOS";
    }
    void scoreBoxAndItsCaptionOverTheSky()
    {
        QFETCH(QString, text);
        StillMainWindow main;
        const Ink ink = CaptionInk(LabelWithText(main.window, text));
        qInfo("%s: %.2f:1 (%d pixels)", qPrintable(text), ink.contrast, ink.pixels);
        QVERIFY(ink.pixels > 0);
        QVERIFY2(ink.contrast >= Readable, qPrintable(QString::number(ink.contrast)));
    }

    void padDigitsKeepTheirColours_data()
    {
        QTest::addColumn<QString>("digit");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("1") << "1" << QColor(0xFF, 0x00, 0x00);
        QTest::newRow("2") << "2" << QColor(0xFF, 0xFF, 0x00);
        QTest::newRow("3") << "3" << QColor(0x00, 0x00, 0xFF);
        QTest::newRow("4") << "4" << QColor(0x00, 0xC0, 0x00);
    }
    void padDigitsKeepTheirColours()
    {
        QFETCH(QString, digit);
        QFETCH(QColor, colour);
        StillMainWindow main;
        QCOMPARE(CaptionInk(LabelWithText(main.window, digit)).commonest, colour);
    }

    void bestPlayersCells()
    {
        BestPlayersWindow best;
        QTableView& grid = best.grid();
        Blanking rows;
        rows.setSourceModel(grid.model());
        grid.setModel(&rows);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 2; ++column) {
                const QModelIndex index = rows.index(row, column);
                const QRect cell = InWindow(*grid.viewport(), grid.visualRect(index));
                const Ink ink = TextInk(*best.window, cell, [&](bool shown) {
                    rows.blankCell = shown ? QModelIndex() : index;
                    emit rows.dataChanged(index, index);
                });
                qInfo("cell %d,%d: %.2f:1 in %s", row, column, ink.contrast, qPrintable(ink.colour.name()));
                QVERIFY(ink.pixels > 0);
                QVERIFY2(ink.contrast >= Readable, qPrintable(QString::number(ink.contrast)));
                QCOMPARE(ink.colour, QColor(0x00, 0x00, 0xFF));
            }
        }
    }

    void bestPlayersCaptions()
    {
        BestPlayersWindow best;
        QTableView& grid = best.grid();
        Blanking rows;
        rows.setSourceModel(grid.model());
        grid.setModel(&rows);
        QHeaderView& headers = *grid.horizontalHeader();
        for (int column = 0; column < 2; ++column) {
            const QRect caption = InWindow(headers, QRect(headers.sectionViewportPosition(column), 0,
                                                          headers.sectionSize(column), headers.height()));
            const Ink ink = TextInk(*best.window, caption, [&](bool shown) {
                rows.blankCaption = shown ? -1 : column;
                emit rows.headerDataChanged(Qt::Horizontal, column, column);
            });
            qInfo("caption %d: %.2f:1", column, ink.contrast);
            QVERIFY(ink.pixels > 0);
            QVERIFY2(ink.contrast >= Readable, qPrintable(QString::number(ink.contrast)));
        }
    }

    void aboutBoxTexts_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"lblTitle", "lblDescription", "lblDistribute", "lblComments", "lblSmtp", "cmdOK"})
            QTest::newRow(name) << name;
    }
    void aboutBoxTexts()
    {
        QFETCH(QString, name);
        frmAbout box(QStringLiteral("consultas@marvent.example"));
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        const Ink ink = CaptionInk(*box.findChild<QWidget*>(name));
        qInfo("%s: %.2f:1", qPrintable(name), ink.contrast);
        QVERIFY(ink.pixels > 0);
        QVERIFY2(ink.contrast >= Readable, qPrintable(QString::number(ink.contrast)));
    }

    // Where no text is, the windows show the design's light faces, not the theme's dark ones.
    void backgroundsKeepTheDesignsFaces()
    {
        const QColor face = DesignPalette().color(QPalette::Button);
        StillMainWindow main;
        QWidget& menuBar = *main.window.menuWidget();
        QCOMPARE(menuBar.grab().toImage().pixelColor(menuBar.width() - 3, menuBar.height() / 2), face);
        QMenu& menu = *main.window.menuBar()->actions().at(0)->menu();
        QVERIFY(Luminance(menu.grab().toImage().pixelColor(menu.width() / 2, menu.height() - 3)) > 0.8); // its own light face

        frmAbout box(QStringLiteral("consultas@marvent.example"));
        QCOMPARE(box.grab().toImage().pixelColor(2, 2), face);

        BestPlayersWindow best;
        QCOMPARE(best.window->grab().toImage().pixelColor(450, 130), face); // the strip beside the grid

        QColor boxFace;
        WhenShown([&](QDialog& shown) {
            boxFace = shown.grab().toImage().pixelColor(2, 2);
            shown.done(0);
        });
        ShowMessageBox(QStringLiteral("NOMBRE REGISTRADO !"), vbInformation, QStringLiteral("BUEN JUGADOR"));
        QCOMPARE(boxFace, face);
    }
};

QTEST_MAIN(ThemesTest)
#include "tst_themes.moc"
