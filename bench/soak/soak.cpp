// A long run of the game as a restless player gives it, on an X display of its own under a real
// window manager (openbox) and with a sound server of its own (PulseAudio, null sink): keys mashed
// into games, whole games played by watching the pads and ended past 30 points so that the name
// entry opens and stores a name, games left to time out, and the best players, the about box, the
// menu and every message box opened and closed again and again. A line a minute with the game's
// resident memory and thread count; at the end, the growth after the warm-up against its goal.
// Keys go in through xdotool, as a player's would; the pads are read off the screen.
// Usage: bench_soak [minutes (30)] [warm-up minutes (5, or a sixth of a shorter run)] [program folder]
// The program folder's files are copied into a scratch folder first: the run's names never reach
// the folder's own score file.
#include "../startup/PrivateDisplay.h"
#include "../common/ProcStats.h"
#include "PrivateSoundServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QRandomGenerator>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// The lit colours of the pads 1 to 4, as the window paints them.
const QRgb kLit[] = {qRgb(0xFF, 0x00, 0x00), qRgb(0xFF, 0xFF, 0x00), qRgb(0x00, 0x00, 0xFF), qRgb(0x00, 0xFF, 0x00)};
// A lit pad covers well over this many pixels of its colour; the sky never does.
constexpr int kLitPixels = 400;
// The windows the game opens, by their titles.
const QString kMainTitle = QStringLiteral(" VIREL");
const QString kBestPlayers = QStringLiteral("  LOS MEJORES JUGADORES");
const QString kNameEntry = QStringLiteral("BUEN PUNTAJE");
const QString kAbout = QStringLiteral(" KADRIM");
const QString kFarewell = QStringLiteral("GRACIAS POR USAR ESTE JUEGO");

struct Counts {
    long presses = 0;
    long games = 0;
    long names = 0;
    long timeOuts = 0;
    long bestPlayers = 0;
    long abouts = 0;
    long menus = 0;
    long boxes = 0;
};

struct Sample {
    double minute = 0;
    long rssKiB = 0;
    long threads = 0;
    long pooled = 0; // of them, Qt's pool's, which end after 30 s idle
};

QByteArray Run(const QStringList& args, int timeoutMs = 15000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(args.first(), args.mid(1));
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    return process.readAllStandardOutput();
}

