// The design step of the signal filter: settings and working bands to coefficients.
#include <algorithm>
#include <cmath>
#include <vector>

#include "dsp/design/fir_window_design.h"
#include "dsp/design/iir_order.h"
#include "dsp/design/linear_systems.h"
#include "dsp/design/optimal_fir.h"
#include "dsp/filters/signal_filter.h"
#include "numeric/core/errors.h"
#include "numeric/matrix/rix.h"

namespace {
// 40 dB gives 0.01 and 0 dB gives 1.
double StopDeviation(const TBandFilterRecord& B) { return std::pow(10.0, -B.AttRipple / 20); }
// Half the drop from 1 to the ripple's lower level: 1 dB gives (1 - 0.8913) / 2 = 0.054, and 0 dB
// gives 0.
double PassDeviation(const TBandFilterRecord& B) { return (1 - StopDeviation(B)) / 2; }
// A band without ripple or attenuation asks for the impossible: it is refused before
// any design routine sees a zero deviation.
double Usable(double Dev) {
    // 0 dB falls on the excluded ends, 1 for a stop band and 0 for a pass band. The negated form
    // also refuses NaN, for which both comparisons are false.
    if (!(Dev > 0 && Dev < 1)) RaiseKorvaneError("Invalid filter design: AttRipple of every band must be above 0 dB!");
    return Dev;
}
// The deviation a band asks for.
double Deviation(const TBandFilterRecord& B) { return Usable(B.StopBand() ? StopDeviation(B) : PassDeviation(B)); }

// Band 0 of the working template; a filter without any template is refused first (a
// template without bands then fails on the list's index check).
const TBandFilterRecord& FirstBand(TFilterList& Filters) {
    if (Filters.Templates().Count() < 1) RaiseKorvaneError("Filters.Templates.Count < 1");
    return Filters.Template().Items(0);
}
}  // namespace

void TSignalFilter::Design() {
    // Emptied first, so a design that raises does not leave the previous coefficients behind. The
    // responses of the default case use no taps and keep them empty.
    FTaps->Size(0, false);
    switch (FResponse) {
        case rstFIR:
            if (FFirMethod == fimWindow)
                DesignWindowBands();
            else
                DesignRemezBands();
            break;
        case rstDifferentiator:
        case rstHilbert:
            if (FFirMethod == fimWindow)
                DesignWindowTyped();
            else
                DesignRemezTyped();
            break;
        case rstDoubleDifferentiator:
        case rstIntegrator:
        case rstDoubleIntegrator:
            DesignRemezTyped();
            break;
        case rstIIR: {
            double k = 0;
            // Without result objects the call only fills Taps with second-order sections, gain
            // included, which is the layout Init expects. k is not needed.
            DesignIir(idfZeroPole, nullptr, nullptr, nullptr, k);
            break;
        }
        case rstSavGolay:
            SavGolayFilterTaps(*FTaps, FFirLength, FOrder, nullptr);
            break;
        case rstMovingAverage:
            FTaps->Size(FFirLength, false);
            // Equal weights that sum to 1: length 4 gives four taps of 0.25.
            FTaps->SetVal(static_cast<TSample>(1.0 / FFirLength));
            break;
        default:
            break;
    }
}

