#include "ScoreFileMaker.h"

#include "FileDescriptor.h"
#include "Sql.h"
#include "SqlCipher.h"
#include "SystemFailure.h"
#include "TempName.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace virel::scoredb {

namespace {

constexpr std::string_view JournalSuffix = "-journal";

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
        ::unlink((path_ + std::string(JournalSuffix)).c_str());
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
    const FileDescriptor entries(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (entries.get() >= 0)
        ::fsync(entries.get());
}

bool IsScoreFileOnTheWay(std::string_view name, std::string_view fileName)
{
    if (name == fileName)
        return true;
    if (!name.starts_with(fileName))
        return false;
    name.remove_prefix(fileName.size());
    if (name.ends_with(JournalSuffix))
        name.remove_suffix(JournalSuffix.size());
    // The scratch file is named after the score file, a dot and a fill of its own.
    return name.starts_with('.') && IsTempNameFill(name.substr(1));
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

    std::string scratchName = target + '.' + std::string(TempNameFill);
    const FileDescriptor made(::mkstemp(scratchName.data()));
    if (made.get() < 0)
        Fail("cannot create " + scratchName);
    const Scratch scratch(scratchName);
    // The umask cuts mkstemp's mode: a strict one would leave a file that not even its owner could open.
    if (::fchmod(made.get(), S_IRUSR | S_IWUSR) != 0)
        Fail("cannot open " + scratchName);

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
