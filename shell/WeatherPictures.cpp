/*
 * Draws the weather pictures instead of loading them: each source code from 0 to 47 maps to a set
 * of Part bits through CodeParts, and code 66 maps to the not-available mark. PartsOf turns a code
 * text into those bits, with 0 meaning no picture. HasWeatherPicture only tests for that 0.
 * WeatherPicture paints each part as a layer, in a fixed back-to-front order, on a transparent
 * square pixmap. All layer functions share one 100 x 100 grid set up by the painter's scale, and
 * each sets the pen and brush it needs, because the painter keeps whatever the previous layer
 * left.
 */
#include "shell/WeatherPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>

namespace {

// What a picture shows, combined per code.
enum Part : unsigned {
    // Each part is a bit of its own, so a code's parts combine with | and WeatherPicture tests
    // them one at a time.
    Sun = 1u << 0,
    Moon = 1u << 1,
    Cloud = 1u << 2,
    DarkCloud = 1u << 3,
    Rain = 1u << 4,
    Drizzle = 1u << 5,
    Snow = 1u << 6,
    Hail = 1u << 7,
    Thunder = 1u << 8,
    Fog = 1u << 9,
    Wind = 1u << 10,
    Tornado = 1u << 11,
    Hot = 1u << 12,
    Cold = 1u << 13,
    Dust = 1u << 14,
    NotAvailable = 1u << 15,
};

// Lies outside 0..47, so PartsOf checks it before indexing CodeParts.
constexpr int NotAvailableCode = 66;

// The source's codes 0..47, in order.
constexpr std::array<unsigned, 48> CodeParts = {
    DarkCloud | Tornado,              // 0 tornado
    DarkCloud | Rain | Wind,          // 1 tropical storm
    DarkCloud | Rain | Wind,          // 2 hurricane
    DarkCloud | Thunder | Rain,       // 3 severe thunderstorms
    DarkCloud | Thunder,              // 4 thunderstorms
    Cloud | Rain | Snow,              // 5 mixed rain and snow
    Cloud | Rain | Hail,              // 6 mixed rain and sleet
    Cloud | Snow | Hail,              // 7 mixed snow and sleet
    Cloud | Drizzle | Cold,           // 8 freezing drizzle
    Cloud | Drizzle,                  // 9 drizzle
    Cloud | Rain | Cold,              // 10 freezing rain
    Cloud | Rain,                     // 11 showers
    Cloud | Rain,                     // 12 showers
    Cloud | Snow,                     // 13 snow flurries
    Sun | Cloud | Snow,               // 14 light snow showers
    Cloud | Snow | Wind,              // 15 blowing snow
    Cloud | Snow,                     // 16 snow
    Cloud | Hail,                     // 17 hail
    Cloud | Rain | Snow,              // 18 sleet
    Dust,                             // 19 dust
    Fog,                              // 20 foggy
    Sun | Fog,                        // 21 haze
    Fog | Dust,                       // 22 smoky
    Wind,                             // 23 blustery
    Wind,                             // 24 windy
    Cold,                             // 25 cold
    DarkCloud,                        // 26 cloudy
    Moon | DarkCloud,                 // 27 mostly cloudy (night)
    Sun | DarkCloud,                  // 28 mostly cloudy (day)
    Moon | Cloud,                     // 29 partly cloudy (night)
    Sun | Cloud,                      // 30 partly cloudy (day)
    Moon,                             // 31 clear (night)
    Sun,                              // 32 sunny
    Moon,                             // 33 fair (night)
    Sun,                              // 34 fair (day)
    Cloud | Rain | Hail,              // 35 mixed rain and hail
    Sun | Hot,                        // 36 hot
    Sun | Cloud | Thunder,            // 37 isolated thunderstorms
    Sun | DarkCloud | Thunder,        // 38 scattered thunderstorms
    Sun | DarkCloud | Thunder | Rain, // 39 scattered thunderstorms
    Sun | Cloud | Rain,               // 40 scattered showers
    DarkCloud | Snow,                 // 41 heavy snow
    Sun | Cloud | Snow,               // 42 scattered snow showers
    DarkCloud | Snow | Wind,          // 43 heavy snow
    Sun | Cloud,                      // 44 partly cloudy
    Cloud | Thunder | Rain,           // 45 thundershowers
    Cloud | Snow,                     // 46 snow showers
    Sun | Cloud | Thunder | Rain,     // 47 isolated thundershowers
};

// Anything that is not a whole number, or lies outside 0..47 and is not 66, gives 0. For example,
// "12" gives Cloud | Rain, "66" gives NotAvailable, and "48" or "-1" give 0.
unsigned PartsOf(const QString& code)
{
    bool ok = false;
    const int n = code.toInt(&ok);
    // The trimmed comparison rejects a code with surrounding blanks, such as " 12", whatever toInt
    // makes of it.
    if (!ok || code.trimmed() != code)
        return 0;
    if (n == NotAvailableCode)
        return NotAvailable;
    // The range test keeps the index inside the 48 entries, so negative or larger numbers read no
    // table entry.
    return n >= 0 && n < int(CodeParts.size()) ? CodeParts[size_t(n)] : 0;
}

// Everything is drawn on a 100 x 100 grid, scaled to the picture's size.
void DrawSun(QPainter& p, bool small)
{
    // A small sun sits up and to the left at (32,32) with radius 16, so a cloud drawn later covers
    // its lower right. Alone, it is centred with radius 22.
    const QPointF c = small ? QPointF(32, 32) : QPointF(50, 50);
    const double r = small ? 16 : 22;
    p.setPen(QPen(QColor(255, 190, 0), 4, Qt::SolidLine, Qt::RoundCap));
    // Eight rays, 45 degrees apart, run from 5 to 13 units beyond the disc: for the large sun,
    // from radius 27 to 35.
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * (r + 5), c + QPointF(std::cos(a), std::sin(a)) * (r + 13));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 210, 0));
    p.drawEllipse(c, r, r);
}

