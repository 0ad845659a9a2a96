#pragma once

#include <QString>

namespace virel {

// The full name of a file in the program folder: the folder, a separator unless the folder
// already ends with one, then the name.
QString ProgramFile(const QString& folder, const QString& name);

// Whether a plain file of that full name exists; folders and hidden files are not found.
bool PlainFileExists(const QString& fullName);

} // namespace virel
