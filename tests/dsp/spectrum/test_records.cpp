// Stream records (descriptor and band lists against golden bytes made with python
// struct), band RMS values and the frequency and amplitude normalisation.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "dsp/spectrum/bands.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "platform/string_list.h"
#include "spectrum_test_support.h"

namespace {
namespace test_records {

namespace {

// Scans the table line by line, splits each line at whitespace into kind, name and hex digits, and
// returns the bytes of the first "golden" line whose name matches. The hex text must hold no
// spaces, since the third word ends at the first one.
std::vector<uint8_t> Golden(const std::string& Name) {
    std::ifstream in(TestDataPath(SpectrumTable));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind, name, hex;
        words >> kind >> name >> hex;
        if (kind != "golden" || name != Name) continue;
        std::vector<uint8_t> bytes;
        // Two digits make one byte, so "4c" gives 76; the bound i + 1 < size drops a lone last
        // digit instead of reading past the end.
        for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        return bytes;
    }
    // ADD_FAILURE marks the test failed but does not leave the function, which FAIL() could not do
    // here because the function returns a value.
    ADD_FAILURE() << "no golden bytes " << Name;
    return {};
}

// Rewinds before reading, so the whole stream is returned wherever the position was. The read
// leaves the position at the end, which is why callers seek back to 0 before loading from the same
// stream.
std::vector<uint8_t> Bytes(TMemoryStream& S) {
    std::vector<uint8_t> b(static_cast<size_t>(S.Size()));
    S.Seek(0, TSeekOrigin::soBeginning);
    S.ReadBuffer(b.data(), static_cast<int64_t>(b.size()));
    return b;
}

// Rewinds after writing, so that a following LoadFromStream starts at the first byte.
void Fill(TMemoryStream& S, const std::vector<uint8_t>& B) {
    S.WriteBuffer(B.data(), static_cast<int64_t>(B.size()));
    S.Seek(0, TSeekOrigin::soBeginning);
}

TEST(Descriptor, GoldenBytesAndRefusals) {
    TSpectrumDescriptor d;
    d.SpectrumMethod = smBurg;
    d.Integration = inOnce;
    d.Logarithmic = true;
    d.Averages = 7;
    d.AveragingType = avLinear;
    d.SamplingTime = 0.5;
    d.SamplingFrequency = 48000;
    d.ArOrder = 32;
    d.Window = wtHanning;
    d.ScaleFactor = 1.5;
    d.SpectrumType = spRMS;
    d.SidelobeAtt = 60;
    d.ActualZeroPadding = 2;
    TMemoryStream s;
    d.SaveToStream(s);
    // Comparing with bytes made elsewhere catches a layout mistake that saving and loading share;
    // the round trip below would pass with it.
    EXPECT_EQ(Bytes(s), Golden("descriptor"));

    TSpectrumDescriptor back;
    s.Seek(0, TSeekOrigin::soBeginning);
    back.LoadFromStream(s);
    EXPECT_EQ(back.SpectrumMethod, smBurg);
    EXPECT_EQ(back.Averages, 7);
    EXPECT_EQ(back.SamplingFrequency, 48000);
    EXPECT_EQ(back.ActualZeroPadding, 2);
    EXPECT_TRUE(back.Logarithmic);

    std::vector<uint8_t> bad = Golden("descriptor");
    // The first byte belongs to the stored record size, so changing it must stop the load with the
    // size message.
    bad[0] = 76;
    TMemoryStream b;
    Fill(b, bad);
    // A try block instead of EXPECT_THROW, because the text of the message is checked as well as
    // its type.
    try {
        back.LoadFromStream(b);
        ADD_FAILURE();
    } catch (const EKorvaneException& e) {
        EXPECT_EQ(e.Message(), "SizeOf(TSpectrumDescriptorRecord) does not match");
    }
    // An ordinal outside its enumeration is refused, nothing assigned.
    bad = Golden("descriptor");
    bad[4] = 6;
    TMemoryStream o;
    Fill(o, bad);
    // A fresh descriptor has smFFT while the golden bytes were saved with smBurg, so a method
    // taken over before the refusal would show.
    TSpectrumDescriptor untouched;
    EXPECT_THROW(untouched.LoadFromStream(o), EReadError);
    EXPECT_EQ(untouched.SpectrumMethod, smFFT);
    EXPECT_THROW(untouched.Assign(TSpectrumStats(nullptr)), EConvertError);
}

// The setting asks for 10 averages but only 7 frames are run; the descriptor must report the 7
// folded in so far, not the setting.
TEST(Descriptor, AveragesCountsTheSpectraAveraged) {
    TAnalyzerRig rig;
    rig.A->Stats().SetAveraging(avLinear);
    rig.A->Stats().SetAverages(10);
    for (int i = 0; i < 7; ++i) rig.Run(Tones(64, 100, {{1, 10, 0}}), 100);
    EXPECT_EQ(rig.A->Descriptor().Averages, 7);
    EXPECT_EQ(rig.A->Descriptor().AveragingType, avLinear);
    EXPECT_EQ(rig.A->Descriptor().SamplingFrequency, 100);
}

// Sets the four edges, given in ascending order as outer start, start, end and outer end, and
// marks the band checked. The other fields keep the initial values of TBandRecord unless the
// caller changes them before adding the band.
std::unique_ptr<TBandRecord> NewBand(double StartTrans, double Start, double End, double EndTrans) {
    auto p = std::make_unique<TBandRecord>();
    TBandRecord& b = *p;
    b.Checked = true;
    b.StartTransHz = StartTrans;
    b.StartHz = Start;
    b.EndHz = End;
    b.EndTransHz = EndTrans;
    return p;
}

TEST(Bands, GoldenStreamAndDamagedStreams) {
    TSpectrumAnalyzer a(nullptr);
    TSpectrumBands& list = a.Bands().Template();
    auto bp = NewBand(10, 20, 30, 40);
    TBandRecord& b = *bp;
    b.RMSValue = 0.5;
    b.BandReference = fnNyquist;
    b.SpcTypeAdjust = true;
    b.PeakNumber = 3;
    list.Add(b);
    auto cp = NewBand(1, 2, 3, 4);
    TBandRecord& c = *cp;
    c.Checked = false;
    c.BandReference = fnNthPeak;
    c.PeakNumber = -1;
    list.Add(c);
    TMemoryStream s;
    list.SaveToStream(s);
    const std::vector<uint8_t> golden = Golden("bands");
    // Fatal on a mismatch, because the damage below writes at fixed offsets (33 to 40, and 88)
    // that must lie inside the 141 bytes.
    ASSERT_EQ(golden.size(), 141u);
    EXPECT_EQ(Bytes(s), golden);

    TSpectrumBands back(nullptr);
    s.Seek(0, TSeekOrigin::soBeginning);
    back.LoadFromStream(s);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Items(0).EndTransHz, 40);
    EXPECT_EQ(back.Items(1).PeakNumber, -1);
    EXPECT_EQ(back.Items(1).BandReference, fnNthPeak);
    EXPECT_THROW(back.SetItems(0, b), Exception);

