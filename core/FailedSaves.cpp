/*
 * Sends a save failure either to an error box at once or into the innermost live
 * FailedSavesAtTheEnd. The gatherers form a stack through `gathering` and `previous_`, so they
 * must end in the reverse order of their start.
 */
#include "core/FailedSaves.h"

#include "core/LogCategories.h"
#include "core/MessageBoxes.h"

namespace {

FailedSavesAtTheEnd* gathering = nullptr;

} // namespace

QString FailedSave::Text() const
{
    return QStringLiteral("Error saving ") + fileName + QStringLiteral(": ") + reason;
}

void ReportFailedSave(const QString& fileName, const QString& reason, QWidget* parent)
{
    const FailedSave failure{fileName, reason};
    qCWarning(LogSettings).noquote() << failure.Text();
    if (gathering) {
        gathering->failures_ << failure;
        return;
    }
    ShowError(failure.Text(), parent);
}

FailedSavesAtTheEnd::FailedSavesAtTheEnd() : previous_(gathering)
{
    gathering = this;
}

FailedSavesAtTheEnd::~FailedSavesAtTheEnd()
{
    gathering = previous_;
}
