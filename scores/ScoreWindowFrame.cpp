#include "ScoreWindowFrame.h"

#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QScreen>

namespace virel {

namespace {

// The windows open centred and the player cannot move them: a move is put back.
class KeepCentred final : public QObject {
public:
    explicit KeepCentred(QDialog& window) : QObject(&window), window_(window) { window_.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &window_)
            return false;
        if (event->type() == QEvent::Show) {
            Centre();
        } else if (event->type() == QEvent::Move && window_.isVisible()) {
            // A window manager that insists on its own place wins after a few tries.
            if (window_.pos() == target_)
                tries_ = 0;
            else if (tries_++ < 3)
                window_.move(target_);
        }
        return false;
    }

private:
    void Centre()
    {
        const QScreen* screen = window_.screen();
        if (!screen)
            return;
        QRect frame = window_.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        target_ = frame.topLeft();
        tries_ = 0;
        window_.move(target_);
    }

    QDialog& window_;
    QPoint target_;
    int tries_ = 0;
};

QIcon SmileyIcon()
{
    // The pictures come from the program's resources; without them the window has no icon.
    QIcon icon;
    for (const char* path : {":/pictures/smiley.png", ":/pictures/smiley16.png"}) {
        if (QFile::exists(QString::fromLatin1(path)))
            icon.addFile(QString::fromLatin1(path));
    }
    return icon;
}

} // namespace

void SetUpScoreWindow(QDialog& window, const QString& caption, QSize clientSize)
{
    // A tool window gets no task bar button.
    window.setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint);
    window.setWindowTitle(caption);
    window.setFixedSize(clientSize);
    window.setSizeGripEnabled(false);
    window.setWindowIcon(SmileyIcon());
    new KeepCentred(window);
}

QFont SansSerif(double points, bool bold)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace virel
