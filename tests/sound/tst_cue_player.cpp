// The cue player on SDL's "disk" audio driver, which writes every buffer handed to the device
// into a file: the tests read back exactly what would have been heard.

#include "SdlCuePlayer.h"
#include "WaveFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <SDL.h>

#include <sys/stat.h>

#include <cstring>
#include <memory>

using namespace std::chrono_literals;
using virel::SdlCuePlayer;
using Samples = std::vector<std::int16_t>;

namespace {

constexpr int kRate = 44100;

// A recognisable cue: pseudo-random, one sequence per seed, and no sample is zero, so where it
// starts and stops in the output is plain. Multiples of 256 survive 8-bit files exactly.
Samples Pattern(int frames, std::uint32_t seed)
{
    Samples s(static_cast<std::size_t>(frames));
    std::uint32_t x = seed * 2654435761u;
    for (auto& v : s) {
        x = x * 1664525u + 1013904223u;
        const int level = static_cast<int>((x >> 24) % 120) - 60;
        v = static_cast<std::int16_t>(256 * (level == 0 ? 1 : level));
    }
    return s;
}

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

    // Everything the device was handed while it was open (the driver writes it on close).
    Samples output() const
    {
        QFile file(outputName());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = file.readAll();
        Samples out(static_cast<std::size_t>(bytes.size()) / 2);
        std::memcpy(out.data(), bytes.constData(), out.size() * 2);
        return out;
    }

private:
    QTemporaryDir dir_;
};

// Waits until the device has taken all of the cue, plus two buffers for the driver to write it.
bool Drained(const SdlCuePlayer& player)
{
    QElapsedTimer clock;
    clock.start();
    while (player.outputState().queuedBytes > 0) {
        if (clock.elapsed() > 5000)
            return false;
        QTest::qWait(5);
    }
    QTest::qWait(30);
    return true;
}

// Waits until the device has begun to take the cue that is queued.
bool Started(const SdlCuePlayer& player, const Samples& cue)
{
    QElapsedTimer clock;
    clock.start();
    while (player.outputState().queuedBytes >= cue.size() * 2) {
        if (clock.elapsed() > 5000)
            return false;
        QTest::qWait(1);
    }
    return true;
}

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

} // namespace

Q_DECLARE_METATYPE(Samples)
Q_DECLARE_METATYPE(virel::wave::Format)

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
            QVERIFY(player.outputState().open);
            QVERIFY(Drained(player));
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
            QVERIFY(Started(player, longCue));
            player.PlayCue(QStringLiteral("A2.wav"));
            QVERIFY(Drained(player));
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
            QVERIFY(Drained(player));
        }
        const Samples heard = Heard(fixture.output());
        QCOMPARE(heard.size(), cue.size());
        for (std::size_t i = 0; i < cue.size(); ++i)
            QVERIFY2(std::abs(heard[i] - cue[i]) <= 2, qPrintable(QStringLiteral("sample %1").arg(i)));
    }

    // A bad file returns at once, silences the cue that was sounding and leaves the player working.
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
        {
            SdlCuePlayer player(fixture.folder());
            player.PlayCue(QStringLiteral("A1.wav"));
            QVERIFY(Started(player, sounding));
            QElapsedTimer clock;
            clock.start();
            player.PlayCue(QStringLiteral("A3.wav"));
            QVERIFY2(clock.elapsed() < 300, "PlayCue held up the game");
            QTest::qWait(50);
            player.PlayCue(QStringLiteral("A2.wav"));
            QVERIFY(Drained(player));
        }
        // First cue cut, then nothing but silence, then the next cue whole.
        const Samples heard = Heard(fixture.output());
        const auto cut = std::mismatch(heard.begin(), heard.end(), sounding.begin(), sounding.end()).first;
        QVERIFY2(cut != heard.end() && *cut == 0, "the bad file did not stop the cue that was sounding");
        const auto resumed = std::find_if(cut, heard.end(), [](std::int16_t v) { return v != 0; });
        QCOMPARE(Samples(resumed, heard.end()), next);
    }

    // No audio driver at all: silence, no delay; the output is tried again only after a while.
    void noAudioDeviceIsSilentAndTriedAgainLater()
    {
        Fixture fixture;
        const Samples cue = Pattern(3000, 4);
        fixture.writeCue(QStringLiteral("A4.wav"), cue);
        qputenv("SDL_AUDIODRIVER", "no-such-driver");
        {
            SdlCuePlayer player(fixture.folder(), {50ms, 400ms});
            QElapsedTimer clock;
            clock.start();
            player.warmUp();
            player.PlayCue(QStringLiteral("A4.wav"));
            QVERIFY2(clock.elapsed() < 300, "a missing device held up the game");
            QVERIFY(!player.outputState().open);

            // A device appears; the failed one is not tried again on every cue.
            qputenv("SDL_AUDIODRIVER", "disk");
            player.PlayCue(QStringLiteral("A4.wav"));
            QVERIFY(!player.outputState().open);
            QTest::qWait(450);
            player.PlayCue(QStringLiteral("A4.wav"));
            QVERIFY(player.outputState().open);
            QVERIFY(Drained(player));
        }
        QCOMPARE(Heard(fixture.output()), cue);
    }

    // An open device wakes the CPU even in silence, so it closes after the cue and opens again.
    void deviceClosesWhenIdleAndReopens()
    {
        Fixture fixture;
        const Samples cue = Pattern(4410, 6);
        fixture.writeCue(QStringLiteral("A1.wav"), cue);
        SdlCuePlayer player(fixture.folder(), {100ms, 5000ms});
        player.warmUp();
        QVERIFY(!player.outputState().open);
        for (int round = 0; round < 2; ++round) {
            player.PlayCue(QStringLiteral("A1.wav"));
            QVERIFY(player.outputState().open);
            QTRY_VERIFY_WITH_TIMEOUT(!player.outputState().open, 3000);
            QCOMPARE(Heard(fixture.output()), cue);
        }
    }

    void quitsAtOnceWhileACueSounds()
    {
        Fixture fixture;
        const Samples cue = Pattern(2 * kRate, 3);
        fixture.writeCue(QStringLiteral("APLAUSO.wav"), cue);
        auto player = std::make_unique<SdlCuePlayer>(fixture.folder());
        player->PlayCue(QStringLiteral("APLAUSO.wav"));
        QVERIFY(Started(*player, cue));
        QElapsedTimer clock;
        clock.start();
        player.reset();
        QVERIFY2(clock.elapsed() < 300, "closing the output held up the exit");
    }
};

QTEST_GUILESS_MAIN(CuePlayerTest)
#include "tst_cue_player.moc"
