// The cue player on SDL's "disk" audio driver, which writes every buffer handed to the device
// into a file: the tests read back exactly what would have been heard. The player works on a
// thread of its own; the tests never run an event loop, and they ask it nothing: they poll what
// a player or the machine would notice, the sound in that file (or a sound server's), and the
// threads of the process in /proc.

#include "CueFormat.h"
#include "CuePattern.h"
#include "CuePolicy.h"
#include "PrivatePipeWire.h"
#include "PrivateSoundServer.h"
#include "SdlCuePlayer.h"
#include "StalledSoundServer.h"
#include "WaveFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <SDL.h>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

using namespace std::chrono_literals;
using virel::CueTiming;
using virel::SdlCuePlayer;
using Samples = std::vector<std::int16_t>;
using Steady = std::chrono::steady_clock;
using virel::test::Pattern;

namespace {

constexpr int kRate = 44100;


// What was heard: the output without the silence before and after it.
Samples Heard(Samples out)
{
    const auto first = std::find_if(out.begin(), out.end(), [](std::int16_t v) { return v != 0; });
    const auto last = std::find_if(out.rbegin(), out.rend(), [](std::int16_t v) { return v != 0; }).base();
    return first < last ? Samples(first, last) : Samples{};
}

Samples Concat(Samples a, const Samples& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Samples FromBytes(const QByteArray& bytes)
{
    Samples out(static_cast<std::size_t>(bytes.size()) / 2);
    if (!out.empty())
        std::memcpy(out.data(), bytes.constData(), out.size() * 2);
    return out;
}

// A program folder with cue files and the disk driver pointed at a file beside it.
class Fixture {
public:
    Fixture()
    {
        QDir().mkpath(folder());
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(outputName()));
    }

    QString folder() const { return dir_.path() + QStringLiteral("/program"); }
    QString outputName() const { return dir_.path() + QStringLiteral("/device.raw"); }

    void write(const QString& name, const std::vector<std::uint8_t>& bytes) const
    {
        QFile file(folder() + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    }

    void writeCue(const QString& name, const Samples& samples) const { write(name, virel::wave::Encode(samples)); }

    // Everything the device was handed since it last opened, but the last few ms (the driver
    // writes through a 4 KiB buffer); complete once it has closed.
    Samples output() const
    {
        QFile file(outputName());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return FromBytes(file.readAll());
    }

    // The output of the device's next open only, not what is left of the last.
    void clearOutput() const { QFile::remove(outputName()); }

private:
    QTemporaryDir dir_;
};

// The reading end of a named pipe that the disk driver writes to instead of a file. The driver's
// open waits until this exists; until it drains, the driver's writes block once the (shrunk)
// pipe is full, like a sound server that stopped answering.
class FifoReader {
public:
    explicit FifoReader(const QString& path) : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK))
    {
        ::fcntl(fd_, F_SETPIPE_SZ, 4096);
        ::fcntl(fd_, F_SETFL, 0);
    }
    ~FifoReader()
    {
        drain();
        if (reading_.joinable())
            reading_.join();
        ::close(fd_);
    }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    void drain()
    {
        if (draining_)
            return;
        draining_ = true;
        reading_ = std::thread([this] {
            char buffer[4096];
            for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
                const std::lock_guard lock(mutex_);
                bytes_.append(buffer, static_cast<qsizetype>(n));
            }
        });
    }

    // Everything read so far.
    Samples output() const
    {
        const std::lock_guard lock(mutex_);
        return FromBytes(bytes_);
    }

    // Everything written, once the writer has closed its end.
    Samples take()
    {
        drain();
        if (reading_.joinable())
            reading_.join();
        return FromBytes(bytes_);
    }

private:
    int fd_;
    bool draining_ = false;
    std::thread reading_;
    mutable std::mutex mutex_;
    QByteArray bytes_;
};

// A sound server that hangs up on each client as it connects, as one that is going away does: the
// client library gives up at once. Point PULSE_SERVER at address(); it counts its clients.
class RefusingSoundServer {
public:
    RefusingSoundServer() : listener_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, QFile::encodeName(path()).constData(), sizeof address.sun_path - 1);
        if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 8) != 0)
            return;
        hangingUp_ = std::jthread([this](const std::stop_token& stop) {
            while (!stop.stop_requested()) {
                pollfd waiting{listener_, POLLIN, 0};
                if (::poll(&waiting, 1, 10) != 1)
                    continue;
                if (const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC); client >= 0) {
                    ::close(client);
                    ++clients_;
                }
            }
        });
    }
    ~RefusingSoundServer()
    {
        if (hangingUp_.joinable()) {
            hangingUp_.request_stop();
            hangingUp_.join();
        }
        ::close(listener_);
    }
    RefusingSoundServer(const RefusingSoundServer&) = delete;
    RefusingSoundServer& operator=(const RefusingSoundServer&) = delete;

    bool listening() const { return hangingUp_.joinable(); }
    QByteArray address() const { return "unix:" + QFile::encodeName(path()); }
    int clients() const { return clients_.load(); }

private:
    QString path() const { return dir_.path() + QStringLiteral("/native"); }

    QTemporaryDir dir_;
    int listener_;
    std::atomic<int> clients_{0};
    std::jthread hangingUp_;
};

