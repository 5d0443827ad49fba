#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QObject;
class QWidget;

// How much room a control's caption needs, measured as the control's style
// lays it out, for the checks that every caption can be read whole.

// Brings the page that holds a control to the front of its tab widgets and
// stacks, so its layout gives it the room it has when the operator looks at it.
void Reveal(QWidget* control);
// True when the control is a part of a control of that class (a spin box's
// arrows, a tab bar's scroll buttons), inside its window.
bool InsideOf(const QWidget* control, const char* className);
// How a fault names a control: its object name, else a button's caption, else its class.
QString ControlName(const QObject* control);
// The text as drawn: "&" marks of shortcuts removed.
QString WithoutMnemonics(QString text);
// The width a caption needs on its control, or none for a control that shows
// no caption (a word-wrapped or rich-text label, an icon-only tool button, a
// control of another kind).
std::optional<int> NeededWidth(const QWidget* control, const QString& caption);

// Runs look on every control of the window (not the window itself) that the
// operator can bring into sight, each with its pages of tab widgets and
// stacks brought to the front.
void ForEachControlInSight(QWidget* window, const std::function<void(QWidget*)>& look);

// Every caption and item text of the window that its control cuts, in width
// or in height, on every page of its tab widgets, one line each: buttons,
// labels, group boxes, tabs, combo boxes, list headers, menus and menu bars.
// A control counts with the room its window leaves it shown (inside a scroll
// area, with all of it: the operator scrolls to the rest).
QStringList CutTexts(QWidget* window);
