#include "SettingsFile.h"

#include <QByteArray>
#include <QFile>
#include <QStringView>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace virel {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

bool IsPlainFile(const struct stat& info)
{
    return S_ISREG(info.st_mode);
}

// The file's first `limit` bytes, cut after the last line end when more follows; nothing when
// it is not a plain file. Anything else is never opened, and the open does not wait, so that a
// pipe or device put in its place meanwhile is turned away by the second check.
QByteArray ReadHead(const QString& path, qint64 limit)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0 || !IsPlainFile(info))
        return {};
    const Descriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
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
    if (size > limit) {
        const qsizetype lineEnd = std::max(bytes.lastIndexOf('\n', limit - 1), bytes.lastIndexOf('\r', limit - 1));
        size = lineEnd + 1;
    }
    bytes.truncate(size);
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

QString Value(QStringView text)
{
    const QChar quote = QLatin1Char('"');
    const QChar backslash = QLatin1Char('\\');
    if (text.size() >= 2 && text.front() == quote && text.back() == quote)
        text = text.sliced(1, text.size() - 2);
    QString value;
    value.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == backslash && i + 1 < text.size() && (text[i + 1] == backslash || text[i + 1] == quote))
            ++i;
        value += text[i];
    }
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
        values.insert(key.toString(), Value(WithoutBlanks(line.sliced(equals + 1))));
}

} // namespace

SettingsValues ReadSettingsFile(const QString& path)
{
    // A byte order mark at the start is skipped by the decoding.
    const QString text = QString::fromUtf8(ReadHead(path, SettingsFileLimit));
    SettingsValues values;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
            ++end;
        ReadLine(QStringView(text).sliced(start, end - start), values);
        start = end + 1;
    }
    return values;
}

} // namespace virel