// openbox on the bench's display, managing it once it says so on the root window.
class WindowManager {
public:
    WindowManager()
    {
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        for (int i = 0; i < 100 && !Run({QStringLiteral("xprop"), QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                                        .contains("window id");
             ++i)
            QThread::msleep(100);
    }
    ~WindowManager()
    {
        process_.terminate();
        process_.waitForFinished(3000);
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

private:
    QProcess process_;
};

class Soak {
public:
    Soak(QString program, const QByteArray& soundServer, const QString& scratch) : scratch_(scratch)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"WAYLAND_DISPLAY", "XDG_DATA_HOME", "DBUS_SESSION_BUS_ADDRESS", "SESSION_MANAGER"})
            environment.remove(QString::fromLatin1(name));
        QDir(scratch).mkpath(QStringLiteral("home"));
        QDir(scratch).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(scratch + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QStringLiteral("HOME"), scratch + QStringLiteral("/home"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch + QStringLiteral("/runtime"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("pulseaudio"));
        environment.insert(QStringLiteral("PULSE_SERVER"), QString::fromLocal8Bit(soundServer));
        game_.setProcessEnvironment(environment);
        game_.setStandardOutputFile(QProcess::nullDevice());
        game_.setStandardErrorFile(scratch + QStringLiteral("/game.log"));
        game_.start(program, {});
    }

    ~Soak()
    {
        if (game_.state() != QProcess::NotRunning) {
            game_.terminate();
            if (!game_.waitForFinished(5000))
                game_.kill();
            game_.waitForFinished();
        }
    }

    bool started()
    {
        if (!game_.waitForStarted())
            return false;
        for (int i = 0; i < 200 && running(); ++i) {
            const std::vector<Window> windows = visibleWindows();
            for (const Window& window : windows) {
                if (window.title == kMainTitle) {
                    main_ = window.id;
                    // Let the sound output's warm-up and the player's folder settle first.
                    QThread::msleep(1000);
                    return true;
                }
            }
            QThread::msleep(100);
        }
        return false;
    }

    bool running() const { return game_.state() == QProcess::Running; }
    pid_t pid() const { return static_cast<pid_t>(game_.processId()); }
    QByteArray log() const
    {
        QFile file(scratch_ + QStringLiteral("/game.log"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    const Counts& counts() const { return counts_; }

    // A game of keys pressed at random, a hundred a second, until a wrong one ends it.
    void Mash()
    {
        QString keys;
        for (int i = 0; i < 60; ++i)
            keys += QChar(u'1' + QRandomGenerator::global()->bounded(4));
        toMain({QStringLiteral("key"), QStringLiteral("F2"), QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), keys});
        counts_.presses += keys.size();
        ++counts_.games;
        // Every game ends with a box, a wrong press's at once, a time-out's three seconds after a
        // round that the keys happened to complete.
        waitForBox(20000);
        CloseAll(QString());
    }

    // A whole game played from what the pads show, ended by a wrong press past 30 points (rounds
    // of 1 to 7 pads give 28, three more from the eighth): the applause and the name entry, which
    // stores a name. With `timeOut` it is left after the first correct press of the third round
    // instead, to time out.
    void Play(bool timeOut)
    {
        // A game that ended during its show leaves its pad lit until the next game lights another.
        int lit = LitPad();
        toMain({QStringLiteral("key"), QStringLiteral("F2")});
        ++counts_.games;
        for (int round = 1; round <= 8 && running(); ++round) {
            const QString shown = Watch(round, lit);
            lit = 0;
            if (shown.size() != round) {
                std::printf("  (round %d: %d of its pads seen; the game is left to end)\n", round, static_cast<int>(shown.size()));
                CloseAll(QString());
                return;
            }
            // A game that ended by itself (a time-out under a heavily loaded machine) is not played on.
            if (topWindow())
                break;
            QString keys = shown;
            if (timeOut && round == 3) {
                keys = shown.left(1);
            } else if (round == 8) {
                const QChar wrong = shown.at(3) == u'1' ? QChar(u'2') : QChar(u'1');
                keys = shown.left(3) + wrong;
            }
            toMain({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), keys});
            counts_.presses += keys.size();
            if (keys != shown)
                break;
        }
        if (timeOut)
            ++counts_.timeOuts;
        waitForBox(10000);
        CloseAll(QStringLiteral("SOAK %1").arg(counts_.games));
    }

    void BestPlayers() { OpenAndClose({QStringLiteral("key"), QStringLiteral("F3")}, kBestPlayers, counts_.bestPlayers); }
    void About() { OpenAndClose({QStringLiteral("key"), QStringLiteral("ctrl+a")}, kAbout, counts_.abouts); }

    // The menu by its key, and closed again.
    void Menu()
    {
        toMain({QStringLiteral("key"), QStringLiteral("F10"), QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("key"),
                QStringLiteral("Escape"), QStringLiteral("key"), QStringLiteral("Escape")});
        ++counts_.menus;
    }

    // SALIR and its farewell: the program ends by itself. False when it did not.
    bool Leave()
    {
        toMain({QStringLiteral("key"), QStringLiteral("ctrl+x")});
        if (!waitFor(kFarewell, 10000))
            return false;
        send(kFarewell, {QStringLiteral("key"), QStringLiteral("Return")});
        return game_.waitForFinished(20000) && game_.exitStatus() == QProcess::NormalExit;
    }

    int exitCode() const { return game_.exitCode(); }

private:
    struct Window {
        QString id;
        QString title;
    };

    std::vector<Window> visibleWindows() const
    {
        std::vector<Window> windows;
        const QByteArray ids = Run({QStringLiteral("xdotool"), QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--pid"), QString::number(pid())});
        for (const QByteArray& id : ids.split('\n')) {
            if (id.isEmpty())
                continue;
            QByteArray title = Run({QStringLiteral("xdotool"), QStringLiteral("getwindowname"), QString::fromLatin1(id)});
            if (title.endsWith('\n'))
                title.chop(1);
            windows.push_back({QString::fromLatin1(id), QString::fromUtf8(title)});
        }
        return windows;
    }

    // The window over all others: a message box before the window it was opened from.
    std::optional<Window> topWindow() const
    {
        std::optional<Window> top;
        int topRank = -1;
        for (const Window& window : visibleWindows()) {
            if (window.id == main_ || window.title.isEmpty())
                continue;
            const int rank = window.title == kBestPlayers || window.title == kNameEntry ? 0 : window.title == kAbout ? 1 : 2;
            if (rank > topRank) {
                top = window;
                topRank = rank;
            }
        }
        return top;
    }

    void waitForBox(int ms) const
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms && running() && !topWindow())
            QThread::msleep(100);
    }

    void toMain(const QStringList& keys) { sendTo(main_, keys); }

    void sendTo(const QString& id, const QStringList& keys)
    {
        QStringList args{QStringLiteral("xdotool"), QStringLiteral("windowactivate"), QStringLiteral("--sync"), id};
        args += keys;
        // Bounded: a window that a box keeps from being activated never is.
        Run(args, 5000);
    }

    void send(const QString& title, const QStringList& keys)
    {
        for (const Window& window : visibleWindows()) {
            if (window.title == title)
                sendTo(window.id, keys);
        }
    }

    bool waitFor(const QString& title, int ms) const
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms && running()) {
            for (const Window& window : visibleWindows()) {
                if (window.title == title)
                    return true;
            }
            QThread::msleep(50);
        }
        return false;
    }

    void OpenAndClose(const QStringList& keys, const QString& title, long& count)
    {
        toMain(keys);
        if (waitFor(title, 5000))
            ++count;
        CloseAll(QString());
    }

    // Closes whatever the game has open over its main window, as a player would: a message box by
    // Enter, the best players and the about box by Esc, the name entry by typing `name` (or any
    // name) and Enter. Gives up after a while, saying what was left open.
    void CloseAll(const QString& name)
    {
        QElapsedTimer clock;
        clock.start();
        // A box that a game's last press opens may take a moment to come.
        QThread::msleep(300);
        bool named = false;
        while (running() && clock.elapsed() < 30000) {
            const std::optional<Window> top = topWindow();
            if (!top) {
                QThread::msleep(150);
                if (!topWindow())
                    return;
                continue;
            }
            if (top->title == kBestPlayers || top->title == kAbout) {
                sendTo(top->id, {QStringLiteral("key"), QStringLiteral("Escape")});
            } else if (top->title == kNameEntry) {
                if (!named) {
                    sendTo(top->id, {QStringLiteral("type"), name.isEmpty() ? QStringLiteral("SOAK") : name});
                    ++counts_.names;
                    named = true;
                }
                sendTo(top->id, {QStringLiteral("key"), QStringLiteral("Return")});
            } else {
                sendTo(top->id, {QStringLiteral("key"), QStringLiteral("Return")});
                ++counts_.boxes;
            }
            QThread::msleep(200);
        }
        if (const std::optional<Window> left = topWindow())
            std::printf("  (left open: \"%s\")\n", qPrintable(left->title));
    }

    // The pad lit now, 1 to 4, or 0.
    int LitPad() const
    {
        const QImage image = QGuiApplication::primaryScreen()->grabWindow(main_.toULongLong()).toImage().convertToFormat(QImage::Format_RGB32);
        int count[4] = {};
        for (int y = 0; y < image.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                for (int pad = 0; pad < 4; ++pad)
                    count[pad] += (line[x] & 0xFFFFFF) == (kLit[pad] & 0xFFFFFF);
            }
        }
        for (int pad = 0; pad < 4; ++pad) {
            if (count[pad] >= kLitPixels)
                return pad + 1;
        }
        return 0;
    }

