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
    // A new template where a row names one, then the row's band in the selected template.
    const struct {
        const char* Template;
        double Start, End, Gain, AttRipple;
    } bands[] = {{"Low", 0, 1000, 1, 1}, {nullptr, 1500, 4000, 0, 40}, {"High", 0, 1000, 0, 40}};
    for (const auto& row : bands) {
        if (row.Template) f->Filters().AddTemplate(row.Template);
        TBandFilterRecord band;
        band.BandStart = row.Start;
        band.BandEnd = row.End;
        band.Gain = row.Gain;
        band.AttRipple = row.AttRipple;
        f->Filters().Template().Add(band);
    }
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
