#pragma once

#include <QPixmap>
#include <QString>

// The weather pictures, drawn by the program: one for each picture code of
// the weather source (0 to 47) and "66" for a report without a picture.

// True when the code has a picture.
bool HasWeatherPicture(const QString& code);
// The code's picture, size x size pixels; a null pixmap for a code without one.
QPixmap WeatherPicture(const QString& code, int size);
