/*
 * Fills the program's dialog hooks with Qt dialogs, then installs real message boxes and
 * whole-title handling. Each dialog is created over the window DialogOwner picks and run through
 * ExecOver, which first waits for a window still being mapped, then stacks the dialog over its
 * owner. A cancel becomes an empty value: an empty list or text, std::nullopt, or false.
 */
#include "core/widgets/DesktopDialogs.h"

#include "core/DesktopOpener.h"
#include "core/Program.h"
#include "core/uGeneralCommon.h"
#include "core/widgets/DialogOwner.h"
#include "core/widgets/PasswordInputDialog.h"
#include "core/widgets/QtMessageBoxes.h"
#include "core/widgets/StyleFontDialog.h"
#include "core/widgets/TitleBarRoom.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QUrl>

namespace {

// Every desktop dialog belongs to the window that asks and stands above the
// stay-on-top windows while it is open (DialogOwner).
void FillDesktopDialogs(Program& program)
{
    program.OpenFiles = [](QWidget* parent, const QString& filter) {
        QFileDialog dialog(DialogOwner(parent), QString(), QString(), filter);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        // The selection is read only when the dialog was accepted.
        return ExecOver(&dialog, parent) == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    };
    program.OpenFile = [](QWidget* parent, const QString& filter, const QString& initialFolder) {
        QFileDialog dialog(DialogOwner(parent), QString(), initialFolder, filter);
        dialog.setFileMode(QFileDialog::ExistingFile);
        // An accepted dialog with no selection still gives empty text, so first() is never called
        // on an empty list.
        if (ExecOver(&dialog, parent) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };
    program.InputText = [](QWidget* parent, const QString& caption, const QString& prompt) -> std::optional<QString> {
        QInputDialog dialog(DialogOwner(parent));
        dialog.setWindowTitle(caption);
        dialog.setLabelText(prompt);
        if (ExecOver(&dialog, parent) != QDialog::Accepted)
            return std::nullopt;
        return dialog.textValue();
    };
    program.InputPassword = [](QWidget* parent, const QString& caption,
                               const QString& prompt) -> std::optional<QString> {
        QString text;
        // The text starts empty, so the box opens blank. A cancel becomes std::nullopt, which lets
        // a caller tell a cancel from an empty password.
        if (!PasswordInputQuery(caption, prompt, text, parent))
            return std::nullopt;
        return text;
    };
    program.OpenUrl = [](const QUrl& address, std::function<void(const QString& reason)> failed) {
        // FullyEncoded percent-encodes spaces and non-ASCII characters before the text reaches the
        // desktop opener. The failure callback is handed on as it is.
        OpenWithDesktop(address.toString(QUrl::FullyEncoded), std::move(failed));
    };
    program.SaveFile = [](QWidget* parent, const QString& filter, const QString& defaultSuffix) {
        QFileDialog dialog(DialogOwner(parent), QString(), QString(), filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // Qt appends the suffix when the typed name has none: "show" with "m3u" becomes
        // "show.m3u".
        dialog.setDefaultSuffix(defaultSuffix);
        if (ExecOver(&dialog, parent) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };
    program.SelectFolder = [](QWidget* parent, const QString& title, const QString& initialFolder) {
        // The starting folder is also kept in the shared BrowseInitialFolder, which outlives this
        // call.
        BrowseInitialFolder = initialFolder;
        QFileDialog dialog(DialogOwner(parent), title, BrowseInitialFolder);
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        if (ExecOver(&dialog, parent) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };
    program.ChooseFont = [](QWidget* parent, TStyleFont& font) {
        StyleFontDialog dialog(font, DialogOwner(parent));
        if (ExecOver(&dialog, parent) != QDialog::Accepted)
            return false;
        // The caller's font changes only on OK; a cancel leaves it as it was.
        font = dialog.Font();
        return true;
    };
    program.ChooseColor = [](QWidget* parent, QColor& color) { return AskColour(color, parent); };
}

} // namespace

void InstallDesktopDialogs()
{
    FillDesktopDialogs(TheProgram());
    InstallQtMessageBoxes();
    KeepTitlesWhole();
}
