#pragma once

#include <QColor>
#include <QString>
#include <QtGlobal>

// Colours as the settings files store them: a 32-bit value 0x00BBGGRR for an
// RGB colour; a value whose top byte is 0xFF names a system colour by its low
// byte (0 scroll bar, 5 window, 8 window text, 15 button face, ...).
using TColor = qint32;

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clScrollBar = TColor(0xFF000000u);
constexpr TColor clWindow = TColor(0xFF000005u);
constexpr TColor clWindowText = TColor(0xFF000008u);
constexpr TColor clBtnFace = TColor(0xFF00000Fu);
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// The colour's constant name ("clWhite", "clBtnFace") when it has one, else "$"
// followed by eight upper-case hexadecimal digits.
QString ColorToString(TColor color);

// Reads a colour constant name (without regard to case) or a number (decimal,
// "$" or "0x" hexadecimal). False when the text is neither or does not fit 32 bits.
bool StringToColor(const QString& text, TColor& color);

// The colour to paint with: system colours resolve through the application's
// palette; clNone is transparent; clDefault gives an invalid QColor (the
// widget's own default).
QColor ColorToQColor(TColor color);

// An opaque Qt colour as 0x00BBGGRR.
TColor QColorToColor(const QColor& color);
