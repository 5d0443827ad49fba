#pragma once

#include <bitset>

// Decides when the emergency key fires, from the key events of the keys that
// matter to it and nothing else: a Control key (left or right) and F12. Other
// keys never reach it, so nothing of what the operator types is looked at.
//
// The key fires on the release of F12 when a Control key is held then or was
// held when that F12 went down, once per release: auto-repeat presses of a
// held F12 add nothing, and other modifiers (Shift, Alt) are not looked at.
// Control counts when it is let go a moment before F12, as fingers (and tools
// that type key chords, which let go of the modifiers first) often do; F12
// pressed after Control was let go fires nothing.
class EmergencyKeyState {
public:
    enum class Role {
        Control,
        F12,
    };

    // A key of the given role went down or up (keycode: the server's number
    // of the key, 0..255). True when the emergency key fires now.
    bool OnKey(Role role, unsigned keycode, bool pressed)
    {
        if (keycode >= KeyCount)
            return false;
        if (role == Role::Control) {
            controlsDown_.set(keycode, pressed);
            return false;
        }
        const bool wasDown = f12Down_.test(keycode);
        f12Down_.set(keycode, pressed);
        if (pressed) {
            // Auto-repeat presses keep what the first press found.
            if (!wasDown)
                f12WithControl_.set(keycode, controlsDown_.any());
            return false;
        }
        const bool chord = f12WithControl_.test(keycode) || controlsDown_.any();
        f12WithControl_.reset(keycode);
        return wasDown && chord;
    }

    static constexpr unsigned KeyCount = 256;
    using KeySet = std::bitset<KeyCount>;

    // The key map changed: a held key that lost its role is no longer held
    // for it (its release would not be recognised any more).
    void KeepOnly(const KeySet& controls, const KeySet& f12s)
    {
        controlsDown_ &= controls;
        f12Down_ &= f12s;
        f12WithControl_ &= f12s;
    }

private:
    KeySet controlsDown_;
    KeySet f12Down_;
    KeySet f12WithControl_; // the F12 keys that went down while a Control key was held
};
