/*
 * Builds a fixed palette from literal colours and, separately, switches the application to Qt's
 * Fusion style. The two complement each other, since Fusion paints its controls from palette
 * roles. The palette is only returned by value, so it takes effect where a caller sets it on a
 * widget.
 */
#include "DesignPalette.h"

#include <QApplication>

namespace virel {

QPalette DesignPalette()
{
    const QColor face(0xEF, 0xEF, 0xEF);
    const QColor black(0x00, 0x00, 0x00);
    const QColor white(0xFF, 0xFF, 0xFF);
    const QColor grey(0xBE, 0xBE, 0xBE); // text of a disabled control

    QPalette palette;
    // A role left out for a group would be filled in from the parent's or the application's
    // palette once a widget takes this one, letting theme colours back in.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        palette.setColor(group, QPalette::Window, face);
        palette.setColor(group, QPalette::Button, face);
        // A disabled field takes the window's own colour, so it no longer stands out as a white
        // cell.
        palette.setColor(group, QPalette::Base, disabled ? face : white);
        palette.setColor(group, QPalette::AlternateBase, QColor(0xF7, 0xF7, 0xF7));
        palette.setColor(group, QPalette::WindowText, disabled ? grey : black);
        palette.setColor(group, QPalette::Text, disabled ? grey : black);
        palette.setColor(group, QPalette::ButtonText, disabled ? grey : black);
        palette.setColor(group, QPalette::BrightText, white);
        // The fourth number is alpha: 0x80 of 0xFF lays black at about half strength over the
        // field.
        palette.setColor(group, QPalette::PlaceholderText, QColor(0x00, 0x00, 0x00, 0x80));
        palette.setColor(group, QPalette::Light, white);
        palette.setColor(group, QPalette::Midlight, QColor(0xCA, 0xCA, 0xCA));
        palette.setColor(group, QPalette::Mid, QColor(0xB8, 0xB8, 0xB8));
        palette.setColor(group, QPalette::Dark, disabled ? grey : QColor(0x9F, 0x9F, 0x9F));
        palette.setColor(group, QPalette::Shadow, disabled ? QColor(0xB1, 0xB1, 0xB1) : QColor(0x76, 0x76, 0x76));
        palette.setColor(group, QPalette::Highlight, disabled ? QColor(0x91, 0x91, 0x91) : QColor(0x30, 0x8C, 0xC6));
        palette.setColor(group, QPalette::HighlightedText, white);
        palette.setColor(group, QPalette::Link, QColor(0x00, 0x00, 0xFF));
        palette.setColor(group, QPalette::LinkVisited, QColor(0xFF, 0x00, 0xFF));
        palette.setColor(group, QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xDC));
        palette.setColor(group, QPalette::ToolTipText, black);
    }
    return palette;
}

void UseDesignStyle()
{
    QApplication::setStyle(QStringLiteral("Fusion"));
}

} // namespace virel
