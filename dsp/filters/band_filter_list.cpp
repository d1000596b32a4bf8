/*
 * Moves frequency bands between their in-memory objects and the packed 41-byte records, and keeps,
 * orders and checks lists of them. The packed record is the common currency: Sort carries values
 * through it, SaveToStream and LoadFromStream write and read it. CheckFilter reads the current
 * template back from its stream into a private list, sorts that and hands it to CheckBands, so the
 * working bands keep their order. TFilterList makes the lists and gives each one the filter as
 * owner, which is where CheckFilter finds the templates and the design frequency.
 */
#include "dsp/filters/band_filter_list.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "dsp/filters/signal_filter.h"
#include "numeric/core/errors.h"
#include "platform/streams.h"

static_assert(std::endian::native == std::endian::little, "the band stream is written in the machine's byte order");

// ---------------------------------------------------------------------------------
// One band

void TBandFilterRecord::Assign(const TBandFilterRecord& Src) {
    BandStart = Src.BandStart;
    BandEnd = Src.BandEnd;
    Gain = Src.Gain;
    AttRipple = Src.AttRipple;
    Achieved = Src.Achieved;
    Checked = Src.Checked;
}

void TBandFilterRecord::Assign(const TBandFilterRecordDouble& Src) {
    BandStart = Src.BandStart;
    BandEnd = Src.BandEnd;
    Gain = Src.Gain;
    AttRipple = Src.AttRipple;
    Achieved = Src.Achieved;
    // Any non-zero byte reads as true, while AssignTo writes exactly 0 or 1.
    Checked = Src.Checked != 0;
}

void TBandFilterRecord::AssignTo(TBandFilterRecordDouble& Dst) const {
    Dst.BandStart = BandStart;
    Dst.BandEnd = BandEnd;
    Dst.Gain = Gain;
    Dst.AttRipple = AttRipple;
    Dst.Achieved = Achieved;
    Dst.Checked = Checked ? 1 : 0;
}

// ---------------------------------------------------------------------------------
// Band list

int TBandFilterList::Add(const TBandFilterRecord& Item) {
    auto r = std::make_unique<TBandFilterRecord>();
    r->Assign(Item);
    return TStreamedList::Add(std::move(r));
}

int TBandFilterList::AddPointer(std::unique_ptr<TBandFilterRecord> Item) { return TStreamedList::Add(std::move(Item)); }

const TBandFilterRecord& TBandFilterList::Items(int Index) const {
    // The cast is unchecked: it holds because Add, AddPointer and LoadFromStream put nothing but
    // TBandFilterRecord objects into the list.
    return static_cast<const TBandFilterRecord&>(*TStreamedList::Items(Index));
}

TBandFilterRecord& TBandFilterList::Items(int Index) {
    return static_cast<TBandFilterRecord&>(*TStreamedList::Items(Index));
}

void TBandFilterList::SetItems(int, const TBandFilterRecord&) { throw Exception("Operation not supported"); }

void TBandFilterList::Sort() {
    const int n = Count();
    std::vector<TBandFilterRecordDouble> bands(static_cast<size_t>(n));
    // Values are sorted, not objects: each record object stays at its index and receives another
    // band's values, so a reference taken before Sort may describe a different band afterwards.
    for (int i = 0; i < n; ++i) Items(i).AssignTo(bands[static_cast<size_t>(i)]);
    // Stable, so bands with equal starts keep their list order.
    std::stable_sort(bands.begin(), bands.end(), [](const TBandFilterRecordDouble& a, const TBandFilterRecordDouble& b) {
        return a.BandStart < b.BandStart;
    });
    for (int i = 0; i < n; ++i) Items(i).Assign(bands[static_cast<size_t>(i)]);
}

bool TBandFilterList::DeleteOverlapingBands() {
    Sort();
    bool deleted = false;
    // Walking down means that a deletion shifts only bands at higher indexes, which the loop has
    // already passed.
    for (int i = Count() - 2; i >= 0; --i) {
        if (i + 1 < Count() && Items(i + 1).BandStart <= Items(i).BandEnd) {
            Delete(i + 1);
            deleted = true;
        }
    }
    return deleted;
}

