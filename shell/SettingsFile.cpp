#include "SettingsFile.h"

#include "FileDescriptor.h"

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringView>

#include <algorithm>
#include <optional>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace virel {

namespace {

bool IsPlainFile(const struct stat& info)
{
    return S_ISREG(info.st_mode);
}

// The file's first `limit` bytes, and whether more follows; nothing when it is not a plain
// file. Anything else is never opened, and the open does not wait, so that a pipe or device put
// in its place meanwhile is turned away by the second check.
QByteArray ReadHead(int folder, const QByteArray& name, qint64 limit, SettingsLinks links, bool& more)
{
    more = false;
    struct stat info {};
    const bool follow = links == SettingsLinks::Followed;
    if (::fstatat(folder, name.constData(), &info, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0 || !IsPlainFile(info))
        return {};
    const FileDescriptor file(::openat(folder, name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW)));
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !IsPlainFile(info))
        return {};

    // One byte more than the limit tells whether the file goes on.
    QByteArray bytes(limit + 1, Qt::Uninitialized);
    qint64 size = 0;
    while (size < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + size, static_cast<size_t>(bytes.size() - size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {};
        if (got == 0)
            break;
        size += got;
    }
    more = size > limit;
    bytes.truncate(std::min(size, limit));
    return bytes;
}

const QByteArray Utf8Mark("\xEF\xBB\xBF");
const QByteArray Utf16LEMark("\xFF\xFE");
const QByteArray Utf16BEMark("\xFE\xFF");

// The UTF-16 encoding a file's first bytes announce.
std::optional<QStringConverter::Encoding> Utf16Encoding(const QByteArray& start)
{
    if (start.startsWith(Utf16LEMark))
        return QStringConverter::Utf16LE;
    if (start.startsWith(Utf16BEMark))
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

// The text as UTF-8, without its byte order mark.
QByteArray AsUtf8(QByteArray bytes)
{
    if (const auto utf16 = Utf16Encoding(bytes))
        return QString(QStringDecoder(*utf16, QStringDecoder::Flag::Stateless)(QByteArrayView(bytes).sliced(2))).toUtf8();
    if (bytes.startsWith(Utf8Mark))
        bytes.remove(0, Utf8Mark.size());
    return bytes;
}

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QStringView WithoutBlanks(QStringView text)
{
    while (!text.isEmpty() && IsBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && IsBlank(text.back()))
        text.chop(1);
    return text;
}

// The control characters, C0, DEL and C1.
bool IsControl(QChar c)
{
    return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F);
}

QString Value(QStringView text)
{
    const QChar quote = QLatin1Char('"');
    const QChar backslash = QLatin1Char('\\');
    if (text.size() >= 2 && text.front() == quote && text.back() == quote)
        text = text.sliced(1, text.size() - 2);
    QString value(text.size(), Qt::Uninitialized);
    qsizetype size = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == backslash && i + 1 < text.size() && (text[i + 1] == backslash || text[i + 1] == quote))
            ++i;
        // A NUL or an escape would cut or garble what the screen and a screen reader give.
        if (!IsControl(text[i]))
            value[size++] = text[i];
    }
    value.truncate(size);
    if (value.startsWith(QLatin1String("@@")))
        value.remove(0, 1);
    return value;
}

void ReadLine(QStringView line, SettingsValues& values)
{
    line = WithoutBlanks(line);
    if (line.isEmpty() || line.front() == QLatin1Char(';') || line.front() == QLatin1Char('#')
        || line.front() == QLatin1Char('['))
        return;
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return;
    const QStringView key = WithoutBlanks(line.first(equals));
    if (!key.isEmpty())
        values.insert(key, Value(WithoutBlanks(line.sliced(equals + 1))));
}

} // namespace

void SettingsValues::insert(QStringView key, const QString& value)
{
    byKey_.insert(key.toString().toCaseFolded(), value);
}

bool SettingsValues::contains(QStringView key) const
{
    return byKey_.contains(key.toString().toCaseFolded());
}

QString SettingsValues::value(QStringView key) const
{
    return byKey_.value(key.toString().toCaseFolded());
}

SettingsValues ReadSettingsFile(const QString& path, SettingsLinks links)
{
    return ReadSettingsFileIn(AT_FDCWD, QFile::encodeName(path), links);
}

SettingsValues ReadSettingsFileIn(int folder, const QByteArray& name, SettingsLinks links)
{
    bool more = false;
    QByteArray text = AsUtf8(ReadHead(folder, name, SettingsFileLimit, links, more));
    if (more) // the last line may go on beyond what was read
        text.truncate(std::max(text.lastIndexOf('\n'), text.lastIndexOf('\r')) + 1);
    // Line ends are found in the bytes, where no UTF-8 sequence holds a CR or an LF, so that a
    // line is measured before it is decoded.
    SettingsValues values;
    const char* const first = text.constData();
    const char* const last = first + text.size();
    for (const char* start = first; start < last;) {
        const char* const end = std::find_if(start, last, [](char c) { return c == '\n' || c == '\r'; });
        if (end - start <= SettingsLineLimit)
            ReadLine(QString::fromUtf8(start, end - start), values);
        start = end + 1;
    }
    return values;
}

QByteArray LinesToAppend(const QByteArray& start, const QByteArray& end, qint64 size, const QByteArray& lines)
{
    const auto utf16 = Utf16Encoding(start);
    if (!utf16) {
        QByteArray added = lines;
        if (size > 0 && !end.endsWith('\n') && !end.endsWith('\r'))
            added.prepend('\n');
        return added;
    }
    QStringEncoder encoder(*utf16);
    const QByteArray lineEnd = encoder(QStringLiteral("\n"));
    const QByteArray carriage = encoder(QStringLiteral("\r"));
    QByteArray added = encoder(QString::fromUtf8(lines));
    // A stray byte after the last whole unit would shift every unit after it: it is made a whole
    // unit, ended as a line of its own, so that the added lines start on a unit of their own.
    if (size % 2 != 0)
        added.prepend(QByteArray(1, '\0') + lineEnd);
    else if (size > 2 && !end.endsWith(lineEnd) && !end.endsWith(carriage)) // a mark alone holds no line
        added.prepend(lineEnd);
    return added;
}

} // namespace virel
