#pragma once

#include <QIcon>
#include <QList>

// The seven 16 x 16 tab icons, by image index: 0 the jingles, 1 to 6 the
// auto-programming pools in their colours (red, green, blue, black, white,
// yellow), as the settings window names them.
QList<QIcon> FolderTabIcons();
