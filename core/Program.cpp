#include "core/Program.h"

#include "core/ProgramTimers.h"
#include "core/WallClock.h"
#include "core/uGeneralCommon.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QRandomGenerator>

namespace {

void FillMachineDefaults(Program& program)
{
    if (!program.Clock)
        program.Clock = &SystemWallClock::Shared();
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
    program.OpenFile = [](QWidget* parent, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
    };
    program.InputText = [](QWidget* parent, const QString& caption, const QString& prompt) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, QString(), &ok);
        if (!ok)
            return std::nullopt;
        return text;
    };
    program.SelectFolder = [](QWidget*, const QString& title, const QString& initialFolder) {
        return SelectFolderDialog(title, initialFolder);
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
