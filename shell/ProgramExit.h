#pragma once

class QWidget;

// The one way out of the program for the operator: asks "Ok to exit?" and, on
// yes, saves the settings, frees the audio engine and ends the message loop.
// Every window's close box and exit command comes here, so the question and
// the save always run; the question stands over the window that asked. When
// something could not be saved, the program keeps running unless the
// operator, asked once with every file that was not saved and why, wants it
// ended all the same. Returns whether the program is ending.
bool RequestProgramExit(QWidget* requester = nullptr);

// The part after the answer: save and free, without asking. Runs once (an
// exit above counts); used at the end of the message loop, which a signal may
// have ended. Each file that could not be saved is written into the activity
// log.
void ShutDownProgram();