template <class Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds timeout = 5000ms)
{
    const auto giveUp = Steady::now() + timeout;
    while (!condition()) {
        if (Steady::now() > giveUp)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// The sounds of an output, as a player hears them: its runs of samples between silences (a
// pattern holds no zero sample), each a cue that ended or was cut to silence, or cues that cut
// one another; the last one may still be sounding unless the output ends in silence.
std::vector<Samples> SoundsIn(const Samples& out)
{
    std::vector<Samples> sounds;
    for (auto at = out.begin(); (at = std::find_if(at, out.end(), [](std::int16_t v) { return v != 0; })) != out.end();) {
        const auto end = std::find(at, out.end(), std::int16_t{0});
        sounds.emplace_back(at, end);
        at = end;
    }
    return sounds;
}

// Waits until the output of `device` (a Fixture or a FifoReader) holds a `count`th sound: the
// device has begun to take that cue.
template <class Device>
bool Sounding(const Device& device, std::size_t count = 1)
{
    return WaitFor([&] { return SoundsIn(device.output()).size() >= count; });
}

// Waits until the output of `device` holds `count` sounds that have ended, and gives those that
// have (fewer after 5 s).
template <class Device>
std::vector<Samples> Ended(const Device& device, std::size_t count = 1)
{
    std::vector<Samples> sounds;
    WaitFor([&] {
        const Samples out = device.output();
        sounds = SoundsIn(out);
        if (!out.empty() && out.back() != 0)
            sounds.pop_back();
        return sounds.size() >= count;
    });
    return sounds;
}

// Waits until the `count`th sound of the output, which begins as `cut`, has ended or gone on as
// another, and gives it (none after 5 s).
Samples CutSound(const Fixture& fixture, const Samples& cut, std::size_t count = 1)
{
    Samples sound;
    WaitFor([&] {
        const Samples out = fixture.output();
        const std::vector<Samples> sounds = SoundsIn(out);
        if (sounds.size() < count)
            return false;
        sound = sounds[count - 1];
        const bool ended = sounds.size() > count || out.back() == 0;
        return ended || sound.size() > cut.size() || !std::equal(sound.begin(), sound.end(), cut.begin());
    });
    return sound;
}

// Whether `sound` is `cut` from its start, stopped short of its end, and then `next` whole (none:
// silence came instead).
bool CutInto(const Samples& sound, const Samples& cut, const Samples& next = {})
{
    if (sound.size() < next.size())
        return false;
    const auto head = static_cast<long>(sound.size() - next.size());
    return static_cast<std::size_t>(head) < cut.size() && std::equal(sound.begin(), sound.begin() + head, cut.begin()) &&
           std::equal(sound.begin() + head, sound.end(), next.begin());
}

// Whatever is written to stderr while it lives.
class StderrCapture {
public:
    StderrCapture() : saved_(::dup(STDERR_FILENO))
    {
        file_.open();
        ::dup2(file_.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }

    QByteArray text()
    {
        restore();
        file_.seek(0);
        return file_.readAll();
    }

private:
    void restore()
    {
        if (saved_ < 0)
            return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(std::exchange(saved_, -1));
    }

    QTemporaryFile file_;
    int saved_;
};

std::vector<std::uint8_t> Bytes(const char* text, std::size_t length)
{
    return {text, text + length};
}

std::vector<std::uint8_t> Concat(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<std::uint8_t> Junk(std::size_t length)
{
    std::vector<std::uint8_t> bytes(length);
    std::uint32_t x = 12345u;
    for (auto& b : bytes) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<std::uint8_t>(x >> 24);
    }
    return bytes;
}

// A good 16-bit file patched at one byte offset.
std::vector<std::uint8_t> Patched(std::size_t offset, std::uint8_t value)
{
    auto bytes = virel::wave::Encode(Pattern(2000, 9));
    bytes[offset] = value;
    return bytes;
}

// A good 16-bit file with another value in its sample rate field.
std::vector<std::uint8_t> WithRate(std::vector<std::uint8_t> bytes, std::uint32_t rate)
{
    for (int i = 0; i < 4; ++i)
        bytes[24 + i] = static_cast<std::uint8_t>(rate >> (8 * i));
    return bytes;
}

// An IMA ADPCM file, mono, of 256-byte blocks of 505 frames each that hold one level, as heard:
// SDL decodes it to many more frames than its blocks.
std::vector<std::uint8_t> ImaAdpcm(std::uint32_t rate, std::uint32_t blocks)
{
    std::vector<std::uint8_t> out;
    const auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    const auto tag = [&out](const char* name) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(name[i]));
    };
    const std::uint32_t dataBytes = 256 * blocks;
    tag("RIFF");
    put(40 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(20, 4);
    put(0x11, 2); // IMA ADPCM
    put(1, 2);
    put(rate, 4);
    put(rate * 256 / 505, 4);
    put(256, 2); // block
    put(4, 2);   // bits a sample
    put(2, 2);   // extension: frames a block
    put(505, 2);
    tag("data");
    put(dataBytes, 4);
    for (std::uint32_t block = 0; block < blocks; ++block) {
        put(0x1000, 2); // the level each block starts at, and keeps with no change after it
        out.resize(out.size() + 254);
    }
    return out;
}

// A good 16-bit file with `chunks` chunks of `bytes` each between its "fmt " and "data" chunks.
std::vector<std::uint8_t> WithChunksBeforeData(int chunks, std::uint32_t bytes)
{
    const auto good = virel::wave::Encode(Pattern(2000, 9));
    std::vector<std::uint8_t> out(good.begin(), good.begin() + 36);
    for (int i = 0; i < chunks; ++i) {
        const char tag[8] = {'J', 'U', 'N', 'K', static_cast<char>(bytes), static_cast<char>(bytes >> 8),
                             static_cast<char>(bytes >> 16), static_cast<char>(bytes >> 24)};
        out.insert(out.end(), tag, tag + 8);
        out.resize(out.size() + bytes);
    }
    out.insert(out.end(), good.begin() + 36, good.end());
    const std::size_t riffBytes = out.size() - 8;
    for (int i = 0; i < 4; ++i)
        out[4 + i] = static_cast<std::uint8_t>(riffBytes >> (8 * i));
    return out;
}

// Bytes a thread of the process has read so far, from files or anything else.
qint64 BytesRead(pid_t thread)
{
    QFile io(QStringLiteral("/proc/self/task/%1/io").arg(thread));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar: "))
            return line.mid(7).toLongLong();
    return -1;
}

// A thread of a process, as /proc tells it.
struct Task {
    QByteArray name;
    pid_t tid = 0;
    int policy = -1;      // without the reset-on-fork flag
    int priority = -1;    // real-time priority
    qint64 sleeps = -1;   // times it has waited for something (voluntary context switches)
    bool waiting = false; // for something now
};

std::vector<Task> Tasks(qint64 pid)
{
    std::vector<Task> tasks;
    const QDir dir(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& entry : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        Task task;
        task.tid = entry.toInt();
        QFile comm(dir.filePath(entry) + QStringLiteral("/comm"));
        QFile status(dir.filePath(entry) + QStringLiteral("/status"));
        sched_param param{};
        if (!comm.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly) || ::sched_getparam(task.tid, &param) != 0)
            continue; // it has just ended
        task.name = comm.readAll().trimmed();
        task.policy = ::sched_getscheduler(task.tid) & ~SCHED_RESET_ON_FORK;
        task.priority = param.sched_priority;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:"))
                task.sleeps = line.mid(24).trimmed().toLongLong();
            else if (line.startsWith("State:"))
                task.waiting = line.contains("(sleeping)");
        }
        tasks.push_back(task);
    }
    return tasks;
}

// SDL's audio thread ("SDLAudioP<device>") in a process, which runs while an output is open and
// keeps the process from idling; none (tid 0) when no output is open.
Task AudioThread(qint64 pid = ::getpid())
{
    for (const Task& task : Tasks(pid))
        if (task.name.startsWith("SDLAudioP"))
            return task;
    return {};
}

bool OutputOpen(qint64 pid = ::getpid())
{
    return AudioThread(pid).tid != 0;
}

bool Closed(std::chrono::milliseconds within)
{
    return WaitFor([] { return !OutputOpen(); }, within);
}

// The device has stopped taking buffers: SDL's audio thread, which sleeps a buffer's time after
// each, has been waiting on one thing for 100 ms.
bool Stalled()
{
    return WaitFor([] {
        const Task before = AudioThread();
        std::this_thread::sleep_for(100ms);
        const Task after = AudioThread();
        return before.tid != 0 && after.tid == before.tid && before.waiting && after.waiting && after.sleeps == before.sleeps;
    });
}

// The thread a player started as it was made: the one its construction added to the process's
// threads `before` it.
pid_t PlayerThread(const std::vector<Task>& before)
{
    for (const Task& task : Tasks(::getpid()))
        if (std::none_of(before.begin(), before.end(), [&](const Task& other) { return other.tid == task.tid; }))
            return task.tid;
    return 0;
}

bool Runs(pid_t thread)
{
    return QFile::exists(QStringLiteral("/proc/self/task/%1").arg(thread));
}

