// The signal and spectrum reports over the whole range of their inputs, line by line,
// against tests/data/dsp/reports/reports_sweep.txt (tools/dsp/reports/reports_sweep.py): random signals of
// 0 .. 64 samples with levels over sixty decades, constants, NaN and INF, every window, mean
// removal, rotation and scale; random spectra, marks, bands and settings; random formats and
// report items. Each line is either the exact text or a number within the bound that
// rounding allows, written as its format writes it.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "dsp/analysers/time_signal.h"
#include "dsp/reports/reports_startup.h"
#include "dsp/reports/signal_report.h"
#include "dsp/reports/spectrum_report.h"
#include "dsp/spectrum/bands.h"
#include "dsp/spectrum/normalization.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/static_analyzer.h"
#include "numeric/core/precision_traits.h"
#include "numeric/math/number_text.h"
#include "platform/string_list.h"
#include "tests/support/oracle_table.h"
#include "tests/support/test_data.h"

namespace {
namespace test_reports_sweep {

// Reads the words of a case: numbers through strtod, so that nan and inf read too.
class TWords {
public:
    explicit TWords(const std::string& Line) : In(Line) {}
    std::string Word() {
        std::string w;
        In >> w;
        return w;
    }
    double Number() { return std::strtod(Word().c_str(), nullptr); }
    int Integer() { return static_cast<int>(std::strtol(Word().c_str(), nullptr, 10)); }
    std::string Format() {
        const std::string w = Word();
        return w == "~" ? "" : w;
    }

private:
    std::istringstream In;
};

// Item K of the set is on when bit K of Mask is.
template <class TSet, size_t N>
void SetItems(TSet& Set, const std::array<void (TSet::*)(bool), N>& Setters, int Mask) {
    for (size_t k = 0; k < N; ++k) (Set.*Setters[k])(((Mask >> k) & 1) != 0);
}

// sig fs transform window sidelobe scale removedc rotation integration timeformat
// amplitudeformat items hasinput n complex channels samples marks (time amplt)...
void SignalReport(TWords& W, TStringList& Lines) {
    const double fs = W.Number();
    const auto transform = static_cast<TTimeTransform>(W.Integer());
    const auto window = static_cast<TSignalWindowType>(W.Integer());
    const double sidelobe = W.Number(), scale = W.Number();
    const bool removeDC = W.Integer() != 0;
    const int rotation = W.Integer();
    const auto integration = static_cast<TIntegration>(W.Integer());
    const std::string timeFormat = W.Format(), amplitudeFormat = W.Format();
    const int items = W.Integer();
    const bool hasInput = W.Integer() != 0;
    const int n = W.Integer();
    W.Integer();  // real samples
    const int channels = W.Integer();
    TVec v;
    v.Size(n, false);
    for (int i = 0; i < n; ++i) v.Values()[i] = static_cast<TSample>(W.Number());
    TSignal in(nullptr);
    in.SetData(&v);
    in.SetChannelCount(channels);
    in.SetSamplingFrequency(fs);
    TBrevant b(nullptr);
    if (hasInput) b.SetInput(&in);
    b.SetTransform(transform);
    b.SetSidelobeAtt(sidelobe);
    b.SetWindow(window);
    b.SetScaleFactor(scale);
    b.SetRemoveDC(removeDC);
    b.SetRotation(rotation);
    b.SetIntegration(integration);
    TSignalReport& r = ReportOf(b);
    r.SetTimeFormat(timeFormat);
    r.SetAmplitudeFormat(amplitudeFormat);
    using S = TSignalReportSet;
    SetItems<S, 12>(r.ReportItems(),
                    {&S::SetMean, &S::SetCrest, &S::SetSkewness, &S::SetGeneralInfo, &S::SetSignalValues,
                     &S::SetKurtosis, &S::SetMinMax, &S::SetMarkedValues, &S::SetPeak, &S::SetRMS, &S::SetDateTime,
                     &S::SetStdDev},
                    items);
    if (hasInput) b.Update();
    const int marks = W.Integer();
    for (int i = 0; i < marks; ++i) {
        TMarkRecordDouble m;
        m.Time = W.Number();
        m.Amplt = W.Number();
        b.Marks().Add(m);
    }
    r.CreateReport(Lines);
}

// spc fs hzres n amplt[n] phase[n] type phaseunits phasemode harmonics mainlobe zeropadding
// logarithmic window sidelobe scale integration averaging averages method arorder
// interpolation precision ff af pf items marks (freq amplt phase)... bands (starttrans start
// end endtrans checked rms)... hasinput inputlength inputfs
void SpectrumReport(TWords& W, TStringList& Lines) {
    TStaticSpectrumAnalyzer s(nullptr);
    const double fs = W.Number(), hzRes = W.Number();
    const int n = W.Integer();
    s.SetLength(n);
    s.SetSamplingFrequency(fs);
    for (int i = 0; i < n; ++i) s.Amplt().Values()[i] = static_cast<TSample>(W.Number());
    for (int i = 0; i < n; ++i) s.Phase().Values()[i] = static_cast<TSample>(W.Number());
    TSpectrumDescriptor& d = s.Descriptor();
    d.SpectrumType = static_cast<TSpectrumType>(W.Integer());
    s.SetPhaseUnits(static_cast<TPhaseUnits>(W.Integer()));
    s.SetPhaseMode(static_cast<TPhaseMode>(W.Integer()));
    s.SetHarmonics(W.Integer());
    s.SetMainlobeWidth(W.Integer());
    d.ActualZeroPadding = W.Number();
    d.Logarithmic = W.Integer() != 0;
    d.Window = static_cast<TSignalWindowType>(W.Integer());
    d.SidelobeAtt = W.Number();
    d.ScaleFactor = W.Number();
    d.Integration = static_cast<TIntegration>(W.Integer());
    d.AveragingType = static_cast<TAveraging>(W.Integer());
    d.Averages = W.Integer();
    d.SpectrumMethod = static_cast<TSpectrumMethod>(W.Integer());
    d.ArOrder = W.Integer();
    s.Peaks().Interpolation().SetMethod(static_cast<TInterpolationMethod>(W.Integer()));
    s.Peaks().Interpolation().SetPrecision(static_cast<TInterpolationPrecision>(W.Integer()));
    s.Peaks().NormalizedFreq().SetDefaultFS(fs);
    s.Peaks().NormalizedFreq().SetDefaultHzRes(hzRes);
    TSpectrumReport& r = ReportOf(s);
    r.SetFrequencyFormat(W.Format());
    r.SetAmplitudeFormat(W.Format());
    r.SetPhaseFormat(W.Format());
    const int items = W.Integer();
    using S = TSpectrumReportSet;
    SetItems<S, 13>(r.ReportItems(),
                    {&S::SetFrequencyLines, &S::SetGeneralInfo, &S::SetSFDR, &S::SetPhase, &S::SetTHD,
                     &S::SetMarkedPeaks, &S::SetBandsRMS, &S::SetNF, &S::SetTHDN, &S::SetSNR, &S::SetSINAD,
                     &S::SetDateTime, &S::SetRMS},
                    items);
    const int marks = W.Integer();
    for (int i = 0; i < marks; ++i) {
        TMarkRecordDouble m;
        m.Freq = W.Number();
        m.Amplt = W.Number();
        m.Phase = W.Number();
        s.Marks().Add(m);
    }
    const int bands = W.Integer();
    for (int i = 0; i < bands; ++i) {
        TBandRecord b;
        b.StartTransHz = W.Number();
        b.StartHz = W.Number();
        b.EndHz = W.Number();
        b.EndTransHz = W.Number();
        b.Checked = W.Integer() != 0;
        b.RMSValue = W.Number();
        s.Bands().Template().Add(b);
    }
    const bool hasInput = W.Integer() != 0;
    const int inputLength = W.Integer();
    const double inputFs = W.Number();
    TSignal in(nullptr);
    if (hasInput) {
        TVec v;
        v.Size(inputLength, false);
        v.SetZero();
        in.SetData(&v);
        in.SetSamplingFrequency(inputFs);
        s.SetInput(&in);
    }
    r.CreateReport(Lines);
    s.SetInput(nullptr);
}

double NumberOf(std::string Text) {
    std::erase(Text, ',');
    if (Text.empty()) return 0;  // "#" placeholders write nothing for zero
    return StrToDouble(Text);
}

// The unit of the last digit a number text shows (0 for NAN and INF).
double LastDigitUnit(const std::string& Text) {
    const size_t e = Text.find_first_of("Ee");
    const std::string mantissa = Text.substr(0, e);
    const int exponent = e == std::string::npos ? 0 : std::atoi(Text.c_str() + e + 1);
    const size_t point = mantissa.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
    return std::pow(10.0, exponent - decimals);
}

// '' when Got matches the numeric line (fields: prefix, value, bound, format, precision,
// suffix, padded), else why not.
std::string CheckNumber(const std::vector<std::string>& F, const std::string& Got) {
    const std::string& prefix = F[0];
    const double value = std::strtod(F[1].c_str(), nullptr), bound = std::strtod(F[2].c_str(), nullptr);
    const std::string& format = F[3];
    const int precision = std::atoi(F[4].c_str());
    const std::string& suffix = F[5];
    const bool padded = F[6] == "1";
    if (Got.size() < prefix.size() + suffix.size() || Got.compare(0, prefix.size(), prefix) != 0 ||
        Got.compare(Got.size() - suffix.size(), suffix.size(), suffix) != 0)
        return "frame";
    std::string middle = Got.substr(prefix.size(), Got.size() - prefix.size() - suffix.size());
    if (padded) {
        const size_t end = middle.find_last_not_of(' ');
        const std::string number = end == std::string::npos ? "" : middle.substr(0, end + 1);
        if (middle.size() != std::max<size_t>(25, number.size())) return "column width";
        middle = number;
    }
    double x;
    try {
        x = NumberOf(middle);
    } catch (const std::exception&) {
        return "not a number: " + middle;
    }
    if (std::isinf(bound)) return "";  // the value is one of rounding residues
    if (std::isnan(value)) return std::isnan(x) ? "" : "not NAN";
    if (std::isinf(value)) return x == value ? "" : "not " + std::string(value > 0 ? "INF" : "-INF");
    // Within the bound, give or take half the last digit the text shows.
    const double slack = bound + LastDigitUnit(middle) / 2 * (1 + 1e-9) + std::numeric_limits<double>::denorm_min();
    if (!(std::abs(x - value) <= slack)) return "value off by " + std::to_string(std::abs(x - value) / slack) + " bounds";
    // And written as the format writes it.
    const TSample v = static_cast<TSample>(x);
    const std::string text = format.empty() && precision ? SampleToStr(v, 0, precision) : SampleToStr(v, format);
    return text == middle ? "" : "written " + middle + " <> " + text;
}

struct TExpectedCase {
    int Line = 0;
    std::string Words;
    std::vector<std::string> Double, Single;
};

std::vector<TExpectedCase> ReadCases() {
    std::vector<TExpectedCase> cases;
    std::ifstream in(TestDataPath("dsp/reports/reports_sweep.txt"));
    EXPECT_TRUE(in.good());
    std::vector<std::string>* block = nullptr;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        if (text.rfind("case ", 0) == 0) {
            cases.push_back({line, text.substr(5), {}, {}});
        } else if (text == "double" && !cases.empty()) {
            block = &cases.back().Double;
        } else if (text == "single" && !cases.empty()) {
            block = &cases.back().Single;
        } else if (text == "end") {
            block = nullptr;
        } else if (block) {
            block->push_back(text);
        }
    }
    return cases;
}

TEST(ReportsSweep, EveryLineAgainstNumpyAndTheFormatRules) {
    ReportsStartup();
    const std::vector<TExpectedCase> cases = ReadCases();
    ASSERT_GT(cases.size(), 50u);
    for (const TExpectedCase& c : cases) {
        TWords w(c.Words);
        const std::string kind = w.Word();
        TStringList got;
        try {
            if (kind == "sig")
                SignalReport(w, got);
            else
                SpectrumReport(w, got);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "line " << c.Line << ": " << e.what();
            continue;
        }
        const std::vector<std::string>& expected =
            TPrecisionTraits::Single && !c.Single.empty() ? c.Single : c.Double;
        EXPECT_EQ(got.Count(), static_cast<int>(expected.size())) << "line " << c.Line;
        for (int i = 0; i < std::min(got.Count(), static_cast<int>(expected.size())); ++i) {
            const std::string& e = expected[static_cast<size_t>(i)];
            const std::string& g = got.Strings(i);
            if (e.rfind("= ", 0) == 0) {
                EXPECT_EQ(g, e.substr(2)) << "line " << c.Line << ", report line " << i;
            } else {
                const std::vector<std::string> fields = SplitFields(e.substr(2), '\t');
                ASSERT_EQ(fields.size(), 7u) << "line " << c.Line;
                EXPECT_EQ(CheckNumber(fields, g), "") << "line " << c.Line << ", report line " << i << ": " << g;
            }
        }
    }
}

}  // namespace test_reports_sweep
}  // namespace
