#pragma once

#include <QString>

class QWidget;
class TLanguage;

// The program's web page, opened from the windows bar and the settings window's help menu.
inline const QString ProductHomePage = QStringLiteral("https://zelmar.example.org/");

// Opens the web page in the desktop's browser. When nothing can open it (a
// machine without a browser), a box over the requester's window says what
// was missing, in the requester's language. Main thread only.
void OpenProductHomePage(QWidget* requester, const TLanguage* language);
