#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Opens a file or a web address in the program the desktop sets for it (xdg-open), without
// waiting for that program. The opener may need more than the desktop has (a
// viewer set for text files that runs in a terminal, on a machine with no
// terminal program): when it fails, `failed` gets what was missing, in words
// an operator can pass on. Main thread only.
void OpenWithDesktop(const QString& path, std::function<void(const QString& reason)> failed);

// Why the opener failed, from its error output: the programs it found
// missing, else its last line of complaint; `started` is false when the
// opener itself could not start.
QString DesktopOpenFailure(const QByteArray& errors, bool started);