void TSignalFilter::DesignWindowBands() {
    TBandFilterList& b = FFilters->Template();
    // Type, gain and edges are read off by position below, so the bands must be in ascending
    // order. This reorders the working template itself.
    b.Sort();
    const int n = b.Count();
    if (n != 2 && n != 3) RaiseKorvaneError("Windowed filter design: 2 or 3 bands required!");
    TFilterType type;
    double ripple, gain;
    std::vector<double> w;
    // The deviations by the band's place in the filter type, whatever its own gain.
    auto stop = [&](int i) { return Usable(StopDeviation(b.Items(i))); };
    auto pass = [&](int i) { return Usable(PassDeviation(b.Items(i))); };
    if (n == 2) {
        // Band 1 alone decides the type. Gains 1 and 0 make a lowpass, gains 0 and 1 a highpass.
        type = b.Items(1).StopBand() ? ftyLowpass : ftyHighpass;
        // One window shapes pass and stop bands alike, so the strictest deviation rules. A lowpass
        // with 0.1 dB ripple (0.0057) and 60 dB attenuation (0.001) is designed for 0.001.
        ripple = type == ftyLowpass ? std::min(stop(1), pass(0)) : std::min(stop(0), pass(1));
        gain = type == ftyLowpass ? b.Items(0).Gain : b.Items(1).Gain;
        // Only the edges of the transition matter: bands 0 to 0.2 and 0.3 to 1 give {0.2, 0.3}.
        // Three bands give two such pairs.
        w = {b.Items(0).BandEnd, b.Items(1).BandStart};
    } else {
        type = b.Items(1).StopBand() ? ftyBandstop : ftyBandpass;
        ripple = type == ftyBandpass ? std::min({stop(0), pass(1), stop(2)}) : std::min({pass(0), stop(1), pass(2)});
        gain = type == ftyBandstop ? b.Items(0).Gain : b.Items(1).Gain;
        w = {b.Items(0).BandEnd, b.Items(1).BandStart, b.Items(1).BandEnd, b.Items(2).BandStart};
    }
    const double fs = DesignFrequency();
    int len = FFirLength;
    // The length is estimated for the Kaiser window only; with another window FFirLength is used
    // as set, even under FAutoFilterOrder.
    if (FAutoFilterOrder && FWindow == wtKaiser) {
        len = KaiserFirLength(std::span<const double>(w.data(), 2), ripple, fs);
        // One filter has to satisfy both transitions, so the longer of the two estimates is taken.
        if (n == 3) len = std::max(len, KaiserFirLength(std::span<const double>(w.data() + 2, 2), ripple, fs));
    }
    FFirLength = std::clamp(len, 3, 10000);
    FTaps->Size(FFirLength, false);
    // What param means depends on the window, and windows not named below get 0. Kaiser derives it
    // from the ripple unless FIgnoreAtt selects FBeta. For Chebyshev a ripple of 0.001 is 60 dB,
    // which gives 0.8 · 60 = 48.
    double param = 0;
    if (FWindow == wtBlackman)
        param = FBeta;
    else if (FWindow == wtKaiser)
        param = FIgnoreAtt ? FBeta : KaiserBetaFromRipple(ripple);
    else if (FWindow == wtChebyshev)
        param = 0.8 * (-20 * std::log10(ripple));
    FirWindowDesign(*FTaps, w, param, type, FWindow, gain, fs);
    // Read back so that the length setting agrees with Taps if the design resized them.
    FFirLength = FTaps->Length();
}

void TSignalFilter::DesignWindowTyped() {
    // Only band 0 counts for these responses; further bands are ignored.
    const TBandFilterRecord& b0 = FirstBand(*FFilters);
    const double fs = DesignFrequency();
    const double d = Usable(PassDeviation(b0));
    int len = FFirLength;
    if (FAutoFilterOrder && FWindow == wtKaiser) {
        // The assumed transition is twice as wide as the gap between the band end and half the
        // sampling rate. With fs = 2 and BandEnd = 0.9 it runs from 0.8 to 1.
        const double t[2] = {2 * b0.BandEnd - fs / 2, fs / 2};
        // Setting the lowest bit makes an estimated length odd: 40 becomes 41, and 41 stays.
        len = KaiserFirLength(t, d / 2, fs) | 1;
    }
    FFirLength = std::clamp(len, 4, 10000);
    // Taken after the clamp, which can change the parity: an estimate of 3 becomes 4 and selects
    // the even type.
    const bool odd = FFirLength % 2 == 1;
    std::vector<double> w;
    TFilterType type;
    if (FResponse == rstDifferentiator) {
        // The even differentiator gets the band mirrored about fs / 4: with fs = 2 and BandEnd =
        // 0.9, {0, 0.9} becomes {0.1, 1}.
        w = odd ? std::vector<double>{0, b0.BandEnd} : std::vector<double>{fs / 2 - b0.BandEnd, fs / 2};
        type = odd ? ftyDifferentiatorOdd : ftyDifferentiatorEven;
    } else {
        w = {0, b0.BandEnd};
        type = odd ? ftyHilbertOdd : ftyHilbertEven;
    }
    // Uses the same d / 2 as the length estimate, so that length and beta belong to one
    // specification.
    const double param = (FWindow == wtKaiser && !FIgnoreAtt) ? KaiserBetaFromRipple(d / 2) : FBeta;
    FTaps->Size(FFirLength, false);
    FirWindowDesign(*FTaps, w, param, type, FWindow, b0.Gain, fs);
    FFirLength = FTaps->Length();
}

