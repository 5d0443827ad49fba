#pragma once

#include <QString>

class QWidget;

// The information window for a media file read from its path; a file that
// cannot be read shows its error text in a message box instead.
void ShowFileInformation(const QString& path, QWidget* parent);
