#pragma once

#include <QString>
#include <optional>

class QWidget;

// Asks the operator for the text of a new label (caption "New label", prompt
// "Label") through the program's input dialog: the text, or nothing when the
// dialog is cancelled, left empty or not part of the program.
std::optional<QString> AskNewLabel(QWidget* parent);
