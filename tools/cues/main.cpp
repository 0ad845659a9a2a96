// Writes the game's sound cues, each pad's tone and the applause, into the program folder given
// as the only argument.

#include "Pads.h"
#include "Synth.h"
#include "WaveFile.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
        return 2;
    }
    using virel::cues::Applause;
    using virel::cues::Tone;
    const std::string folder = std::string(argv[1]) + "/";
    struct Cue {
        const char* name;
        std::vector<std::int16_t> samples;
    };
    std::vector<Cue> cues;
    for (const virel::Pad& pad : virel::Pads)
        cues.push_back({pad.cue, Tone(pad.pitchHz, 0.35)});
    cues.push_back({virel::ApplauseCue, Applause(2.0, 31)});
    for (const Cue& cue : cues) {
        if (!virel::wave::WriteFile(folder + cue.name, virel::wave::Encode(cue.samples, {virel::cues::kRate, 1}))) {
            std::fprintf(stderr, "cannot write %s%s\n", folder.c_str(), cue.name);
            return 1;
        }
    }
    return 0;
}
