#pragma once

#include <optional>
#include <string>
#include <type_traits>

namespace virel {

// A library opened when first needed rather than linked, so that the program does not pay for it
// before its first frame, and kept to the end of the run. Null when it cannot be loaded.
void* OpenLibrary(const char* file);
// The function `name` of an opened library; null when it lacks it.
void* LibraryFunction(void* library, const char* name);

// The members of a table of library functions, one per name of a list macro X(name) X(name)...,
// each of the function's own type, and Each, which visits them with their names.
#define VIREL_LIBRARY_MEMBER(name) decltype(&::name) name = nullptr;
#define VIREL_LIBRARY_VISIT(name) visit(name, #name);
#define VIREL_LIBRARY_TABLE(FUNCTIONS)                                                                             \
    FUNCTIONS(VIREL_LIBRARY_MEMBER)                                                                                \
    template <class Visit>                                                                                         \
    void Each(Visit&& visit)                                                                                       \
    {                                                                                                              \
        FUNCTIONS(VIREL_LIBRARY_VISIT)                                                                             \
    }

// Opens `file` and looks up every function of the table. Nothing when the library cannot be
// loaded or lacks one of them; `missing` then says which.
template <class Table>
std::optional<Table> LoadLibrary(const char* file, std::string& missing)
{
    void* library = OpenLibrary(file);
    if (!library) {
        missing = std::string("cannot load ") + file;
        return std::nullopt;
    }
    Table table;
    table.Each([&](auto& function, const char* name) {
        if (!missing.empty())
            return;
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(LibraryFunction(library, name));
        if (!function)
            missing = std::string(file) + " lacks " + name;
    });
    if (!missing.empty())
        return std::nullopt;
    return table;
}

} // namespace virel
