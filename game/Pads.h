#pragma once

#include <QColor>
#include <QString>

#include <array>

namespace virel {

// The four pads: the digit a showing or a press adds, the lit colour and the tone.
struct Pad {
    QChar digit;
    QColor lit;
    const char* cue;
};

inline const std::array<Pad, 4>& Pads()
{
    static const std::array<Pad, 4> pads{{
        {QLatin1Char('1'), QColor(0xFF, 0x00, 0x00), "A1.wav"},
        {QLatin1Char('2'), QColor(0xFF, 0xFF, 0x00), "A2.wav"},
        {QLatin1Char('3'), QColor(0x00, 0x00, 0xFF), "A3.wav"},
        {QLatin1Char('4'), QColor(0x00, 0xFF, 0x00), "A4.wav"},
    }};
    return pads;
}

inline const QColor Dark{0, 0, 0};

} // namespace virel
