#include "PUNTAJE.h"

#include "DatabaseError.h"
#include "DesignLabel.h"
#include "NameValidator.h"
#include "NameRule.h"
#include "ScoreDatabase.h"
#include "ScoreMessages.h"
#include "ScoreWindowFrame.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace virel {

namespace {

constexpr int KeyEnter = 13;

QPalette Colours(const QPalette& base, QPalette::ColorRole background, QColor backColour, QColor foreColour)
{
    QPalette palette = base;
    palette.setColor(background, backColour);
    palette.setColor(QPalette::WindowText, foreColour);
    palette.setColor(QPalette::Text, foreColour);
    return palette;
}

} // namespace

PUNTAJE::PUNTAJE(const ScoresContext& context, std::int16_t score)
    : state_(context, *this, CannotStoreName, std::chrono::milliseconds(40), [this] { Timer1_Timer(); }), score_(score)
{
    SetUpScoreWindow(*this, QStringLiteral("BUEN PUNTAJE"), {Px(4680), Px(2700)});
    setPalette(Colours(palette(), QPalette::Window, Qt::black, Qt::black));
    setAutoFillBackground(true);

    const QColor magenta(0xFF, 0x00, 0xFF);
    const QColor blue(0x00, 0x00, 0xFF);
    // On a transparent background, sized to its text.
    const auto label = [&](int index, const QString& text, int left, int top) {
        QLabel* control = DesignLabel(this, text, {left, top, 0, 0}, DesignFont(12, true), magenta);
        control->setObjectName(QStringLiteral("Label1_%1").arg(index));
        return control;
    };

    // Created in tab order.
    Label1[0] = label(0, QStringLiteral("Ingresa tu Nombre"), 630, 315);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(Px(630), Px(735), Px(3480), Px(330));
    // At most forty characters as the player sees them, and nothing invisible.
    Text1->setValidator(new NameValidator(Text1));
    Text1->setPalette(Colours(Text1->palette(), QPalette::Base, Qt::white, blue));
    Text1->installEventFilter(this);

    Label1[1] = label(1, QStringLiteral("Tu Puntaje es de :"), 630, 1365);

    SCORELBL = new QLabel(this);
    SCORELBL->setObjectName(QStringLiteral("SCORELBL"));
    SCORELBL->setGeometry(Px(630), Px(1890), Px(3510), Px(360));
    SCORELBL->setFont(DesignFont(12, true));
    SCORELBL->setFrameStyle(QFrame::Box | QFrame::Plain);
    SCORELBL->setLineWidth(1);
    SCORELBL->setAutoFillBackground(true);
    SCORELBL->setPalette(Colours(SCORELBL->palette(), QPalette::Window, Qt::white, blue));

    // Each caption names the control under it for a screen reader.
    Label1[0]->setBuddy(Text1);
    Label1[1]->setBuddy(SCORELBL);

    setTabOrder(Label1[0], Text1);
    setTabOrder(Text1, Label1[1]);
    setTabOrder(Label1[1], SCORELBL);
    Text1->setFocus();
}

PUNTAJE::~PUNTAJE()
{
    // The text box outlives this part of the object while the base class tears the window down.
    Text1->removeEventFilter(this);
}

void PUNTAJE::Form_Load()
{
    state_.DatabaseThere();
    SCORELBL->setText(QString::number(score_));
    // Read with its caption; the text box, which has the focus, tells it too.
    const QString scoreRead = Label1[1]->text() + QLatin1Char(' ') + SCORELBL->text();
    SCORELBL->setAccessibleName(scoreRead);
    Text1->setAccessibleDescription(scoreRead);
}

void PUNTAJE::Text1_KeyPress(int KeyAscii)
{
    if (KeyAscii != KeyEnter)
        return;
    // One game stores at most one row, however many Enters arrive before the window is gone.
    if (stored_ || storing_)
        return;
    storing_ = true;
    stored_ = Store();
    storing_ = false;
    // A store that failed keeps the window and the name as typed, so that the player can press
    // Enter again once the other copy of the game has let go of the list or the disk has room.
    if (stored_)
        close();
}

bool PUNTAJE::Store()
{
    try {
        const QString name = NameToStore(Text1->text());
        sql::Connection database = state_.OpenDatabase(ScoreAccess::Storing);
        AddScore(database, name, score_);
    } catch (const DatabaseError& error) {
        state_.ShowError(error);
        return false;
    }
    state_.dialogs().MsgBox(QStringLiteral("NOMBRE REGISTRADO !"), vbInformation, QStringLiteral("BUEN JUGADOR"));
    return true;
}

void PUNTAJE::Timer1_Timer()
{
    close();
}

bool PUNTAJE::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // With Ctrl or Alt held a key is a shortcut, never the Enter that stores the name.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return QDialog::eventFilter(watched, event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Text1_KeyPress(KeyEnter);
            return true;
        }
        // Only keys that type a character reach the handler; the text box then handles them as usual.
        if (!key->text().isEmpty())
            Text1_KeyPress(key->text().at(0).unicode());
    }
    return QDialog::eventFilter(watched, event);
}

void PUNTAJE::keyPressEvent(QKeyEvent* event)
{
    // Esc does not close this window; only its close box, Enter and its timer do.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace virel