void TSignalFilter::DesignRemezBands() {
    TBandFilterList& b = FFilters->Template();
    const int n = b.Count();
    const double fs = DesignFrequency();
    std::vector<TSample> edges, gains, devs;
    // Each band contributes two edges, one gain and one deviation, in list order. Deviation raises
    // here for an unusable AttRipple, before FFirLength or Taps' length is touched.
    for (int i = 0; i < n; ++i) {
        edges.push_back(static_cast<TSample>(b.Items(i).BandStart));
        edges.push_back(static_cast<TSample>(b.Items(i).BandEnd));
        gains.push_back(static_cast<TSample>(b.Items(i).Gain));
        devs.push_back(static_cast<TSample>(Deviation(b.Items(i))));
    }
    TVec weights;
    if (FAutoFilterOrder) {
        // Supplies the weights along with the length; the branch below has to compute them itself.
        const int len = RemezLength(edges, gains, static_cast<TSample>(fs), weights, devs);
        if (len < 5 || len > 20000) RaiseKorvaneError("Invalid filter design: RemezLength failed!");
        FFirLength = len;
    } else if (n > 0) {
        const TSample top = *std::max_element(devs.begin(), devs.end());
        weights.Size(n, false);
        // The loosest band gets weight 1 and stricter ones proportionally more: deviations 0.01
        // and 0.001 give weights 1 and 10.
        for (int i = 0; i < n; ++i) weights.Values()[i] = top / devs[static_cast<size_t>(i)];
        // A symmetric filter of even length has a zero at half the sampling rate and so cannot
        // pass a band that reaches up to it. A length of 20 becomes 21.
        if (FFirLength % 2 == 0 && !b.Items(n - 1).StopBand()) ++FFirLength;
    }
    FFirLength = std::clamp(FFirLength, 4, 10000);
    FTaps->Size(FFirLength, false);
    // Without bands the result is a unit impulse, which passes the signal unchanged. The clamp
    // above ensures that there is a tap 0 to set.
    if (n == 0) {
        FTaps->SetZero();
        FTaps->Values()[0] = 1;
        return;
    }
    TSample dev = 0;
    Remez(*FTaps, edges, gains, std::span<const TSample>(weights.Values(), static_cast<size_t>(n)), rmtMultiband, dev,
          static_cast<TSample>(fs), false, FGridDensity);
}

