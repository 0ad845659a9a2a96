#pragma once

#include <QString>

namespace virel {

// Characters as the player counts them: a pair of UTF-16 halves is one.
qsizetype CharacterCount(const QString& text);

// What the name box holds after an edit turned `before` into `after`: no control characters
// (below U+0020, and U+007F), and at most `NameMaxLength` characters, an insertion that does not
// fit cut at a character, never the text around it. `cursor` follows the edit.
QString FittedName(const QString& before, const QString& after, int& cursor);

} // namespace virel
