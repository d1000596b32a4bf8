#include "apps/brevant/correlation_kernel.h"

#include <algorithm>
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
    int64_t from = 0, length = records;
    if (Stop > WholeFromStop) {
        if (Stop < Start) RaiseKorvaneError("End of kernel selection can not occure before start!");
        if (Start < 0 || Start > records || Stop > records)
            RaiseKorvaneError("Kernel selection window exceeds the size of the file!");
        from = Start;
        length = std::llabs(static_cast<long long>(Stop) - Start);
    }
    CheckCount(length);
    reader.SetLength(static_cast<int>(length));
    reader.SetRecordPosition(from);
    Taps.Copy(reader.Data());
    reader.CloseFile();
}

void LoadTextKernel(TVec& Taps, const std::string& Text) {
    TStringList all, lines;
    all.SetText(Text);
    // Blank lines (a copied column often ends with one) hold no value.
    for (int i = 0; i < all.Count(); ++i)
        if (all.Strings(i).find_first_not_of(" \t\r") != std::string::npos) lines.Add(all.Strings(i));
    CheckCount(lines.Count());
    Taps.StringsToValues(lines);
}

void ScaleKernel(TVec& Taps) {
    if (Taps.Length() == 0 || Taps.IsComplex()) return;
    const TSample* v = Taps.Values();
    const TSample top = *std::max_element(v, v + Taps.Length());
    // Dividing by 0 would turn every tap into an infinity or NaN.
    if (top == 0 || std::isnan(top)) return;
    for (int i = 0; i < Taps.Length(); ++i) Taps.Values()[i] /= top;
}
