// libFuzzer entry point of the reading of a CDDB server's answer.
#include "tests/core/audio/fuzz/CDDBAnswerExercise.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    volatile quint64 sink = CDDBAnswerExercise::Exercise(bytes);
    (void)sink;
    return 0;
}
