// libFuzzer entry point of the weather window's reading of an answer.
#include "tests/shell/fuzz/WeatherAnswerExercise.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    volatile quint64 sink = WeatherAnswerExercise::Exercise(bytes);
    (void)sink;
    return 0;
}
