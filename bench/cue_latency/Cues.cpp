/*
 * Writes the cue files to a temporary folder for the player and keeps the same samples in memory,
 * under the same names, for matching against the recording.
 */
#include "Cues.h"

#include "CuePattern.h"
#include "Pads.h"
#include "WaveFile.h"

#include <QFile>

namespace cue_latency {

QString PadCue(int pad)
{
    return QString::fromLatin1(virel::Pads[pad].cue);
}

QString ApplauseCue()
{
    return QString::fromLatin1(virel::ApplauseCue);
}

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

CueFolder::CueFolder()
{
    // kRate * 35 / 100 samples last 350 ms, and 2 * kRate last 2 s. The second argument, 1 to 4
    // here and 5 for the applause, differs per file to keep the patterns apart.
    for (int k = 0; k < 4; ++k)
        write(PadCue(k), virel::test::Pattern(kRate * 35 / 100, static_cast<std::uint32_t>(k + 1)));
    write(ApplauseCue(), virel::test::Pattern(2 * kRate, 5));
}

void CueFolder::write(const QString& name, const Samples& samples)
{
    const std::vector<std::uint8_t> bytes = virel::wave::Encode(samples);
    QFile file(dir_.path() + QLatin1Char('/') + name);
    if (file.open(QIODevice::WriteOnly))
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    cues_[name] = samples;
}

} // namespace cue_latency
