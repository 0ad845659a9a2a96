/*
 * Replaces each edit with what FittedName makes of it, so every answer is Acceptable.
 */
#include "NameValidator.h"

#include "NameBox.h"

namespace virel {

QValidator::State NameValidator::validate(QString& input, int& pos) const
{
    input = FittedName(accepted_, input, pos, refusing_);
    accepted_ = input;
    return Acceptable;
}

} // namespace virel
