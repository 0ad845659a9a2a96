// Cue latency and cleanness, as a player hears it: whole games played to the game's rhythm (each
// round's tones one every 400 ms, the player's presses at a player's pace, the next round 3.2 s
// after the last press, the boxes at the end), on a sound server's null sink that is recorded.
// From the recording: when each tone began after the pad lit or the key was pressed (median and
// p99), and the dropouts (a silent gap of 1 ms or more inside a tone); from the server's log, the
// underruns (a stream that ran dry and went on; not one that runs dry as it is closed). Of the
// process's cue player threads: wake-ups per second and CPU while playing, and while a box waits
// after the game; the scheduling the audio thread got. As a yardstick, the dropouts and underruns
// of a plain client (pacat, one stream of noise) with the same stream settings and the same load:
// what the server and the machine drop by themselves. Each server idle and with every core busy
// (stress-ng at normal priority, started and stopped here). Then how long a program takes to end
// when it is left while its player waits for a sound server that stopped answering, and while it
// decodes the longest cue.
//
//   build/bench/bench_cue_latency [games] [rounds] [server...] [idle|busy]
//     e.g.  build/bench/bench_cue_latency 3 8 pulseaudio pipewire dummy
// Without idle or busy, both.
//
// Servers: "pulseaudio" (a private PulseAudio), "pipewire" (a private PipeWire with its
// PulseAudio server, a session manager and a session bus of its own; the player picks its driver
// as on a desktop), "pipewire-native" (the same, SDL's PipeWire driver chosen by SDL_AUDIODRIVER),
// "dummy" (SDL's dummy driver: nothing to record; onsets from the queue only).
// The moment a pad lights is taken as the moment the game asks for its tone: the game sets the
// pad's colour right after PlayCue, and the screen shows it a little later still, so "after the
// light" here errs on the late side. The recording's clock is mapped to the process's by the
// earliest arrival of its blocks (the null sink runs on the same clock).

#include "CuePolicy.h"
#include "CueFormat.h"
#include "Pads.h"
#include "SdlCuePlayer.h"
#include "../common/ProcStats.h"
#include "CuePattern.h"
#include "PrivatePipeWire.h"
#include "PrivateSoundServer.h"
#include "StalledSoundServer.h"
#include "WaveFile.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using virel::SdlCuePlayer;
using Samples = std::vector<std::int16_t>;

