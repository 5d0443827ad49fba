/*
 * Starts internet streams on player slots and keeps one pending URLStreamStart per slot in a table
 * used on the main thread. ChannelPlayURL clears the slot, checks the address and hands a Request
 * to a new URLStreamStart recorded under the slot. FinishedURLStart and CancelURLStart clear
 * entries; as QPointer values, entries also become null when their start object is destroyed.
 * URLStartPending and URLStartPendingForPlugin read the table.
 */
#include "core/audio/ChannelPlayURL.h"

#include "core/WindowMessages.h"
#include "core/audio/ChannelPlayback.h"
#include "core/audio/PlayerSlots.h"
#include "core/audio/URLStreamStart.h"

#include <QPointer>
#include <QUrl>
#include <algorithm>
#include <array>

namespace {

// The start under way per slot (main thread only).
std::array<QPointer<URLStreamStart>, LastSlot + 1>& Starts()
{
    // LastSlot + 1 entries, so slot numbers index directly; URLStartPending checks the slot before
    // indexing.
    static std::array<QPointer<URLStreamStart>, LastSlot + 1> starts;
    return starts;
}

} // namespace

bool IsStreamAddress(const QString& url)
{
    const QUrl address(url, QUrl::TolerantMode);
    const QString scheme = address.scheme();
    return address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !address.host().isEmpty();
}

void FinishedURLStart(URLStreamStart* start)
{
    // Searches every entry rather than a given slot, and clears each that holds this start.
    for (auto& pending : Starts())
        if (pending == start)
            pending = nullptr;
}

bool URLStartPending(int slot)
{
    return IsValidSlot(slot) && !Starts()[slot].isNull();
}

bool URLStartPendingForPlugin(int pluginHandle)
{
    return pluginHandle >= 0 && std::any_of(Starts().begin(), Starts().end(), [pluginHandle](const auto& start) {
               return start && start->PluginHandle() == pluginHandle;
           });
}

void CancelURLStart(int slot)
{
    if (!URLStartPending(slot))
        return;
    URLStreamStart* start = Starts()[slot];
    // The entry is cleared before Cancel, so the slot no longer counts as pending while the start
    // winds down.
    Starts()[slot] = nullptr;
    start->Cancel();
}

bool ChannelPlayURL(int slot, const QString& url, int pluginHandle, int& lengthSeconds, QString& errorText,
                    BassDownloadProc downloadProc, BassSyncProc metaSyncProc, QObject* statusWindow,
                    URLStartFinished finished)
{
    lengthSeconds = 0;
    int device = 0;
    if (!ClearSlotForNewStream(slot, device, errorText))
        return false;
    // The freed stream's handle is not kept; the slot holds 0 until the start sets a stream.
    SetChannelStream(slot, 0);
    if (!IsStreamAddress(url)) {
        if (statusWindow)
            PostWindowMessage(statusWindow, WM_STREAMSTATUS, 1, 0);
        errorText = QStringLiteral("Can not play the file");
        return false;
    }
    URLStreamStart::Request request;
    request.slot = slot;
    // Which of the slot's two streams the start uses follows the item's index.
    request.onStreamA = PlaysOnStreamA(Channels[slot].ItemIndex);
    request.device = device;
    request.url = url;
    request.pluginHandle = pluginHandle;
    request.downloadProc = downloadProc;
    request.metaSyncProc = metaSyncProc;
    request.statusWindow = statusWindow;
    request.finished = std::move(finished);
    auto* start = new URLStreamStart(std::move(request));
    // Registered before Begin, so the slot counts as pending from the start's first step.
    Starts()[slot] = start;
    start->Begin();
    return true;
}
