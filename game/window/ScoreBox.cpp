/*
 * Shows a caption and, only when it differs, announces its number to assistive tools.
 */
#include "ScoreBox.h"

#include <QAccessible>

namespace virel {

ScoreBox::ScoreBox(QWidget* parent) : QLabel(parent)
{
    setAccessibleName(QStringLiteral("PUNTOS"));
}

void ScoreBox::setCaption(const QString& caption)
{
    if (caption == text())
        return;
    setText(caption);
    // value() parses the label's text, so setText comes first.
    QAccessibleValueChangeEvent event(this, value());
    QAccessible::updateAccessibility(&event);
}

} // namespace virel
