#include "common/Colors.h"

#include <QGuiApplication>
#include <QPalette>

namespace lumo {

bool IsSystemColor(TColor c) {
    return (uint32_t(c) & 0xFFFFFF00u) == 0xFF000000u;
}

namespace {

// The nearest palette role for each classic system colour index.
QColor SystemColor(int index) {
    const QPalette pal = QGuiApplication::palette();
    switch (index) {
    case 0: // scroll bar
    case 15: // button face
    case 4: // menu
        return pal.color(QPalette::Active, QPalette::Button);
    case 1: // desktop
    case 12: // application workspace
        return pal.color(QPalette::Active, QPalette::Dark);
    case 2: // active caption
    case 13: // highlight
        return pal.color(QPalette::Active, QPalette::Highlight);
    case 3: // inactive caption
        return pal.color(QPalette::Inactive, QPalette::Highlight);
    case 5: // window
        return pal.color(QPalette::Active, QPalette::Base);
    case 6: // window frame
    case 21: // 3D dark shadow
        return pal.color(QPalette::Active, QPalette::Shadow);
    case 7: // menu text
    case 8: // window text
        return pal.color(QPalette::Active, QPalette::WindowText);
    case 9: // caption text
    case 14: // highlighted text
        return pal.color(QPalette::Active, QPalette::HighlightedText);
    case 10: // active border
    case 11: // inactive border
        return pal.color(QPalette::Active, QPalette::Window);
    case 16: // button shadow
        return pal.color(QPalette::Active, QPalette::Mid);
    case 17: // grey text
        return pal.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return pal.color(QPalette::Active, QPalette::ButtonText);
    case 19: // inactive caption text
        return pal.color(QPalette::Inactive, QPalette::HighlightedText);
    case 20: // button highlight
        return pal.color(QPalette::Active, QPalette::Light);
    case 22: // 3D light
        return pal.color(QPalette::Active, QPalette::Midlight);
    case 23: // tooltip text
        return pal.color(QPalette::Active, QPalette::ToolTipText);
    case 24: // tooltip background
        return pal.color(QPalette::Active, QPalette::ToolTipBase);
    default:
        return pal.color(QPalette::Active, QPalette::Window);
    }
}

} // namespace

QColor ToQColor(TColor c) {
    if (IsSystemColor(c))
        return SystemColor(int(uint32_t(c) & 0xFF));
    const uint32_t v = uint32_t(c);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

TColor FromQColor(const QColor& c) {
    return RGBColor(c.red(), c.green(), c.blue());
}

} // namespace lumo
