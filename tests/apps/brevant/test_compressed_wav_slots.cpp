// Compressed WAV of every kind (mu-law, A-law, IMA and Microsoft ADPCM, GSM 6.10, plain and
// extensible, 1 to 7 channels, as sox, ffmpeg and libsndfile write them) opened through
// "Open uncompressed file...": the program reads with ForceLength, so each mu-law and A-law
// file opens into a slot that shows its signal and its spectrum at the program's frame
// lengths, and each file of a block codec is refused with the suggested-length message,
// its slot left free.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "apps/brevant/file_navigation_form.h"
#include "apps/brevant/open_signal_form.h"
#include "dsp/analysers/analysis_lists.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "signalio/reader/signal_read.h"
#include "signalio/reader/signal_read_list.h"
#include "tests/apps/brevant/brevant_form_rig.h"
#include "tests/support/compressed_wav_files.h"

namespace {
namespace test_compressed_wav_slots {

using compressed_wav::TFile;

// What sox and libsndfile decode the file to, read block after block by a reader of its
// own (without ForceLength each block is what one buffer of the converter decodes to).
std::vector<int16_t> Decoded(const TFile& F) {
    TSignalRead r(nullptr);
    r.SetFileName(F.Path());
    r.SetForceLength(false);
    r.OpenFile();
    std::vector<int16_t> v;
    while (!r.IsEndOfFile()) {
        r.NextFrame();
        const int64_t left = (r.RecordLength() - r.RecordPosition()) * r.GetChannelCount();
        for (int64_t i = 0; i < std::min<int64_t>(r.Length(), left); ++i)
            v.push_back(static_cast<int16_t>(r.Data().Values()[i]));
    }
    EXPECT_EQ(compressed_wav::Fnv1a64(v), F.Hash) << F.Name;
    return v;
}

// The slot's live reader holds the frame the slot is at, of Frames frames.
void ExpectSignal(const TSignalRead& R, const std::vector<int16_t>& All, int Frames, int64_t Position) {
    ASSERT_TRUE(R.FileIsOpen());
    ASSERT_EQ(R.RecordPosition(), Position);
    ASSERT_EQ(R.Length(), Frames * R.GetChannelCount());
    for (int i = 0; i < R.Length(); ++i) {
        const int64_t k = Position * R.GetChannelCount() + i;
        const TSample want = k < int64_t(All.size()) ? TSample(All[size_t(k)]) : TSample(0);
        ASSERT_EQ(R.Data().Values()[i], want) << "value " << i;
    }
}

// The live spectrum peaks at the tone of channel 0, within a line of the spectrum, and
// stands far above the spectrum's mean.
void ExpectSpectrum(const TSpectrumAnalyzer& A, double Tone) {
    const TVec& amplitude = A.Amplt();
    ASSERT_GT(amplitude.Length(), 2);
    int peak = 0;
    double sum = 0;
    for (int i = 0; i < amplitude.Length(); ++i) {
        sum += amplitude.Values()[i];
        if (amplitude.Values()[i] > amplitude.Values()[peak]) peak = i;
    }
    EXPECT_NEAR(peak * A.HzRes(), Tone, A.HzRes());
    EXPECT_GT(amplitude.Values()[peak], 30 * sum / amplitude.Length());
}

TEST(BrevantCompressedWav, MuLawAndALawOpenIntoSlotsAndBlockCodecsAreRefused) {
    TBrevantFormRig rig;
    std::vector<TFile> files;
    const std::string refusal =
        ": Error reading audio file: The suggested Length of the data block can not be used with the current audio "
        "format!";
    for (const TFile& f : compressed_wav::Files()) {
        SCOPED_TRACE(f.Name);
        rig.Prompts->Messages.clear();
        rig.Prompts->Confirm = true;
        rig.Prompts->Answer = f.Path();
        QTimer::singleShot(0, [&] { rig.F().OpenSignalForm().OkButton()->click(); });
        rig.F().Action("OpenFileAction")->trigger();
        TBrevantFormRig::WaitForOverviews(rig.F());
        if (f.BlockCodec()) {
            ASSERT_FALSE(rig.Prompts->Messages.empty());
            EXPECT_EQ(rig.Prompts->Messages.back(), refusal);
            EXPECT_EQ(rig.Prompts->MessageKinds.back(), TMessageKind::mkError);
            EXPECT_EQ(rig.Rows(), int(files.size()));
            EXPECT_TRUE(rig.Slots().Items(int(files.size()))->FileName().empty());
            continue;
        }
        EXPECT_TRUE(rig.Prompts->Messages.empty()) << rig.Prompts->Messages.front();
        files.push_back(f);
    }
    ASSERT_GE(files.size(), 4u);
    ASSERT_EQ(rig.Rows(), int(files.size()));
    rig.Prompts->Messages.clear();
    rig.F().SetActiveDisplay(rdSpectrum);

    std::vector<std::vector<int16_t>> decoded;
    for (const TFile& f : files) decoded.push_back(Decoded(f));
    TSignalReadList& readers = rig.F().Processing().SignalReadList();
    TSpectrumAnalyzerList& spectra = rig.F().Processing().SpectrumAnalyzerList();
    for (size_t s = 0; s < files.size(); ++s) {
        SCOPED_TRACE(files[s].Name);
        const TSlotItem& slot = *rig.Slots().Items(int(s));
        EXPECT_EQ(slot.ChannelCount(), files[s].Channels);
        EXPECT_EQ(slot.SamplingFrequency(), 8000);
        EXPECT_EQ(slot.SamplesToAnalyze(), 2048);
        ExpectSignal(*readers.Items(int(s)), decoded[s], 2048, 0);
        ExpectSpectrum(*spectra.Items(int(s)), files[s].Tone);
    }
    rig.F().grab().save(BrevantPictureFolder() + "/brevant_compressed_wav_spectrum.png");

    // Other frame lengths, at another position, for all slots at once.
    std::vector<int> rows;
    for (size_t s = 0; s < files.size(); ++s) rows.push_back(int(s));
    rig.SelectRows(rows);
    TFileNavigationForm& dialog = rig.F().FileNavigationForm();
    rig.F().Action("FileNavigationAction")->trigger();
    for (int frames : {512, 4096}) {
        QLineEdit* samples = dialog.SamplesBox()->lineEdit();
        samples->selectAll();
        QTest::keyClicks(samples, QString::number(frames));
        QTest::keyClick(samples, Qt::Key_Return);
        dialog.PositionEdit()->setValue(700);
        for (size_t s = 0; s < files.size(); ++s) {
            SCOPED_TRACE(files[s].Name + " in frames of " + std::to_string(frames));
            ExpectSignal(*readers.Items(int(s)), decoded[s], frames, 700);
            ExpectSpectrum(*spectra.Items(int(s)), files[s].Tone);
        }
    }
    EXPECT_TRUE(rig.Prompts->Messages.empty()) << rig.Prompts->Messages.front();
}

}  // namespace test_compressed_wav_slots
}  // namespace
