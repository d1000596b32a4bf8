#include "signalio/processors/file_stats_jobs.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numeric/core/errors.h"
#include "numeric/vector/vec.h"
#include "signalio/processors/detail/end_run.h"
#include "signalio/processors/detail/job_class_info.h"
#include "signalio/reader/signal_read.h"
#include "signalio/writer/signal_write.h"

const TClassInfo& TFileStats::StaticClassInfo() {
    return JobClassInfo<TFileStats>("TFileStats", TFileProcessor::StaticClassInfo());
}
const TClassInfo& TFileNormalize::StaticClassInfo() {
    return JobClassInfo<TFileNormalize>("TFileNormalize", TFileStats::StaticClassInfo());
}

// The worker adds into the sums and reads the normalisation's scale: the run ends before
// they go.
TFileStats::~TFileStats() { EndRunNow(*this); }
TFileNormalize::~TFileNormalize() { EndRunNow(*this); }

void TFileStats::Connect() {
    FChannelCount = ChannelPick ? 1 : SourceReader().GetChannelCount();
    const size_t n = static_cast<size_t>(FChannelCount);
    FMax.assign(n, -1.797693134862315e+308);
    FMin.assign(n, 1.797693134862315e+308);
    FMean.assign(n, 0);
    FRMS.assign(n, 0);
    FStdDev.assign(n, 0);
    FSums.assign(n, TChannelSums());
    FCount = 0;
}

void TFileStats::Step() {
    if (SourceReader().Pull() == pipeEnd) Worker().SetCancel(true);
}

void TFileStats::SourceBlockRead(TSignal& Block) {
    const int channels = Block.GetChannelCount();
    const int pick = ChannelPick ? Channel() : -1;
    if (channels <= 0 || Block.Complex()) return;
    const int64_t frames = Block.Data().Length() / channels;
    if (frames <= 0) return;
    const TSample* v = Block.Data().Values();
    for (int c = 0; c < FChannelCount; ++c) {
        const int src = pick >= 0 ? pick : c;
        TChannelSums& a = FSums[static_cast<size_t>(c)];
        double top = 0;
        int64_t finite = 0;
        // The first sample replaces the starting extremes (±1.797693134862315e+308), which
        // a channel of INF would otherwise never pass.
        if (!a.Seen) FMax[c] = FMin[c] = v[src];
        a.Seen = true;
        for (int64_t k = 0; k < frames; ++k) {
            const double x = v[k * channels + src];
            // NaN stays once seen: a channel holding one has no extremes.
            if (x > FMax[c] || x != x) FMax[c] = std::isnan(FMax[c]) ? FMax[c] : x;
            if (x < FMin[c] || x != x) FMin[c] = std::isnan(FMin[c]) ? FMin[c] : x;
            if (std::isfinite(x)) {
                top = std::max(top, std::fabs(x));
                ++finite;
            } else {
                a.NaN = a.NaN || std::isnan(x);
                a.PlusInf = a.PlusInf || x > 0;
                a.MinusInf = a.MinusInf || x < 0;
            }
        }
        if (finite == 0) continue;
        // The sums follow the largest magnitude: a power of two keeps every scaling exact.
        if (top > 0 && std::ilogb(top) > a.Exponent) {
            const int shift = a.Exponent - std::ilogb(top);
            a.Mean = std::ldexp(a.Mean, shift);
            a.Squares = std::ldexp(a.Squares, 2 * shift);
            a.Deviations = std::ldexp(a.Deviations, 2 * shift);
            a.Exponent = std::ilogb(top);
        }
        const double unit = std::ldexp(1.0, -a.Exponent);
        double sum = 0, squares = 0;
        for (int64_t k = 0; k < frames; ++k) {
            const double x = v[k * channels + src];
            if (!std::isfinite(x)) continue;
            const double y = x * unit;
            sum += y;
            squares += y * y;
        }
        const double nb = static_cast<double>(finite);
        double mean = sum / nb;
        // The second pass also corrects the mean by the rounding left in the first sum
        // (the corrected two-pass form), so a constant block has no spread.
        double deviations = 0, rest = 0;
        for (int64_t k = 0; k < frames; ++k) {
            const double x = v[k * channels + src];
            if (!std::isfinite(x)) continue;
            const double d = x * unit - mean;
            rest += d;
            deviations += d * d;
        }
        deviations = std::max(deviations - rest * rest / nb, 0.0);
        mean += rest / nb;
        // Combines the block with what came before (Chan's pairwise update).
        const double na = static_cast<double>(a.Count), n = na + nb;
        const double delta = mean - a.Mean;
        a.Mean += delta * nb / n;
        a.Deviations += deviations + delta * delta * na * nb / n;
        a.Squares += squares;
        a.Count += finite;
    }
    FCount += frames;
}

