/*
 * Loads a key-watching library at run time. When the library is present and the program runs on
 * X11, it installs a watch that calls back PostToTarget. The destructor removes the watch and
 * unloads the library. A failure at any step only logs and leaves the hook uninstalled.
 */
#include "library/EmergencyKeyHook.h"

#include "core/LogCategories.h"
#include "core/WindowMessages.h"
#include "keyhook/Keywatch.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

namespace {

const QString LibraryName = QStringLiteral("Keywatch");
const QString LibraryFile = QStringLiteral("libKeywatch.so");
const QString X11Platform = QStringLiteral("xcb");

} // namespace

EmergencyKeyHook::EmergencyKeyHook(QObject* target)
{
    // The key is watched on the X display the program itself runs on; on any
    // other platform (offscreen, Wayland) there is nothing to watch.
    if (QGuiApplication::platformName() != X11Platform)
        return;
    if (!Load())
        return;
    // Both routines are needed: install starts the watch, and remove_ is kept for the destructor.
    auto install = reinterpret_cast<KeywatchInstallFunction>(library_.resolve(KEYWATCH_INSTALL_NAME));
    remove_ = reinterpret_cast<KeywatchRemoveFunction>(library_.resolve(KEYWATCH_REMOVE_NAME));
    if (!install || !remove_) {
        qCWarning(LogLibrary) << "the emergency key library lacks its routines:" << library_.fileName();
        // Every failure after loading unloads the library again, so it stays loaded only while a
        // watch runs.
        library_.unload();
        return;
    }
    watch_ = install(nullptr, &EmergencyKeyHook::PostToTarget, target);
    if (!watch_) {
        qCWarning(LogLibrary) << "the emergency key cannot be watched on this display";
        library_.unload();
        return;
    }
    qCInfo(LogLibrary) << "the emergency key is watched:" << library_.fileName();
}

EmergencyKeyHook::~EmergencyKeyHook()
{
    if (!watch_)
        return;
    // The watch is removed before unloading, since remove_ points into the library.
    remove_(watch_);
    watch_ = nullptr;
    library_.unload();
}

// The program's own folder first, then the system's library path.
bool EmergencyKeyHook::Load()
{
    const QString besideProgram = QCoreApplication::applicationDirPath() + QLatin1Char('/') + LibraryFile;
    // A bare name lets QLibrary search the system's paths, adding the platform's prefix and
    // suffix.
    library_.setFileName(QFileInfo::exists(besideProgram) ? besideProgram : LibraryName);
    if (library_.load())
        return true;
    qCWarning(LogLibrary) << "no emergency key:" << library_.errorString();
    return false;
}

void EmergencyKeyHook::PostToTarget(void* target, int message, long wParam, long lParam)
{
    // Runs on the watcher's thread. Other messages are ignored, and the parameters pass through
    // unchanged.
    if (message != WM_SOSKEY)
        return;
    PostWindowMessage(static_cast<QObject*>(target), WM_SOSKEY, wParam, lParam);
}
