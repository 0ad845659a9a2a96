#pragma once

#include <cerrno>
#include <string>
#include <system_error>

namespace virel {

// Throws with the system's error number, so that the player can be told the system's reason.
[[noreturn]] inline void Fail(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace virel
