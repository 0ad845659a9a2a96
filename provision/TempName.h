#pragma once

#include <algorithm>
#include <string_view>

namespace virel {

// What mkstemp and mkdtemp fill in with letters and digits to make a name of their own.
inline constexpr std::string_view TempNameFill = "XXXXXX";

// Whether `part` is such a fill, and so no name a person gave.
inline bool IsTempNameFill(std::string_view part)
{
    return part.size() == TempNameFill.size() && std::ranges::all_of(part, [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

} // namespace virel
