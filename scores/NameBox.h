#pragma once

#include <QString>

namespace virel {

// What the name box holds after an edit turned `before` into `after`: nothing invisible (see
// WithoutInvisible), and no more than a name holds (see FitsInName), an insertion that does not
// fit cut between two characters as the player sees them, never the text around it. `cursor`
// follows the edit. `refusing` tells that the last edit was cut: an accent or a joiner typed right
// after belongs to what was left out and is left out too. It is set for the next edit.
QString FittedName(const QString& before, const QString& after, int& cursor, bool& refusing);

} // namespace virel