namespace {

constexpr int kRate = virel::CueFormat::kRate; // of the recording too
const QString kPads[] = {QString::fromLatin1(virel::Pads[0].cue), QString::fromLatin1(virel::Pads[1].cue),
                         QString::fromLatin1(virel::Pads[2].cue), QString::fromLatin1(virel::Pads[3].cue)};
const QString kApplause = QString::fromLatin1(virel::ApplauseCue);

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

pid_t Tid()
{
    return static_cast<pid_t>(::syscall(SYS_gettid));
}

// A program run beside the bench, ended by its process id.
class Child {
public:
    // `clean`: without what the program puts in its environment for its own streams.
    // `realtime`: at the cue player's real-time priority, where the bench may give it.
    explicit Child(std::vector<std::string> argv, int stdoutFd = -1, bool clean = false, bool realtime = false)
    {
        std::vector<char*> environment;
        for (char** variable = environ; *variable; ++variable)
            if (!clean || (std::strncmp(*variable, "PULSE_LATENCY_MSEC=", 19) != 0 && std::strncmp(*variable, "PULSE_PROP", 10) != 0))
                environment.push_back(*variable);
        environment.push_back(nullptr);
        std::vector<char*> args;
        for (auto& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (stdoutFd >= 0)
            posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        if (realtime) {
            sched_param priority{};
            priority.sched_priority = virel::CuePolicy::kRealtimePriority;
            posix_spawnattr_setschedpolicy(&attributes, SCHED_RR);
            posix_spawnattr_setschedparam(&attributes, &priority);
            posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSCHEDULER);
        }
        if (posix_spawnp(&pid_, args[0], &actions, &attributes, args.data(), environment.data()) != 0)
            pid_ = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }
    // Waits for the program to end by itself, for at most `limit`; true if it did, with status 0.
    bool finish(Clock::duration limit)
    {
        for (const auto giveUp = Clock::now() + limit; pid_ > 0 && Clock::now() < giveUp; std::this_thread::sleep_for(50ms)) {
            int status = 0;
            if (const pid_t ended = ::waitpid(pid_, &status, WNOHANG); ended != 0) {
                pid_ = -1;
                return ended > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            }
        }
        return false;
    }

private:
    pid_t pid_ = -1;
};

// What the null sink played, read from its monitor a few milliseconds at a time, with the moment
// each block arrived.
class Recording {
public:
    Recording()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        parec_.emplace(std::vector<std::string>{"parec", "--raw", "--latency-msec=5", "--format=s16le", "--rate=" + std::to_string(kRate),
                                                "--channels=1", "--device=virel_null.monitor"},
                       fds[1], true);
        ::close(fds[1]);
        reading_ = std::thread([this, fd = fds[0], started = Clock::now()] {
            tid_ = Tid();
            std::int16_t block[4096];
            std::size_t carry = 0;
            char* raw = reinterpret_cast<char*>(block);
            for (ssize_t n; (n = ::read(fd, raw + carry, sizeof block - carry)) > 0;) {
                const Clock::time_point at = Clock::now();
                const std::size_t bytes = carry + static_cast<std::size_t>(n);
                const std::size_t whole = bytes / 2;
                const std::lock_guard lock(mutex_);
                samples_.insert(samples_.end(), block, block + whole);
                // What an idle sink rendered ahead comes in a burst at first; later blocks come
                // as they are played.
                if (at - started > 1s)
                    arrivals_.push_back({std::chrono::duration<double>(at.time_since_epoch()).count(), samples_.size()});
                carry = bytes % 2;
                if (carry)
                    raw[0] = raw[bytes - 1];
            }
            ::close(fd);
        });
    }
    ~Recording()
    {
        parec_.reset();
        if (reading_.joinable())
            reading_.join();
    }
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    pid_t readerTid() const { return tid_.load(); }
    bool running() const
    {
        const std::lock_guard lock(mutex_);
        return parec_ && parec_->running() && !samples_.empty();
    }

    // The sample index played at a moment of the process's clock: from the blocks that arrived
    // within two seconds of it, the earliest arrivals but a few (a block arrives a little after its
    // last sample was played; a sound server that rewinds may shift the count over a game).
    double indexAt(Clock::time_point at) const
    {
        const double t = std::chrono::duration<double>(at.time_since_epoch()).count();
        const std::lock_guard lock(mutex_);
        std::vector<double> offsets;
        for (const auto& [when, count] : arrivals_)
            if (std::abs(when - t) < 2.0)
                offsets.push_back(when - static_cast<double>(count) / kRate);
        if (offsets.empty())
            return -1;
        return (t - bench::Percentile(offsets, 0.05)) * kRate;
    }
    Samples samples() const
    {
        const std::lock_guard lock(mutex_);
        return samples_;
    }

private:
    std::optional<Child> parec_;
    std::thread reading_;
    std::atomic<pid_t> tid_{0};
    mutable std::mutex mutex_;
    Samples samples_;
    std::vector<std::pair<double, std::size_t>> arrivals_;
};

// Load on every core at normal priority, for as long as it lives.
class AllCoresBusy {
public:
    AllCoresBusy() : stress_(std::vector<std::string>{"stress-ng", "--cpu", "0", "--quiet"}) { std::this_thread::sleep_for(500ms); }
    bool running() const { return stress_.running(); }

private:
    Child stress_;
};

// The bench's cues: as long as the game's (a 350 ms tone, a 2 s applause) and in its format,
// but patterns of noise, one per file, with no sample near zero: where each one starts in the
// recording is plain, even when the same pad sounds twice in a row, and any silence inside one
// is a dropout.

class CueFolder {
public:
    CueFolder()
    {
        for (int k = 0; k < 4; ++k)
            write(kPads[k], virel::test::Pattern(kRate * 35 / 100, static_cast<std::uint32_t>(k + 1)));
        write(kApplause, virel::test::Pattern(2 * kRate, 5));
    }
    QString path() const { return dir_.path(); }
    const Samples& samples(const QString& name) const { return cues_.at(name); }

private:
    void write(const QString& name, const Samples& samples)
    {
        const std::vector<std::uint8_t> bytes = virel::wave::Encode(samples);
        QFile file(dir_.path() + QLatin1Char('/') + name);
        if (file.open(QIODevice::WriteOnly))
            file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        cues_[name] = samples;
    }

