#pragma once

// A PulseAudio server of its own, with a null sink for its one output, on a socket in a private
// folder: a desktop's sound server without a sound card, shared by no one. Point PULSE_SERVER at
// address(). Its log tells when a stream ran dry (an underrun). Shared by the cue player's tests
// and the cue latency bench.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace virel::test {

class PrivateSoundServer {
public:
    PrivateSoundServer() { start(); }
    ~PrivateSoundServer()
    {
        listener_.terminate();
        listener_.waitForFinished(3000);
        stop();
    }
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    // Starts the server again after stop(), on the same socket, as a desktop's restarts (the
    // streams of the one before are gone). True once it is there.
    bool start()
    {
        ready_ = false;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Its cookie, state and runtime files stay in the folder.
        for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
            environment.insert(QString::fromLatin1(name), dir_.path());
        environment.remove(QStringLiteral("PULSE_SERVER"));
        server_.setProcessEnvironment(environment);
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start(QStringLiteral("pulseaudio"),
                      {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--use-pid-file=no"),
                       QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--log-level=debug"), QStringLiteral("--log-time=1"),
                       // As a desktop's server runs, where it may: its sink thread in real time.
                       QStringLiteral("--realtime=yes"), QStringLiteral("--high-priority=yes"),
                       QStringLiteral("--log-target=file:") + logName(),
                       // No rewinds: when a stream starts, the sink takes back what it had
                       // rendered ahead, and its monitor, already past that, recorded the first
                       // 1 to 2 ms of the stream's sound as silence, which no card plays. Without
                       // them a new stream waits for what was rendered (onsets err late, not early).
                       QStringLiteral("--load=module-null-sink sink_name=virel_null norewinds=1"),
                       QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=") + socketName()});
        if (!server_.waitForStarted())
            return false;
        // Ready once its socket is there.
        for (int i = 0; i < 1000 && server_.state() == QProcess::Running; ++i) {
            if (QFile::exists(socketName())) {
                ready_ = true;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Ends the server, as a desktop's is stopped to be restarted: its clients' connections break
    // and its socket goes.
    void stop()
    {
        ready_ = false;
        server_.terminate();
        if (!server_.waitForFinished(3000))
            server_.kill();
        server_.waitForFinished(3000);
    }

    // False when PulseAudio is not installed or did not start.
    bool ready() const { return ready_; }
    QByteArray address() const { return "unix:" + QFile::encodeName(socketName()); }

    // Records what the null sink plays, at a few milliseconds' latency, and drops it: the sink then
    // runs in real time as a sound card does. Idle and unheard, it renders two seconds ahead, and
    // a stream that starts then gets no request for up to that long.
    bool listenToOutput()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_SERVER"), QString::fromLocal8Bit(address()));
        listener_.setProcessEnvironment(environment);
        listener_.setStandardOutputFile(QProcess::nullDevice());
        listener_.start(QStringLiteral("parec"), {QStringLiteral("--latency-msec=5"), QStringLiteral("--raw"),
                                                  QStringLiteral("--device=virel_null.monitor")});
        if (!listener_.waitForStarted())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return listener_.state() == QProcess::Running;
    }

    // How many times so far one of its streams ran dry while its sink wanted more: the server
    // logs each, as an underrun or (what it notices first) an implicit underrun. A stream that
    // runs dry as its client closes it (SDL stops feeding it a few ms before it disconnects) is
    // only ending: an underrun within 50 ms of the stream's end is not counted.
    int underruns() const
    {
        QFile log(logName());
        if (!log.open(QIODevice::ReadOnly))
            return -1;
        // Each line starts with the seconds since the server started: "(   1.234|   0.001) ".
        const auto seconds = [](const QByteArray& line) { return line.mid(1, line.indexOf('|') - 1).trimmed().toDouble(); };
        int count = 0;
        std::vector<double> dry; // of the stream playing now
        for (const QByteArray& line : log.readAll().split('\n')) {
            if (line.contains("underrun of '")) {
                dry.push_back(seconds(line));
            } else if (line.contains("Freeing input")) {
                const double end = seconds(line);
                count += static_cast<int>(std::count_if(dry.begin(), dry.end(), [end](double at) { return end - at > 0.05; }));
                dry.clear();
            }
        }
        return count + static_cast<int>(dry.size());
    }

    // The hold (ms) that the last stream asked for, as the server logs it; -1 before any.
    double requestedHoldMs() const
    {
        QFile log(logName());
        if (!log.open(QIODevice::ReadOnly))
            return -1;
        double ms = -1;
        // "Requested tlength=13.99 ms, minreq=3.49 ms"
        for (const QByteArray& line : log.readAll().split('\n'))
            if (const qsizetype at = line.indexOf("Requested tlength="); at >= 0)
                ms = line.mid(at + 18, line.indexOf(' ', at + 18) - at - 18).toDouble();
        return ms;
    }

    // The properties of the streams playing now, as `pactl list sink-inputs` prints them.
    QByteArray streams() const
    {
        QProcess pactl;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PULSE_SERVER"), QString::fromLocal8Bit(address()));
        pactl.setProcessEnvironment(environment);
        pactl.start(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
        pactl.waitForFinished(10000);
        return pactl.readAllStandardOutput();
    }

private:
    QString socketName() const { return dir_.path() + QStringLiteral("/native"); }
    QString logName() const { return dir_.path() + QStringLiteral("/server.log"); }

    QTemporaryDir dir_;
    QProcess server_;
    QProcess listener_;
    bool ready_ = false;
};

} // namespace virel::test
