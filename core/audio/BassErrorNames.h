#pragma once

#include <QString>

// Codes of 100 and more come from effects and are shown without a name.
constexpr int FirstEffectErrorCode = 100;

// The name shown beside a sound engine error code below 100 ("ERROR_FILEOPEN"
// for 2); codes without a name of their own give "ERROR_UNKNOWN 2".
QString BassErrorName(int code);

// The text of the audio error box for a message and the engine's error code.
QString BassErrorMessage(const QString& text, int code);
