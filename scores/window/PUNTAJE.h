#pragma once

#include "ScoreWindowState.h"
#include "ScoreWindows.h"

#include <QDialog>

#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;

namespace virel {

// The name entry window: shows the final score, takes a name and stores it on Enter.
class PUNTAJE final : public QDialog {
    Q_OBJECT

public:
    PUNTAJE(const ScoresContext& context, std::int16_t score);
    ~PUNTAJE() override;

    void Form_Load();
    void Text1_KeyPress(int KeyAscii);
    void Timer1_Timer();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the row is stored; a failure has been said.
    bool Store();

    ScoreWindowState state_;
    std::int16_t score_;
    bool stored_ = false;
    bool storing_ = false; // an Enter while a box of the store is open belongs to that store

    std::array<QLabel*, 2> Label1{};
    QLineEdit* Text1 = nullptr;
    QLabel* SCORELBL = nullptr;
};

} // namespace virel
