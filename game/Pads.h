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

inline constexpr Rgb Dark{0, 0, 0};

// The four pads: the digit a showing or a press adds, the lit colour and the tone.
struct Pad {
    QChar digit;
    Rgb lit;
    const char* cue;
};

inline constexpr std::array<Pad, 4> Pads{{
    {QChar(u'1'), {0xFF, 0x00, 0x00}, "A1.wav"},
    {QChar(u'2'), {0xFF, 0xFF, 0x00}, "A2.wav"},
    {QChar(u'3'), {0x00, 0x00, 0xFF}, "A3.wav"},
    {QChar(u'4'), {0x00, 0xFF, 0x00}, "A4.wav"},
}};

} // namespace virel
