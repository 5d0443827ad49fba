#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

// Placing a top-level window by its outer (frame) rectangle, the way the
// program's layouts and saved places are measured. Qt sizes a window by its
// inside; the frame the window manager adds is known only once the window has
// been mapped, and until then counts as none.

// The frame's top-left and outer size as the window system knows them now.
QPoint FrameTopLeft(const QWidget* window);
QSize FrameSize(const QWidget* window);
// Moves the window so that its frame's top-left lands on the point.
void MoveFrameTo(QWidget* window, const QPoint& frameTopLeft);
// A layout keeps its window at least as large as its controls want; a window
// the program sizes itself (an arrangement, a saved size) takes the size all
// the same, and the controls make do with the room there is. A window that
// cannot be used smaller than its controls need (a channel window) says so
// by its layout's size constraint, QLayout::SetMinimumSize: it keeps that
// least size.
void AllowAnySize(QWidget* window);
// The least size such a window keeps, its frame left out or counted; an
// empty size for a window that takes any size.
QSize LeastSize(QWidget* window);
QSize LeastFrameSize(QWidget* window);
// Moves the window's frame to the rectangle's top-left and sizes it so that
// the frame has the rectangle's size, even below the size its controls
// would like, but for a window's least size (AllowAnySize).
void SetFrameGeometry(QWidget* window, const QRect& frame);

// Where a frame of the size goes to stand clear of another frame on the
// screen's area: right below it, else right above it, else right of it, else
// left of it, centred along it and wholly on the area; none when nowhere fits.
std::optional<QPoint> PlaceClearOf(const QSize& frame, const QRect& other, const QRect& area);
// Moves a window whose frame meets a shown other's to stand clear of it (a
// small window that would sit under a stay-on-top one); leaves it where it is
// when they do not meet or the screen has no room beside the other.
void KeepClearOf(QWidget* window, const QWidget* other);