    // The pads of one round as they light, by their digits, `lit` being the pad lit before it;
    // short when none lit for 10 s. A pad is lit for 200 ms; one shown twice in a row may go dark
    // between for too short a time to be seen, and then counts once per 200 ms it stays lit.
    QString Watch(int pads, int lit) const
    {
        QString shown;
        int inStretch = 0; // pads counted in the current lit stretch
        QElapsedTimer quiet, stretch;
        quiet.start();
        stretch.start();
        // Until the last pad has gone dark again, so that the next round's watch starts on dark pads.
        while ((shown.size() < pads || lit != 0) && quiet.elapsed() < 10000 && running()) {
            const int now = LitPad();
            if (now != 0 && now != lit) {
                stretch.restart();
                inStretch = 0;
            }
            // A game that ended during its show leaves its pad lit for good: no more than the
            // round's pads are counted, and the watch ends 10 s after the last.
            if (now != 0 && (now != lit || inStretch > 0)) {
                const int due = std::max<int>(1, static_cast<int>((stretch.elapsed() + 100) / 200));
                for (; inStretch < due && shown.size() < pads; ++inStretch) {
                    shown += QChar(u'0' + now);
                    quiet.restart();
                }
            }
            if (now == 0)
                inStretch = 0;
            lit = now;
            QThread::msleep(15);
        }
        return shown;
    }

    QString scratch_;
    QProcess game_;
    QString main_;
    Counts counts_;
};

Sample Measure(pid_t pid, double minute)
{
    const std::string status = "/proc/" + std::to_string(pid) + "/status";
    long pooled = 0;
    for (const QString& task : QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(QStringLiteral("/proc/%1/task/%2/comm").arg(pid).arg(task));
        pooled += name.open(QIODevice::ReadOnly) && name.readAll().startsWith("Thread (pooled)");
    }
    return {minute, bench::StatusField(status, "VmRSS"), bench::StatusField(status, "Threads"), pooled};
}

