/*
 * Measures the RMS of frequency bands on a spectrum, stores band lists as fixed-size records and
 * prints them as a text table. Update reads lines, marks and scaling through the context and
 * leaves each result in the band's RMSValue, which saving and ValuesToStrings then take as it
 * stands, so a changed spectrum needs an Update first. The analyzer hands its context pointer to
 * the lists it creates; neither owns it, so the context must outlive both.
 */
#include "dsp/spectrum/bands.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/components/rix_component.h"
#include "dsp/pipeline/spectrum.h"
#include "dsp/routines/signal_texts.h"
#include "dsp/routines/spectral_measures.h"
#include "dsp/spectrum/detail/record_bytes.h"
#include "numeric/core/controller.h"
#include "numeric/math/number_text.h"
#include "platform/string_list.h"

namespace {

constexpr int Width = 25;

std::string Padded(const std::string& Text, int W) {
    std::string r;
    PadText(Text, W, taLeftJustify, r);
    return r;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Records

std::array<uint8_t, TBandRecordDouble::Size> TBandRecordDouble::ToBytes() const {
    // Zero-filled first, so the bytes are the same for equal values. The fields fill the record
    // without gaps: the last double ends at 33 + 8 = 41, the two single bytes take 41 and 42, and
    // the 4-byte PeakNumber ends at 47. FromBytes must use the same offsets.
    std::array<uint8_t, Size> b{};
    b[0] = Checked ? 1 : 0;
    Put(b, 1, StartTransHz);
    Put(b, 9, StartHz);
    Put(b, 17, EndHz);
    Put(b, 25, EndTransHz);
    Put(b, 33, RMSValue);
    b[41] = static_cast<uint8_t>(BandReference);
    b[42] = SpcTypeAdjust ? 1 : 0;
    Put(b, 43, PeakNumber);
    return b;
}

TBandRecordDouble TBandRecordDouble::FromBytes(const std::array<uint8_t, Size>& B) {
    // Tested on the raw byte, before the cast, so that no ordinal beyond the last reference
    // reaches the switch in Update.
    if (B[41] > fnNthPeak) throw EReadError("Invalid band reference " + std::to_string(B[41]));
    TBandRecordDouble r;
    r.Checked = B[0] != 0;
    r.StartTransHz = Get<double>(B, 1);
    r.StartHz = Get<double>(B, 9);
    r.EndHz = Get<double>(B, 17);
    r.EndTransHz = Get<double>(B, 25);
    r.RMSValue = Get<double>(B, 33);
    r.BandReference = static_cast<TBandReference>(B[41]);
    r.SpcTypeAdjust = B[42] != 0;
    r.PeakNumber = Get<int32_t>(B, 43);
    return r;
}

// ---------------------------------------------------------------------------------
// Band list

int TSpectrumBands::Add(const TBandRecord& Item) {
    auto r = std::make_unique<TBandRecord>();
    r->Assign(Item);
    return TStreamedList::Add(std::move(r));
}

int TSpectrumBands::AddPointer(TBandRecord* Item) { return TStreamedList::Add(std::unique_ptr<TObject>(Item)); }

// The unchecked cast holds because Add, AddPointer and LoadFromStream put nothing but TBandRecord
// objects into the list.
const TBandRecord& TSpectrumBands::Items(int Index) const { return static_cast<const TBandRecord&>(*TStreamedList::Items(Index)); }

TBandRecord& TSpectrumBands::Items(int Index) { return static_cast<TBandRecord&>(*TStreamedList::Items(Index)); }

void TSpectrumBands::SetItems(int Index, const TBandRecord& Value) {
    (void)Index, (void)Value;
    throw ENoOperation();
}

void TSpectrumBands::SaveToStream(TStream& Dst) {
    TBandRecordDouble header;
    // The count travels as a double in the header's RMSValue; two bands give three records, 141
    // bytes.
    header.RMSValue = Count();
    auto bytes = header.ToBytes();
    Dst.WriteBuffer(bytes.data(), TBandRecordDouble::Size);
    for (int i = 0; i < Count(); ++i) {
        TBandRecordDouble r;
        Items(i).AssignTo(r);
        bytes = r.ToBytes();
        Dst.WriteBuffer(bytes.data(), TBandRecordDouble::Size);
    }
}

void TSpectrumBands::LoadFromStream(TStream& Src) {
    ClearPointers();
    std::array<uint8_t, TBandRecordDouble::Size> bytes;
    Src.ReadBuffer(bytes.data(), TBandRecordDouble::Size);
    double count;
    std::memcpy(&count, bytes.data() + 33, sizeof count);
    count = std::nearbyint(count);
    // NaN must be caught here: it compares false in both tests below and would reach the
    // conversion to size_t, which is undefined for it.
    if (std::isnan(count)) throw EReadError("Invalid band count");
    if (count <= 0) return;
    // Bounds the count by the whole records left before memory is reserved for it: 100 remaining
    // bytes allow 2 bands, so a count of 3 raises.
    if (count > static_cast<double>(Src.Remaining() / TBandRecordDouble::Size))
        throw EReadError("Band count " + std::to_string(count) + " exceeds the stream");
    const auto n = static_cast<size_t>(count);
    // All records are decoded before the first band is added, so an invalid reference in a later
    // one raises without leaving part of the stream's bands in the list.
    std::vector<TBandRecordDouble> records;
    records.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        Src.ReadBuffer(bytes.data(), TBandRecordDouble::Size);
        records.push_back(TBandRecordDouble::FromBytes(bytes));
    }
    for (const TBandRecordDouble& r : records) {
        auto b = std::make_unique<TBandRecord>();
        b->Assign(r);
        TStreamedList::Add(std::move(b));
    }
}

void TSpectrumBands::Update() {
    if (!FContext || Count() == 0) return;
    const TSpectrum& a = FContext->Spectrum();
    const TVec& amplt = a.Amplt();
    const int n = amplt.Length();
    const double hz = a.HzRes(), L = a.BandWidthL();
    const TSpectrumType type = FContext->SpectrumType();
    double padding = FContext->ActualZeroPadding();
    // A padding that is zero, negative or NaN counts as none, which keeps the division at the end
    // valid.
    if (!(padding > 0)) padding = 1;
    TVec* w = nullptr;
    CreateIt(w);
    TFreeItGuard guard(w);
    for (int b = 0; b < Count(); ++b) {
        TBandRecord& band = Items(b);
        // An unchecked band keeps the RMSValue it had.
        if (!band.Checked) continue;
        if (n == 0 || !(hz > 0)) {
            band.RMSValue = 0;
            continue;
        }
        // The factor that turns an edge into the spectrum's frequency units. It stays 1 for
        // fnSamplingFrequency, whose edges are used as they are; with fnNyquist an edge of 0.25 at
        // a sampling frequency of 8000 means 2000.
        double m = 1;
        bool indexes = true;
        switch (band.BandReference) {
            case fnSamplingFrequency: break;
            case fnNyquist: m = a.SamplingFrequency(); break;
            case fnOrder: m = FContext->OrderFrequency(); break;
            case fnNthPeak:
                if (band.PeakNumber >= 0 && band.PeakNumber < a.Marks().Count())
                    m = a.Marks().Values(band.PeakNumber).Freq;
                else
                    indexes = false;
                break;
        }
        auto line = [&](double Edge) {
            if (!indexes) return 0;
            const double i = std::nearbyint((Edge * m - L) / hz);
            if (std::isnan(i)) return 0;
            return static_cast<int>(std::clamp(i, 0.0, double(n - 1)));
        };
        const int i1 = line(band.StartTransHz), i2 = line(band.StartHz), i3 = line(band.EndHz),
                  i4 = line(band.EndTransHz);
        // A range of |b - a| lines from the lower of its two indexes, optionally weighted by
        // a ramp over it.
        auto squared = [&](int A, int B, int Ramp) {
            // The upper index is left out, so neighbouring ranges of an ordered band do not count
            // their shared line twice.
            const int lo = std::min(A, B), k = std::abs(B - A);
            if (k == 0) return 0.0;
            if (Ramp == 0) {
                const double r = BandRms(amplt, type, band.SpcTypeAdjust, lo, k);
                return r * r;
            }
            w->Size(k, false);
            for (int j = 0; j < k; ++j) {
                const double ramp = Ramp > 0 ? double(j) / k : 1 - double(j) / k;
                w->Values()[j] = static_cast<TSample>(amplt.Values()[lo + j] * ramp);
            }
            const double r = BandRms(*w, type, band.SpcTypeAdjust, 0, k);
            return r * r;
        };
        // The three parts combine as squares, since RMS values do not add directly. Dividing by
        // the padding offsets the extra lines that zero padding puts into the same band: a sum of
        // 8 with padding 2 gives 2.
        const double s = squared(i1, i2, 1) + squared(i2, i3, 0) + squared(i3, i4, -1);
        band.RMSValue = std::sqrt(s / padding);
    }
}

// ---------------------------------------------------------------------------------
// Band templates

TSpectrumBandsAnalyzer::TSpectrumBandsAnalyzer(TComponent* AOwner, const TBandsContext* Context)
    : TStreamTemplates(AOwner), FContext(Context) {}

std::unique_ptr<TStreamedList> TSpectrumBandsAnalyzer::CreateTemplateList() {
    return std::make_unique<TSpectrumBands>(FContext);
}

void TSpectrumBandsAnalyzer::SetTemplate(const TSpectrumBands& Value) {
    (void)Value;
    throw ENoOperation();
}

void TSpectrumBandsAnalyzer::ValuesToStrings(TStringList& Strings, const std::string& FrequencyFormat,
                                             const std::string& RMSFormat, const std::string& FreqTitle,
                                             const std::string& RMSTitle) {
    const bool titles = !FreqTitle.empty() || !RMSTitle.empty();
    int header = -1;
    // Written for four frequency columns, 100 characters, because whether a band has transition
    // edges is known only after the loop.
    if (titles) header = Strings.Add(Padded(FreqTitle, 4 * Width) + RMSTitle);
    bool transitions = false;
    TSpectrumBands& bands = Template();
    auto text = [&](double X) { return Padded(SampleToStr(static_cast<TSample>(X), FrequencyFormat), Width); };
    for (int i = 0; i < bands.Count(); ++i) {
        const TBandRecord& b = bands.Items(i);
        if (!b.Checked) continue;
        std::string line;
        // A transition edge gets a column only where it differs from the flat edge.
        if (b.StartTransHz != b.StartHz) {
            line += text(b.StartTransHz);
            transitions = true;
        }
        line += text(b.StartHz) + text(b.EndHz);
        if (b.EndTransHz != b.EndHz) {
            line += text(b.EndTransHz);
            transitions = true;
        }
        line += SampleToStr(static_cast<TSample>(b.RMSValue), RMSFormat);
        Strings.Add(line);
    }
    // With no transition edge printed, rows hold two frequency columns, so the RMS title moves
    // from position 100 to 50.
    if (header >= 0 && !transitions) Strings.SetStrings(header, Padded(FreqTitle, 2 * Width) + RMSTitle);
}
