#pragma once

#include <QFont>
#include <QRect>

namespace virel {

// Window geometry is designed in twips, 15 to a pixel at 96 dots per inch; Qt scales pixels on
// high-density screens.
constexpr int Px(int twips) { return twips / 15; }
inline QRect TwipsRect(int left, int top, int width, int height)
{
    return {Px(left), Px(top), Px(width), Px(height)};
}

// The designed face, or the system's nearest sans-serif where it is not installed.
inline QFont DesignFont(double points, bool bold, bool underline = false)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

} // namespace virel