    QTemporaryDir dir_;
    std::map<QString, Samples> cues_;
};

// Wake-ups and CPU time of the process's threads but the bench's own (its main thread, which
// stands for the game's, and the recording's reader).
bench::Activity PlayerActivity(pid_t recorderTid)
{
    return bench::ReadActivity(getpid(), {getpid(), recorderTid});
}

// Threads that ended meanwhile take their counts with them; the bench reads the counts before
// any thread of the player ends (the output closes only after its linger).
struct Span {
    explicit Span(pid_t recorder) : recorder(recorder), start(Clock::now()), before(PlayerActivity(recorder)) {}
    double wakeupsPerSecond() const
    {
        return static_cast<double>(PlayerActivity(recorder).wakeups - before.wakeups) / seconds();
    }
    double cpuPercent() const { return static_cast<double>(PlayerActivity(recorder).cpuNs - before.cpuNs) / 1e7 / seconds(); }
    double seconds() const { return std::chrono::duration<double>(Clock::now() - start).count(); }
    pid_t recorder;
    Clock::time_point start;
    bench::Activity before;
};

// The scheduling of SDL's audio thread, if one runs: "SCHED_RR 20", "SCHED_OTHER nice 0".
std::string AudioThreadScheduling()
{
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return {};
    std::string found;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        const std::string task = std::string("/proc/self/task/") + entry->d_name;
        std::ifstream commFile(task + "/comm");
        std::string comm;
        std::getline(commFile, comm);
        if (comm.rfind("SDLAudioP", 0) != 0)
            continue;
        std::ifstream statFile(task + "/stat");
        std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
        std::istringstream fields(stat.substr(stat.rfind(')') + 2));
        std::vector<std::string> f;
        for (std::string field; fields >> field;)
            f.push_back(field);
        // Fields from the third on: nice is the 19th, rt_priority the 40th, policy the 41st.
        if (f.size() < 39)
            continue;
        const int policy = std::atoi(f[38].c_str());
        const char* names[] = {"SCHED_OTHER", "SCHED_FIFO", "SCHED_RR", "SCHED_BATCH", "?", "SCHED_IDLE"};
        found = std::string(policy >= 0 && policy <= 5 ? names[policy] : "?")
                + (policy == 1 || policy == 2 ? " " + f[37] : " nice " + f[16]);
    }
    closedir(dir);
    return found;
}

struct Figures {
    double median = NAN, p99 = NAN;
    std::size_t count = 0;
};

Figures Summarise(const std::vector<double>& values)
{
    Figures f;
    f.count = values.size();
    if (!values.empty()) {
        f.median = bench::Median(values);
        f.p99 = bench::Percentile(values, 0.99);
    }
    return f;
}

enum class Kind { Light, Key, Applause };
struct Cue {
    Kind kind;
    QString name;
    Clock::time_point asked;
    double queuedMs = NAN; // until the device took its first buffer
};

// The server's own cleanness, as a yardstick for a row (PlayReference): what a plain client
// drops over this many seconds of sound.
constexpr int kReferenceSeconds = 60;
struct Reference {
    int dropouts = -1;  // -1: not measured (nothing recorded, or pacat did not play)
    int underruns = -1; // -1: the server cannot tell
    bool realtime = false;
};

// One row of figures.
struct Result {
    std::vector<double> afterLight, afterKey, queueLight, queueKey;
    int missing = 0, dropouts = 0, underruns = -1;
    double soundSeconds = 0; // of the tones in the recording, where the dropouts were looked for
    double playWakeups = 0, playCpu = 0, boxWakeups = 0, boxCpu = 0;
    int boxes = 0;
    std::string scheduling;
    Reference reference;
};

