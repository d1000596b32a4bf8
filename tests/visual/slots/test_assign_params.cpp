/*
 * Pushes a slot's settings into a signal reader and checks both directions: the framing and
 * selection that arrive in the reader, and the file's properties that come back into the slot.
 * Each test copies a WAV file into its own temporary folder, names it in a slot and calls
 * AssignParamsTo more than once on the same pair, so that later calls meet the state left by
 * earlier ones. A file that cannot be opened empties both sides quietly, while a frame of
 * impossible size raises.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "numeric/core/errors.h"
#include "signalio/reader/signal_read.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_data.h"
#include "visual/slots/slot_item.h"

namespace {
namespace test_assign_params {

// A stereo 16-bit WAV file at 44.1 kHz, copied so that a test may delete it.
std::string StereoWav(const TTempDir& Dir) {
    const std::string path = Dir("stereo take.wav");
    std::filesystem::copy_file(TestDataPath("signalio/reader/s16_stereo.wav"), path);
    return path;
}

TEST(AssignParamsTo, PushesTheSlotIntoTheReaderAndTakesTheFilesPropertiesBack) {
    // Declared before the reader, so the reader is destroyed first and the folder object outlives
    // it.
    TTempDir dir;
    TSlotItem slot;
    slot.SetFileName(StereoWav(dir));
    slot.SetSelectionStart(10);
    slot.SetSelectionStop(500);
    slot.SetOverlappingPercent(25);
    slot.SetScaleFactor(2);
    slot.SetSamplesToAnalyze(64);
    slot.SetRecordPosition(30);
    slot.SetBwStart(100);
    slot.SetChannel(1);  // the demultiplexer's business, not the reader's
    TSignalRead reader(nullptr);
    slot.AssignParamsTo(reader);
    EXPECT_TRUE(reader.FileIsOpen());
    EXPECT_EQ(reader.FileName(), slot.FileName());
    EXPECT_EQ(reader.SelectionStart(), 10);
    EXPECT_EQ(reader.SelectionStop(), 500);
    EXPECT_EQ(reader.OverlappingPercent(), 25);
    EXPECT_EQ(reader.OverlappingSamples(), 16);  // a quarter of the 64-sample frame
    EXPECT_EQ(reader.RecordNumber(), 0);
    EXPECT_EQ(reader.ScaleFactor(), 2);
    // The length counts the values of both channels, so 64 samples to analyse make 128.
    EXPECT_EQ(reader.Length(), 2 * 64);
    EXPECT_EQ(reader.RecordPosition(), 30);
    EXPECT_EQ(reader.BandWidthL(), 100);
    EXPECT_EQ(slot.ChannelCount(), 2);
    EXPECT_EQ(slot.SamplingFrequency(), TSample(44100));
    EXPECT_EQ(slot.Precision(), prSmallInt);
    EXPECT_FALSE(slot.Complex());

    // Positions past 2^31 reach the reader whole.
    slot.SetSelectionStart(3000000000LL);
    slot.SetSelectionStop(6000000000LL);
    slot.AssignParamsTo(reader);
    EXPECT_EQ(reader.SelectionStart(), 3000000000LL);
    EXPECT_EQ(reader.SelectionStop(), 6000000000LL);
}

TEST(AssignParamsTo, AMissingFileEmptiesTheSlotAndTheReaderWithoutRaising) {
    TTempDir dir;
    TSlotItem slot;
    slot.SetFileName(StereoWav(dir));
    TSignalRead reader(nullptr);
    slot.AssignParamsTo(reader);
    // Without a length above zero here, the zero expected after the removal would prove nothing.
    ASSERT_GT(reader.Length(), 0);
    std::filesystem::remove(slot.FileName());
    EXPECT_NO_THROW(slot.AssignParamsTo(reader));
    EXPECT_EQ(slot.FileName(), "");
    EXPECT_EQ(reader.FileName(), "");
    EXPECT_EQ(reader.Length(), 0);
    EXPECT_FALSE(reader.FileIsOpen());
    // A folder is no signal file either.
    slot.SetFileName(dir.Path().string());
    EXPECT_NO_THROW(slot.AssignParamsTo(reader));
    EXPECT_EQ(slot.FileName(), "");
}

TEST(AssignParamsTo, RefusesAFrameTheReaderCannotHoldBeforeChangingItsFraming) {
    TTempDir dir;
    TSlotItem slot;
    slot.SetFileName(StereoWav(dir));
    slot.SetSamplesToAnalyze(32);
    TSignalRead reader(nullptr);
    slot.AssignParamsTo(reader);
    // Two channels of 32 samples; the refused calls below must leave this length in place.
    ASSERT_EQ(reader.Length(), 64);
    // Two channels of 2^30 samples make 2^31, one past the reader's Int32 length.
    for (const int samples : {1 << 30, -8}) {
        slot.SetSamplesToAnalyze(samples);
        slot.SetSelectionStart(77);
        EXPECT_THROW(slot.AssignParamsTo(reader), EKorvaneException) << samples;
        EXPECT_EQ(reader.Length(), 64);
        // The slot asks for 77, but the refusal comes before the selection is handed over, so the
        // reader keeps the start from the first call.
        EXPECT_EQ(reader.SelectionStart(), 0);
    }
    // No samples to analyse is an empty frame, pushed like any other.
    slot.SetSamplesToAnalyze(0);
    slot.SetSelectionStart(77);
    EXPECT_NO_THROW(slot.AssignParamsTo(reader));
    EXPECT_EQ(reader.Length(), 0);
    // The same 77 that was held back with the refused frames now arrives.
    EXPECT_EQ(reader.SelectionStart(), 77);
    EXPECT_EQ(slot.ChannelCount(), 2);
}

}  // namespace test_assign_params
}  // namespace