// The order of the checks decides which error is reported when several apply. BandIndex is written
// only with an error, and a list without bands gives ferNone.
TFilterError TBandFilterList::CheckBands(int& BandIndex, double FS) const {
    const int n = Count();
    for (int i = n - 2; i >= 0; --i)
        if (Items(i).StopBand() && Items(i + 1).StopBand()) {
            BandIndex = i;
            return ferConsecutiveStopBands;
        }
    for (int i = n - 1; i >= 0; --i)
        if (Items(i).BandEnd <= Items(i).BandStart) {
            BandIndex = i;
            return ferInvalidBand;
        }
    // An overlap is only noted here: a gain, ripple or range error found below replaces both the
    // code and BandIndex, and the overlap is returned when none turns up.
    TFilterError pending = ferNone;
    for (int i = n - 2; i >= 0; --i)
        if (Items(i + 1).BandStart <= Items(i).BandEnd) {
            BandIndex = i + 1;
            pending = ferOverlappingBands;
            break;
        }
    for (int i = 0; i < n; ++i) {
        const TBandFilterRecord& b = Items(i);
        // A stop band needs more than 1 dB; a band with gain 1 or more may have at most 1 dB.
        // Gains between 0 and 1 are exempt: gain 0.5 with 3 dB passes.
        if ((b.StopBand() && b.AttRipple <= 1) || (b.Gain >= 1 && b.AttRipple > 1)) {
            BandIndex = i;
            return ferGainRipple;
        }
    }
    for (int i = 0; i <= n - 2; ++i)
        if (Items(i).BandEnd < 0) {
            BandIndex = i;
            return ferRangeError;
        }
    // The start may lie on half the design frequency but not above it: with FS = 2, a start of 1
    // passes and 1.2 is refused.
    for (int i = 0; i < n; ++i)
        if (Items(i).BandStart > FS / 2) {
            BandIndex = i;
            return ferRangeError;
        }
    return pending;
}

TFilterError TBandFilterList::CheckFilter(int& BandIndex) {
    if (FOwner == nullptr || FOwner->Filters().TemplateIndex() < 0) return ferNone;
    TFilterList& filters = FOwner->Filters();
    // Brings the stored template up to date with the working bands before its stream is read.
    filters.Consolidate();
    TBandFilterList copy(FOwner);
    TMemoryStream& block = filters.Templates().Streams(filters.TemplateIndex());
    // The stream position is shared, so it is rewound before the read and again afterwards for the
    // next reader.
    block.SetPosition(0);
    copy.LoadFromStream(block);
    block.SetPosition(0);
    copy.Sort();
    return copy.CheckBands(BandIndex, FOwner->DesignFrequency());
}

void TBandFilterList::SaveToStream(TStream& Dst) {
    TBandFilterRecordDouble r{};
    // The other fields stay zero from the initialiser. Three bands take 4 · 41 = 164 bytes.
    r.BandStart = Count();
    Dst.WriteBuffer(&r, sizeof r);
    for (int i = 0; i < Count(); ++i) {
        Items(i).AssignTo(r);
        Dst.WriteBuffer(&r, sizeof r);
    }
}

void TBandFilterList::LoadFromStream(TStream& Src) {
    TBandFilterRecordDouble r{};
    Src.ReadBuffer(&r, sizeof r);
    const double count = std::nearbyint(r.BandStart);
    // Whole records left in the stream; the division drops a partial one, so 100 remaining bytes
    // hold 2.
    const double fits = static_cast<double>(Src.Remaining() / static_cast<int64_t>(sizeof r));
    // Tested before the conversion to int and the reservation, so a damaged count cannot ask for a
    // huge allocation. NaN needs the isfinite test, since both comparisons are false for it.
    if (!std::isfinite(count) || count < 0 || count > fits)
        throw EReadError(std::string(platform_messages::ReadError));
    const int n = static_cast<int>(count);
    // The bands are collected here first: a read that raises midway leaves the list untouched.
    std::vector<std::unique_ptr<TObject>> bands;
    bands.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Src.ReadBuffer(&r, sizeof r);
        auto b = std::make_unique<TBandFilterRecord>();
        b->Assign(r);
        bands.push_back(std::move(b));
    }
    ClearPointers();
    for (auto& b : bands) TStreamedList::Add(std::move(b));
}

// ---------------------------------------------------------------------------------
// Band templates

const TClassInfo& TFilterList::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TFilterList>("TFilterList", &TStreamTemplates::StaticClassInfo(), [](TPropertyBuilder<TFilterList>&) {});
    return info;
}

TFilterList::TFilterList(TSignalFilter* AOwner) : TStreamTemplates(AOwner), FFilter(AOwner) {}

// Valid because CreateTemplateList makes the working list as a TBandFilterList.
TBandFilterList& TFilterList::Template() { return static_cast<TBandFilterList&>(*TStreamTemplates::Template()); }

void TFilterList::SetTemplate(std::unique_ptr<TStreamedList>) { RaiseKorvaneError("Operation not supported!"); }

std::unique_ptr<TStreamedList> TFilterList::CreateTemplateList() { return std::make_unique<TBandFilterList>(FFilter); }