void TSignalFilter::DesignRemezTyped() {
    const TBandFilterRecord& b0 = FirstBand(*FFilters);
    const double fs = DesignFrequency();
    const double d = Usable(PassDeviation(b0));
    TFilterType odd;
    bool fromZero = false, checked = false;
    // fromZero replaces the band's own start by 0. checked marks the responses whose length
    // estimate may be refused. The default case is the double integrator, the one response left
    // that Design sends here.
    switch (FResponse) {
        case rstHilbert: odd = ftyHilbertOdd; checked = true; break;
        case rstDifferentiator: odd = ftyDifferentiatorOdd; fromZero = true; break;
        case rstDoubleDifferentiator: odd = ftyDoubleDifferentiatorOdd; fromZero = true; break;
        case rstIntegrator: odd = ftyIntegratorOdd; checked = true; break;
        default: odd = ftyDoubleIntegratorOdd; break;
    }
    const TSample w[2] = {static_cast<TSample>(fromZero ? 0.0 : b0.BandStart), static_cast<TSample>(b0.BandEnd)};
    if (FAutoFilterOrder) {
        // The refused estimates are judged before the limits of the length pull them in.
        if (checked) {
            const int estimate = OptimalFirEstimate(w, odd, static_cast<TSample>(fs), static_cast<TSample>(d));
            if (estimate < 5 || estimate > 20000) RaiseKorvaneError("Invalid filter design: RemezLength failed!");
        }
        FFirLength = OptimalFirLength(w, odd, static_cast<TSample>(fs), static_cast<TSample>(d)) | 1;
    }
    FFirLength = std::clamp(FFirLength, 4, 10000);
    FTaps->Size(FFirLength, false);
    // Relies on each even type directly following its odd counterpart in TFilterType. The parity
    // is taken after the clamp, which can turn 3 into 4.
    const TFilterType type = FFirLength % 2 == 1 ? odd : static_cast<TFilterType>(odd + 1);
    OptimalFirDesign(*FTaps, w, type, static_cast<TSample>(fs), static_cast<TSample>(b0.Gain),
                     RemezMaxIterations.load(), FGridDensity);
}

