/*
 * Converts between the settings files' 32-bit colour values, their constant names and Qt colours.
 * kColorNames serves both directions: ColorToString takes the first entry whose value matches, and
 * StringToColor takes the first whose name matches regardless of case. Anything the table lacks
 * falls back to "$" hex text or an integer parse. ColorToQColor handles the two special constants,
 * then system colours (top byte 0xFF, resolved through the palette by SystemColorRole), then plain
 * 0x00BBGGRR. QColorToColor only packs plain RGB.
 */
#include "core/ColorValues.h"

#include "core/IniFile.h"

#include <QGuiApplication>
#include <QPalette>
#include <limits>

namespace {

struct ColorName {
    TColor value;
    const char* name;
};

// Top byte 0xFF with the index in the low byte; System(15) gives 0xFF00000F, the same value as
// clBtnFace.
constexpr TColor System(int index)
{
    return TColor(0xFF000000u | quint32(index));
}

// Names in the order the settings files have always been written with: the
// first name of a value is the one written.
constexpr ColorName kColorNames[] = {
    {0x000000, "clBlack"},
    {0x000080, "clMaroon"},
    {0x008000, "clGreen"},
    {0x008080, "clOlive"},
    {0x800000, "clNavy"},
    {0x800080, "clPurple"},
    {0x808000, "clTeal"},
    {0x808080, "clGray"},
    {0xC0C0C0, "clSilver"},
    {0x0000FF, "clRed"},
    {0x00FF00, "clLime"},
    {0x00FFFF, "clYellow"},
    {0xFF0000, "clBlue"},
    {0xFF00FF, "clFuchsia"},
    {0xFFFF00, "clAqua"},
    {0xFFFFFF, "clWhite"},
    {0xC0DCC0, "clMoneyGreen"},
    {0xF0CAA6, "clSkyBlue"},
    {0xF0FBFF, "clCream"},
    {0xA4A0A0, "clMedGray"},
    {System(10), "clActiveBorder"},
    {System(2), "clActiveCaption"},
    {System(12), "clAppWorkSpace"},
    {System(1), "clBackground"},
    {System(15), "clBtnFace"},
    {System(20), "clBtnHighlight"},
    {System(16), "clBtnShadow"},
    {System(18), "clBtnText"},
    {System(9), "clCaptionText"},
    {clDefault, "clDefault"},
    {System(27), "clGradientActiveCaption"},
    {System(28), "clGradientInactiveCaption"},
    {System(17), "clGrayText"},
    {System(13), "clHighlight"},
    {System(14), "clHighlightText"},
    {System(26), "clHotLight"},
    {System(11), "clInactiveBorder"},
    {System(3), "clInactiveCaption"},
    {System(19), "clInactiveCaptionText"},
    {System(24), "clInfoBk"},
    {System(23), "clInfoText"},
    {System(4), "clMenu"},
    {System(30), "clMenuBar"},
    {System(29), "clMenuHighlight"},
    {System(7), "clMenuText"},
    {clNone, "clNone"},
    {System(0), "clScrollBar"},
    {System(21), "cl3DDkShadow"},
    {System(22), "cl3DLight"},
    {System(5), "clWindow"},
    {System(6), "clWindowFrame"},
    {System(8), "clWindowText"},
};

// The palette role that plays each system colour's part on this desktop.
QPalette::ColorRole SystemColorRole(int index)
{
    // Any index without a case, such as 4, 10, 11, 25 or a parsed low byte above 30, takes the
    // default Window role.
    switch (index) {
    case 0:
    case 15:
        return QPalette::Button; // scroll bar, button face
    case 1:
    case 21:
    case 6:
        return QPalette::Shadow; // desktop, dark 3D shadow, window frame
    case 2:
    case 13:
    case 27:
    case 29:
        return QPalette::Highlight;
    case 3:
    case 12:
    case 16:
    case 28:
        return QPalette::Mid;
    case 5:
        return QPalette::Base;
    case 7:
    case 19:
        return QPalette::WindowText;
    case 8:
        return QPalette::Text;
    case 9:
    case 14:
        return QPalette::HighlightedText;
    case 17:
        return QPalette::PlaceholderText;
    case 18:
        return QPalette::ButtonText;
    case 20:
        return QPalette::Light;
    case 22:
        return QPalette::Midlight;
    case 23:
        return QPalette::ToolTipText;
    case 24:
        return QPalette::ToolTipBase;
    case 26:
        return QPalette::Link;
    default:
        return QPalette::Window; // menus, borders, menu bar
    }
}

} // namespace

QString ColorToString(TColor color)
{
    for (const ColorName& c : kColorNames)
        if (c.value == color)
            return QLatin1String(c.name);
    // Printed as the unsigned bit pattern, padded to eight digits: 0x123456 gives "$00123456", and
    // -1 gives "$FFFFFFFF".
    return QStringLiteral("$%1").arg(quint32(color), 8, 16, QLatin1Char('0')).toUpper();
}

bool StringToColor(const QString& text, TColor& color)
{
    const QString t = text.trimmed();
    for (const ColorName& c : kColorNames) {
        if (t.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) {
            color = c.value;
            return true;
        }
    }
    qint64 value = 0;
    if (!ParseIniInteger(t, value))
        return false;
    // Only values inside qint32's signed range are taken; on every false return, color keeps what
    // it held.
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return false;
    color = TColor(value);
    return true;
}

QColor ColorToQColor(TColor color)
{
    // These come before the bit split because clNone (top byte 0x1F) and clDefault (0x20) would
    // otherwise be painted as RGB from their low three bytes.
    if (color == clNone)
        return QColor(Qt::transparent);
    if (color == clDefault)
        return QColor();
    const quint32 bits = quint32(color);
    // Only the low byte picks the role, so 0xFF000105 resolves exactly like clWindow.
    if ((bits >> 24) == 0xFF)
        return QGuiApplication::palette().color(QPalette::Active, SystemColorRole(int(bits & 0xFF)));
    // Red is the low byte and blue the third, so clRed (0x0000FF) gives QColor(255, 0, 0); any top
    // byte other than 0xFF is ignored.
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

TColor QColorToColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    // Alpha is dropped and the top byte stays 0, so a colour taken from the palette comes back as
    // its RGB value, never as a system constant.
    return TColor(quint32(rgb.red()) | (quint32(rgb.green()) << 8) | (quint32(rgb.blue()) << 16));
}
