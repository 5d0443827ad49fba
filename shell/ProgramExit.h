#pragma once

class QWidget;

// The one way out of the program for the operator: asks "Ok to exit?" and, on
// yes, saves the settings, frees the audio engine and ends the message loop.
// Every window's close box and exit command comes here, so the question and
// the save always run; the question stands over the window that asked.
// Returns whether the program is ending.
bool RequestProgramExit(QWidget* requester = nullptr);

// The part after the answer: save and free. Runs once; used by the exit above
// and by a signal-driven shutdown, which cannot ask.
void ShutDownProgram();
