/*
 * Builds the channel windows' shared links once, filling only the three desktop dialogs with Qt's
 * standard ones; every other link stays empty.
 */
#include "players/ChannelWindowLinks.h"

#include <QFileDialog>
#include <QInputDialog>

namespace {

ChannelWindowLinks DesktopDialogs()
{
    ChannelWindowLinks links;
    links.OpenFiles = [](QWidget* parent, const QString& filter) {
        return QFileDialog::getOpenFileNames(parent, QString(), QString(), filter);
    };
    links.OpenFile = [](QWidget* parent, const QString& filter) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
    };
    links.InputText = [](QWidget* parent, const QString& caption, const QString& prompt) -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, QString(), &ok);
        // Cancel gives nothing, so callers can tell it apart from an empty entry.
        if (!ok)
            return std::nullopt;
        return text;
    };
    return links;
}

} // namespace

ChannelWindowLinks& ChannelLinks()
{
    // Made on the first call; changes to its fields persist for every later caller.
    static ChannelWindowLinks links = DesktopDialogs();
    return links;
}
