/*
 * Builds the main window and passes messages between the player and the game held in memory_. Pad
 * clicks, typed characters and menu commands go inward, each behind takesInput(), so none gets
 * through while telling_ is set. Pad colours, the score and the state of JUGAR come back through
 * the MemoryView overrides, which use the control pointers unchecked, so the controls and menu
 * must be built before memory_ is made. The other menu commands hold timers_ for as long as their
 * call into dialogs_ or the farewell lasts.
 */
#include "MemoryWindow.h"

#include "Accessibility.h"
#include "DesignLabel.h"
#include "DesignPalette.h"
#include "MenuCommands.h"
#include "PadLabel.h"
#include "Pictures.h"
#include "ScoreBox.h"
#include "Sky.h"
#include "Twips.h"
#include "WindowPlace.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>

#include <functional>

namespace virel {

MemoryWindow::MemoryWindow(const MemoryServices& services, GameDialogs& dialogs, const Settings& settings, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                              | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      dialogs_(dialogs),
      settings_(settings),
      cues_(services.cues),
      timers_(services.timers),
      driver_(timers_, *this)
{
    InstallMainWindowAccessibility();
    setWindowTitle(QStringLiteral(" VIREL"));
    setWindowIcon(ProgramIcon());
    setPalette(DesignPalette());
    buildControls();
    buildMenu();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // The pads refuse focus, so the window takes it itself and typed characters reach
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    KeepCentred(*this);
    // The cast is made here because MemoryView is a private base: inside make_unique the
    // conversion would not be allowed.
    memory_ = std::make_unique<MEMORY>(services, static_cast<MemoryView&>(*this));
    memory_->Form_Load();
}

// Members go in reverse order, so memory_ is destroyed before driver_; the pads, score box and
// menu are child widgets and outlive both.
MemoryWindow::~MemoryWindow() = default;

void MemoryWindow::buildControls()
{
    auto* sky = new Sky(this);
    setCentralWidget(sky);

    for (std::size_t i = 0; i < pads_.size(); ++i) {
        auto* pad = new PadLabel(sky);
        pad->setObjectName(QStringLiteral("Lbl%1").arg(i + 1));
        pad->setGeometry(TwipsRect(Pads[i].left, PadTop, PadWidth, PadHeight));
        pad->setAccessibleName(QString::fromLatin1(Pads[i].spokenName));
        pads_[i] = pad;
    }
    using Handler = void (MEMORY::*)();
    // In the order of pads_: index 0 is Lbl1. memory_ is still null here, so the lambdas look it
    // up when a click comes; they copy the handler because these arrays are local.
    const Handler clicks[] = {&MEMORY::Lbl1_Click, &MEMORY::Lbl2_Click, &MEMORY::Lbl3_Click, &MEMORY::Lbl4_Click};
    const Handler doubleClicks[] = {&MEMORY::Lbl1_DblClick, &MEMORY::Lbl2_DblClick, &MEMORY::Lbl3_DblClick,
                                    &MEMORY::Lbl4_DblClick};
    for (std::size_t i = 0; i < pads_.size(); ++i) {
        connect(pads_[i], &PadLabel::Click, this, [this, handler = clicks[i]] {
            if (takesInput())
                ((*memory_).*handler)();
        });
        // A double click runs both handlers, the Click one first, on the release of its first
        // press.
        connect(pads_[i], &PadLabel::DblClick, this, [this, handler = doubleClicks[i]] {
            if (takesInput())
                ((*memory_).*handler)();
        });
    }

    // In the design's text colour, black, which reads over the bright sky whatever the desktop's theme.
    LblScore = new ScoreBox(sky);
    LblScore->setObjectName(QStringLiteral("LblScore"));
    SetUpDesignLabel(*LblScore, QStringLiteral("0"), {2940, 1335, 975, 360}, DesignFont(9.75, true),
                     DesignPalette().color(QPalette::WindowText));
    LblScore->setFrameShape(QFrame::Box);
    LblScore->setAlignment(Qt::AlignCenter);
}

void MemoryWindow::buildMenu()
{
    QMenu* OPC = menuBar()->addMenu(QStringLiteral("&OPCIONES"));
    // The menu opens in a window of its own, in the main window's colours.
    OPC->setAttribute(Qt::WA_WindowPropagation);
    auto item = [&](const char* name, const QString& caption, const QKeySequence& shortcut, std::function<void()> handler) {
        QAction* action = OPC->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(shortcut);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, handler = std::move(handler)] {
            if (takesInput())
                handler();
        });
        return action;
    };
    JUGAR = item("JUGAR", QStringLiteral("&JUGAR"), QKeySequence(Qt::Key_F2), [this] { memory_->JUGAR_Click(); });
    OPC->addSeparator()->setObjectName(QStringLiteral("NADA2"));
    item("BUENOS", QStringLiteral("LOS &MEJORES"), QKeySequence(Qt::Key_F3), [this] { BUENOS_Click(); });
    OPC->addSeparator()->setObjectName(QStringLiteral("NADA"));
    item("ACERCA", QStringLiteral("ACERCA DE ..."), QKeySequence(Qt::CTRL | Qt::Key_A), [this] { ACERCA_Click(); });
    item("SALIR", QStringLiteral("&SALIR"), QKeySequence(Qt::CTRL | Qt::Key_X), [this] { SALIR_Click(); });

