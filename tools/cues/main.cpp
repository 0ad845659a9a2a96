// Writes the game's five sound cues into the program folder given as the only argument.

#include "Synth.h"
#include "WaveFile.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
        return 2;
    }
    using virel::cues::Applause;
    using virel::cues::Tone;
    const std::string folder = std::string(argv[1]) + "/";
    // A rising major chord, one note per pad, so the four pads are easy to tell apart.
    const struct {
        const char* name;
        std::vector<std::int16_t> samples;
    } cues[] = {
        {"A1.wav", Tone(523.25, 0.35)},
        {"A2.wav", Tone(659.26, 0.35)},
        {"A3.wav", Tone(783.99, 0.35)},
        {"A4.wav", Tone(1046.50, 0.35)},
        {"APLAUSO.wav", Applause(2.0, 31)},
    };
    for (const auto& cue : cues) {
        if (!virel::wave::WriteFile(folder + cue.name, virel::wave::Encode(cue.samples, {virel::cues::kRate, 1}))) {
            std::fprintf(stderr, "cannot write %s%s\n", folder.c_str(), cue.name);
            return 1;
        }
    }
    return 0;
}