void TFileStats::Finish() {
    const double n = static_cast<double>(FCount);
    for (int c = 0; c < FChannelCount; ++c) {
        const TChannelSums& a = FSums[static_cast<size_t>(c)];
        const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
        if (a.NaN || a.PlusInf || a.MinusInf) {
            FMean[c] = a.NaN || (a.PlusInf && a.MinusInf) ? nan : a.PlusInf ? inf : -inf;
            FRMS[c] = a.NaN ? nan : inf;
            FStdDev[c] = nan;
            continue;
        }
        // The rounded sum may put the mean of a constant channel a step beside its value,
        // which would give it a spread (and the normalisation a huge scale): the mean of
        // samples never leaves their range.
        FMean[c] = FCount > 0 ? std::clamp(std::ldexp(a.Mean, a.Exponent), FMin[c], FMax[c]) : 0;
        FRMS[c] = FCount > 0 ? std::ldexp(std::sqrt(a.Squares / n), a.Exponent) : 0;
        FStdDev[c] = FCount > 1 ? std::ldexp(std::sqrt(a.Deviations / (n - 1)), a.Exponent) : 0;
    }
}

void TFileNormalize::Process(const std::string& SourceFileName, const std::string& DestinationFileName) {
    if (!Finished()) RaiseKorvaneError("Thread is still running!");
    FStage = 0;
    TFileStats::Process(SourceFileName, DestinationFileName);
}

void TFileNormalize::Connect() {
    TFileStats::Connect();
    DestinationWriter().SetInput(&ChannelSource());
}

void TFileNormalize::Step() {
    if (FStage == 1) {
        TFileProcessor::Step();
        return;
    }
    if (SourceReader().Pull() != pipeEnd) return;
    TFileStats::Finish();
    Normalization();
    FStage = 1;
    // The block length as the source stands at the end of the first pass; then back to
    // the start, reading its first block again.
    TSignalRead& r = SourceReader();
    const int64_t start = std::max<int64_t>(r.SelectionStart(), 0);
    r.SetLength(BlockLength(RateFactor()));
    r.SetRecordPosition(-1);
    r.SetRecordPosition(start);
}

void TFileNormalize::Finish() {
    if (FStage == 0) TFileStats::Finish();
}

void TFileNormalize::Normalization() {
    // Every sample of a channel holding NaN or INF would be written as NaN or INF.
    for (int c = 0; c < FChannelCount; ++c)
        if (!std::isfinite(FMean[c]) || !std::isfinite(FMax[c]) || !std::isfinite(FMin[c]))
            RaiseKorvaneError("The source holds values that are not finite (NaN or INF): " + SrcFile + " !");
    // In extended precision: the spread of two finite doubles may exceed the double range.
    long double d = 0;
    for (int c = 0; c < FChannelCount; ++c) {
        const long double mean = FMean[c];
        d = std::max({d, std::fabs(FMax[c] - mean), std::fabs(mean - FMin[c])});
    }
    double top = 0, mean = 0;
    switch (DestinationWriter().Precision()) {
        case prInteger: top = 2147483647.0; break;
        case prCardinal: top = 2147483647.0; mean = 2147483647.0; break;
        case prShortInt: top = 127; break;
        case prByte: top = 127; mean = 127; break;
        case prInt24: top = 8388608.0; break;
        case prSmallInt: case prMuLaw: case prALaw: top = 32767; break;
        case prWord: top = 32767; mean = 32767; break;
        default: break;
    }
    FWideScale = top > 0 && d > 0 ? top / d : 1;
    FNormalizedScale = static_cast<double>(FWideScale);
    FNormalizedMean = mean;
}

void TFileNormalize::SourceBlockRead(TSignal& Block) {
    if (FStage == 0) {
        TFileStats::SourceBlockRead(Block);
        return;
    }
    const int channels = Block.GetChannelCount();
    if (channels <= 0 || Block.Complex()) return;
    const int pick = ChannelPick ? Channel() : -1;
    TSample* v = Block.Data().Values();
    const int n = Block.Data().Length();
    for (int k = 0; k < n; ++k) {
        const int c = k % channels;
        const int stat = pick >= 0 ? 0 : c;
        if (pick >= 0 && c != pick) continue;
        double y = (v[k] - FMean[stat]) * FNormalizedScale;
        // A difference or a scale beyond the double range (or 0 times INF): the same
        // product in extended precision, which holds both.
        if (!std::isfinite(y)) y = static_cast<double>((static_cast<long double>(v[k]) - FMean[stat]) * FWideScale);
        v[k] = static_cast<TSample>(y + FNormalizedMean);
    }
}