void Print(const Sample& sample, const Counts& counts)
{
    std::printf("minute %5.1f: %7.2f MiB resident, %2ld threads (%2ld pooled) | %ld presses, %ld games (%ld names stored, %ld timed out), "
                "%ld best players, %ld about boxes, %ld menus, %ld message boxes\n",
                sample.minute, static_cast<double>(sample.rssKiB) / 1024.0, sample.threads, sample.pooled, counts.presses, counts.games, counts.names,
                counts.timeOuts, counts.bestPlayers, counts.abouts, counts.menus, counts.boxes);
    std::fflush(stdout);
}

bool CopyProgramFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const char* name : {"virel", "A1.wav", "A2.wav", "A3.wav", "A4.wav", "APLAUSO.wav", "VIREL.ini", "VIREL.mdb"}) {
        const QString file = QString::fromLatin1(name);
        if (!QFile::copy(from + u'/' + file, to + u'/' + file)) {
            std::printf("cannot copy %s from %s\n", name, qPrintable(from));
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const double minutes = argc > 1 ? std::atof(argv[1]) : 30.0;
    const double warmUp = argc > 2 ? std::atof(argv[2]) : std::min(5.0, minutes / 6.0);
    const QString folder = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QStringLiteral(VIREL_PROGRAM_DIR);

    const bench::PrivateDisplay display;
    if (display.name().empty()) {
        std::printf("no private X display (is Xvfb installed?)\n");
        return 1;
    }
    qputenv("DISPLAY", display.name().c_str());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    QGuiApplication app(argc, argv);

    const WindowManager windowManager;

    virel::test::PrivateSoundServer sound;
    if (!sound.ready() || !sound.listenToOutput()) {
        std::printf("no private PulseAudio server (are pulseaudio and pulseaudio-utils installed?)\n");
        return 1;
    }

    QTemporaryDir scratch;
    const QString program = scratch.path() + QStringLiteral("/bin");
    if (!CopyProgramFolder(folder, program))
        return 1;
    std::printf("soak of %s, %.0f min, warm-up %.1f min, on %s under openbox, sound on a private PulseAudio null sink\n",
                qPrintable(folder), minutes, warmUp, display.name().c_str());

    Soak soak(program + QStringLiteral("/virel"), sound.address(), scratch.path());
    if (!soak.started()) {
        std::printf("the game showed no window: %s\n", soak.log().constData());
        return 1;
    }

    QElapsedTimer clock;
    clock.start();
    const auto elapsedMinutes = [&] { return static_cast<double>(clock.elapsed()) / 60000.0; };
    std::vector<Sample> samples{Measure(soak.pid(), 0)};
    Print(samples.back(), soak.counts());
    for (long cycle = 0; elapsedMinutes() < minutes && soak.running(); ++cycle) {
        soak.Mash();
        soak.BestPlayers();
        soak.Mash();
        soak.About();
        soak.Menu();
        if (cycle % 4 == 1)
            soak.Play(false);
        else if (cycle % 4 == 3)
            soak.Play(true);
        if (elapsedMinutes() >= static_cast<double>(samples.size())) {
            samples.push_back(Measure(soak.pid(), elapsedMinutes()));
            Print(samples.back(), soak.counts());
        }
    }
    if (!soak.running()) {
        std::printf("the game ended during the run: %s\n", soak.log().constData());
        return 1;
    }
    samples.push_back(Measure(soak.pid(), elapsedMinutes()));
    Print(samples.back(), soak.counts());

    const auto firstAfter = std::find_if(samples.begin(), samples.end(), [&](const Sample& s) { return s.minute >= warmUp; });
    if (firstAfter != samples.end()) {
        long low = firstAfter->rssKiB, high = firstAfter->rssKiB, fewest = firstAfter->threads, most = firstAfter->threads;
        for (auto s = firstAfter; s != samples.end(); ++s) {
            low = std::min(low, s->rssKiB);
            high = std::max(high, s->rssKiB);
            fewest = std::min(fewest, s->threads);
            most = std::max(most, s->threads);
        }
        std::printf("after the %.1f min warm-up: resident %.2f to %.2f MiB, a spread of %.2f MiB (goal within 2 MiB); "
                    "threads %ld to %ld (all run: %ld to %ld)\n",
                    warmUp, low / 1024.0, high / 1024.0, (high - low) / 1024.0, fewest, most,
                    std::min_element(samples.begin(), samples.end(), [](auto& a, auto& b) { return a.threads < b.threads; })->threads,
                    std::max_element(samples.begin(), samples.end(), [](auto& a, auto& b) { return a.threads < b.threads; })->threads);
    }
    const bool left = soak.Leave();
    std::printf("SALIR: %s\n", left ? qPrintable(QStringLiteral("the game ended by itself, status %1").arg(soak.exitCode()))
                                    : "the game did not end by itself");
    const QByteArray log = soak.log();
    if (!log.isEmpty())
        std::printf("the game's standard error:\n%s\n", log.constData());
    return 0;
}
