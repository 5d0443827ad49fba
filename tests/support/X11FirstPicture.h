#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

// The picture of the first top-level window of the size that becomes viewable
// on an X display, taken the moment it does: what anyone looking at the
// screen (or capturing it) sees first of it. `start` runs once the watch is
// set, so no window it makes is missed. None when no such window shows within
// the limit.
std::optional<QImage> FirstPictureOfWindow(const QString& display, const QSize& size, int limitMs,
                                           const std::function<void()>& start);