// Where a sound begins in the recording between two sample indices: the best match of its first
// 5 ms, or -1 where nothing there matches well.
std::ptrdiff_t FindOnset(const Samples& rec, const Samples& sound, std::ptrdiff_t from, std::ptrdiff_t to)
{
    constexpr int kTemplate = kRate / 200;
    from = std::max<std::ptrdiff_t>(0, from);
    to = std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(rec.size()) - kTemplate, to);
    double soundNorm = 0;
    for (int k = 0; k < kTemplate; ++k)
        soundNorm += double(sound[k]) * sound[k];
    double best = 0;
    std::ptrdiff_t at = -1;
    for (std::ptrdiff_t p = from; p < to; ++p) {
        double dot = 0, norm = 0;
        for (int k = 0; k < kTemplate; ++k) {
            dot += double(rec[p + k]) * sound[k];
            norm += double(rec[p + k]) * rec[p + k];
        }
        const double score = norm > 0 ? dot / std::sqrt(norm * soundNorm) : 0;
        if (score > best) {
            best = score;
            at = p;
        }
    }
    return best > 0.5 ? at : -1;
}

// The dropouts in a stretch of the recording where sound should be: runs of 1 ms or more of
// silence.
int CountDropouts(const Samples& rec, std::ptrdiff_t from, std::ptrdiff_t end)
{
    end = std::min<std::ptrdiff_t>(end, static_cast<std::ptrdiff_t>(rec.size()));
    int dropouts = 0;
    std::ptrdiff_t run = 0;
    for (std::ptrdiff_t p = from; p < end; ++p) {
        if (std::abs(rec[p]) <= 16) {
            ++run;
            continue;
        }
        if (run >= kRate / 1000)
            ++dropouts;
        run = 0;
    }
    return dropouts;
}

// Where each cue begins in the recording: between 20 ms before it was asked for (the recording's
// clock, mapped from when its blocks arrive, errs by a few ms at times; a tone found there counts
// as early, not missing) and 150 ms after.
void Analyse(const Recording& recording, const CueFolder& folder, const std::vector<Cue>& cues, Result& result)
{
    const Samples rec = recording.samples();
    std::vector<std::ptrdiff_t> onsets;
    for (const Cue& cue : cues) {
        const auto asked = static_cast<std::ptrdiff_t>(recording.indexAt(cue.asked));
        const std::ptrdiff_t at = FindOnset(rec, folder.samples(cue.name), asked - kRate / 50, asked + kRate * 15 / 100);
        onsets.push_back(at);
        if (at < 0) {
            ++result.missing;
            continue;
        }
        const double ms = (static_cast<double>(at) - recording.indexAt(cue.asked)) * 1000.0 / kRate;
        if (cue.kind == Kind::Light)
            result.afterLight.push_back(ms);
        else if (cue.kind == Kind::Key)
            result.afterKey.push_back(ms);
    }
    // Inside each cue, up to the next one's start: a run of 1 ms or more of silence.
    for (std::size_t i = 0; i < cues.size(); ++i) {
        if (onsets[i] < 0)
            continue;
        const Samples& tone = folder.samples(cues[i].name);
        std::ptrdiff_t end = onsets[i] + static_cast<std::ptrdiff_t>(tone.size()) - kRate / 500;
        for (std::size_t j = i + 1; j < cues.size(); ++j)
            if (onsets[j] >= 0) {
                end = std::min(end, onsets[j]);
                break;
            }
        result.dropouts += CountDropouts(rec, onsets[i], end);
        result.soundSeconds += static_cast<double>(std::max<std::ptrdiff_t>(0, end - onsets[i])) / kRate;
    }
}

// The server's own cleanness, as a yardstick for a row: a plain client (pacat) plays kReferenceSeconds of
// noise in one stream with the stream settings the player chose (they are in the environment
// once a player was made), its thread at the audio thread's real-time priority where the bench
// may give it, recorded as the games were. A dropout or an underrun here is the server's or the
// machine's. `underruns` as for PlayGames.
Reference PlayReference(const Recording& recording, const std::function<int()>& underruns)
{
    const Samples noise = virel::test::Pattern(kReferenceSeconds * kRate, 7);
    QTemporaryDir dir;
    const std::string path = QFile::encodeName(dir.path()).toStdString() + "/noise.raw";
    if (std::ofstream out(path, std::ios::binary); out)
        out.write(reinterpret_cast<const char*>(noise.data()), static_cast<std::streamsize>(noise.size() * 2));
    const std::vector<std::string> argv = {"pacat", "--playback", "--raw", "--format=s16le", "--rate=" + std::to_string(kRate), "--channels=1", path};
    Reference reference;
    const int underrunsBefore = underruns ? underruns() : -1;
    const Clock::time_point started = Clock::now();
    std::optional<Child> pacat;
    for (const bool realtime : {true, false}) {
        pacat.emplace(argv, -1, false, realtime);
        if (pacat->running()) {
            reference.realtime = realtime;
            break;
        }
        pacat.reset();
    }
    if (!pacat || !pacat->finish(std::chrono::seconds(kReferenceSeconds + 30)))
        return reference;
    std::this_thread::sleep_for(500ms);
    if (underruns)
        reference.underruns = underruns() - underrunsBefore;
    const Samples rec = recording.samples();
    const auto from = static_cast<std::ptrdiff_t>(recording.indexAt(started));
    const std::ptrdiff_t onset = FindOnset(rec, noise, from, from + 3 * kRate);
    if (onset >= 0)
        reference.dropouts = CountDropouts(rec, onset, onset + static_cast<std::ptrdiff_t>(noise.size()) - kRate / 500);
    return reference;
}

