#pragma once

// Every header of zsound but zsound.h and zsoundTesting.h is its own business: the engine's target alone defines
// ZSOUND_INTERNAL, so code elsewhere that includes one of them does not build. The program reaches sound through
// the binding unit (core/audio/uxBass.h), tests and benchmarks through the two public headers.
#ifndef ZSOUND_INTERNAL
#error "A private header of zsound: include zsound/zsound.h (or zsoundTesting.h in tests) instead."
#endif
