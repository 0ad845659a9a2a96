// Start-up to the first frame on the screen, in one run on an Xvfb of its own, every kind of
// start alternating with the others: the game's local build against a bare Qt window with the
// same menu bar, and the installed game (installed into a scratch prefix) at a player's first
// start, with a fresh HOME each time, against a later start of a player whose folder is there.
// The screen is read back from the X server as the window maps and at every change after: the
// time from process start until the window's settled picture is on the screen, whether the first
// picture shown was already that one or something else first (a black window, say), and peak
// memory then; and, for a first start, when the player's folder is in place and the peak memory
// then, against a later start as long after its own start.
// Usage: bench_startup [runs]
#include "../common/ProcStats.h"
#include "PrivateDisplay.h"
#include "ScreenWatch.h" // tests/common

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Run {
    double ms = 0;
    long peakKiB = 0;
};

// The bench's own environment with a display and a home of the bench's choosing.
class Environment {
public:
    Environment(const std::string& display, const std::string& home, const std::string& runtime)
    {
        static const char* const replaced[] = {"DISPLAY=", "HOME=", "XDG_DATA_HOME=", "XAUTHORITY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=",
                                                "XDG_RUNTIME_DIR="};
        for (char** entry = environ; *entry; ++entry) {
            bool keep = true;
            for (const char* prefix : replaced)
                keep = keep && std::strncmp(*entry, prefix, std::strlen(prefix)) != 0;
            if (keep)
                strings_.emplace_back(*entry);
        }
        strings_.push_back("DISPLAY=" + display);
        strings_.push_back("HOME=" + home);
        strings_.push_back("XDG_RUNTIME_DIR=" + runtime);
        for (std::string& s : strings_)
            pointers_.push_back(s.data());
        pointers_.push_back(nullptr);
    }
    char** get() { return pointers_.data(); }

private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;
};

pid_t Spawn(const std::vector<std::string>& args, char** env, int stdoutFd)
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), env) != 0)
        pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// What a player saw of one start, times from the program's start.
struct Sight {
    bool mapped = false;
    double mappedMs = 0;       // the window appears on the screen
    double realMs = 0;         // its settled picture is first on the screen
    bool firstWasReal = false; // the picture as it appeared was already the settled one
    double firstBlack = 0;     // share of black pixels in the picture as it appeared
    long peakKiB = 0;          // peak memory when the settled picture was first on the screen
};