void DrawMoon(QPainter& p, bool small)
{
    const QPointF c = small ? QPointF(32, 32) : QPointF(50, 50);
    const double r = small ? 18 : 26;
    QPainterPath moon;
    moon.addEllipse(c, r, r);
    QPainterPath bite;
    // The crescent is the disc minus an equal disc shifted right by 0.55 r and up by 0.3 r, so the
    // lit part faces left and down.
    bite.addEllipse(c + QPointF(r * 0.55, -r * 0.3), r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(240, 235, 180));
    p.drawPath(moon.subtracted(bite));
}

void DrawCloud(QPainter& p, bool dark, bool low)
{
    // low moves the cloud 8 units down, under a small sun or moon. With rain, snow or similar
    // beneath, the cloud stays higher to leave them room.
    const double y = low ? 48 : 40;
    p.setPen(QPen(dark ? QColor(90, 90, 100) : QColor(160, 160, 170), 2));
    p.setBrush(dark ? QColor(130, 130, 140) : QColor(235, 235, 240));
    QPainterPath cloud;
    cloud.addEllipse(QRectF(14, y + 8, 34, 26));
    cloud.addEllipse(QRectF(30, y - 6, 40, 38));
    cloud.addEllipse(QRectF(56, y + 6, 32, 28));
    cloud.addRoundedRect(QRectF(22, y + 18, 58, 16), 8, 8);
    // simplified merges the overlapping ellipses and the rounded rectangle into one outline, so
    // the pen draws no seams inside the cloud.
    p.drawPath(cloud.simplified());
}

void DrawRain(QPainter& p, bool drizzle)
{
    p.setPen(QPen(QColor(40, 110, 230), drizzle ? 3 : 4, Qt::SolidLine, Qt::RoundCap));
    // Four streaks start at y 80 at x 28, 42, 56 and 70. Drizzle gives short dashes (2 left, 5
    // down) with a thinner pen; rain gives long slanted ones (5 left, 14 down).
    for (int i = 0; i < 4; ++i) {
        const QPointF top(28 + i * 14, 80);
        p.drawLine(top, top + (drizzle ? QPointF(-2, 5) : QPointF(-5, 14)));
    }
}

void DrawSnow(QPainter& p)
{
    p.setPen(QPen(QColor(120, 170, 230), 2.5));
    for (int i = 0; i < 3; ++i) {
        // Three flakes at x 32, 50 and 68, with the middle one 6 units higher (y 82 against 88).
        const QPointF c(32 + i * 18, 88 - (i % 2) * 6);
        // Three lines through the centre at 0, 60 and 120 degrees give each flake six arms of
        // length 6.
        for (int k = 0; k < 3; ++k) {
            const double a = k * M_PI / 3;
            const QPointF d(std::cos(a) * 6, std::sin(a) * 6);
            p.drawLine(c - d, c + d);
        }
    }
}

void DrawHail(QPainter& p)
{
    p.setPen(QPen(QColor(110, 140, 190), 1.5));
    p.setBrush(QColor(225, 235, 250));
    // Four stones 14 apart from x 30, every second one 6 units lower.
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(30 + i * 14, 86 + (i % 2) * 6), 4, 4);
}

void DrawThunder(QPainter& p)
{
    // The bolt hangs under the cloud, from y 66 down to 99, near the bottom of the grid.
    const QPolygonF bolt({QPointF(52, 66), QPointF(40, 86), QPointF(50, 86), QPointF(44, 99), QPointF(62, 79),
                          QPointF(52, 79), QPointF(58, 66)});
    p.setPen(QPen(QColor(200, 140, 0), 1.5));
    p.setBrush(QColor(255, 215, 0));
    p.drawPolygon(bolt);
}

