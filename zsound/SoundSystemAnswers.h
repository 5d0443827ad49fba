#pragma once

#include "zsound/Internal.h"

#include <chrono>
#include <string>
#include <vector>

namespace zsound::detail {

// The machine's sound systems are asked for their devices once a run, and each ask is bounded: a system that has
// not answered by then (JACK waiting for good on a lock a crashed client left in its shared data) is given up for
// the run, and the thread that asked is left blocked where it is. Nothing it holds is ever freed or joined, so
// neither the start nor the end of the program waits for it.
constexpr std::chrono::seconds kJackAnswerBound{3};
// PortAudio's own start (ALSA and OSS) and JACK's bounded open inside it.
constexpr std::chrono::seconds kSoundSystemsAnswerBound{10};

// Notes a sound system given up after waiting `bound` for it (its name, as the operator knows it). Any thread.
void NoteUnanswered(const std::string& name, std::chrono::seconds bound);
// The systems given up so far, in the order they were. Any thread.
std::vector<std::string> UnansweredSystems();
bool WasGivenUp(const std::string& name);
// Says which systems were given up to the program's diagnostics, each once; called once the probe's muting of
// standard error is over. Any thread.
void DiagnoseUnanswered();

} // namespace zsound::detail
