#include "apps/brevant/correlation_kernel.h"

#include <cmath>
#include <cstdlib>

#include "numeric/core/errors.h"
#include "numeric/vector/vec.h"
#include "platform/string_list.h"
#include "signalio/reader/signal_read.h"

namespace {

void CheckCount(int64_t Count) {
    if (Count <= 0) RaiseKorvaneError("Specified kernel sample count equals 0!");
}

}  // namespace

void LoadFileKernel(TVec& Taps, const std::string& FileName, int Start, int Stop, int WholeFromStop) {
    TSignalRead reader(nullptr);
    reader.SetFileName(FileName);
    reader.OpenFile();
    const int64_t records = reader.RecordLength();
    // A whole-file kernel is the record length read from the start sample on (what lies
    // past the end reads as zeros).
    int64_t length = records;
    if (Stop > WholeFromStop) {
        if (Stop < Start) RaiseKorvaneError("End of kernel selection can not occure before start!");
        if (Start > records || Stop > records)
            RaiseKorvaneError("Kernel selection window exceeds the size of the file!");
        length = std::llabs(static_cast<long long>(Stop) - Start);
    }
    // The reader reads nothing at a position before the data, which would leave the taps
    // of an earlier read.
    if (Start < 0) RaiseKorvaneError("Kernel selection window exceeds the size of the file!");
    CheckCount(length);
    reader.SetLength(static_cast<int>(length));
    reader.SetRecordPosition(Start);
    Taps.Copy(reader.Data());
    reader.CloseFile();
}

void LoadTextKernel(TVec& Taps, const std::string& Text) {
    TStringList lines;
    lines.SetText(Text);
    CheckCount(lines.Count());
    // Every line is a value: a line that is none (a blank one too) refuses the kernel.
    Taps.StringsToValues(lines);
}

void ScaleKernel(TVec& Taps) {
    if (Taps.Length() == 0) return;
    // Dividing by 0 would turn every tap into an infinity or NaN.
    if (Taps.IsComplex()) {
        // The complex maximum is the tap of the largest magnitude: it becomes 1.
        const TCplx top = Taps.Maxc();
        if ((top.Re == 0 && top.Im == 0) || std::isnan(top.Re) || std::isnan(top.Im)) return;
        TCplx* v = Taps.CValues();
        for (int i = 0; i < Taps.Length(); ++i) v[i] = v[i] / top;
        return;
    }
    const TSample top = Taps.Max();
    if (top == 0 || std::isnan(top)) return;
    TSample* v = Taps.Values();
    for (int i = 0; i < Taps.Length(); ++i) v[i] /= top;
}
