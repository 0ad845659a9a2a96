#pragma once

#include <QMap>
#include <QString>

namespace virel {

// Key and value of each setting in a file.
using SettingsValues = QMap<QString, QString>;

// The most of a settings file that is read, in bytes.
inline constexpr qint64 SettingsFileLimit = 64 * 1024;

// The settings in the file at `path`, read as a person writes them:
// - Each line holding an equals sign sets a key: the text before the first "=" is the key, the
//   text after it the value, both without their outer blanks (spaces and tabs). Keys match
//   exactly, letter case included.
// - A value wrapped in double quotes loses them, keeping what is inside as it is. In a value
//   `\"` stands for a double quote and `\\` for one backslash, and a value that begins with
//   "@@" loses one "@": that is how QSettings writes them, so files the build step wrote read
//   the same. Any other backslash or "@" is part of the value.
// - Lines whose first non-blank character is ";" or "#" are comments; section headers
//   ("[General]") and lines without "=" are ignored.
// - A key given twice takes its last value, as QSettings did.
// - Lines end at LF, CR LF or CR. The text is UTF-8; a byte order mark at the start is skipped.
// A path that is missing, unreadable or not a plain file (a folder, a named pipe, a device)
// gives no settings, and is never waited on. Of a larger file only its first
// SettingsFileLimit bytes are read, up to the last line end within them.
SettingsValues ReadSettingsFile(const QString& path);

} // namespace virel
