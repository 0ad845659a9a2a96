#pragma once

#include "Memory.h"
#include "MemoryView.h"
#include "ScoreBox.h"
#include "TimerDriver.h"

#include <QMainWindow>

#include <array>

class QAction;

namespace virel {

class PadLabel;

// The main window: four pads over the sky, the digits, the score box and the menu. It shows
// what the game sets and forwards clicks, keys and menu commands to it.
class MemoryWindow final : public QMainWindow, private MemoryView {
    Q_OBJECT
public:
    MemoryWindow(const MemoryServices& services, QWidget* parent = nullptr);
    ~MemoryWindow() override;

    MEMORY& memory() { return *memory_; }
    PadLabel& pad(int number) const { return *pads_[static_cast<std::size_t>(number - 1)]; }
    ScoreBox& scoreBox() const { return *LblScore; }
    QAction& action(const QString& name) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetPadColor(int pad, Rgb colour) override;
    void SetScoreCaption(const QString& caption) override;
    void SetJugarEnabled(bool enabled) override;
    void EndProgram() override;

    void buildControls();
    void buildMenu();
    void forward(void (MEMORY::*handler)());

    TimerService& timers_;
    TimerDriver driver_;
    std::array<PadLabel*, 4> pads_{};
    ScoreBox* LblScore = nullptr;
    QAction* JUGAR = nullptr;
    std::unique_ptr<MEMORY> memory_;
    bool closed_ = false;
};

} // namespace virel
