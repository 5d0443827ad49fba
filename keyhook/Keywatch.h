#pragma once

// The emergency key watcher: a shared library of its own (libKeywatch.so),
// which the program loads by file name at run time and which links nothing of
// the program. It watches the X display for Ctrl+F12, whichever program has
// the keyboard focus, and never takes a key from that program: the focused
// program still receives every key, F12 included. It keeps no record of keys;
// it only follows whether a Control key and F12 are held.
//
// The two meet through one message: once per release of F12 with Control held,
// the library calls the program's post routine with the message 1026 (the
// program's "play the first jingle now"), wParam 123 (the key code of F12) and
// lParam 0. The call comes from the library's own watcher thread, so the post
// routine must only queue the message and return.

#ifdef __cplusplus
extern "C" {
#endif

// The program's routine that queues a message for its target window.
typedef void (*KeywatchPostMessage)(void* target, int message, long wParam, long lParam);

// Starts watching. displayName: the X display (null: the DISPLAY of the
// environment). Returns the watch, or null when there is no X display with
// the input extension to watch (the program then runs without the key).
// When it returns a watch, the watch already sees every key event that
// follows.
typedef void* (*KeywatchInstallFunction)(const char* displayName, KeywatchPostMessage post, void* target);
// Stops a watch and waits for its thread to end: after it returns, the post
// routine is never called again for it. A null watch is ignored.
typedef void (*KeywatchRemoveFunction)(void* watch);

// The exported names of the two routines.
#define KEYWATCH_INSTALL_NAME "KeywatchInstall"
#define KEYWATCH_REMOVE_NAME "KeywatchRemove"

#ifdef __cplusplus
}
#endif
