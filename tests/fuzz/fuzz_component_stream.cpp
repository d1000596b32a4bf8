// Streamed components (the body of .cfg templates and of the component blocks of .sav
// files), loaded into a signal filter: its properties, its named band templates and
// their data values. A refused stream leaves the filter as it was (it saves the same
// bytes as before); an accepted one leaves a filter whose saved stream loads into a
// fresh filter that saves the same bytes again. Seeds: the streams of a made filter and
// of a new one (written by saving them), and the empty stream that once failed.
#include <memory>
#include <vector>

#include "dsp/filters/filters_startup.h"
#include "dsp/filters/signal_filter.h"
#include "platform/streams.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

TBandFilterRecord Band(double Start, double End, double Gain, double AttRipple) {
    TBandFilterRecord b;
    b.BandStart = Start;
    b.BandEnd = End;
    b.Gain = Gain;
    b.AttRipple = AttRipple;
    return b;
}

std::vector<uint8_t> Saved(TSignalFilter& F) {
    TMemoryStream s;
    F.SaveToStream(s);
    return s.Bytes();
}

// A filter with two band templates, as a user leaves one.
std::unique_ptr<TSignalFilter> MadeFilter() {
    auto f = std::make_unique<TSignalFilter>(nullptr);
    f->SetName("Filter");
    f->SetNormalizedFrequency(8000);
    f->SetScaleFactor(0.5);
    f->Filters().AddTemplate("Low");
    f->Filters().Template().Add(Band(0, 1000, 1, 1));
    f->Filters().Template().Add(Band(1500, 4000, 0, 40));
    f->Filters().AddTemplate("High");
    f->Filters().Template().Add(Band(0, 1000, 0, 40));
    return f;
}

}  // namespace

FUZZ_TARGET(component_stream, 4096) {
    static const bool started = (FiltersStartup(), true);
    (void)started;
    std::unique_ptr<TSignalFilter> f = MadeFilter();
    const std::vector<uint8_t> before = Saved(*f);
    TMemoryStream in(std::vector<uint8_t>(Data, Data + Size));
    if (Refused([&] { f->LoadFromStream(in); })) {
        FUZZ_CHECK(Saved(*f) == before);
        return;
    }
    const std::vector<uint8_t> once = Saved(*f);
    auto fresh = std::make_unique<TSignalFilter>(nullptr);
    TMemoryStream again(once);
    FUZZ_CHECK(!Refused([&] { fresh->LoadFromStream(again); }));
    FUZZ_CHECK(Saved(*fresh) == once);
}
