#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>

namespace virel {

// Key and value of each setting in a file. A key is found whatever its letter case, as INI keys
// are; a key given twice in two cases is one key.
class SettingsValues {
public:
    void insert(QStringView key, const QString& value);
    bool contains(QStringView key) const;
    QString value(QStringView key) const; // empty when the key is missing
    bool isEmpty() const { return byKey_.isEmpty(); }
    // Every key, in lower case, with its value.
    const QHash<QString, QString>& all() const { return byKey_; }

private:
    QHash<QString, QString> byKey_;
};

// The longest line of a settings file that is read, in bytes, its line end not counted.
inline constexpr qsizetype SettingsLineLimit = 64 * 1024;

// Whether a symbolic link at the settings file's own name is followed. The player's own file never
// is: a link there may lead to another user's settings.
enum class SettingsLinks { Followed, Refused };

// The most of a settings file that is read, in bytes.
inline constexpr qint64 SettingsFileLimit = 1024 * 1024;

// The settings in the file at `path`, read as a person writes them:
// - Each line holding an equals sign sets a key: the text before the first "=" is the key, the
//   text after it the value, both without their outer blanks (spaces and tabs). Keys match
//   without regard to letter case, but otherwise exactly.
// - A value wrapped in double quotes loses them, keeping what is inside as it is. In a value
//   `\"` stands for a double quote and `\\` for one backslash, and a value that begins with
//   "@@" loses one "@": that is how QSettings writes them, so files the build step wrote read
//   the same. Any other backslash or "@" is part of the value. Control characters (NUL, tab,
//   escape, DEL, U+0080-U+009F...) are removed from a value.
// - Lines whose first non-blank character is ";" or "#" are comments; section headers
//   ("[General]") and lines without "=" are ignored.
// - A key given twice takes its last value, as QSettings did.
// - Lines end at LF, CR LF or CR. A line longer than SettingsLineLimit is skipped whole, and the
//   lines around it are read.
// - The text is UTF-8, with or without a byte order mark; a file that begins with a UTF-16 byte
//   order mark (little- or big-endian) is UTF-16, its lines measured as their UTF-8 text.
// A path that is missing, unreadable or not a plain file (a folder, a named pipe, a device, or a
// link when links are refused) gives no settings, and is never waited on. Of a larger file only its first
// SettingsFileLimit bytes are read, up to the last line end within them.
SettingsValues ReadSettingsFile(const QString& path, SettingsLinks links = SettingsLinks::Followed);
// The same for the file `name` of the folder open as the descriptor `folder`, which no swap of the
// folder's own name can redirect.
SettingsValues ReadSettingsFileIn(int folder, const QByteArray& name, SettingsLinks links);

// `lines` (UTF-8, each ending in LF) as they go at the end of the settings file of `size` bytes
// whose first and last two bytes are `start` and `end`: in the file's encoding, after a line end
// when the file does not end with one, and in UTF-16 on whole units, a stray last byte made one.
QByteArray LinesToAppend(const QByteArray& start, const QByteArray& end, qint64 size, const QByteArray& lines);

} // namespace virel
