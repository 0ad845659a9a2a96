#pragma once

// PipeWire as a desktop runs it (the daemon, its session manager and its PulseAudio server),
// started headless in a private runtime folder with a session bus of its own, and a null sink
// for its one output. Point PULSE_SERVER at address(); XDG_RUNTIME_DIR at runtimeDir() lets
// SDL's own PipeWire back end find it too. Shared by the cue player's tests and the cue latency
// bench, like PrivateSoundServer. Its PulseAudio server may also be handed a socket made here, as
// a desktop's service manager makes it and starts the server at the first client (the socket's
// listener is then not the server).

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace virel::test {

class PrivatePipeWire {
public:
    enum class Socket { OwnSocket, HandedSocket };

    explicit PrivatePipeWire(Socket socket = Socket::OwnSocket)
    {
        for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME"})
            environment_.insert(QString::fromLatin1(name), dir_.path());
        environment_.remove(QStringLiteral("PULSE_SERVER"));
        environment_.remove(QStringLiteral("DISPLAY"));
        QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        // The session manager wants a session bus; a private one, gone with the server.
        QProcess& bus = start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                              QStringLiteral("--print-address=1")});
        if (!bus.waitForReadyRead(10000))
            return;
        const QByteArray busAddress = bus.readLine().trimmed();
        if (busAddress.isEmpty())
            return;
        environment_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLocal8Bit(busAddress));

        start(QStringLiteral("pipewire"), {});
        if (!await([this] { return QFile::exists(dir_.path() + QStringLiteral("/pipewire-0")); }))
            return;
        start(QStringLiteral("wireplumber"), {});
        // Its log tells when a stream ran dry (an underflow sent to the client).
        environment_.insert(QStringLiteral("PIPEWIRE_DEBUG"), QStringLiteral("2,mod.protocol-pulse:3"));
        if (socket == Socket::HandedSocket) {
            if (!handOver())
                return;
        } else {
            start(QStringLiteral("pipewire-pulse"), {});
        }
        environment_.remove(QStringLiteral("PIPEWIRE_DEBUG"));
        if (!await([this] { return QFile::exists(socketName()) && pactl({QStringLiteral("info")}); }))
            return;
        ready_ = pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=virel_null")})
                 && await([this] { return pactl({QStringLiteral("set-default-sink"), QStringLiteral("virel_null")}); });
    }
    ~PrivatePipeWire()
    {
        // The last started first: the PulseAudio server and the session manager before the daemon
        // and the bus they talk to.
        for (auto it = processes_.rbegin(); it != processes_.rend(); ++it) {
            QProcess& process = **it;
            process.terminate();
            if (!process.waitForFinished(3000))
                process.kill();
            process.waitForFinished(3000);
        }
        if (handed_ >= 0)
            ::close(handed_);
    }
    PrivatePipeWire(const PrivatePipeWire&) = delete;
    PrivatePipeWire& operator=(const PrivatePipeWire&) = delete;

    // False when PipeWire is not installed or did not start.
    bool ready() const { return ready_; }
    QByteArray address() const { return "unix:" + QFile::encodeName(socketName()); }
    QString runtimeDir() const { return dir_.path(); }
    // How many times so far one of its PulseAudio streams ran dry while playing: each underflow
    // the server sent, but one that comes just as the client disconnects (SDL stops feeding its
    // stream before it closes it), which is only the stream ending.
    int underruns() const
    {
        QFile log(dir_.path() + QStringLiteral("/pipewire-pulse.log"));
        if (!log.open(QIODevice::ReadOnly))
            return -1;
        const QList<QByteArray> lines = log.readAll().split('\n');
        int count = 0;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].contains("UNDERFLOW") && !(i + 1 < lines.size() && lines[i + 1].contains("disconnected")))
                ++count;
        return count;
    }
    QByteArray busAddress() const { return environment_.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")).toLocal8Bit(); }
    // The hold (ms) that the last stream asked its PulseAudio server for, as the server logs it
    // in bytes of the stream's format; -1 before any.
    double requestedHoldMs(int bytesPerSecond) const
    {
        QFile log(dir_.path() + QStringLiteral("/pipewire-pulse.log"));
        if (!log.open(QIODevice::ReadOnly))
            return -1;
        double ms = -1;
        for (const QByteArray& line : log.readAll().split('\n')) {
            // "fix_playback_buffer_attr()] [VIREL] maxlength:4294967295 tlength:704 minreq:..."
            // as asked, followed by the line of what it grants.
            if (const qsizetype at = line.indexOf(" tlength:"); at >= 0 && line.contains("maxlength:4294967295"))
                ms = line.mid(at + 9, line.indexOf(' ', at + 9) - at - 9).toDouble() * 1000 / bytesPerSecond;
        }
        return ms;
    }

private:
    QString socketName() const { return dir_.path() + QStringLiteral("/pulse/native"); }

    QProcess& start(const QString& program, const QStringList& arguments)
    {
        processes_.push_back(std::make_unique<QProcess>());
        QProcess& process = *processes_.back();
        process.setProcessEnvironment(environment_);
        process.setStandardErrorFile(dir_.path() + QLatin1Char('/') + program + QStringLiteral(".log"));
        if (program != QLatin1String("dbus-daemon"))
            process.setStandardOutputFile(QProcess::nullDevice());
        process.start(program, arguments);
        process.waitForStarted();
        return process;
    }

    bool pactl(const QStringList& arguments) const
    {
        QProcess process;
        QProcessEnvironment environment = environment_;
        environment.insert(QStringLiteral("PULSE_SERVER"), QString::fromLocal8Bit(address()));
        process.setProcessEnvironment(environment);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(QStringLiteral("pactl"), arguments);
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    // Makes the PulseAudio server's socket and hands it to the server as a service manager does
    // (the socket as descriptor 3, LISTEN_FDS and LISTEN_PID in the environment).
    bool handOver()
    {
        QDir().mkpath(QFileInfo(socketName()).path());
        handed_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketName());
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        if (handed_ < 0 || ::bind(handed_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
            || ::listen(handed_, 16) != 0)
            return false;
        processes_.push_back(std::make_unique<QProcess>());
        QProcess& process = *processes_.back();
        QProcessEnvironment environment = environment_;
        environment.insert(QStringLiteral("LISTEN_FDS"), QStringLiteral("1"));
        process.setProcessEnvironment(environment);
        process.setStandardErrorFile(dir_.path() + QStringLiteral("/pipewire-pulse.log"));
        process.setStandardOutputFile(QProcess::nullDevice());
        const int handed = handed_;
        process.setChildProcessModifier([handed] { ::dup2(handed, 3); });
        // The shell's own process id is the server's once it is replaced by it.
        process.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("LISTEN_PID=$$ exec pipewire-pulse")});
        return process.waitForStarted();
    }

    template <class Condition>
    static bool await(Condition condition)
    {
        for (int i = 0; i < 500; ++i) {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    QTemporaryDir dir_;
    QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
    std::vector<std::unique_ptr<QProcess>> processes_;
    bool ready_ = false;
    int handed_ = -1; // the socket made here, as the service manager keeps it
};

} // namespace virel::test
