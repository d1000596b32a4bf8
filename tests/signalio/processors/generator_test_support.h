// A generator's sound for the generating-job tests: one sine line.
#pragma once

#include "dsp/processing_lists/processing_lists.h"

namespace processor_test {

// A continuous sine of Frequency (cycles per sample), Phase (degrees) and Amplitude.
inline TFuncSignalRecord SineLine(double Frequency, double Phase, double Amplitude) {
    TFuncSignalRecord r;
    r.Checked = true;
    r.OpType = optFunction;
    r.Func = funSine;
    r.Continuous = true;
    r.P1 = Frequency;
    r.P2 = Phase;
    r.P3 = Amplitude;
    return r;
}

// Gives G a sound of that one sine.
inline void AddSine(TSignalGenerator& G, double Frequency, double Phase, double Amplitude) {
    G.Sounds().AddTemplate("Sound");
    G.Sounds().Template().Add(SineLine(Frequency, Phase, Amplitude));
}

}  // namespace processor_test
