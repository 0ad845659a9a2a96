#pragma once

#include <QLabel>

namespace virel {

// The score box: a label showing the score, which tells the accessibility bus each new value so
// that a screen reader following it reads the new score.
class ScoreBox final : public QLabel {
    Q_OBJECT
public:
    explicit ScoreBox(QWidget* parent);

    void setCaption(const QString& caption);
    int value() const { return text().toInt(); }
};

} // namespace virel