// Polls the player until the device has begun to take the cue (at most 60 ms), then sleeps to
// the next moment of the script.
void Ask(SdlCuePlayer& player, std::vector<Cue>& cues, Kind kind, const QString& name, std::uint32_t bytes)
{
    Cue cue{kind, name, Clock::now()};
    player.PlayCue(name);
    const auto giveUp = cue.asked + 60ms;
    while (Clock::now() < giveUp) {
        const virel::CueOutputState state = player.outputState();
        if (state.settled && state.open && state.queuedBytes < bytes) {
            cue.queuedMs = Ms(Clock::now() - cue.asked);
            break;
        }
        std::this_thread::sleep_for(100us);
    }
    cues.push_back(cue);
}

// A box waits: the wake-ups and CPU of the player's threads from a second after the last cue
// ended, over three seconds.
void BoxWaits(pid_t recorder, Result& result, Clock::time_point lastEnds)
{
    std::this_thread::sleep_until(lastEnds + 1s);
    const Span span(recorder);
    std::this_thread::sleep_for(3s);
    result.boxWakeups += span.wakeupsPerSecond();
    result.boxCpu += span.cpuPercent();
    ++result.boxes;
}

// Games as the game plays them: its calls to the player in its order, the presentation's tones
// one every 400 ms, the player's presses 150 to 600 ms apart, the next round 3.2 s after the last
// press. Every game but the last
// ends by time-out in the round after `rounds`, its box waiting; the last with a wrong press after
// `rounds` rounds (more than 30 points at 8), its score box waiting, then the applause and the
// name entry waiting.
// `underruns` counts the server's so far (none: it cannot tell).
Result PlayGames(int games, int rounds, const Recording* recording, const std::function<int()>& underruns)
{
    Result result;
    const CueFolder folder;
    const pid_t recorder = recording ? recording->readerTid() : 0;
    const std::uint32_t toneBytes = static_cast<std::uint32_t>(folder.samples(kPads[0]).size() * 2);
    const std::uint32_t applauseBytes = static_cast<std::uint32_t>(folder.samples(kApplause).size() * 2);
    std::mt19937 random(20);
    const int underrunsBefore = underruns ? underruns() : -1;
    std::vector<Cue> cues;
    SdlCuePlayer player(folder.path());
    // A desktop's player has met its sound server before the first game.
    player.WarmUp();
    std::this_thread::sleep_for(1500ms);
    double playSeconds = 0;
    for (int game = 1; game <= games; ++game) {
        const bool last = game == games;
        Span play(recorder);
        auto at = Clock::now() + 300ms; // JUGAR's start pause
        Clock::time_point lastEnds;
        for (int round = 1; round <= rounds + (last ? 0 : 1); ++round) {
            const bool timesOut = round > rounds;
            at += 200ms; // the lighting clock's first tick
            std::vector<int> pads;
            for (int i = 0; i < round; ++i) {
                pads.push_back(std::uniform_int_distribution<int>(0, 3)(random));
                // The game readies the output as it starts the lighting clock.
                std::this_thread::sleep_until(at - 200ms);
                player.WarmUp();
                std::this_thread::sleep_until(at);
                Ask(player, cues, Kind::Light, kPads[pads.back()], toneBytes);
                at += 400ms;
                if (std::string s = AudioThreadScheduling(); !s.empty())
                    result.scheduling = std::move(s);
            }
            at -= 200ms; // the answer phase opens as the last pad goes dark
            const int presses = timesOut ? round / 2 : round;
            for (int i = 0; i < presses; ++i) {
                at += std::chrono::milliseconds(std::uniform_int_distribution<int>(150, 600)(random));
                std::this_thread::sleep_until(at);
                Ask(player, cues, Kind::Key, kPads[pads[i]], toneBytes);
            }
            lastEnds = at + 350ms;
            at += 3000ms;
        }
        if (last) {
            // The wrong press.
            at = lastEnds - 350ms + std::chrono::milliseconds(std::uniform_int_distribution<int>(150, 600)(random));
            std::this_thread::sleep_until(at);
            Ask(player, cues, Kind::Key, kPads[0], toneBytes);
            lastEnds = at + 350ms;
        }
        std::this_thread::sleep_until(lastEnds);
        playSeconds += play.seconds();
        result.playWakeups += play.wakeupsPerSecond() * play.seconds();
        result.playCpu += play.cpuPercent() * play.seconds();
        BoxWaits(recorder, result, lastEnds); // the score or time-out box
        if (last) {
            Ask(player, cues, Kind::Applause, kApplause, applauseBytes);
            BoxWaits(recorder, result, cues.back().asked + 2s); // the name entry
        }
        std::this_thread::sleep_for(1s);
    }
    result.playWakeups /= playSeconds;
    result.playCpu /= playSeconds;
    result.boxWakeups /= result.boxes;
    result.boxCpu /= result.boxes;
    if (underruns)
        result.underruns = underruns() - underrunsBefore;
    for (const Cue& cue : cues) {
        if (std::isnan(cue.queuedMs))
            continue;
        (cue.kind == Kind::Light ? result.queueLight : result.queueKey).push_back(cue.queuedMs);
    }
    if (recording)
        Analyse(*recording, folder, cues, result);
    return result;
}

