#include "ScoreFileMaker.h"

#include "Sql.h"
#include "SqlCipher.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <system_error>
#include <string>
#include <sys/random.h>
#include <unistd.h>

namespace virel::scoredb {

namespace {

// With the system's error number, so that the player can be told the system's reason.
[[noreturn]] void Fail(const std::string& what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

unsigned char RandomByte()
{
    unsigned char byte = 0;
    while (getrandom(&byte, 1, 0) != 1) {
        if (errno != EINTR)
            Fail("no random source");
    }
    return byte;
}

// Removes the half-made file unless it has been put in place.
class Scratch {
public:
    explicit Scratch(std::string path) : path_(std::move(path)) {}
    ~Scratch()
    {
        ::unlink(path_.c_str());
        ::unlink((path_ + "-journal").c_str());
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace

void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

QByteArray NewDatabasePassword()
{
    QByteArray password;
    while (password.size() < 10) {
        // 234 is the largest multiple of 26 a byte holds: no letter is likelier than another.
        const unsigned char byte = RandomByte();
        if (byte < 234)
            password.append(static_cast<char>('A' + byte % 26));
    }
    return password;
}

bool CreateScoreDatabaseFile(const QString& path, const QByteArray& password)
{
    if (password.isEmpty())
        throw std::runtime_error("an empty password would leave the database unprotected");
    const std::string target = QFile::encodeName(path).toStdString();
    if (QFileInfo::exists(path))
        return false;

    std::string scratchName = target + ".XXXXXX";
    const int fd = ::mkstemp(scratchName.data());
    if (fd < 0)
        Fail("cannot create " + scratchName);
    ::close(fd);
    const Scratch scratch(scratchName);

    {
        sql::Connection database = sql::Connection::Open(scratch.path(), SQLITE_OPEN_READWRITE);
        database.Key(std::string_view(password.constData(), static_cast<std::size_t>(password.size())));
        database.Execute("PRAGMA synchronous=FULL");
        database.Execute("BEGIN;"
                         "CREATE TABLE NOMBRE (JUGADOR TEXT, PUNTOS INTEGER);"
                         "CREATE INDEX NOMBRE_PUNTOS ON NOMBRE (PUNTOS);"
                         "COMMIT;");
    }

    // A hard link never replaces what is there, unlike a rename.
    if (::link(scratch.path().c_str(), target.c_str()) != 0) {
        if (errno == EEXIST)
            return false;
        Fail("cannot put " + target + " in place");
    }
    SyncFolder(QFile::encodeName(QFileInfo(path).absolutePath()).toStdString());
    return true;
}

} // namespace virel::scoredb