// Starts the cue leaver (cue_leaver.cpp) on the program folder, playing through the PulseAudio
// server at `address` (none: through the fixture's disk driver), with no stream properties or
// hold of the user's (nor those a player of this process put in its environment); in a sandbox,
// it sees only its own processes.
enum class Pids { Shared, OwnNamespace };
bool StartLeaver(QProcess& program, const QString& folder, const QByteArray& address, Pids pids = Pids::Shared)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!address.isEmpty()) {
        environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("pulseaudio"));
        environment.insert(QStringLiteral("PULSE_SERVER"), QString::fromLocal8Bit(address));
    }
    for (const QString& name : environment.keys())
        if (name.startsWith(QLatin1String("PULSE_PROP")) || name == QLatin1String("PULSE_LATENCY_MSEC"))
            environment.remove(name);
    program.setProcessEnvironment(environment);
    // With a /proc of its own, as a sandbox mounts; by hand, since --mount-proc first makes the
    // root folder's mount private, and a chroot's root folder is no mount.
    if (pids == Pids::OwnNamespace)
        program.start(QStringLiteral("unshare"),
                      {QStringLiteral("--pid"), QStringLiteral("--fork"), QStringLiteral("--kill-child"), QStringLiteral("--mount"),
                       QStringLiteral("--propagation"), QStringLiteral("unchanged"), QStringLiteral("sh"), QStringLiteral("-c"),
                       QStringLiteral("mount --make-private /proc && mount -t proc proc /proc && exec \"$0\" \"$@\""),
                       QStringLiteral(CUE_LEAVER), folder});
    else
        program.start(QStringLiteral(CUE_LEAVER), {folder});
    return program.waitForStarted();
}

// Has the cue leaver ask for a cue.
bool AskLeaver(QProcess& program, const QByteArray& cue)
{
    program.write(cue + '\n');
    return program.waitForBytesWritten(5000);
}

// The installed PipeWire's major version, as the daemon tells it ("Linked with libpipewire
// 1.4.2"); -1 when it cannot be told.
int PipeWireMajorVersion()
{
    QProcess pipewire;
    pipewire.start(QStringLiteral("pipewire"), {QStringLiteral("--version")});
    if (!pipewire.waitForFinished(10000))
        return -1;
    const QByteArray out = pipewire.readAllStandardOutput();
    const qsizetype at = out.indexOf("Linked with libpipewire ");
    return at < 0 ? -1 : out.mid(at + 24, out.indexOf('.', at + 24) - at - 24).toInt();
}

enum class Moment { CueSounding, ClosePending, DeviceStalled };
enum class Server { PulseAudio, PipeWire, PipeWireHandedItsSocket };
// How a cue file is written again between two presses.
enum class Rewrite { InPlace, InPlaceLater, InPlaceKeepingTime, ReplacedKeepingTime };

} // namespace

Q_DECLARE_METATYPE(Samples)
Q_DECLARE_METATYPE(virel::wave::Format)
Q_DECLARE_METATYPE(Moment)
Q_DECLARE_METATYPE(Server)
Q_DECLARE_METATYPE(Pids)
Q_DECLARE_METATYPE(Rewrite)

class CuePlayerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The disk driver announces itself on every open.
        SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
    }

    void playsTheNamedFileOfTheProgramFolder_data()
    {
        QTest::addColumn<bool>("trailingSeparator");
        QTest::newRow("folder without separator") << false;
        QTest::newRow("folder ending with separator") << true;
    }

    void playsTheNamedFileOfTheProgramFolder()
    {
        QFETCH(bool, trailingSeparator);
        Fixture fixture;
        for (int k = 1; k <= 4; ++k)
            fixture.writeCue(QStringLiteral("A%1.wav").arg(k), Pattern(3000, k));
        {
            SdlCuePlayer player(fixture.folder() + (trailingSeparator ? QStringLiteral("/") : QString()));
            player.PlayCue(QStringLiteral("A3.wav"));
            QVERIFY(!Ended(fixture).empty());
        }
        QCOMPARE(Heard(fixture.output()), Pattern(3000, 3));
    }

    // One cue at a time: the new one starts at its first sample right where the old one stops.
    void newCueCutsTheOneSounding()
    {
        Fixture fixture;
        const Samples longCue = Pattern(kRate, 1);
        const Samples shortCue = Pattern(4000, 2);
        fixture.writeCue(QStringLiteral("A1.wav"), longCue);
        fixture.writeCue(QStringLiteral("A2.wav"), shortCue);
        {
            SdlCuePlayer player(fixture.folder());
            player.PlayCue(QStringLiteral("A1.wav"));
            QVERIFY(Sounding(fixture));
            player.PlayCue(QStringLiteral("A2.wav"));
            QVERIFY(!Ended(fixture).empty());
        }
        const Samples heard = Heard(fixture.output());
        QVERIFY(heard.size() > shortCue.size());
        const std::size_t cutAt = heard.size() - shortCue.size();
        QVERIFY2(cutAt < longCue.size(), "the first cue played to its end");
        QCOMPARE(heard, Concat(Samples(longCue.begin(), longCue.begin() + static_cast<long>(cutAt)), shortCue));
    }

    // SDL decodes these; they are converted and sound like the 16-bit cue they carry.
    void otherSampleFormatsPlay_data()
    {
        QTest::addColumn<virel::wave::Format>("format");
        using virel::wave::Encoding;
        QTest::newRow("8-bit") << virel::wave::Format{kRate, 1, Encoding::U8};
        QTest::newRow("24-bit") << virel::wave::Format{kRate, 1, Encoding::S24};
        QTest::newRow("32-bit") << virel::wave::Format{kRate, 1, Encoding::S32};
        QTest::newRow("32-bit float") << virel::wave::Format{kRate, 1, Encoding::F32};
        QTest::newRow("16-bit stereo") << virel::wave::Format{kRate, 2, Encoding::S16};
    }

    void otherSampleFormatsPlay()
    {
        QFETCH(virel::wave::Format, format);
        Fixture fixture;
        const Samples cue = Pattern(3000, 5);
        Samples frames;
        for (const std::int16_t v : cue)
            frames.insert(frames.end(), static_cast<std::size_t>(format.channels), v);
        fixture.write(QStringLiteral("A4.wav"), virel::wave::Encode(frames, format));
        {
            SdlCuePlayer player(fixture.folder());
            player.PlayCue(QStringLiteral("A4.wav"));
            QVERIFY(!Ended(fixture).empty());
        }
        const Samples heard = Heard(fixture.output());
        QCOMPARE(heard.size(), cue.size());
        for (std::size_t i = 0; i < cue.size(); ++i)
            QVERIFY2(std::abs(heard[i] - cue[i]) <= 2, qPrintable(QStringLiteral("sample %1").arg(i)));
    }

    // A bad file returns at once, silences the cue that was sounding and leaves the player working:
    // the cue sounds, is cut, and after silence the next cue sounds whole.
    void badFileGivesSilence_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<std::vector<std::uint8_t>>("bytes");
        const auto good = virel::wave::Encode(Pattern(4000, 9));
        QTest::newRow("missing") << "missing" << std::vector<std::uint8_t>{};
        QTest::newRow("empty") << "file" << std::vector<std::uint8_t>{};
        QTest::newRow("junk") << "file" << Junk(5000);
        QTest::newRow("junk after a RIFF WAVE header") << "file" << Concat(Bytes("RIFF\xff\xff\x00\x00WAVE", 12), Junk(3000));
        QTest::newRow("header only") << "file" << std::vector<std::uint8_t>(good.begin(), good.begin() + 36);
        QTest::newRow("empty data chunk") << "file" << virel::wave::Encode({});
        QTest::newRow("truncated") << "file" << std::vector<std::uint8_t>(good.begin(), good.begin() + 44 + 3001);
        QTest::newRow("zero channels") << "file" << Patched(22, 0);
        QTest::newRow("12 bits a sample") << "file" << Patched(34, 12);
        QTest::newRow("compressed format") << "file" << Patched(20, 0x55);
        QTest::newRow("folder") << "folder" << std::vector<std::uint8_t>{};
        QTest::newRow("named pipe") << "pipe" << std::vector<std::uint8_t>{};
    }

    void badFileGivesSilence()
    {
        QFETCH(QString, kind);
        QFETCH(std::vector<std::uint8_t>, bytes);
        Fixture fixture;
        const Samples sounding = Pattern(kRate, 1);
        const Samples next = Pattern(3000, 2);
        fixture.writeCue(QStringLiteral("A1.wav"), sounding);
        fixture.writeCue(QStringLiteral("A2.wav"), next);
        const QString bad = fixture.folder() + QStringLiteral("/A3.wav");
        if (kind == QLatin1String("file"))
            fixture.write(QStringLiteral("A3.wav"), bytes);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(bad));
        else if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(bad).constData(), 0600), 0);
        SdlCuePlayer player(fixture.folder());
        player.PlayCue(QStringLiteral("A1.wav"));
        QVERIFY(Sounding(fixture));
        player.PlayCue(QStringLiteral("A3.wav"));
        std::vector<Samples> sounds = Ended(fixture);
        QVERIFY2(!sounds.empty(), "the bad file held up the player");
        QVERIFY2(CutInto(sounds[0], sounding), "the bad file did not stop the cue that was sounding");
        player.PlayCue(QStringLiteral("A2.wav"));
        sounds = Ended(fixture, 2);
        QCOMPARE(sounds.size(), std::size_t{2});
        QCOMPARE(sounds[1], next);
    }

    // A cue is read at its first press and kept while its file stays as it was; a file that could
    // not be read is tried again at the next press, and one that changed is read again. The first
    // press cuts another cue, so that it is heard to be dealt with even when it gives silence.
    void changedCueFileIsReadAgain_data()
    {
        QTest::addColumn<std::vector<std::uint8_t>>("first"); // none: no file at the first press
        QTest::addColumn<std::vector<std::uint8_t>>("second");
        QTest::addColumn<Rewrite>("rewrite");
        QTest::addColumn<Samples>("heard"); // at the second press
        const Samples before = Pattern(2000, 1);
        const Samples after = Pattern(2000, 2);
        const Samples longer = Pattern(2500, 3);
        const auto write = [](const Samples& cue) { return virel::wave::Encode(cue); };
        const auto good = write(after);
        const std::vector<std::uint8_t> cutShort(good.begin(), good.begin() + 44 + 2001);
        QTest::newRow("missing at the first press") << std::vector<std::uint8_t>{} << good << Rewrite::InPlace << after;
        QTest::newRow("cut short at the first press") << cutShort << good << Rewrite::InPlace << after;
        QTest::newRow("rewritten with another length") << write(before) << write(longer) << Rewrite::InPlace << longer;
        QTest::newRow("rewritten later, same length") << write(before) << good << Rewrite::InPlaceLater << after;
        QTest::newRow("replaced, same length and time") << write(before) << good << Rewrite::ReplacedKeepingTime << after;
        QTest::newRow("unchanged length and time") << write(before) << good << Rewrite::InPlaceKeepingTime << before;
    }

    void changedCueFileIsReadAgain()
    {
        QFETCH(std::vector<std::uint8_t>, first);
        QFETCH(std::vector<std::uint8_t>, second);
        QFETCH(Rewrite, rewrite);
        QFETCH(Samples, heard);
        Fixture fixture;
        const QString name = QStringLiteral("A1.wav");
        const QByteArray path = QFile::encodeName(fixture.folder() + QLatin1Char('/') + name);
        if (!first.empty())
            fixture.write(name, first);
        fixture.writeCue(QStringLiteral("A2.wav"), Pattern(kRate, 4));
        {
            SdlCuePlayer player(fixture.folder());
            player.PlayCue(QStringLiteral("A2.wav"));
            QVERIFY(Sounding(fixture));
            player.PlayCue(name);
            QVERIFY(!Ended(fixture).empty());

            struct stat was {};
            ::stat(path.constData(), &was);
            if (rewrite == Rewrite::ReplacedKeepingTime) {
                fixture.write(QStringLiteral("new.wav"), second);
                QCOMPARE(::rename(QFile::encodeName(fixture.folder() + QStringLiteral("/new.wav")).constData(), path.constData()), 0);
            } else {
                fixture.write(name, second);
            }
            if (rewrite != Rewrite::InPlace) {
                timespec times[2] = {was.st_atim, was.st_mtim};
                if (rewrite == Rewrite::InPlaceLater)
                    times[1].tv_sec += 1;
                QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
            }
            player.PlayCue(name);
            const std::vector<Samples> sounds = Ended(fixture, 2);
            QCOMPARE(sounds.size(), std::size_t{2});
            QCOMPARE(sounds[1], heard);
        }
    }

    // Doctored headers: a rate that no real file has, or a cue longer than 30 s, give silence: the
    // cue that was sounding is cut and nothing else sounds.
    void cueBeyondTheLimitsIsSilent_data()
    {
        QTest::addColumn<std::vector<std::uint8_t>>("bytes");
        QTest::addColumn<bool>("plays");
        const auto cue = virel::wave::Encode(Pattern(2 * kRate, 9));
        // 30 KB that say 83 minutes.
        QTest::newRow("rate field 3 Hz") << WithRate(virel::wave::Encode(Pattern(15000, 9)), 3) << false;
        QTest::newRow("rate field 7,999 Hz") << WithRate(cue, 7999) << false;
        QTest::newRow("rate field 8,000 Hz") << WithRate(cue, 8000) << true;
        QTest::newRow("rate field 192,000 Hz") << WithRate(cue, 192000) << true;
        QTest::newRow("rate field 192,001 Hz") << WithRate(cue, 192001) << false;
        QTest::newRow("rate field 4,294,967,295 Hz") << WithRate(cue, 0xffffffffu) << false;
        const virel::wave::Format slow{8000, 1, virel::wave::Encoding::S16};
        QTest::newRow("30 s at 8,000 Hz") << virel::wave::Encode(Pattern(30 * 8000, 9), slow) << true;
        QTest::newRow("a frame over 30 s at 8,000 Hz") << virel::wave::Encode(Pattern(30 * 8000 + 1, 9), slow) << false;
        // 505 frames a block: the blocks alone do not show the length.
        QTest::newRow("IMA ADPCM, 30 s at 8,000 Hz") << ImaAdpcm(8000, 475) << true;
        QTest::newRow("IMA ADPCM, over 30 s at 8,000 Hz") << ImaAdpcm(8000, 476) << false;
    }

    void cueBeyondTheLimitsIsSilent()
    {
        QFETCH(std::vector<std::uint8_t>, bytes);
        QFETCH(bool, plays);
        Fixture fixture;
        fixture.write(QStringLiteral("APLAUSO.wav"), bytes);
        const Samples sounding = Pattern(kRate, 1);
        fixture.writeCue(QStringLiteral("A1.wav"), sounding);
        SdlCuePlayer player(fixture.folder());
        player.PlayCue(QStringLiteral("A1.wav"));
        QVERIFY(Sounding(fixture));
        player.PlayCue(QStringLiteral("APLAUSO.wav"));
        const Samples sound = CutSound(fixture, sounding);
        QVERIFY(!sound.empty());
        QCOMPARE(!CutInto(sound, sounding), plays);
    }

    // A file whose header puts it beyond the limits is turned down before its sound is read: the
    // press costs no memory for it, and opens no output for its silence. Pressed again, it cuts the
    // cue that was sounding, which tells that the first press was dealt with.
    void cueBeyondTheLimitsIsNotRead_data()
    {
        QTest::addColumn<std::uint32_t>("rate");
        QTest::newRow("9 hours at 8,000 Hz") << 8000u;
        QTest::newRow("a quarter second at 1,000,000,000 Hz") << 1'000'000'000u;
    }

    void cueBeyondTheLimitsIsNotRead()
    {
        QFETCH(std::uint32_t, rate);
        Fixture fixture;
        constexpr std::uint32_t kDeclared = 512u << 20;
        auto header = WithRate(virel::wave::Encode({}), rate);
        for (int i = 0; i < 4; ++i) {
            header[4 + i] = static_cast<std::uint8_t>((36 + kDeclared) >> (8 * i));
            header[40 + i] = static_cast<std::uint8_t>(kDeclared >> (8 * i));
        }
        fixture.write(QStringLiteral("APLAUSO.wav"), header);
        // The declared sound is all there, as a hole that costs no disk.
        QVERIFY(QFile::resize(fixture.folder() + QStringLiteral("/APLAUSO.wav"), 44 + qint64(kDeclared)));
        const Samples sounding = Pattern(kRate, 1);
        fixture.writeCue(QStringLiteral("A1.wav"), sounding);
        rusage before{};
        ::getrusage(RUSAGE_SELF, &before);
        {
            const std::vector<Task> others = Tasks(::getpid());
            SdlCuePlayer player(fixture.folder());
            const pid_t thread = PlayerThread(others);
            const qint64 read = BytesRead(thread);
            player.PlayCue(QStringLiteral("APLAUSO.wav"));
            QVERIFY2(WaitFor([&] { return BytesRead(thread) > read; }), "the press never read the file");
            QVERIFY2(!WaitFor([&] { return QFile::exists(fixture.outputName()) || OutputOpen(); }, 50ms),
                     "the refused cue opened the output");
            player.PlayCue(QStringLiteral("A1.wav"));
            QVERIFY(Sounding(fixture));
            player.PlayCue(QStringLiteral("APLAUSO.wav"));
            const std::vector<Samples> sounds = Ended(fixture);
            QVERIFY(!sounds.empty());
            QVERIFY(CutInto(sounds[0], sounding));
        }
        rusage after{};
        ::getrusage(RUSAGE_SELF, &after);
        const long grownMiB = (after.ru_maxrss - before.ru_maxrss) / 1024;
        QVERIFY2(grownMiB < 64, qPrintable(QStringLiteral("the press took %1 MiB").arg(grownMiB)));
    }

    // A header whose "fmt " and "data" chunks do not come within the first 64 chunks and the first
    // MiB is refused at once, whatever follows; a file refused once is not read again while it
    // stays as it was.
    void cueHeaderBeyondItsBoundsIsRefusedAtOnce_data()
    {
        QTest::addColumn<std::vector<std::uint8_t>>("bytes");
        QTest::addColumn<qint64>("size"); // the rest up to it is a hole, costing no disk
        QTest::addColumn<bool>("plays");
        QTest::addColumn<bool>("headerOnly"); // the press reads no more than the chunk headers
        const std::vector<std::uint8_t> riff = Bytes("RIFF\xff\xff\xff\x7f" "WAVE", 12);
        const auto cue = virel::wave::Encode(Pattern(2000, 9));
        QTest::newRow("2 GB of zeros after RIFF WAVE") << riff << (qint64(2) << 30) << false << true;
        QTest::newRow("a 4 KiB chunk before the data") << WithChunksBeforeData(1, 4096) << qint64(0) << true << false;
        QTest::newRow("a 2 MiB chunk before the data") << WithChunksBeforeData(1, 2u << 20) << qint64(0) << false << true;
        QTest::newRow("64 chunks before the data") << WithChunksBeforeData(63, 16) << qint64(0) << true << false;
        QTest::newRow("65 chunks before the data") << WithChunksBeforeData(64, 16) << qint64(0) << false << true;
        // Declares 30 s at 44,100 Hz and holds a tenth of it: SDL would allocate all 30 s to find it cut short.
        const auto declared = virel::wave::Encode(Pattern(30 * kRate, 9));
        QTest::newRow("cut short") << std::vector<std::uint8_t>(declared.begin(), declared.begin() + 44 + 3 * kRate * 2) << qint64(0)
                                   << false << true;
    }

    void cueHeaderBeyondItsBoundsIsRefusedAtOnce()
    {
        QFETCH(std::vector<std::uint8_t>, bytes);
        QFETCH(qint64, size);
        QFETCH(bool, plays);
        QFETCH(bool, headerOnly);
        Fixture fixture;
        fixture.write(QStringLiteral("A2.wav"), bytes);
        if (size > 0)
            QVERIFY(QFile::resize(fixture.folder() + QStringLiteral("/A2.wav"), size));
        // Each press cuts this cue: into the pressed one, or into silence.
        const Samples sounding = Pattern(kRate, 1);
        fixture.writeCue(QStringLiteral("A1.wav"), sounding);
        const std::vector<Task> others = Tasks(::getpid());
        SdlCuePlayer player(fixture.folder());
        const pid_t thread = PlayerThread(others);
        for (std::size_t press = 1; press <= 2; ++press) {
            player.PlayCue(QStringLiteral("A1.wav"));
            QVERIFY(Sounding(fixture, press));
            QElapsedTimer clock;
            clock.start();
            const qint64 before = BytesRead(thread);
            player.PlayCue(QStringLiteral("A2.wav"));
            const std::vector<Samples> sounds = Ended(fixture, press);
            const qint64 read = BytesRead(thread) - before;
            const QString what = QStringLiteral("press %1 read %2 bytes in %3 ms").arg(press).arg(read).arg(clock.elapsed());
            QVERIFY2(sounds.size() == press, qPrintable(what));
            QVERIFY2(CutInto(sounds.back(), sounding, plays ? Pattern(2000, 9) : Samples{}), qPrintable(what));
            if (!plays && press == 1 && headerOnly)
                QVERIFY2(read < 64 * 1024, qPrintable(what));
            if (!plays && press == 2)
                QVERIFY2(read < 4096, qPrintable(QStringLiteral("the unchanged refused file was read again: ") + what));
        }
    }

    // A box that waits for the player, in a game or after it, finds the output closed a linger
    // after the last tone (an open output wakes the process hundreds of times a second); the next
    // tone opens it again and is heard whole.
    void waitingBoxFindsTheOutputClosed()
    {
        Fixture fixture;
        const Samples first = Pattern(3000, 1);
        const Samples next = Pattern(3000, 2);
        fixture.writeCue(QStringLiteral("A1.wav"), first);
        fixture.writeCue(QStringLiteral("A2.wav"), next);
        SdlCuePlayer player(fixture.folder(), CueTiming{50ms});
        player.PlayCue(QStringLiteral("A1.wav"));
        QVERIFY(!Ended(fixture).empty());
        QVERIFY2(Closed(2000ms), "the output stayed open while the game waited for the player");
        QCOMPARE(Heard(fixture.output()), first);

        fixture.clearOutput();
        player.PlayCue(QStringLiteral("A2.wav"));
        QVERIFY(Sounding(fixture));
        QVERIFY(Closed(2000ms));
        QCOMPARE(Heard(fixture.output()), next);
    }

    // The desktop's volume mixer names the program and its sound "VIREL"; once the player has
    // ended, nothing of SDL is left running, nor SDL itself with its settings.
    void mixerNamesTheProgramAndSdlEndsWithThePlayer()
    {
        Fixture fixture;
        fixture.writeCue(QStringLiteral("A1.wav"), Pattern(3000, 1));
        {
            SdlCuePlayer player(fixture.folder());
            player.PlayCue(QStringLiteral("A1.wav"));
            QVERIFY(Sounding(fixture));
            for (const char* hint : {SDL_HINT_APP_NAME, SDL_HINT_AUDIO_DEVICE_APP_NAME, SDL_HINT_AUDIO_DEVICE_STREAM_NAME})
                QCOMPARE(QByteArray(SDL_GetHint(hint)), QByteArray("VIREL"));
        }
        QCOMPARE(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
        QCOMPARE(SDL_GetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME), nullptr);
    }

    // No audio device, a sound server that turns every client away: silence; the cue after a
    // warm-up that failed asks again, as does the next cue, which is heard once a device is there.
    void noAudioDeviceIsSilentAndTriedAgainAtTheNextCue()
    {
        Fixture fixture;
        const Samples cue = Pattern(3000, 4);
        fixture.writeCue(QStringLiteral("A4.wav"), cue);
        RefusingSoundServer server;
        QVERIFY(server.listening());
        {
            SdlCuePlayer player(fixture.folder());
            // Once the player is made (which may ask the user's server what it is): each client
            // from here on is an open.
            qputenv("SDL_AUDIODRIVER", "pulseaudio");
            qputenv("PULSE_SERVER", server.address());
            const auto asks = [&](const std::function<void()>& request) {
                const int before = server.clients();
                request();
                return WaitFor([&] { return server.clients() > before; });
            };
            QVERIFY2(asks([&] { player.WarmUp(); }), "the warm-up never asked the sound server");
            QVERIFY2(asks([&] { player.PlayCue(QStringLiteral("A4.wav")); }), "the cue after a failed warm-up did not ask again");
            QVERIFY2(asks([&] { player.PlayCue(QStringLiteral("A4.wav")); }), "the cue after a failed open did not ask again");

            qputenv("SDL_AUDIODRIVER", "disk");
            player.PlayCue(QStringLiteral("A4.wav"));
            QVERIFY2(!Ended(fixture).empty(), "the cue after a failed open did not try again");
        }
        qunsetenv("PULSE_SERVER");
        QCOMPARE(Heard(fixture.output()), cue);
    }

    // The presentation's rhythm (a 350 ms tone every 400 ms) keeps the device open from one tone
    // to the next; it closes by itself soon after the last tone has ended, and opens again for the
    // next cue.
    void deviceStaysOpenBetweenCuesAndClosesAfterTheLast()
    {
        Fixture fixture;
        const int toneFrames = kRate * 35 / 100;
        std::vector<Samples> tones;
        for (int k = 1; k <= 3; ++k) {
            tones.push_back(Pattern(toneFrames, k));
            fixture.writeCue(QStringLiteral("A%1.wav").arg(k), tones.back());
        }
        SdlCuePlayer player(fixture.folder());
        auto lit = Steady::now();
        for (int k = 1; k <= 3; ++k) {
            if (k > 1) {
                std::this_thread::sleep_until(lit += 400ms);
                QVERIFY2(OutputOpen(), "the device closed between two tones");
            }
            player.PlayCue(QStringLiteral("A%1.wav").arg(k));
        }
        QVERIFY(Closed(2000ms));
        const auto closedAfter = Steady::now() - lit;
        QVERIFY2(closedAfter < 350ms + CueTiming{}.linger + 300ms, "the device stayed open long after the last tone");

        // The disk driver starts its file afresh at every open: one open carried all three tones.
        const Samples heard = Heard(fixture.output());
        QVERIFY(heard.size() >= 2 * tones[0].size());
        QCOMPARE(Samples(heard.begin(), heard.begin() + toneFrames), tones[0]);
        QCOMPARE(Samples(heard.end() - toneFrames, heard.end()), tones[2]);

        fixture.clearOutput();
        player.PlayCue(QStringLiteral("A2.wav"));
        QVERIFY(Sounding(fixture));
        QVERIFY(Closed(2000ms));
        QCOMPARE(Heard(fixture.output()), tones[1]);
    }

    // As a pad is about to light, the game readies the output: the tone that comes 200 ms later
    // finds it open (an open through PipeWire's PulseAudio server takes about 11 ms), and with no
    // tone the output still closes after its linger.
    void warmUpReadiesTheOutputForTheComingTone()
    {
        Fixture fixture;
        const Samples tone = Pattern(3000, 1);
        fixture.writeCue(QStringLiteral("A1.wav"), tone);
        SdlCuePlayer player(fixture.folder(), CueTiming{1000ms});
        player.WarmUp();
        QVERIFY2(WaitFor([] { return OutputOpen(); }), "the warm-up opened nothing");
        std::this_thread::sleep_for(200ms);
        QVERIFY2(OutputOpen(), "the output closed before the tone it was readied for");
        player.PlayCue(QStringLiteral("A1.wav"));
        QVERIFY(!Ended(fixture).empty());
        // The disk driver starts its file afresh at every open: the warm-up's open carried the
        // tone, after the silence it played while the game waited for the tick.
        const Samples out = fixture.output();
        QVERIFY2(out.size() > tone.size() + kRate / 10, "the tone waited for an open of its own");
        QCOMPARE(Heard(out), tone);
        QVERIFY(Closed(3000ms));

        player.WarmUp();
        QVERIFY2(WaitFor([] { return OutputOpen(); }), "the warm-up opened nothing");
        QVERIFY(Closed(3000ms));
    }

    // An open that takes long (the disk driver waits here for the reader of a named pipe, and SDL's
    // audio thread starts only after it) holds up only the player's thread: PlayCue returns at
    // once, and the cue asked for last is heard once the device is there.
    void playCueNeverWaitsForTheDevice()
    {
        Fixture fixture;
        const Samples first = Pattern(3000, 1);
        const Samples last = Pattern(3000, 2);
        fixture.writeCue(QStringLiteral("A1.wav"), first);
        fixture.writeCue(QStringLiteral("A2.wav"), last);
        QCOMPARE(::mkfifo(QFile::encodeName(fixture.outputName()).constData(), 0600), 0);
        std::optional<FifoReader> reader;
        {
            SdlCuePlayer player(fixture.folder());
            QElapsedTimer clock;
            clock.start();
            qint64 longestNs = 0;
            for (const char* name : {"A1.wav", "A2.wav", "A1.wav", "A2.wav"}) {
                const qint64 before = clock.nsecsElapsed();
                player.PlayCue(QString::fromLatin1(name));
                longestNs = std::max(longestNs, clock.nsecsElapsed() - before);
                QVERIFY(!OutputOpen());
                std::this_thread::sleep_for(20ms);
            }
            QVERIFY2(longestNs < 100'000'000, "PlayCue waited for the device to open");

            reader.emplace(fixture.outputName());
            reader->drain();
            QVERIFY(!Ended(*reader).empty());
        }
        const Samples heard = Heard(reader->take());
        QVERIFY(heard.size() >= last.size());
        QCOMPARE(Samples(heard.end() - static_cast<long>(last.size()), heard.end()), last);
    }

    // Leaving the program never waits long for the sound: not during a cue, not while the close is
    // due, not when the device has stopped taking buffers.
    void quitsPromptly_data()
    {
        QTest::addColumn<Moment>("moment");
        QTest::newRow("while a cue sounds") << Moment::CueSounding;
        QTest::newRow("while the close is due") << Moment::ClosePending;
        QTest::newRow("while the device is stalled") << Moment::DeviceStalled;
    }

    void quitsPromptly()
    {
        QFETCH(Moment, moment);
        Fixture fixture;
        const Samples applause = Pattern(2 * kRate, 3);
        fixture.writeCue(QStringLiteral("APLAUSO.wav"), applause);
        fixture.writeCue(QStringLiteral("A1.wav"), Pattern(2000, 4));
        std::optional<FifoReader> reader;
        if (moment == Moment::DeviceStalled) {
            QCOMPARE(::mkfifo(QFile::encodeName(fixture.outputName()).constData(), 0600), 0);
            reader.emplace(fixture.outputName());
        }
        auto player = std::make_unique<SdlCuePlayer>(fixture.folder(), CueTiming{10s});
        if (moment == Moment::ClosePending) {
            player->PlayCue(QStringLiteral("A1.wav"));
            QVERIFY(!Ended(fixture).empty());
            QVERIFY(OutputOpen());
        } else if (moment == Moment::DeviceStalled) {
            player->PlayCue(QStringLiteral("APLAUSO.wav"));
            QVERIFY(Stalled());
        } else {
            player->PlayCue(QStringLiteral("APLAUSO.wav"));
            QVERIFY(Sounding(fixture));
        }

        QElapsedTimer clock;
        clock.start();
        player.reset();
        QVERIFY2(clock.elapsed() < 300, qPrintable(QStringLiteral("closing took %1 ms").arg(clock.elapsed())));

        if (moment == Moment::CueSounding)
            QVERIFY2(Heard(fixture.output()).size() < applause.size(), "the cue was not cut");
        if (reader) {
            // The stalled device was left open to SDL; let it go now that it takes buffers again.
            reader->drain();
            if (SDL_WasInit(SDL_INIT_AUDIO) != 0)
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            reader->take();
        }
    }

    // Without a sound card SDL's ALSA back end cannot open anything; ALSA's own complaints about
    // that must not reach stderr.
    void alsaSaysNothing()
    {
        Fixture fixture;
        fixture.writeCue(QStringLiteral("A1.wav"), Pattern(3000, 1));
        qputenv("SDL_AUDIODRIVER", "alsa");
        StderrCapture capture;
        const std::vector<Task> others = Tasks(::getpid());
        pid_t thread = 0;
        {
            SdlCuePlayer player(fixture.folder());
            thread = PlayerThread(others);
            const qint64 read = BytesRead(thread);
            player.WarmUp();
            player.PlayCue(QStringLiteral("A1.wav"));
            // ALSA reads its configuration, tens of KB, more than the cue file, as it starts.
            QVERIFY2(WaitFor([&] { return BytesRead(thread) > read + 16 * 1024; }), "ALSA was never asked");
        }
        // An open under way is left to end by itself.
        QVERIFY(WaitFor([&] { return !Runs(thread); }));
        QCOMPARE(capture.text(), QByteArray());
    }

    // Every thread that the sound passes through runs in real time where the process may schedule
    // so (root, or RLIMIT_RTPRIO), so that a busy machine does not starve the device, and none of
    // them keeps the others waiting: SDL's audio thread, and through PulseAudio those of SDL's back
    // end that share its lock (the client library's own, and the hot-plug one, which SDL puts at
    // the lowest priority). So from the first tone of a fresh player, a key's with no warm-up
    // before it, as soon as it has begun; nothing else of the program runs in real time.
    void soundThreadsRunInRealTimeFromTheFirstTone_data()
    {
        QTest::addColumn<bool>("pulseAudio");
        QTest::addColumn<QByteArrayList>("threads"); // those that must be there
        QTest::newRow("disk driver") << false << QByteArrayList{"SDLAudioP"};
        QTest::newRow("PulseAudio") << true << QByteArrayList{"SDLAudioP", "PulseHotplug"};
    }

    void soundThreadsRunInRealTimeFromTheFirstTone()
    {
        QFETCH(bool, pulseAudio);
        QFETCH(QByteArrayList, threads);
        Fixture fixture;
        fixture.writeCue(QStringLiteral("A1.wav"), Pattern(5 * kRate, 1));
        int policy = 0;
        sched_param before{};
        QCOMPARE(pthread_getschedparam(pthread_self(), &policy, &before), 0);
        sched_param realtime{};
        realtime.sched_priority = 1;
        const bool allowed = pthread_setschedparam(pthread_self(), SCHED_RR, &realtime) == 0;
        pthread_setschedparam(pthread_self(), policy, &before);
        std::optional<virel::test::PrivateSoundServer> server;
        if (pulseAudio) {
            server.emplace();
            QVERIFY2(server->ready(), "no PulseAudio server could be started (setup.sh installs pulseaudio)");
        }
        QProcess program;
        QVERIFY(StartLeaver(program, fixture.folder(), server ? server->address() : QByteArray()));
        const auto sound = [](const Task& task) { return task.name.startsWith("SDLAudioP") || task.name.startsWith("Pulse"); };
        // SDL's audio thread has waited once, for the device or the sound server: it has taken
        // its first buffer, past the priority SDL sets as it starts.
        std::vector<Task> tasks;
        const bool begun = WaitFor(
            [&] {
                tasks = Tasks(program.processId());
                const bool playing = std::any_of(tasks.begin(), tasks.end(), [](const Task& task) {
                    return task.name.startsWith("SDLAudioP") && task.sleeps > 0;
                });
                return playing && std::all_of(threads.begin(), threads.end(), [&](const QByteArray& name) {
                           return std::any_of(tasks.begin(), tasks.end(), [&](const Task& task) { return task.name.startsWith(name); });
                       });
            },
            10s);
        tasks.erase(std::remove_if(tasks.begin(), tasks.end(), [&](const Task& task) { return !sound(task); }), tasks.end());
        // The rest of the program, once the open is over: out of real time, if it was ever in.
        std::vector<Task> rest;
        WaitFor([&] {
            rest = Tasks(program.processId());
            rest.erase(std::remove_if(rest.begin(), rest.end(), sound), rest.end());
            return std::all_of(rest.begin(), rest.end(), [](const Task& task) { return task.policy == SCHED_OTHER; });
        });
        tasks.insert(tasks.end(), rest.begin(), rest.end());
        program.write("\n");
        program.closeWriteChannel();
        QVERIFY(program.waitForFinished(5000));
        QStringList seen;
        for (const Task& task : tasks)
            seen << QStringLiteral("%1 %2/%3").arg(QString::fromLatin1(task.name)).arg(task.policy).arg(task.priority);
        const QString what = seen.join(QStringLiteral(", "));
        QVERIFY2(begun, qPrintable(QStringLiteral("the tone never began: ") + what));
        for (const Task& task : tasks) {
            const bool realTime = allowed && sound(task);
            QVERIFY2(task.policy == (realTime ? SCHED_RR : SCHED_OTHER), qPrintable(what));
            QVERIFY2(task.priority == (realTime ? virel::CuePolicy::kRealtimePriority : 0), qPrintable(what));
        }
    }

    // On a desktop's sound server the cue's stream says it is a game's and carries the icon of
    // the program's desktop entry, for the mixer and for desktops that route or duck by role. The
    // player runs in a program of its own (see below, on ThreadSanitizer).
    void streamSaysGameWithTheProgramsIcon()
    {
        Fixture fixture;
        fixture.writeCue(QStringLiteral("A1.wav"), Pattern(5 * kRate, 1));
        virel::test::PrivateSoundServer server;
        QVERIFY2(server.ready(), "no PulseAudio server could be started (setup.sh installs pulseaudio)");
        QProcess program;
        QVERIFY(StartLeaver(program, fixture.folder(), server.address()));
        QByteArray streams;
        QVERIFY2(WaitFor([&] { return (streams = server.streams()).contains("media.name = \"VIREL\""); }, 10s),
                 "the cue never reached the sound server");
        program.write("\n");
        program.closeWriteChannel();
        QVERIFY(program.waitForFinished(5000));
        QVERIFY2(streams.contains("media.role = \"game\""), streams.constData());
        QVERIFY2(streams.contains("application.icon_name = \"org.virel.virel\""), streams.constData());
    }

    // The stream asks its sound server to hold what plays clean there: PulseAudio 14 ms, PipeWire's
    // PulseAudio server 8 (6 from PipeWire 1 on), whether that listens on its socket itself or, as
    // a desktop starts it, was handed the socket by the service manager that made it, and from a
    // sandbox that hides the server's processes from the player (a PID namespace of its own).
    void streamHoldFitsTheServer_data()
    {
        QTest::addColumn<Server>("server");
        QTest::addColumn<Pids>("pids");
        QTest::addColumn<int>("holdMs");
        const int pipeWireHold = PipeWireMajorVersion() >= 1 ? 6 : 8;
        QTest::newRow("PulseAudio") << Server::PulseAudio << Pids::Shared << 14;
        QTest::newRow("PipeWire") << Server::PipeWire << Pids::Shared << pipeWireHold;
        QTest::newRow("PipeWire, handed its socket") << Server::PipeWireHandedItsSocket << Pids::Shared << pipeWireHold;
        QTest::newRow("PipeWire, from a sandbox") << Server::PipeWire << Pids::OwnNamespace << pipeWireHold;
    }

    void streamHoldFitsTheServer()
    {
        QFETCH(Server, server);
        QFETCH(Pids, pids);
        QFETCH(int, holdMs);
        Fixture fixture;
        fixture.writeCue(QStringLiteral("A1.wav"), Pattern(5 * kRate, 1));
        std::optional<virel::test::PrivateSoundServer> pulseAudio;
        std::optional<virel::test::PrivatePipeWire> pipeWire;
        QByteArray address;
        std::function<double()> requested;
        if (server == Server::PulseAudio) {
            pulseAudio.emplace();
            QVERIFY2(pulseAudio->ready(), "no PulseAudio server could be started (setup.sh installs pulseaudio)");
            address = pulseAudio->address();
            requested = [&] { return pulseAudio->requestedHoldMs(); };
        } else {
            using Socket = virel::test::PrivatePipeWire::Socket;
            pipeWire.emplace(server == Server::PipeWire ? Socket::OwnSocket : Socket::HandedSocket);
            QVERIFY2(pipeWire->ready(), "no PipeWire could be started (setup.sh installs pipewire, pipewire-pulse, wireplumber)");
            address = pipeWire->address();
            constexpr int kBytesPerSecond = virel::CueFormat::kRate * virel::CueFormat::kChannels * virel::CueFormat::kBytesPerFrame;
            requested = [&] { return pipeWire->requestedHoldMs(kBytesPerSecond); };
        }
        QProcess program;
        QVERIFY(StartLeaver(program, fixture.folder(), address, pids));
        double ms = -1;
        QVERIFY2(WaitFor([&] { return (ms = requested()) >= 0; }, 10s), program.readAllStandardError().constData());
        program.write("\n");
        program.closeWriteChannel();
        QVERIFY(program.waitForFinished(5000));
        QCOMPARE(qRound(ms), holdMs);
    }

    // A desktop's sound server that restarts mid-game, on the same socket, takes the first tone
    // after it is back: whether the player's stream died with it in the middle of a tone and a
    // tone came while it was away, or not.
    void restartedSoundServerTakesTheNextTone_data()
    {
        QTest::addColumn<bool>("toneWhileAway");
        QTest::newRow("back before the next tone") << false;
        QTest::newRow("a tone while it was away") << true;
    }

    void restartedSoundServerTakesTheNextTone()
    {
        QFETCH(bool, toneWhileAway);
        Fixture fixture;
        fixture.writeCue(QStringLiteral("A1.wav"), Pattern(5 * kRate, 1));
        fixture.writeCue(QStringLiteral("A2.wav"), Pattern(5 * kRate, 2));
        virel::test::PrivateSoundServer server;
        QVERIFY2(server.ready(), "no PulseAudio server could be started (setup.sh installs pulseaudio)");
        QProcess program;
        QVERIFY(StartLeaver(program, fixture.folder(), server.address()));
        const auto playing = [&] { return server.streams().contains("media.name = \"VIREL\""); };
        QVERIFY2(WaitFor(playing, 10s), "the first tone never reached the sound server");

        server.stop();
        if (toneWhileAway) {
            // The output that went with the server closes, and none opens while it is away.
            QVERIFY(AskLeaver(program, "A2.wav"));
            QVERIFY2(WaitFor([&] { return !OutputOpen(program.processId()); }), "the output lost with the server was kept");
        }
        QVERIFY(server.start());
        QVERIFY(AskLeaver(program, "A2.wav"));
        QVERIFY2(WaitFor(playing, 10s), "the first tone after the restart never reached the sound server");

        program.write("\n");
        program.closeWriteChannel();
        QVERIFY(program.waitForFinished(5000));
    }

    // A sound server that stopped answering holds the player's thread inside SDL's audio
    // initialisation (the client library gives up after 30 s); a program left meanwhile ends at
    // once all the same. The player that starts gives up asking it its name, and SDL connects
    // next. Last: ThreadSanitizer cannot follow a test program that starts threads after it has
    // started another program.
    void leavingNeverWaitsForAStalledSoundServer()
    {
        Fixture fixture;
        fixture.writeCue(QStringLiteral("A1.wav"), Pattern(3000, 1));
        virel::test::StalledSoundServer server;
        QVERIFY(server.listening());
        QProcess program;
        QVERIFY(StartLeaver(program, fixture.folder(), server.address()));
        QVERIFY2(server.awaitClient(10s), "the player never asked the sound server its name");
        QVERIFY2(server.awaitClient(10s), "the player never went on to play through the sound server");

        program.write("\n");
        program.closeWriteChannel();
        QVERIFY2(program.waitForFinished(5000), "leaving waited for the sound server");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(CuePlayerTest)
#include "tst_cue_player.moc"
