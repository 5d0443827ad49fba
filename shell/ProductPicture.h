#pragma once

#include <QImage>
#include <QSize>

// The program's own picture: its name in the station's orange on black. The
// splash, the about box and the default station logo show it.
QImage ProductPicture(const QSize& size);
