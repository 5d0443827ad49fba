#include "keyhook/Keywatch.h"

#include "keyhook/EmergencyKeyState.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <thread>

// The watcher reads the raw key events of the X server's master keyboards:
// the server sends them to every client that asks, next to the ordinary
// events it sends the focused window, so watching takes nothing from anybody
// and needs no grab. The watcher has an X connection of its own, used by its
// own thread only.

namespace {

constexpr int SosKeyMessage = 1026; // the program's "play the first jingle now"
constexpr long F12KeyCode = 123;    // the key code the message carries

// Which keys play a role: every keycode that carries F12 in any column of the
// key map, and every keycode of the Control modifier.
struct KeyRoles {
    EmergencyKeyState::KeySet controls;
    EmergencyKeyState::KeySet f12s;
};

KeyRoles ReadKeyRoles(Display* display)
{
    KeyRoles roles;
    int first = 0;
    int last = 0;
    XDisplayKeycodes(display, &first, &last);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(display, KeyCode(first), last - first + 1, &perCode);
    if (map) {
        for (int code = first; code <= last && code < int(EmergencyKeyState::KeyCount); ++code) {
            for (int column = 0; column < perCode; ++column) {
                if (map[(code - first) * perCode + column] == XK_F12)
                    roles.f12s.set(unsigned(code));
            }
        }
        XFree(map);
    }
    if (XModifierKeymap* modifiers = XGetModifierMapping(display)) {
        for (int i = 0; i < modifiers->max_keypermod; ++i) {
            const KeyCode code = modifiers->modifiermap[ControlMapIndex * modifiers->max_keypermod + i];
            if (code != 0)
                roles.controls.set(code);
        }
        XFreeModifiermap(modifiers);
    }
    return roles;
}

class Watch {
public:
    Watch(Display* display, int opcode, KeywatchPostMessage post, void* target, int wakeRead, int wakeWrite)
        : display_(display), opcode_(opcode), post_(post), target_(target), wakeRead_(wakeRead), wakeWrite_(wakeWrite),
          roles_(ReadKeyRoles(display))
    {
        thread_ = std::thread([this] { Run(); });
    }

    // Main thread (the one that removes the watch).
    ~Watch()
    {
        const char stop = 1;
        [[maybe_unused]] const ssize_t written = write(wakeWrite_, &stop, 1);
        thread_.join();
        XCloseDisplay(display_);
        close(wakeRead_);
        close(wakeWrite_);
    }

private:
    // Watcher thread.
    void Run()
    {
        const int xfd = ConnectionNumber(display_);
        while (true) {
            while (XPending(display_) > 0)
                Handle();
            pollfd fds[2] = {{xfd, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0)
                continue;
            if (fds[1].revents != 0)
                return;
            // A broken connection (the server went away) ends the watch.
            if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
                return;
        }
    }

    void Handle()
    {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            roles_ = ReadKeyRoles(display_);
            state_.KeepOnly(roles_.controls, roles_.f12s);
            return;
        }
        XGenericEventCookie* cookie = &event.xcookie;
        if (event.type != GenericEvent || cookie->extension != opcode_ || !XGetEventData(display_, cookie))
            return;
        if (cookie->evtype == XI_RawKeyPress || cookie->evtype == XI_RawKeyRelease) {
            const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
            Key(unsigned(raw->detail), cookie->evtype == XI_RawKeyPress);
        }
        XFreeEventData(display_, cookie);
    }

    // Only the keys with a role go further; every other key is dropped here.
    void Key(unsigned keycode, bool pressed)
    {
        if (keycode >= EmergencyKeyState::KeyCount)
            return;
        bool fires = false;
        if (roles_.controls.test(keycode))
            fires = state_.OnKey(EmergencyKeyState::Role::Control, keycode, pressed);
        else if (roles_.f12s.test(keycode))
            fires = state_.OnKey(EmergencyKeyState::Role::F12, keycode, pressed);
        if (fires)
            post_(target_, SosKeyMessage, F12KeyCode, 0);
    }

    Display* display_;
    int opcode_;
    KeywatchPostMessage post_;
    void* target_;
    int wakeRead_;
    int wakeWrite_;
    KeyRoles roles_;
    EmergencyKeyState state_;
    std::thread thread_;
};

// Asks the server for the raw key events of all master keyboards on the root
// window. False when the server has no input extension of version 2.
bool SelectRawKeys(Display* display, int& opcode)
{
    int event = 0;
    int error = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error))
        return false;
    // Version 2.1 and later deliver raw events even while another client
    // grabs the keyboard.
    int major = 2;
    int minor = 1;
    if (XIQueryVersion(display, &major, &minor) != Success || major < 2)
        return false;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawKeyRelease);
    XIEventMask mask;
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof(bits);
    mask.mask = bits;
    XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    // The selection is in force on the server before the watch is handed out.
    XSync(display, False);
    return true;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void* KeywatchInstall(const char* displayName,
                                                                        KeywatchPostMessage post, void* target)
{
    if (!post)
        return nullptr;
    Display* display = XOpenDisplay(displayName);
    if (!display)
        return nullptr;
    int opcode = 0;
    int wake[2] = {-1, -1};
    if (!SelectRawKeys(display, opcode) || pipe2(wake, O_CLOEXEC) != 0) {
        XCloseDisplay(display);
        return nullptr;
    }
    return new Watch(display, opcode, post, target, wake[0], wake[1]);
}

extern "C" __attribute__((visibility("default"))) void KeywatchRemove(void* watch)
{
    delete static_cast<Watch*>(watch);
}