std::string Show(double v, int decimals = 1)
{
    if (std::isnan(v))
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

void PrintRow(const std::string& server, const char* load, const Result& r)
{
    const Figures light = Summarise(r.afterLight), key = Summarise(r.afterKey);
    const Figures qLight = Summarise(r.queueLight), qKey = Summarise(r.queueKey);
    const std::string dropouts = std::isnan(light.median) ? "-" : std::to_string(r.dropouts) + " in " + Show(r.soundSeconds, 0) + " s";
    const std::string reference = r.reference.dropouts < 0
                                      ? "-"
                                      : std::to_string(r.reference.dropouts) + " / "
                                            + (r.reference.underruns < 0 ? "-" : std::to_string(r.reference.underruns)) + " in "
                                            + std::to_string(kReferenceSeconds) + " s" + (r.reference.realtime ? ", RT" : "");
    std::printf("| %-20s | %-14s | %6s / %6s | %6s / %6s | %5s / %5s | %9s | %11s | %3d | %7s | %5s %% | %7s | %-16s | %-20s |\n",
                server.c_str(), load, Show(light.median).c_str(), Show(light.p99).c_str(), Show(key.median).c_str(),
                Show(key.p99).c_str(), Show(qLight.median).c_str(), Show(qKey.p99).c_str(),
                r.underruns < 0 ? "-" : std::to_string(r.underruns).c_str(), dropouts.c_str(), r.missing,
                Show(r.playWakeups, 0).c_str(), Show(r.playCpu, 2).c_str(), Show(r.boxWakeups, 1).c_str(),
                r.scheduling.empty() ? "-" : r.scheduling.c_str(), reference.c_str());
    std::fflush(stdout);
}

void PrintHeader()
{
    std::printf("| server               | machine        | tone after light ms | tone after key ms | queue light/key | underruns | "
                "dropouts    | n/f | wakes/s | CPU     | box w/s | audio thread     | plain client         |\n");
    std::printf("|                      |                |    median / p99     |   median / p99    | med / key p99   |           | "
                "in tones    |     | in play | in play | waiting |                  | dropouts / underruns |\n");
}

// `userHold`: the stream hold (PULSE_LATENCY_MSEC) was set by the bench's user and stays; else
// each server's player chooses its own, as a program started afresh would.
void RunServer(const std::string& server, int games, int rounds, const std::vector<bool>& loads, bool userHold)
{
    if (!userHold)
        qunsetenv("PULSE_LATENCY_MSEC");
    std::optional<virel::test::PrivateSoundServer> pulse;
    std::optional<virel::test::PrivatePipeWire> pipewire;
    qunsetenv("SDL_AUDIODRIVER");
    if (server == "pulseaudio") {
        pulse.emplace();
        if (!pulse->ready()) {
            std::printf("| %-10s | no private PulseAudio server could be started (setup.sh test installs pulseaudio) |\n", server.c_str());
            return;
        }
        qputenv("PULSE_SERVER", pulse->address());
        qputenv("SDL_AUDIODRIVER", "pulseaudio");
    } else if (server == "pipewire" || server == "pipewire-native") {
        pipewire.emplace();
        if (!pipewire->ready()) {
            std::printf("| %-10s | no private PipeWire could be started (setup.sh test installs pipewire, pipewire-pulse, "
                        "wireplumber) |\n", server.c_str());
            return;
        }
        qputenv("PULSE_SERVER", pipewire->address());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(pipewire->runtimeDir()));
        if (server == "pipewire-native")
            qputenv("SDL_AUDIODRIVER", "pipewire");
        // The session manager settles its default sink a little after it says so.
        std::this_thread::sleep_for(2s);
    } else {
        qputenv("SDL_AUDIODRIVER", server.c_str());
    }
    const std::string& label = server;
    for (const bool busy : loads) {
        std::optional<Recording> recording;
        if (pulse || pipewire) {
            recording.emplace();
            // An idle null sink may render seconds ahead before its monitor delivers anything.
            for (int i = 0; i < 50 && !recording->running(); ++i)
                std::this_thread::sleep_for(100ms);
            std::this_thread::sleep_for(1500ms);
            if (!recording->running()) {
                std::printf("| %-10s | the null sink could not be recorded (is parec there?) |\n", server.c_str());
                return;
            }
        }
        std::optional<AllCoresBusy> load;
        if (busy) {
            load.emplace();
            if (!load->running()) {
                std::printf("| %-10s | stress-ng could not be started (setup.sh test installs it) |\n", server.c_str());
                continue;
            }
        }
        std::function<int()> underruns;
        if (pulse)
            underruns = [&] { return pulse->underruns(); };
        else if (pipewire)
            underruns = [&] { return pipewire->underruns(); };
        Result result = PlayGames(games, rounds, recording ? &*recording : nullptr, underruns);
        if (recording)
            result.reference = PlayReference(*recording, underruns);
        PrintRow(label, busy ? "all cores busy" : "idle", result);
    }
    if (pipewire) {
        qunsetenv("XDG_RUNTIME_DIR");
    }
    qunsetenv("PULSE_SERVER");
}

