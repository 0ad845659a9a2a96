#pragma once

#include <QString>

namespace virel {

inline constexpr int NameMaxLength = 40;
inline constexpr int NameMinLength = 4;
inline constexpr const char* DefaultPlayerName = "MARVENT";

// The name to store for what was typed: without its leading and trailing blanks when that
// leaves at least four characters (a character outside the basic plane counts once), otherwise
// the default name.
QString NameToStore(const QString& typed);

} // namespace virel
