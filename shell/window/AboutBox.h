#pragma once

#include <QDialog>
#include <QString>

#include <array>

class QLabel;
class QPushButton;
class QWidget;

namespace virel {

// The about box: product, version, maker and the contact address, closed by its one button
// (also by Enter, Esc and the close box). It holds no state: every showing builds a fresh box.
class frmAbout final : public QDialog {
    Q_OBJECT

public:
    explicit frmAbout(const QString& contactEmail, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void cmdOK_Click();

    QLabel* imgIcon;
    QLabel* lblTitle;
    QLabel* lblDescription;
    QLabel* lblDistribute;
    std::array<QWidget*, 2> Line1;
    QLabel* lblComments;
    QLabel* lblSmtp;
    QPushButton* cmdOK;
};

} // namespace virel
