#pragma once

// What the tests that run the program object as main builds it share, each in a main of its own
// (the program object owns the application): checks told as they fail, and an installed tree.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>

namespace virel::test {

// Each failed check is told on standard error; the program's exit status says whether any failed.
class Checks {
public:
    void operator()(bool ok, const char* what)
    {
        if (!ok) {
            std::fprintf(stderr, "FAIL: %s\n", what);
            ++failures_;
        }
    }
    bool passed() const { return failures_ == 0; }
    int status() const { return passed() ? 0 : 1; }

private:
    int failures_ = 0;
};

inline bool Write(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// The installed game unpacked in a folder: program, data and the administrator's settings, with
// a support phone.
struct InstalledTree {
    QTemporaryDir root;
    QString program = root.path() + QStringLiteral("/usr/games");
    QString data = root.path() + QStringLiteral("/usr/share/games/virel");
    QString administrator = root.path() + QStringLiteral("/etc/virel");

    // False, after telling why, when the tree could not be laid out.
    bool laidOut() const
    {
        if (QDir().mkpath(program) && QDir().mkpath(data) && QDir().mkpath(administrator)
            && Write(administrator + QStringLiteral("/VIREL.ini"), "SupportPhone=555 0199\n"))
            return true;
        std::fprintf(stderr, "FAIL: cannot lay out the installed tree\n");
        return false;
    }
};

} // namespace virel::test
