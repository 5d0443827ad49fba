#pragma once

#include "zsound/Internal.h"

#include <string>

namespace zsound::detail {

// Hands a developer diagnostic (a failure and its cause, never an operator message) to the program's receiver set
// with SetDiagnosticProc; dropped when there is none. Any thread.
void Diagnose(const std::string& text);

// Sends FFmpeg's warnings and errors the same way instead of to standard error, so a corrupt file neither floods
// the program's output nor goes unexplained. Idempotent; any thread.
void RouteFfmpegLog();

} // namespace zsound::detail
