#pragma once

#include "Dialogs.h"

#include <QString>

class QWidget;

namespace virel {

// Shows a modal message box with an OK button only and waits until it is dismissed.
void ShowMessageBox(const QString& prompt, int flags, const QString& title, QWidget* parent = nullptr);

// The system's message boxes.
class MessageBoxes final : public Dialogs {
public:
    void MsgBox(const QString& prompt, int flags, const QString& title) override { ShowMessageBox(prompt, flags, title); }
};

// CR and CR LF both break lines in a box's text.
QString BoxText(const QString& prompt);
// The same text as a screen reader says it: its lines in one, blank lines and indents left out.
QString SpokenBoxText(const QString& prompt);

} // namespace virel
