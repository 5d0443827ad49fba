#pragma once

#include <QString>

class QWidget;

// Start-up, shut-down and the error box of the audio engine.

// True when the sound engine is version 2.4 (high word 0x0204).
bool CheckBassVersion();
// Applies the sound engine settings the program runs with, in their fixed order.
// The network agent is the options record's agent text. Always true.
bool ConfigureBass();
// Stops and frees every player's output device and the recording devices,
// then the engine's plug-ins.
void FreeAudioEngine();
// The sound engine's last error code on the calling thread.
int GetBassErrorCode();
// Shows the audio error box ("Media Error") with text and the last error code.
void ShowBassError(const QString& text);
// Opens a player slot's output device for its window. A device that is open
// already counts as opened; any other failure shows the error box
// "Can not initialize device "name"", writes it into the activity log and
// gives false. A device the settings name that the machine no longer has
// plays on the first card, or, on a machine without one, on "No sound" after
// the same box and log line.
bool InitPlayerOutputDevice(int slot, void* window);
// After the first device lists: names the sound systems that did not answer in
// time, if any, in the activity log at once and in an error box over parent
// once the event loop runs again, so the rest of the start is not held by it.
void ReportUnansweredSoundSystems(QWidget* parent);
