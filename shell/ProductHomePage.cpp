/*
 * Opens the program's web page through the program's OpenUrl hook. When the hook calls back with a
 * reason, it shows an error box over the requester. The callback holds weak pointers, so a window
 * or language deleted in the meantime means no parent window and the untranslated texts.
 */
#include "shell/ProductHomePage.h"

#include "core/MessageBoxes.h"
#include "core/Program.h"
#include "core/uLanguage.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

namespace {

const QString LaunchFailedMessage = QStringLiteral("Error launching the external application");
// Both texts also serve as keys for MessageText; %1 receives the page and %2 the opener's reason.
const QString NotOpenedMessage = QStringLiteral("The home page %1 cannot be opened: %2.");

} // namespace

void OpenProductHomePage(QWidget* requester, const TLanguage* language)
{
    const Program& program = TheProgram();
    // Without an installed opener, nothing is opened and no message is shown.
    if (!program.OpenUrl)
        return;
    // The opener answers later: the window or its language may be gone by then.
    program.OpenUrl(QUrl(ProductHomePage), [over = QPointer<QWidget>(requester),
                                            lang = QPointer<const TLanguage>(language)](const QString& reason) {
        const QString launchFailed = lang ? lang->MessageText(LaunchFailedMessage) : LaunchFailedMessage;
        const QString notOpened = lang ? lang->MessageText(NotOpenedMessage) : NotOpenedMessage;
        ShowError(launchFailed + QStringLiteral("\n\n") + notOpened.arg(ProductHomePage, reason), over);
    });
}
