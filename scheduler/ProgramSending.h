#pragma once

struct TProgram;

// Sends a program's items into the channel it names (TheProgram().Channel),
// each item unkept, as its HowEmit says:
// - after the entry playing: the items stand in their own order right after
//   it (at the top of the list when nothing plays);
// - at the end of the list, in their order;
// - after the entry playing, and the first of them starts at once.
// A channel whose window has not been shown yet is set up first, so that its
// first show cannot empty what was sent; the items then go in once the main
// thread's posted messages are handled. False when the program names no
// channel that exists or a way of sending there is none of: nothing is sent.
bool SendProgramToChannel(const TProgram& program);
