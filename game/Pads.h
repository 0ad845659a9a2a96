#pragma once

#include <QChar>

#include <array>
#include <cstdint>

namespace virel {

// A colour as the window shows it.
struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

// Every pad is dark, black, while it is not lit.
inline constexpr Rgb Dark{0, 0, 0};

// The row of pads and the row of digits printed under them, in twips; each pad or digit has its
// own left.
inline constexpr int PadTop = 195;
inline constexpr int PadWidth = 615;
inline constexpr int PadHeight = 495;
inline constexpr int DigitTop = 840;
inline constexpr int DigitWidth = 165;
inline constexpr int DigitHeight = 300;

// One pad: the digit a showing or a press adds (and the key that presses it), the colour it
// lights in, its tone's cue file and the pitch the build writes it in (a rising major chord, so
// the four are easy to tell apart), its place, the name a screen reader gives it, and the digit
// printed under it, whose green is darker than the pad's.
struct Pad {
    QChar digit;
    Rgb lit;
    const char* cue;
    double pitchHz;
    int left;
    const char* spokenName;
    Rgb printedColour;
    int printedLeft;
};

inline constexpr std::array<Pad, 4> Pads{{
    {QChar(u'1'), {0xFF, 0x00, 0x00}, "A1.wav", 523.25, 1365, "1 rojo", {0xFF, 0x00, 0x00}, 1590},
    {QChar(u'2'), {0xFF, 0xFF, 0x00}, "A2.wav", 659.26, 2085, "2 amarillo", {0xFF, 0xFF, 0x00}, 2310},
    {QChar(u'3'), {0x00, 0x00, 0xFF}, "A3.wav", 783.99, 2805, "3 azul", {0x00, 0x00, 0xFF}, 3030},
    {QChar(u'4'), {0x00, 0xFF, 0x00}, "A4.wav", 1046.50, 3525, "4 verde", {0x00, 0xC0, 0x00}, 3780},
}};

// The cue that greets a game above thirty points. With the pads' tones these are every cue file
// the build writes (tools/cues reads their names here).
inline constexpr const char* ApplauseCue = "APLAUSO.wav";

// Pad 1 to 4.
inline constexpr const Pad& PadNumber(int number)
{
    return Pads[static_cast<std::size_t>(number - 1)];
}

} // namespace virel
