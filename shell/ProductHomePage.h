#pragma once

#include <QString>

// The program's web page, opened from the windows bar and the settings window's help menu.
inline const QString ProductHomePage = QStringLiteral("https://zelmar.example.org/");