void DrawFog(QPainter& p)
{
    p.setPen(QPen(QColor(150, 150, 160), 5, Qt::SolidLine, Qt::RoundCap));
    // Four bars 12 apart from y 48; every second bar is inset 8 units at each end.
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(16 + (i % 2) * 8, 48 + i * 12), QPointF(84 - (i % 2) * 8, 48 + i * 12));
}

void DrawWind(QPainter& p)
{
    p.setPen(QPen(QColor(90, 130, 160), 4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Three gusts 18 units apart; each lower gust ends 10 units further left.
    for (int i = 0; i < 3; ++i) {
        QPainterPath gust(QPointF(10, 30 + i * 18));
        gust.cubicTo(QPointF(40, 22 + i * 18), QPointF(60, 40 + i * 18), QPointF(90 - i * 10, 28 + i * 18));
        p.drawPath(gust);
    }
}

void DrawTornado(QPainter& p)
{
    p.setPen(QPen(QColor(80, 80, 90), 4, Qt::SolidLine, Qt::RoundCap));
    // Five lines, each 10 units narrower and 2 units further right than the one above, narrow from
    // 60 wide at y 66 to 20 wide at y 94 to form a funnel.
    for (int i = 0; i < 5; ++i) {
        const double w = 30 - i * 5;
        p.drawLine(QPointF(50 - w + i * 2, 66 + i * 7), QPointF(50 + w + i * 2, 66 + i * 7));
    }
}

void DrawThermometer(QPainter& p, const QColor& colour)
{
    p.setPen(QPen(QColor(80, 80, 80), 2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(74, 16, 14, 56), 7, 7);
    // The bulb's colour stays as the brush for the column, which is drawn without a pen.
    p.setBrush(colour);
    p.drawEllipse(QPointF(81, 78), 11, 11);
    p.setPen(Qt::NoPen);
    // The colour picks the column: red above blue (the hot one) gives a 30-unit column from 24 to
    // 54, otherwise it runs from 52 to 82, down into the bulb.
    p.drawRect(QRectF(78, colour.red() > colour.blue() ? 24 : 52, 6, 30));
}

void DrawDust(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(180, 140, 90));
    // Stepping by 37 and 53 modulo 72 and 60 scatters the 18 specks over x 14..85 and y 30..89
    // without a random source, so the same code always gives the same picture.
    for (int i = 0; i < 18; ++i)
        p.drawEllipse(QPointF(14 + (i * 37) % 72, 30 + (i * 53) % 60), 2.5, 2.5);
}

void DrawNotAvailable(QPainter& p)
{
    p.setPen(QPen(QColor(120, 120, 120), 3));
    p.setBrush(QColor(235, 235, 235));
    p.drawEllipse(QPointF(50, 50), 38, 38);
    QFont font = p.font();
    // The pixel size counts on the 100-unit grid and is scaled with everything else.
    font.setPixelSize(52);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(0, 0, 100, 100), Qt::AlignCenter, QStringLiteral("?"));
}

} // namespace

bool HasWeatherPicture(const QString& code)
{
    // Uses the same test as WeatherPicture, so the two agree on which codes have a picture.
    return PartsOf(code) != 0;
}

QPixmap WeatherPicture(const QString& code, int size)
{
    const unsigned parts = PartsOf(code);
    // A code without parts, or a size of zero or less, gives a null pixmap.
    if (parts == 0 || size <= 0)
        return {};
    QPixmap picture(size, size);
    // The pixmap is cleared to transparent, so only the drawn parts cover what lies behind the
    // picture.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // For example, a size of 48 scales by 0.48, so the grid point (50,50) lands at pixel (24,24).
    p.scale(size / 100.0, size / 100.0);
    const bool withCloud = parts & (Cloud | DarkCloud);
    const bool below = parts & (Rain | Drizzle | Snow | Hail | Thunder | Tornado);
    // Layers are drawn back to front: sun or moon, dust and fog behind the cloud; rain, snow,
    // hail, thunder and tornado over it; wind and thermometers on top.
    if (parts & NotAvailable)
        DrawNotAvailable(p);
    if (parts & Sun)
        DrawSun(p, withCloud);
    if (parts & Moon)
        DrawMoon(p, withCloud);
    if (parts & Dust)
        DrawDust(p);
    if (parts & Fog)
        DrawFog(p);
    if (withCloud)
        DrawCloud(p, parts & DarkCloud, !below && (parts & (Sun | Moon)));
    if (parts & Rain)
        DrawRain(p, false);
    if (parts & Drizzle)
        DrawRain(p, true);
    if (parts & Snow)
        DrawSnow(p);
    if (parts & Hail)
        DrawHail(p);
    if (parts & Thunder)
        DrawThunder(p);
    if (parts & Tornado)
        DrawTornado(p);
    if (parts & Wind)
        DrawWind(p);
    // The hot and cold thermometers share one spot at the right; no code in CodeParts has both.
    if (parts & Hot)
        DrawThermometer(p, QColor(220, 40, 30));
    if (parts & Cold)
        DrawThermometer(p, QColor(40, 100, 230));
    return picture;
}
