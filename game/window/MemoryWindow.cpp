#include "MemoryWindow.h"

#include "DesignLabel.h"
#include "DesignPalette.h"
#include "PadLabel.h"
#include "Pictures.h"
#include "Twips.h"
#include "WindowPlace.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>

namespace virel {

namespace {

// The client area: the sky picture drawn unscaled from its top-left corner over black.
class Sky final : public QWidget {
public:
    explicit Sky(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Loaded for the screen the window is on, so that it stays sharp at any scale.
        if (picture_.isNull() || picture_.devicePixelRatio() != devicePixelRatioF())
            picture_ = SharpPicture(QStringLiteral(":/pictures/sky.png"), QStringLiteral(":/pictures/sky@2x.png"),
                                    QSize(465, 444), devicePixelRatioF());
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        painter.drawPixmap(0, 0, picture_);
    }

private:
    QPixmap picture_;
};

} // namespace

MemoryWindow::MemoryWindow(const MemoryServices& services, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                              | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      timers_(services.timers)
{
    setWindowTitle(QStringLiteral(" VIREL"));
    setWindowIcon(ProgramIcon());
    setPalette(DesignPalette());
    buildControls();
    buildMenu();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setFocusPolicy(Qt::StrongFocus);
    KeepCentred(*this);
    memory_ = std::make_unique<MEMORY>(services, static_cast<MemoryView&>(*this));
    memory_->Form_Load();
}

MemoryWindow::~MemoryWindow() = default;

void MemoryWindow::buildControls()
{
    auto* sky = new Sky(this);
    sky->setFixedSize(Px(5445), Px(2040));
    setCentralWidget(sky);

    const int padLefts[] = {1365, 2085, 2805, 3525};
    for (std::size_t i = 0; i < pads_.size(); ++i) {
        auto* pad = new PadLabel(sky);
        pad->setGeometry(TwipsRect(padLefts[i], 195, 615, 495));
        pads_[i] = pad;
    }
    using Handler = void (MEMORY::*)();
    const Handler clicks[] = {&MEMORY::Lbl1_Click, &MEMORY::Lbl2_Click, &MEMORY::Lbl3_Click, &MEMORY::Lbl4_Click};
    const Handler doubleClicks[] = {&MEMORY::Lbl1_DblClick, &MEMORY::Lbl2_DblClick, &MEMORY::Lbl3_DblClick,
                                    &MEMORY::Lbl4_DblClick};
    for (std::size_t i = 0; i < pads_.size(); ++i) {
        connect(pads_[i], &PadLabel::Click, this, [this, handler = clicks[i]] { forward(handler); });
        connect(pads_[i], &PadLabel::DblClick, this, [this, handler = doubleClicks[i]] { forward(handler); });
    }

    const QFont digits = DesignFont(12, true);
    DesignLabel(sky, QStringLiteral("1"), {1590, 840, 165, 300}, digits, QColor(0xFF, 0x00, 0x00));
    DesignLabel(sky, QStringLiteral("2"), {2310, 840, 165, 300}, digits, QColor(0xFF, 0xFF, 0x00));
    DesignLabel(sky, QStringLiteral("3"), {3030, 840, 165, 300}, digits, QColor(0x00, 0x00, 0xFF));
    DesignLabel(sky, QStringLiteral("4"), {3780, 840, 165, 300}, digits, QColor(0x00, 0xC0, 0x00));

    // In the design's text colour, black, which reads over the bright sky whatever the desktop's theme.
    const QFont score = DesignFont(9.75, true);
    const QColor text = DesignPalette().color(QPalette::WindowText);
    auto* puntos = DesignLabel(sky, QStringLiteral("PUNTOS"), {1680, 1335, 1125, 360}, score, text);
    puntos->setFrameShape(QFrame::Box);
    puntos->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    LblScore = DesignLabel(sky, QStringLiteral("0"), {2940, 1335, 975, 360}, score, text);
    LblScore->setFrameShape(QFrame::Box);
    LblScore->setAlignment(Qt::AlignCenter);
}

void MemoryWindow::buildMenu()
{
    QMenu* OPC = menuBar()->addMenu(QStringLiteral("&OPCIONES"));
    // The menu opens in a window of its own, in the main window's colours.
    OPC->setAttribute(Qt::WA_WindowPropagation);
    auto item = [&](const char* name, const QString& caption, const QKeySequence& shortcut, void (MEMORY::*handler)()) {
        QAction* action = OPC->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, handler] { forward(handler); });
        return action;
    };
    JUGAR = item("JUGAR", QStringLiteral("&JUGAR"), QKeySequence(Qt::Key_F2), &MEMORY::JUGAR_Click);
    OPC->addSeparator()->setObjectName(QStringLiteral("NADA2"));
    item("BUENOS", QStringLiteral("LOS &MEJORES"), QKeySequence(Qt::Key_F3), &MEMORY::BUENOS_Click);
    OPC->addSeparator()->setObjectName(QStringLiteral("NADA"));
    item("ACERCA", QStringLiteral("ACERCA DE ..."), QKeySequence(Qt::CTRL | Qt::Key_A), &MEMORY::ACERCA_Click);
    item("SALIR", QStringLiteral("&SALIR"), QKeySequence(Qt::CTRL | Qt::Key_X), &MEMORY::SALIR_Click);
}

void MemoryWindow::forward(void (MEMORY::*handler)())
{
    ((*memory_).*handler)();
}

QAction& MemoryWindow::action(const QString& name) const
{
    return *findChild<QAction*>(name);
}

void MemoryWindow::keyPressEvent(QKeyEvent* event)
{
    // With Ctrl or Alt held a key is a shortcut of the desktop or the menu, never a pad press.
    const QString text = event->text();
    if (text.size() != 1 || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    const Integer KeyAscii = static_cast<Integer>(text.at(0).unicode());
    memory_->Form_KeyPress(KeyAscii);
}

void MemoryWindow::closeEvent(QCloseEvent* event)
{
    // Closing the main window ends the program at once: no tick may run on the way out.
    if (!closed_) {
        closed_ = true;
        timers_.hold();
    }
    QMainWindow::closeEvent(event);
}

void MemoryWindow::SetPadColor(int pad, Rgb colour)
{
    pads_[static_cast<std::size_t>(pad - 1)]->setBackColor(QColor(colour.red, colour.green, colour.blue));
}

void MemoryWindow::SetScoreCaption(const QString& caption)
{
    LblScore->setText(caption);
}

void MemoryWindow::SetJugarEnabled(bool enabled)
{
    JUGAR->setEnabled(enabled);
}

void MemoryWindow::EndProgram()
{
    close();
    QCoreApplication::quit();
}

} // namespace virel
