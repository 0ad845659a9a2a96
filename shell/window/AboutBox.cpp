#include "AboutBox.h"

#include "DesignPalette.h"
#include "DesignLabel.h"
#include "Pictures.h"
#include "Twips.h"
#include "WindowPlace.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace virel {

namespace {

// The box was laid out for "MS Sans Serif" 8.25 pt, in which the widest shipped line measures
// 1995 twips. Where another face stands in for it (most often a wider one), it is narrowed to
// that measure so that the texts keep their places and fit the box.
QFont BoxFont()
{
    QFont font = DesignFont(8.25, false);
    const int designed = Px(1995);
    const int actual = QFontMetrics(font).horizontalAdvance(QStringLiteral("Sugerencias y comentarios :"));
    if (actual > designed)
        font.setStretch(std::max(75, designed * 100 / actual));
    return font;
}

const QColor Blue(0, 0, 255);

// A text of the box at its place in twips, sized to its text.
QLabel* Label(QWidget* parent, const char* name, const QString& text, QPoint twips, const QFont& font,
              std::optional<QColor> colour = std::nullopt)
{
    QLabel* label = DesignLabel(parent, text, QRect(twips.x(), twips.y(), 0, 0), font, colour);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QWidget* Line(QWidget* parent, const char* name, QColor colour, QRect pixels)
{
    auto* line = new QWidget(parent);
    line->setObjectName(QString::fromLatin1(name));
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, colour);
    line->setPalette(palette);
    line->setAutoFillBackground(true);
    line->setGeometry(pixels);
    return line;
}

} // namespace

frmAbout::frmAbout(const QString& contactEmail, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    // A fixed-size dialog: the window system keeps it off the task bar (it is transient for the
    // program) and offers no way to resize it.
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral(" KADRIM"));
    setWindowIcon(ProgramIcon());
    setPalette(DesignPalette());
    setFont(BoxFont());
    setFixedSize(Px(3315), Px(2835));
    setSizeGripEnabled(false);

    imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setGeometry(Px(105), Px(210), 61, 166);
    imgIcon->setPixmap(SharpPicture(QStringLiteral(":/pictures/about.png"), QStringLiteral(":/pictures/about@2x.png"),
                               imgIcon->size(), devicePixelRatioF()));

    const QFont text = font();
    lblTitle = Label(this, "lblTitle", QStringLiteral("QUENDRIX Version 1.0.0"), {1155, 210}, text, Blue);
    lblDescription = Label(this, "lblDescription", QStringLiteral("Juego de memoria"), {1155, 525}, text);
    lblDistribute = Label(this, "lblDistribute", QStringLiteral("MARVENT"), {1155, 825}, text);
    // A screen reader reads out, of a dialog's texts, those of three words or more when it opens:
    // the maker's name and the address say what they are.
    lblDistribute->setAccessibleName(QStringLiteral("Distribuido por MARVENT"));

    // Grey over white, one pixel apart: an etched rule.
    Line1[1] = Line(this, "Line1_1", QColor(128, 128, 128), QRect(Px(1155), Px(1170), Px(3150) - Px(1155), 1));
    Line1[0] = Line(this, "Line1_0", Qt::white, QRect(Px(1155), Px(1185), Px(3150) - Px(1155), 2));

    lblComments = Label(this, "lblComments", QStringLiteral("Sugerencias y comentarios :"), {1155, 1470}, text);

    // Looks like a link; clicking it does nothing.
    QFont link = text;
    link.setUnderline(true);
    lblSmtp = Label(this, "lblSmtp", contactEmail, {1155, 1785}, link, Blue);
    lblSmtp->setAccessibleName(QStringLiteral("e-mail : ") + contactEmail);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(Px(1462), Px(2205), Px(1260), Px(345));
    cmdOK->setDefault(true);
    cmdOK->setFocus();
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);

    KeepCentred(*this);
}

// The one button is also the cancel button: Esc clicks it.
void frmAbout::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdOK->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmAbout::cmdOK_Click()
{
    close();
}

} // namespace virel
