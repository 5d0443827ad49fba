/*
 * Wraps the program's text hook, turning a missing hook, a cancel or an empty answer into nothing.
 */
#include "core/widgets/LabelQuestion.h"

#include "core/Program.h"

std::optional<QString> AskNewLabel(QWidget* parent)
{
    if (!TheProgram().InputText)
        return std::nullopt;
    std::optional<QString> text = TheProgram().InputText(parent, QStringLiteral("New label"), QStringLiteral("Label"));
    if (!text || text->isEmpty())
        return std::nullopt;
    return text;
}
