#include "core/Program.h"

#include "core/PasswordInputDialog.h"
#include "core/ProgramTimers.h"
#include "core/StyleFontDialog.h"
#include "core/WallClock.h"
#include "core/uGeneralCommon.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QRandomGenerator>

namespace {

void FillMachineDefaults(Program& program)
{
    if (!program.Clock)
        program.Clock = &SystemWallClock::Shared();
    if (!program.Steady)
        program.Steady = &SystemSteadyClock::Shared();
    if (!program.Timers)
        program.Timers = &QtTimerSource::Shared();
    if (!program.Random)
        program.Random = QRandomGenerator::global();
}

void FillDesktopDialogs(Program& program)
{
    program.OpenFiles = [](QWidget* parent, const QString& filter) {
        return QFileDialog::getOpenFileNames(parent, QString(), QString(), filter);
    };
    program.OpenFile = [](QWidget* parent, const QString& filter, const QString& initialFolder) {
        return QFileDialog::getOpenFileName(parent, QString(), initialFolder, filter);
    };
    program.InputText = [](QWidget* parent, const QString& caption, const QString& prompt) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, QString(), &ok);
        if (!ok)
            return std::nullopt;
        return text;
    };
    program.InputPassword = [](QWidget* parent, const QString& caption,
                               const QString& prompt) -> std::optional<QString> {
        QString text;
        if (!PasswordInputQuery(caption, prompt, text, parent))
            return std::nullopt;
        return text;
    };
    program.OpenUrl = [](const QUrl& address) { return QDesktopServices::openUrl(address); };
    program.SaveFile = [](QWidget* parent, const QString& filter, const QString& defaultSuffix) {
        QFileDialog dialog(parent, QString(), QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(defaultSuffix);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };
    program.SelectFolder = [](QWidget*, const QString& title, const QString& initialFolder) {
        return SelectFolderDialog(title, initialFolder);
    };
    program.ChooseFont = [](QWidget* parent, TStyleFont& font) {
        StyleFontDialog dialog(font, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        font = dialog.Font();
        return true;
    };
    program.ChooseColor = [](QWidget* parent, QColor& color) {
        const QColor chosen = QColorDialog::getColor(color, parent);
        if (!chosen.isValid())
            return false;
        color = chosen;
        return true;
    };
}

Program& Registry()
{
    static Program program = [] {
        Program defaults;
        FillMachineDefaults(defaults);
        FillDesktopDialogs(defaults);
        return defaults;
    }();
    return program;
}

} // namespace

ChannelPlayer* Program::Channel(int number) const
{
    if (number < 1 || number >= int(ChannelPlayers.size()))
        return nullptr;
    return ChannelPlayers[number];
}

Program& TheProgram()
{
    return Registry();
}

ScopedProgram::ScopedProgram(Program replacement) : previous_(Registry())
{
    FillMachineDefaults(replacement);
    Registry() = std::move(replacement);
}

ScopedProgram::~ScopedProgram()
{
    Registry() = std::move(previous_);
}