// R0..R2: the result objects of the form (null: not requested). Scalar receives the gain
// or D.
void TSignalFilter::DesignIir(TIirDesignForm Form, TObject* R0, TObject* R1, TObject* R2, double& Scalar) {
    // The bands become a type and normalised edges, these an order and cut-off frequencies wn, and
    // these the coefficients in the form asked for. R0 to R2 are cast unchecked: R0 must be a TRix
    // for the state-space form, and all other results TVec.
    TBandFilterList& b = FFilters->Template();
    const int n = b.Count();
    if (n != 2 && n != 3) RaiseKorvaneError("IIR filter design: 2 or 3 bands required!");
    // Edges are handed on as fractions of half the design frequency: 1000 at a rate of 8000
    // becomes 0.25.
    const double half = DesignFrequency() / 2;
    TFilterType type;
    double rp, rs;
    std::vector<TSample> edges;
    if (n == 2) {
        type = b.Items(0).StopBand() ? ftyHighpass : ftyLowpass;
        rp = type == ftyLowpass ? b.Items(0).AttRipple : b.Items(1).AttRipple;
        rs = type == ftyLowpass ? b.Items(1).AttRipple : b.Items(0).AttRipple;
        edges = {static_cast<TSample>(b.Items(0).BandEnd / half), static_cast<TSample>(b.Items(1).BandStart / half)};
    } else {
        type = b.Items(0).StopBand() ? ftyBandpass : ftyBandstop;
        // The outer bands share one figure, the larger: 40 and 60 dB give 60.
        const double outer = std::max(b.Items(0).AttRipple, b.Items(2).AttRipple);
        rp = type == ftyBandpass ? b.Items(1).AttRipple : outer;
        rs = type == ftyBandpass ? outer : b.Items(1).AttRipple;
        edges = {static_cast<TSample>(b.Items(0).BandEnd / half), static_cast<TSample>(b.Items(1).BandStart / half),
                 static_cast<TSample>(b.Items(1).BandEnd / half), static_cast<TSample>(b.Items(2).BandStart / half)};
    }
    // These two methods have a fixed design: neither the estimated order nor AttRipple enters it.
    const bool special = FIirMethod == fimDC || FIirMethod == fimNotch;
    // One cut-off for lowpass and highpass, two for bandpass and bandstop. Either the order
    // estimate or the branches after it must fill them.
    std::vector<TSample> wn(edges.size() / 2);
    if (FAutoFilterOrder && !special) {
        const TSample Rp = static_cast<TSample>(rp), Rs = static_cast<TSample>(rs);
        int order = 0;
        try {
            switch (FIirMethod) {
                case fimChebyshevI: order = ChebyshevIOrder(edges, type, Rp, Rs, wn, false); break;
                case fimChebyshevII: order = ChebyshevIIOrder(edges, type, Rp, Rs, wn, false); break;
                case fimElliptic: order = EllipticOrder(edges, type, Rp, Rs, wn, false); break;
                // Bessel has no estimate of its own here and takes the Butterworth one.
                default: order = ButterworthOrder(edges, type, Rp, Rs, wn, false); break;
            }
        } catch (const EKorvaneException& e) {
            // An estimate that is not a finite number (equal edges, a Chebyshev stop edge
            // inside the pass band) gives no order to design with; the other refusals of
            // the estimate pass on.
            if (e.Message() != "Order = Inf") throw;
            // The case is recognised by the exact message text, so the order routines and this
            // comparison have to keep the same wording.
            order = 0;
        }
        if (order < 1) RaiseKorvaneError("Invalid IIR Filter design: Order = 0");
        // The estimate replaces the Order setting and remains there after the design.
        FOrder = order;
    } else if (n == 2) {
        // With a given order the cut-offs are the pass-band edges. For edges 0.1, 0.2, 0.4, 0.5 a
        // bandpass takes {0.2, 0.4} and a bandstop {0.1, 0.5}.
        wn[0] = type == ftyLowpass ? edges[0] : edges[1];
    } else if (type == ftyBandpass) {
        wn = {edges[1], edges[2]};
    } else {
        wn = {edges[0], edges[3]};
    }
    // Limits estimates as well: an order of 60 is designed as 50.
    FOrder = std::clamp(FOrder, 1, 50);

    TVec num, den, z, p;
    TSample k = 1, d = 0;
    TRix a;
    TVec bv, cv;
    if (special) {
        // The DC filter takes the start of band 1 as its edge. The notch lies midway between the
        // bands when there are two (0.24 and 0.26 give 0.25), and in the middle of band 1 when
        // there are three.
        if (FIirMethod == fimDC)
            DcFilterDesign(num, den, edges[1], 2);
        else if (n == 2)
            NotchDesign(num, den, (edges[0] + edges[1]) / 2, 0.9999, 2);
        else
            NotchDesign(num, den, (edges[1] + edges[2]) / 2, 0.99, 2);
        FOrder = 1;
        // The special designs exist only as numerator and denominator, so the other forms are
        // converted from these.
        if (Form == idfZeroPole) TfToZpk(num, den, z, p, k);
        if (Form == idfStateSpace) TfToSs(num, den, a, bv, cv, d);
    } else {
        const TSample Rp = static_cast<TSample>(rp), Rs = static_cast<TSample>(rs);
        const auto tr = FIIRFrequencyTransform;
        switch (Form) {
            case idfTransferFunction:
                switch (FIirMethod) {
                    case fimChebyshevI: ChebyshevITf(FOrder, wn, Rp, type, false, tr, num, den); break;
                    case fimChebyshevII: ChebyshevIITf(FOrder, wn, Rs, type, false, tr, num, den); break;
                    case fimElliptic: EllipticTf(FOrder, wn, Rp, Rs, type, false, tr, num, den); break;
                    case fimBessel: BesselTf(FOrder, wn, type, false, tr, num, den); break;
                    default: ButterworthTf(FOrder, wn, type, false, tr, num, den); break;
                }
                break;
            case idfZeroPole:
                switch (FIirMethod) {
                    case fimChebyshevI: ChebyshevIZpk(FOrder, wn, Rp, type, false, tr, z, p, k); break;
                    case fimChebyshevII: ChebyshevIIZpk(FOrder, wn, Rs, type, false, tr, z, p, k); break;
                    case fimElliptic: EllipticZpk(FOrder, wn, Rp, Rs, type, false, tr, z, p, k); break;
                    case fimBessel: BesselZpk(FOrder, wn, type, false, tr, z, p, k); break;
                    default: ButterworthZpk(FOrder, wn, type, false, tr, z, p, k); break;
                }
                break;
            case idfStateSpace:
                // The state-space routines take no frequency transform, so FIIRFrequencyTransform
                // has no influence on this form.
                switch (FIirMethod) {
                    case fimChebyshevI: ChebyshevISs(FOrder, wn, Rp, type, false, a, bv, cv, d); break;
                    case fimChebyshevII: ChebyshevIISs(FOrder, wn, Rs, type, false, a, bv, cv, d); break;
                    case fimElliptic: EllipticSs(FOrder, wn, Rp, Rs, type, false, a, bv, cv, d); break;
                    case fimBessel: BesselSs(FOrder, wn, type, false, a, bv, cv, d); break;
                    default: ButterworthSs(FOrder, wn, type, false, a, bv, cv, d); break;
                }
                break;
        }
    }

    const bool two = R1 != nullptr || Form == idfStateSpace;
    switch (Form) {
        case idfTransferFunction: {
            TVec* both[2] = {&num, &den};
            // Taps receive the numerator followed by the denominator, not sections: 3 + 3 values
            // for a second-order lowpass.
            FTaps->Concat({both[0], both[1]});
            if (R0 == nullptr && two) RaiseKorvaneError("Result[0] not assigned");
            if (R0 != nullptr && !two) static_cast<TVec*>(R0)->Copy(*FTaps);
            if (two) {
                static_cast<TVec*>(R0)->Copy(num);
                static_cast<TVec*>(R1)->Copy(den);
            }
            break;
        }
        case idfZeroPole:
            ZpkToBiquads(z, p, k, *FTaps);
            // The gain is already inside the sections, hence 1. Separate zeros and poles do not
            // carry it, so that case below answers k instead.
            Scalar = 1;
            if (R0 != nullptr && R1 == nullptr) static_cast<TVec*>(R0)->Copy(*FTaps);
            if (R1 != nullptr) {
                if (R0 == nullptr) RaiseKorvaneError("Result[0] not assigned");
                static_cast<TVec*>(R0)->Copy(z);
                static_cast<TVec*>(R1)->Copy(p);
                Scalar = k;
            }
            break;
        case idfStateSpace:
            // This form leaves Taps as they were.
            if (R0 == nullptr) RaiseKorvaneError("Result[0] not assigned");
            if (R1 == nullptr) RaiseKorvaneError("Result[1] not assigned");
            if (R2 == nullptr) RaiseKorvaneError("Result[2] not assigned");
            static_cast<TRix*>(R0)->Assign(a);
            static_cast<TVec*>(R1)->Copy(bv);
            static_cast<TVec*>(R2)->Copy(cv);
            Scalar = d;
            break;
    }
}

bool TSignalFilter::TransferFunIIR(TVec* Num, TVec* Den) {
    // Refused before DesignIir runs, because that changes FOrder and Taps.
    if (Num == nullptr) RaiseKorvaneError("Result[0] not assigned");
    if (Den == nullptr) RaiseKorvaneError("Result[1] not assigned");
    double s = 0;
    DesignIir(idfTransferFunction, Num, Den, nullptr, s);
    return true;
}

bool TSignalFilter::ZeroPoleIIR(TVec* Z, TVec* P, double& K) {
    if (Z == nullptr) RaiseKorvaneError("Result[0] not assigned");
    if (P == nullptr) RaiseKorvaneError("Result[1] not assigned");
    DesignIir(idfZeroPole, Z, P, nullptr, K);
    return true;
}

bool TSignalFilter::StateSpaceIIR(TRix* A, TVec* B, TVec* C, double& D) {
    // Null results are left to DesignIir, which refuses them after the design, when FOrder may
    // already have changed.
    DesignIir(idfStateSpace, A, B, C, D);
    return true;
}