    // F10 opens the menu with its first command that can be chosen, as it does on the desktops.
    auto* openMenu = new QAction(this);
    openMenu->setObjectName(QStringLiteral("F10"));
    openMenu->setShortcut(QKeySequence(Qt::Key_F10));
    openMenu->setShortcutContext(Qt::WindowShortcut);
    // No menu holds this action, so the window must, or its shortcut would not work.
    addAction(openMenu);
    connect(openMenu, &QAction::triggered, this, [this, OPC] {
        menuBar()->setActiveAction(OPC->menuAction());
        // With JUGAR disabled, the loop passes it and the separator NADA2 and stops at BUENOS.
        for (QAction* command : OPC->actions()) {
            if (!command->isSeparator() && command->isEnabled()) {
                OPC->setActiveAction(command);
                break;
            }
        }
    });
}

// The game waits from the command that opens a window or box, however long the window takes to
// appear, until it has closed.
void MemoryWindow::BUENOS_Click()
{
    const TimerService::Hold hold(timers_);
    dialogs_.ShowBestPlayers();
}

void MemoryWindow::ACERCA_Click()
{
    const TimerService::Hold hold(timers_);
    dialogs_.ShowAbout();
}

void MemoryWindow::SALIR_Click()
{
    const TimerService::Hold hold(timers_);
    // The qualified name picks the free function; the bare one would find this member, which takes
    // no arguments. In the callback, close() runs closeEvent, which holds the timers before quit()
    // ends the event loop.
    virel::SALIR_Click(dialogs_, settings_, [this] {
        close();
        QCoreApplication::quit();
    });
}

void MemoryWindow::keyPressEvent(QKeyEvent* event)
{
    // With Ctrl or Alt held a key is a shortcut of the desktop or the menu, never a pad press.
    const QString text = event->text();
    // Arrows and function keys carry no text and go to the base class, as does a character of two
    // UTF-16 units.
    if (text.size() != 1 || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    if (!takesInput())
        return;
    const Integer KeyAscii = static_cast<Integer>(text.at(0).unicode());
    memory_->Form_KeyPress(KeyAscii);
}

void MemoryWindow::closeEvent(QCloseEvent* event)
{
    // Closing the main window, or the farewell, ends the program at once: no tick may run on the
    // way out.
    if (!closed_) {
        closed_ = true;
        // Unlike a scoped Hold, this one is not released on return; closed_ keeps a second close
        // event from taking another.
        timers_.hold();
    }
    QMainWindow::closeEvent(event);
}

void MemoryWindow::SetPadColor(int pad, Rgb colour)
{
    // Pads count from 1, so pad 4 is pads_[3]; the range is not checked, and callers must keep to
    // it.
    pads_[static_cast<std::size_t>(pad - 1)]->setBackColor(ShownColour(colour));
}

void MemoryWindow::SetScoreCaption(const QString& caption)
{
    LblScore->setCaption(caption);
}

void MemoryWindow::SetJugarEnabled(bool enabled)
{
    // Disabling the action turns off F2 along with the menu entry.
    JUGAR->setEnabled(enabled);
}

} // namespace virel