// A program is left while its player's thread waits inside SDL's audio initialisation for a
// sound server that accepted the connection and never answers: the time from telling it to leave
// to the end of its process, and how much of that destroying the player took.
void RunLeavingStalled()
{
    virel::test::StalledSoundServer server;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("pulseaudio"));
    environment.insert(QStringLiteral("PULSE_SERVER"), QString::fromLocal8Bit(server.address()));
    const CueFolder folder;
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(CUE_LEAVER), {folder.path()});
    if (!program.waitForStarted() || !server.awaitClient(10s)) {
        std::printf("stalled sound server: the player never connected (no PulseAudio client library?)\n");
        return;
    }
    std::this_thread::sleep_for(100ms);
    QElapsedTimer clock;
    clock.start();
    program.write("\n");
    program.closeWriteChannel();
    const bool ended = program.waitForFinished(90000);
    const qint64 endedMs = clock.elapsed();
    const QByteArray destroyMs = program.readAllStandardOutput().trimmed();
    if (!ended) {
        std::printf("stalled sound server: the program had not ended %lld ms after it was left\n", static_cast<long long>(endedMs));
        return;
    }
    std::printf("stalled sound server: the program ended %lld ms after it was left (destroying the player took %s ms)\n",
                static_cast<long long>(endedMs), destroyMs.constData());
}