// Starts a program and follows its window on the screen until its picture has not changed for
// `quiet`; then ends it.
Sight Shown(virel::test::ScreenWatch& screen, const std::vector<std::string>& args, char** env,
            std::chrono::milliseconds quiet = std::chrono::milliseconds(300))
{
    screen.Forget();
    const auto start = Clock::now();
    const pid_t pid = Spawn(args, env, -1);
    if (!pid)
        return {};
    const auto since = [&](Clock::time_point t) { return std::chrono::duration<double, std::milli>(t - start).count(); };
    const auto deadline = start + std::chrono::seconds(20);
    Sight sight;
    struct Picture {
        Clock::time_point at;
        std::vector<uint8_t> pixels;
        long peakKiB;
    };
    std::vector<Picture> shown;
    if (const xcb_window_t window = screen.MappedBy(pid, deadline)) {
        shown.push_back({Clock::now(), screen.Picture(window), bench::PeakKiB(pid)});
        screen.Follow(window);
        auto changedAt = shown.back().at;
        while (Clock::now() - changedAt < quiet && Clock::now() < deadline) {
            if (!screen.Drawn(changedAt + quiet))
                continue;
            std::vector<uint8_t> pixels = screen.Picture(window);
            if (!pixels.empty() && pixels != shown.back().pixels) {
                shown.push_back({Clock::now(), std::move(pixels), bench::PeakKiB(pid)});
                changedAt = shown.back().at;
            }
        }
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    if (shown.empty())
        return sight;
    sight.mapped = true;
    sight.mappedMs = since(shown.front().at);
    for (const Picture& picture : shown) {
        if (picture.pixels == shown.back().pixels) {
            sight.realMs = since(picture.at);
            sight.peakKiB = picture.peakKiB;
            break;
        }
    }
    sight.firstWasReal = shown.front().pixels == shown.back().pixels;
    sight.firstBlack = virel::test::ScreenWatch::BlackShare(shown.front().pixels);
    return sight;
}

// The installed game itself, from its start until the player's folder is in place (it appears
// whole, by a rename), then ended. Peak memory at that moment.
Run FolderInPlace(const std::string& program, char** env, const fs::path& folder)
{
    const auto start = Clock::now();
    const pid_t pid = Spawn({program}, env, -1);
    Run run;
    std::error_code error;
    while (pid && !fs::is_directory(folder, error) && Clock::now() - start < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    run.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (pid) {
        run.peakKiB = bench::PeakKiB(pid);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    return run;
}

// The installed game itself, `ms` after its start: peak memory then, for a start that makes nothing.
Run After(const std::string& program, char** env, double ms)
{
    const pid_t pid = Spawn({program}, env, -1);
    Run run{ms, 0};
    if (pid) {
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
        run.peakKiB = bench::PeakKiB(pid);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    return run;
}

fs::path FreshHome(const fs::path& scratch, int n)
{
    const fs::path home = scratch / ("home-" + std::to_string(n));
    fs::create_directories(home);
    return home;
}

struct Series {
    explicit Series(const char* seriesName) : name(seriesName) {}
    const char* name;
    std::vector<double> ms;
    std::vector<long> kiB;
    std::vector<double> black;
    std::vector<double> beforeReal; // from the map to the settled picture
    int real = 0;
    int runs = 0;
    void add(const Run& run)
    {
        ms.push_back(run.ms);
        kiB.push_back(run.peakKiB);
    }
    // A start that never showed its window counts as one whose first picture was not the real one.
    void add(const Sight& sight)
    {
        ++runs;
        if (!sight.mapped)
            return;
        ms.push_back(sight.realMs);
        kiB.push_back(sight.peakKiB);
        black.push_back(sight.firstBlack);
        beforeReal.push_back(sight.realMs - sight.mappedMs);
        real += sight.firstWasReal;
    }
    double medianMs() const { return bench::Median(ms); }
    long medianKiB() const { return bench::Median(kiB); }
    void print() const
    {
        std::printf("  %-38s %7.1f ms (%.1f-%.1f)   peak %6.1f MiB\n", name, medianMs(), bench::Percentile(ms, 0.0),
                    bench::Percentile(ms, 1.0), medianKiB() / 1024.0);
        if (runs > 0)
            std::printf("  %-38s first picture the real one in %d of %d starts; at the map %.0f%% black, "
                        "real %.1f ms (%.1f-%.1f) later\n",
                        "", real, runs, 100.0 * bench::Median(black), bench::Median(beforeReal),
                        bench::Percentile(beforeReal, 0.0), bench::Percentile(beforeReal, 1.0));
    }
};

} // namespace

int main(int argc, char** argv)
{
    const std::string here = std::string(argv[0]).substr(0, std::string(argv[0]).rfind('/') + 1);
    const int runs = argc > 1 ? std::stoi(argv[1]) : 15;

    const bench::PrivateDisplay display;
    if (display.name().empty()) {
        std::fprintf(stderr, "bench_startup: Xvfb did not start\n");
        return 1;
    }
    char scratchName[] = "/tmp/virel-bench-startup-XXXXXX";
    if (!mkdtemp(scratchName)) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path scratch = scratchName;
    const fs::path prefix = scratch / "prefix";
    // The desktop's folder for sockets and such, private to the user as a session's is.
    const fs::path runtime = scratch / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    {
        Environment env(display.name(), scratch.string(), runtime.string());
        const pid_t pid = Spawn({VIREL_CMAKE, "--install", VIREL_BUILD_DIR, "--prefix", prefix.string()}, env.get(), -1);
        int status = 1;
        if (!pid || waitpid(pid, &status, 0) != pid || status != 0) {
            std::fprintf(stderr, "bench_startup: cmake --install failed\n");
            fs::remove_all(scratch);
            return 1;
        }
    }
    const std::string installed = (prefix / VIREL_INSTALL_GAMESDIR).string() + "/virel";
    const std::string local = VIREL_PROGRAM_DIR "/virel";
    const std::string bare = here + "probe_bare_window";
    virel::test::ScreenWatch screen(display.name());
    if (!screen.ok()) {
        std::fprintf(stderr, "bench_startup: cannot watch %s (no DAMAGE extension?)\n", display.name().c_str());
        fs::remove_all(scratch);
        return 1;
    }
    const fs::path laterHome = scratch / "later";
    fs::create_directories(laterHome);
    Environment laterEnv(display.name(), laterHome.string(), runtime.string());
    const fs::path playerFolder = fs::path(".local/share/virel");

    // The later start's player has made their folder at a start of their own.
    if (!fs::is_directory(laterHome / playerFolder) &&
        FolderInPlace(installed, laterEnv.get(), laterHome / playerFolder).peakKiB == 0) {
        std::fprintf(stderr, "bench_startup: the installed game made no player's folder\n");
        fs::remove_all(scratch);
        return 1;
    }

    Series minimal("bare Qt window, same menu bar:");
    Series game("VIREL, local build:");
    Series later("later start:");
    Series first("first start (fresh HOME):");
    Series folder("first start, player's folder made:");
    Series settled("later start, as long after its start:");
    // Warm the file cache for all of them.
    Shown(screen, {bare}, laterEnv.get());
    Shown(screen, {local}, laterEnv.get());
    Shown(screen, {installed}, laterEnv.get());
    int homes = 0;
    for (int i = 0; i < runs; ++i) {
        minimal.add(Shown(screen, {bare}, laterEnv.get()));
        game.add(Shown(screen, {local}, laterEnv.get()));
        {
            const fs::path home = FreshHome(scratch, homes++);
            Environment env(display.name(), home.string(), runtime.string());
            first.add(Shown(screen, {installed}, env.get()));
            fs::remove_all(home);
        }
        later.add(Shown(screen, {installed}, laterEnv.get()));
        {
            const fs::path home = FreshHome(scratch, homes++);
            Environment env(display.name(), home.string(), runtime.string());
            const Run made = FolderInPlace(installed, env.get(), home / playerFolder);
            folder.add(made);
            fs::remove_all(home);
            settled.add(After(installed, laterEnv.get(), made.ms));
        }
    }
    fs::remove_all(scratch);

    std::printf("start-up to the real first frame on the screen, private Xvfb %s, median (min-max) of %d alternating runs each\n",
                display.name().c_str(), runs);
    minimal.print();
    game.print();
    std::printf("  ratio %.2fx in time (goal <= 1.15x), %+.1f MiB in memory (goal <= +8 MiB)\n",
                game.medianMs() / minimal.medianMs(), (game.medianKiB() - minimal.medianKiB()) / 1024.0);
    std::printf("installed game (cmake --install into a scratch prefix):\n");
    later.print();
    first.print();
    std::printf("  first start against later: %.2fx in time (goal <= 1.10x), %+.1f MiB in memory (goal <= +2 MiB)\n",
                first.medianMs() / later.medianMs(), (first.medianKiB() - later.medianKiB()) / 1024.0);
    std::printf("the whole start, the game itself (the folder is made in the program, after its first frame):\n");
    folder.print();
    settled.print();
    std::printf("  %+.1f MiB in memory for making the folder\n", (folder.medianKiB() - settled.medianKiB()) / 1024.0);
    return 0;
}
