/*
 * Reads the file at the path; an error code of 1 or more shows its text and stops, otherwise the
 * file goes to the program's ShowThemeInfo hook when one is set.
 */
#include "players/FileInformation.h"

#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/media/OFileData.h"

void ShowFileInformation(const QString& path, QWidget* parent)
{
    const std::unique_ptr<TOFileData> file = TOFileData::CreateFromPath(path, true);
    QString errorText;
    if (file->GetError(errorText) >= 1) {
        ShowMessage(errorText, parent);
        return;
    }
    if (TheProgram().ShowThemeInfo)
        TheProgram().ShowThemeInfo(*file);
}
