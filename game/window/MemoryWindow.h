#pragma once

#include "GameDialogs.h"
#include "Memory.h"
#include "MemoryView.h"
#include "ScoreBox.h"
#include "Settings.h"
#include "TimerDriver.h"

#include <QMainWindow>

#include <array>
#include <optional>

class QAction;

namespace virel {

class PadLabel;

// The main window: four pads over the sky, the digits, the score box and the menu. It shows
// what the game sets, forwards clicks, keys and the start command to it, tells the player how a
// game ended, and opens what the menu's other commands open. Its controls and commands carry
// their design names (Lbl1 ... Lbl4, LblScore, JUGAR ...), by which tools find them.
class MemoryWindow final : public QMainWindow, private MemoryView {
    Q_OBJECT
public:
    // `dialogs` opens what comes over the window; `settings` gives the farewell its texts.
    MemoryWindow(const MemoryServices& services, GameDialogs& dialogs, const Settings& settings, QWidget* parent = nullptr);
    ~MemoryWindow() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetPadColor(int pad, Rgb colour) override;
    void SetScoreCaption(const QString& caption) override;
    void SetJugarEnabled(bool enabled) override;
    void GameEnded(const GameEnd& end) override;

    // The end of a game as the player is told it (EndOfGameBoxes.cpp).
    void Tell(const GameEnd& end);
    void GAMEFIN(Integer Score);
    // Whether a press, a key or a command reaches the game: not while its end waits to be told.
    bool takesInput() const { return !telling_; }

    // The menu's commands other than JUGAR.
    void BUENOS_Click();
    void ACERCA_Click();
    void SALIR_Click();

    void buildControls();
    void buildMenu();

    GameDialogs& dialogs_;
    const Settings& settings_;
    CuePlayer& cues_;
    TimerService& timers_;
    TimerDriver driver_;
    std::array<PadLabel*, 4> pads_{};
    ScoreBox* LblScore = nullptr;
    QAction* JUGAR = nullptr;
    std::unique_ptr<MEMORY> memory_;
    // From the press or tick that ended a game to the end of its telling.
    std::optional<TimerService::Hold> telling_;
    bool closed_ = false;
};

} // namespace virel
