#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace virel {

// A label of the design: plain text at its place in twips, in the given font and, when one is
// given, text colour. A place of width and height 0 sizes the label to its text.
QLabel* DesignLabel(QWidget* parent, const QString& text, QRect twips, const QFont& font,
                    std::optional<QColor> colour = std::nullopt);

// The same for a label of a kind of its own, made by its caller.
void SetUpDesignLabel(QLabel& label, const QString& text, QRect twips, const QFont& font,
                      std::optional<QColor> colour = std::nullopt);

} // namespace virel