    // A count beyond the bytes, a truncated record, a bad reference ordinal.
    struct {
        const char* Name;
        std::vector<uint8_t> Bytes;
    } damaged[] = {{"count", golden}, {"truncated", golden}, {"ordinal", golden}};
    const double huge = 1e9;
    // The count is stored as an eight-byte double at offset 33; memcpy writes it there whatever
    // the alignment.
    std::memcpy(damaged[0].Bytes.data() + 33, &huge, 8);
    damaged[1].Bytes.resize(100);
    damaged[2].Bytes[47 + 41] = 9;
    for (auto& d : damaged) {
        TMemoryStream m;
        Fill(m, d.Bytes);
        EXPECT_THROW(back.LoadFromStream(m), EReadError) << d.Name;
        // The list held two bands before the first damaged load, so a refused load must empty it,
        // neither keeping the old bands nor leaving some of the new ones.
        EXPECT_EQ(back.Count(), 0) << d.Name;
    }
}

TEST(Bands, RmsOfAnOnLineSineAndEdgeCases) {
    TAnalyzerRig rig;
    const double hz = 1000.0 / 256;
    TSpectrumBands& list = rig.A->Bands().Template();
    // The record made by NewBand is destroyed at the end of each of these statements, so the
    // results are read through list.Items.
    list.Add(*NewBand(20 * hz, 20 * hz, 40 * hz, 40 * hz));  // holds the tone at line 30
    list.Add(*NewBand(10 * hz, 20 * hz, 40 * hz, 50 * hz));  // with transition edges
    list.Add(*NewBand(600, 600, 700, 700));                  // wholly above the spectrum
    list.Add(*NewBand(40 * hz, 40 * hz, 20 * hz, 20 * hz));  // edges out of order
    auto pp = NewBand(0.9, 0.9, 1.1, 1.1);
    TBandRecord& peak = *pp;
    peak.BandReference = fnNthPeak;
    list.Add(peak);  // relative to the first mark
    // Set before the run, so that the update places the mark the last band refers to.
    rig.A->Peaks().SetTraceMethod(ptLargest);
    rig.Run(Tones(256, 1000, {{1, 30 * hz, 0.3}}), 1000);
    const double tol = TPrecisionTraits::Single ? 1e-5 : 1e-12;
    EXPECT_NEAR(list.Items(0).RMSValue, 0.7071067811865476, tol);
    EXPECT_NEAR(list.Items(1).RMSValue, 0.7071067811865476, tol);
    EXPECT_EQ(list.Items(2).RMSValue, 0);
    EXPECT_NEAR(list.Items(3).RMSValue, 0.7071067811865476, tol);
    EXPECT_NEAR(list.Items(4).RMSValue, 0.7071067811865476, tol);
}

TEST(Bands, ValuesToStrings) {
    TSpectrumAnalyzer a(nullptr);
    TSpectrumBandsAnalyzer& bands = a.Bands();
    auto bp = NewBand(10, 10, 20, 20);
    TBandRecord& b = *bp;
    b.RMSValue = 0.25;
    bands.Template().Add(b);
    TStringList lines;
    bands.ValuesToStrings(lines, "", "", "", "");
    ASSERT_EQ(lines.Count(), 1);
    // Each frequency column is 25 characters wide: two digits and 23 spaces.
    EXPECT_EQ(lines.Strings(0), std::string("10") + std::string(23, ' ') + "20" + std::string(23, ' ') + "0.25");
    TStringList titled;
    bands.ValuesToStrings(titled, "", "", "Band", "RMS");
    // The band title spans both frequency columns, 4 + 46 = 50 characters, so the RMS title stands
    // above its values.
    EXPECT_EQ(titled.Strings(0), "Band" + std::string(46, ' ') + "RMS");
    EXPECT_THROW(bands.SetTemplate(bands.Template()), Exception);
}

TEST(Normalization, FrequencyOnAndOff) {
    SpectrumStartup();
    TStaticSpectrumAnalyzer s(nullptr);
    s.SetSamplingFrequency(1000);
    TMarkRecord m;
    m.Freq = 100;
    s.Marks().Add(m);
    TNormalizedFreq& f = s.Peaks().NormalizedFreq();
    f.SetDefaultFS(1000);
    f.SetNormFrequency(50);
    f.SetActive(true);
    // Frequencies are divided by the norm: the mark becomes 100 / 50 = 2 and the upper band edge
    // 500 / 50 = 10. Switching it off must restore the mark and the sampling frequency and put the
    // norm back to 1.
    EXPECT_DOUBLE_EQ(s.Marks().Values(0).Freq, 2);
    EXPECT_DOUBLE_EQ(s.BandWidthH(), 10);
    f.SetActive(false);
    EXPECT_DOUBLE_EQ(s.Marks().Values(0).Freq, 100);
    EXPECT_DOUBLE_EQ(f.NormFrequency(), 1);
    EXPECT_DOUBLE_EQ(s.SamplingFrequency(), 1000);

    // Peak numbers start at 1, so 0 reads back as 1. A negative or zero norm frequency leaves the
    // norm at 1, as it could not serve as a divisor.
    f.SetPeakNumber(0);
    EXPECT_EQ(f.PeakNumber(), 1);
    f.SetNormFrequency(-5);
    f.SetNormFrequency(0);
    EXPECT_DOUBLE_EQ(f.NormFrequency(), 1);
}

TEST(Normalization, TracingByMarks) {
    SpectrumStartup();
    TStaticSpectrumAnalyzer s(nullptr);
    s.SetSamplingFrequency(1000);
    // Added in descending frequency, with amplitudes 3 and 1, so that the order by amplitude and
    // the order by frequency differ.
    for (double fr : {300.0, 100.0}) {
        TMarkRecord m;
        m.Freq = fr;
        m.Amplt = fr / 100;
        s.Marks().Add(m);
    }
    TNormalizedFreq& f = s.Peaks().NormalizedFreq();
    TNormalizedAmplt& a = s.Peaks().NormalizedAmplt();
    f.SetDefaultFS(1000);
    f.SetTracing(otNthPeak);
    // Only two marks exist, so a third peak cannot supply a norm: the frequency norm comes out as
    // 1000, equal to the sampling frequency, and the amplitude norm as 1.
    f.SetPeakNumber(3);
    a.SetTracing(otNthPeak);
    a.SetPeakNumber(3);
    f.ApplyNormalization();
    a.ApplyNormalization();
    EXPECT_DOUBLE_EQ(f.NormFrequency(), 1000);
    EXPECT_DOUBLE_EQ(a.NormAmplitude(), 1);

    f.SetTracing(otLargest);
    f.ApplyNormalization();
    // The mark at 300 Hz has the larger amplitude, 3. The normalisation is not active here, so the
    // marks stay in Hz.
    EXPECT_DOUBLE_EQ(f.NormFrequency(), 300);
    EXPECT_DOUBLE_EQ(s.Marks().Values(0).Freq, 100);  // left in frequency order

    // The amplitude normalisation divides the spectrum, the marks and later spectra.
    TAnalyzerRig rig;
    rig.A->SetWindow(wtHanning);
    rig.Run(Tones(4096, 48000, {{2, 48000.0 * 85 / 4096, 0}}), 48000);
    TNormalizedAmplt& na = rig.A->Peaks().NormalizedAmplt();
    na.SetNormAmplitude(2);
    na.SetActive(true);
    EXPECT_NEAR(rig.A->Amplt().Values()[85], 1, 1e-5);
    // The same frame is analysed again and must be divided once: 2 would mean the norm was lost,
    // 0.5 that it was applied twice.
    rig.A->Update();
    EXPECT_NEAR(rig.A->Amplt().Values()[85], 1, 1e-5);
    na.SetActive(false);
    EXPECT_NEAR(rig.A->Amplt().Values()[85], 2, 1e-5);
}

TEST(Streaming, AnalyzerSettingsRoundTrip) {
    TAnalyzerRig rig;
    rig.A->SetWindow(wtKaiser);
    rig.A->SetSidelobeAtt(80);
    rig.A->SetMethod(smCZT);
    rig.A->Stats().SetAveraging(avExponentInf);
    rig.A->Stats().SetConfidenceInterval(95);
    rig.A->Peaks().Interpolation().SetMethod(imJain);
    rig.A->SetLogSpan(ls60);
    rig.A->CZT().SetStopFrequency(200);
    TMemoryStream s;
    rig.A->SaveToStream(s);
    s.Seek(0, TSeekOrigin::soBeginning);
    TSpectrumAnalyzer back(nullptr);
    back.LoadFromStream(s);
    EXPECT_EQ(back.Window(), wtKaiser);
    EXPECT_EQ(back.SidelobeAtt(), 80);
    EXPECT_EQ(back.Method(), smCZT);
    EXPECT_EQ(back.Stats().Averaging(), avExponentInf);
    EXPECT_EQ(back.Stats().ConfidenceInterval(), 95);
    EXPECT_EQ(back.Peaks().Interpolation().Method(), imJain);
    EXPECT_EQ(back.LogSpan(), ls60);
    // Not set directly above: the span in dB follows from the restored ls60.
    EXPECT_EQ(back.DbSpan(), 60);
    EXPECT_EQ(back.CZT().StopFrequency(), 200);
    EXPECT_EQ(back.ScaleFactor(), 1);
}

}  // namespace

}  // namespace test_records
}  // namespace
