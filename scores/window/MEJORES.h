#pragma once

#include "BestPlayersModel.h"
#include "ScoreWindowState.h"
#include "ScoreWindows.h"
#include "Sql.h"

#include <QDialog>

class QTableView;

namespace virel {

// The best players window: every stored row, most points first, in a grid that only shows.
class MEJORES final : public QDialog {
    Q_OBJECT

public:
    explicit MEJORES(const ScoresContext& context);
    ~MEJORES() override;

    void Form_Load();
    void Timer1_Timer();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Release();

    ScoreWindowState state_;

    // The connection and the row set live while the window is open and go with it (every showing
    // builds the window afresh and destroys it when it closes), so that the name entry window can
    // open the file for itself afterwards.
    sql::Connection database_;
    BestPlayersModel Data1;
    QTableView* GRILLA = nullptr;
    bool listed_ = false; // the list was read: the window tells its rows when it opens
};

} // namespace virel
