#pragma once

#include <QString>
#include <QValidator>

namespace virel {

// Applies FittedName to every edit of the box it is set on, typed, pasted or dropped.
class NameValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;

private:
    mutable QString accepted_; // what the box holds now
    mutable bool refusing_ = false; // the last edit did not fit whole
};

} // namespace virel