// The longest cue a player takes (30 s at 192,000 Hz, 8 channels of 32-bit float: 184 MB, here a
// hole that costs no disk): how long its decode takes, and how long leaving takes during it.
void RunLeavingDuringDecode(const QString& folder)
{
    constexpr std::uint32_t kLongRate = 192000, kChannels = 8, kDataBytes = 30 * kLongRate * kChannels * 4;
    QFile file(folder + QLatin1Char('/') + kApplause);
    if (!file.open(QIODevice::WriteOnly))
        return;
    const auto put = [&file](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file.putChar(static_cast<char>(value >> (8 * i)));
    };
    file.write("RIFF");
    put(36 + kDataBytes, 4);
    file.write("WAVEfmt ");
    put(16, 4);
    put(3, 2); // float
    put(kChannels, 2);
    put(kLongRate, 4);
    put(kLongRate * kChannels * 4, 4);
    put(kChannels * 4, 2);
    put(32, 2);
    file.write("data");
    put(kDataBytes, 4);
    file.resize(44 + qint64(kDataBytes));
    file.close();

    const auto destroy = [](std::unique_ptr<SdlCuePlayer>& player, const char* when) {
        const auto start = Clock::now();
        player.reset();
        std::printf("  destroying the player %s took %.1f ms\n", when, Ms(Clock::now() - start));
    };
    auto owned = std::make_unique<SdlCuePlayer>(folder);
    const auto start = Clock::now();
    owned->PlayCue(kApplause);
    while (!owned->outputState().settled && Clock::now() - start < 20s)
        std::this_thread::sleep_for(1ms);
    std::printf("the longest cue (30 s, 192 kHz, 8 channels, float) decodes in %.0f ms at its first press\n", Ms(Clock::now() - start));
    destroy(owned, "after it");
    owned = std::make_unique<SdlCuePlayer>(folder);
    owned->PlayCue(kApplause);
    std::this_thread::sleep_for(100ms);
    destroy(owned, "100 ms into its decode");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);

    const auto usage = [&] {
        std::fprintf(stderr, "usage: %s [games] [rounds] [pulseaudio|pipewire|pipewire-native|dummy ...] [idle|busy]\n", argv[0]);
        return 2;
    };
    const auto count = [](const char* text) { return std::strspn(text, "0123456789") == std::strlen(text) ? std::atoi(text) : 0; };
    if ((argc > 1 && count(argv[1]) < 1) || (argc > 2 && count(argv[2]) < 1))
        return usage();
    const int games = argc > 1 ? count(argv[1]) : 3;
    const int rounds = argc > 2 ? count(argv[2]) : 8;
    std::vector<std::string> servers;
    std::vector<bool> loads = {false, true};
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "idle") == 0)
            loads = {false};
        else if (std::strcmp(argv[i], "busy") == 0)
            loads = {true};
        else if (std::strcmp(argv[i], "pulseaudio") == 0 || std::strcmp(argv[i], "pipewire") == 0
                 || std::strcmp(argv[i], "pipewire-native") == 0 || std::strcmp(argv[i], "dummy") == 0)
            servers.emplace_back(argv[i]);
        else
            return usage();
    }
    if (servers.empty())
        servers = {"pulseaudio", "pipewire", "dummy"};

    std::printf("Cue latency over %d played games of %d rounds (goals: tone after light within 10 ms median, 15 ms p99; after "
                "a key 20 ms p99; no underrun, no dropout; in play at most 400 wake-ups/s and 2 %% CPU; 0 wake-ups/s while a "
                "box waits)\n", games, rounds);
    std::printf("queue: until the device took the cue's first buffer (ms); n/f: tones not found in the recording; wake-ups "
                "and CPU of the cue player's threads; plain client: pacat playing %d s of noise right after, with the player's "
                "stream settings, under the same load (RT: at the audio thread's priority): the server's own dropouts and underruns\n",
                kReferenceSeconds);
    PrintHeader();
    const bool userHold = qEnvironmentVariableIsSet("PULSE_LATENCY_MSEC");
    for (const auto& server : servers)
        RunServer(server, games, rounds, loads, userHold);

    std::printf("\nLeaving the program (goal: ended within 500 ms)\n");
    RunLeavingStalled();
    QTemporaryDir dir;
    qputenv("SDL_AUDIODRIVER", "dummy");
    RunLeavingDuringDecode(dir.path());
    return 0;
}
