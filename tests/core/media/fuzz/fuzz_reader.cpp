// libFuzzer entry point; ZELMAR_FUZZ_READER names the reader this build exercises.
#include "tests/core/media/fuzz/ReaderExercises.h"

#include <cstddef>
#include <cstdint>

namespace {
quint64 ExerciseId3(const QByteArray& bytes)
{
    return ReaderExercises::ExerciseID3(bytes);
}
quint64 ExerciseMpeg(const QByteArray& bytes)
{
    return ReaderExercises::ExerciseMpeg(bytes);
}
quint64 ExerciseWav(const QByteArray& bytes)
{
    return ReaderExercises::ExerciseWav(bytes);
}
quint64 ExerciseOgg(const QByteArray& bytes)
{
    return ReaderExercises::ExerciseOgg(bytes);
}
quint64 ExerciseWma(const QByteArray& bytes)
{
    return ReaderExercises::ExerciseWma(bytes);
}
quint64 ExerciseCombinations(const QByteArray& bytes)
{
    return ReaderExercises::ExerciseCombinations(bytes);
}

// ZELMAR_FUZZ_READER must expand to one of these names, since it is written as
// Reader::ZELMAR_FUZZ_READER and fixes the reader when the build compiles.
enum Reader {
    id3,
    mpeg,
    wav,
    ogg,
    wma,
    combinations
};

quint64 Exercise(const QByteArray& bytes)
{
    // The condition is a constant, so each build runs one reader on every input.
    switch (Reader::ZELMAR_FUZZ_READER) {
    case id3:
        return ExerciseId3(bytes);
    case mpeg:
        return ExerciseMpeg(bytes);
    case wav:
        return ExerciseWav(bytes);
    case ogg:
        return ExerciseOgg(bytes);
    case wma:
        return ExerciseWma(bytes);
    case combinations:
        return ExerciseCombinations(bytes);
    }
    // Reached only when the switch matches no case.
    return 0;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Storing into a volatile keeps the folded value, and so every read that produced it, from
    // being optimised away.
    volatile quint64 sink = Exercise(bytes);
    (void)sink;
    // libFuzzer expects 0 for an input that ran.
    return 0;
}
