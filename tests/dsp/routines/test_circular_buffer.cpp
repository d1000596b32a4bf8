// The circular buffer: growing and overwriting writes, overlapping reads, monitors,
// skips and resizes, and the refusal of an empty buffer.
#include "dsp/routines/circular_buffer.h"
#include "tests/dsp/routines/routines_test_support.h"

namespace {
namespace test_circular_buffer {

namespace {

// Drives the circular buffer through writes, reads, skips, monitors and resizes, checking both the
// samples delivered and the bookkeeping in its state. The samples are rising ramps, so each value
// tells when it was written, and a lost, repeated or misplaced sample shows at once. The state
// record and the sample vector are separate objects that have to be used together: Init sets up
// the state, and the calls then compare the vector with the size recorded there.
TVec& Ramp(TVec& v, int n, double from) {
    v.Size(n);
    for (int i = 0; i < n; ++i) v[i] = static_cast<TSample>(from + i);
    return v;
}

// The expected counterpart of Ramp, as complex numbers because VecNear takes those.
std::vector<std::complex<double>> RampValues(int n, double from) {
    std::vector<std::complex<double>> v;
    for (int i = 0; i < n; ++i) v.emplace_back(from + i, 0);
    return v;
}

TEST(CircularBuffer, InitClampsTheStep) {
    TCircularBufferState s;
    // The step is held between 1 and 10: 0.5 is raised to 1, and 20 below is lowered to 10.
    CircularBufferInit(64, s, 0.5);
    EXPECT_EQ(s.IncrementStep, 1);
    CircularBufferInit(64, s, 20);
    EXPECT_EQ(s.IncrementStep, 10);
    EXPECT_EQ(s.BufferSize, 64);
    EXPECT_EQ(CircularBufferWritePosition(s), 0);
    TCircularBufferState empty;
    // A state that was never initialized has no position to write to, which is reported as -1
    // rather than as an error.
    EXPECT_EQ(CircularBufferWritePosition(empty), -1);
}

TEST(CircularBuffer, GrowingWriteKeepsTheUnreadSamples) {
    TCircularBufferState s;
    TVec buffer, src, dst;
    CircularBufferInit(64, s, 2);
    // 60 written and 50 read: the 10 unread ones wrap around the end after the next write.
    CircularBufferWrite(buffer, Ramp(src, 60, 0), s, true);
    dst.Size(50);
    // An increment of -1 advances by the whole length of dst, here 50, so 60 - 50 = 10 samples
    // stay unread.
    CircularBufferReadNext(buffer, dst, s, -1);
    EXPECT_EQ(s.ReadPosition, 50);
    EXPECT_EQ(s.DataLen, 10);
    CircularBufferWrite(buffer, Ramp(src, 100, 60), s, true);
    // The 10 unread and 100 new samples need 110 places, more than the 64 available. The new size
    // is that need times the step of 2, so 220, and the unread samples move to the start.
    EXPECT_EQ(s.BufferSize, 220);
    EXPECT_EQ(buffer.Length(), 220);
    EXPECT_EQ(s.ReadPosition, 0);
    EXPECT_EQ(s.DataLen, 110);
    EXPECT_FALSE(s.BufferOverrun);
    dst.Size(110);
    CircularBufferRead(buffer, dst, s, 0);
    // The ramp runs on from 50 without a break: 50 to 59 are the samples left over from the first
    // write and 60 to 159 those of the second.
    EXPECT_TRUE(VecNear(dst, RampValues(110, 50), 0));
    // A growing write into a vector not yet sized.
    TCircularBufferState t;
    TVec fresh;
    CircularBufferInit(16, t, 1);
    CircularBufferWrite(fresh, Ramp(src, 5, 1), t, true);
    // Five samples fit, so the vector gets the size given to Init and does not grow.
    EXPECT_EQ(fresh.Length(), 16);
    EXPECT_EQ(t.DataLen, 5);
}

TEST(CircularBuffer, OverwritingWrites) {
    TCircularBufferState s;
    TVec buffer, src, dst;
    CircularBufferInit(64, s, 1);
    buffer.Size(64);
    CircularBufferWrite(buffer, Ramp(src, 10, 0), s, false);
    dst.Size(4);
    CircularBufferReadNext(buffer, dst, s, -1);
    // Longer than the buffer: its newest 64 samples, read from the start.
    CircularBufferWrite(buffer, Ramp(src, 100, 1000), s, false);
    EXPECT_EQ(s.DataLen, 64);
    // The six samples not yet read are lost along with the first 36 of the new block, which is
    // what the flag reports.
    EXPECT_TRUE(s.BufferOverrun);
    EXPECT_EQ(s.ReadPosition, 0);
    dst.Size(64);
    CircularBufferRead(buffer, dst, s, 0);
    // The last 64 of the values 1000 to 1099 start at 1000 + 100 - 64 = 1036.
    EXPECT_TRUE(VecNear(dst, RampValues(64, 1036), 0));
    // Writes that fit do not flag; a write into a full buffer does.
    CircularBufferInit(8, s, 1);
    CircularBufferWrite(buffer, Ramp(src, 5, 0), s, false);
    CircularBufferWrite(buffer, Ramp(src, 3, 5), s, false);
    // 5 + 3 samples fill the 8 places exactly. Only the ninth sample has to push out an unread
    // one.
    EXPECT_FALSE(s.BufferOverrun);
    EXPECT_EQ(s.DataLen, 8);
    CircularBufferWrite(buffer, Ramp(src, 1, 8), s, false);
    EXPECT_TRUE(s.BufferOverrun);
    EXPECT_EQ(s.DataLen, 8);
}

TEST(CircularBuffer, ReadsWrapAndFlagUnderruns) {
    TCircularBufferState s;
    TVec buffer, src, dst;
    CircularBufferInit(64, s, 1);
    CircularBufferWrite(buffer, Ramp(src, 64, 0), s, false);
    // Skipping 60 leaves four unread samples at the end and frees the front, so the 12 written
    // next wrap around without an overrun. That makes 4 + 12 = 16 unread samples.
    CircularBufferSkip(60, s);
    CircularBufferWrite(buffer, Ramp(src, 12, 64), s, false);
    EXPECT_EQ(s.ReadPosition, 60);
    dst.Size(16);
    CircularBufferRead(buffer, dst, s, 0);
    EXPECT_TRUE(VecNear(dst, RampValues(16, 60), 0));  // indexes 60 .. 63 and 0 .. 11
    EXPECT_FALSE(s.BufferUnderrun);
    dst.Size(17);
    // One sample more than the 16 available sets the flag, but it does not raise. Only a request
    // that could never be met, longer than the buffer itself, is an error.
    CircularBufferRead(buffer, dst, s, 0);
    EXPECT_TRUE(s.BufferUnderrun);
    ExpectRaises<EKorvaneException>(
        [&] {
            dst.Size(65);
            CircularBufferRead(buffer, dst, s, 0);
        },
        "Dst.Length > State.BufferSize");
    TVec wrong;
    wrong.Size(10);
    dst.Size(4);
    ExpectRaises<EKorvaneException>([&] { CircularBufferRead(wrong, dst, s, 0); }, "Buffer.Length <> BufferSize");
    // Reading an empty buffer is an underrun.
    CircularBufferInit(8, s, 1);
    buffer.Size(8);
    dst.Size(2);
    CircularBufferRead(buffer, dst, s, 2);
    EXPECT_TRUE(s.BufferUnderrun);
}

TEST(CircularBuffer, ReadNextOverlapsAndReportsTheWrap) {
    TCircularBufferState s;
    TVec buffer, src, dst;
    CircularBufferInit(64, s, 1);
    CircularBufferWrite(buffer, Ramp(src, 64, 0), s, false);
    dst.Size(16);
    int wraps = 0;
    for (int k = 0; k < 8; ++k) {
        // Each read takes 16 samples but advances by 8, so neighbouring frames share half their
        // samples. The eighth read starts at 56, continues at index 0 after 63, and moves the
        // position to 64, which is 0 again; that wrap is the returned 1.
        const int result = CircularBufferReadNext(buffer, dst, s, 8);
        EXPECT_EQ(At(dst, 0).real(), (8 * k) % 64);
        EXPECT_EQ(At(dst, 15).real(), (8 * k + 15) % 64);
        EXPECT_EQ(result, k == 7 ? 1 : 0) << k;
        // Before read k there are 64 - 8k unread samples. At k = 6 these are exactly the 16
        // needed; at k = 7 only 8 are left.
        wraps += result;
        // Overlapping frames of data that was written are no underrun.
        EXPECT_EQ(s.BufferUnderrun, 8 * k + 16 > 64) << k;
    }
    EXPECT_EQ(wraps, 1);
    EXPECT_EQ(s.ReadPosition, 0);
    // Increment rules: 0 and other negatives step by 1, more than Dst.Length by Dst.Length.
    CircularBufferInit(64, s, 1);
    CircularBufferWrite(buffer, Ramp(src, 64, 0), s, false);
    CircularBufferReadNext(buffer, dst, s, 0);
    EXPECT_EQ(s.ReadPosition, 1);
    CircularBufferReadNext(buffer, dst, s, -5);
    EXPECT_EQ(s.ReadPosition, 2);
    CircularBufferReadNext(buffer, dst, s, 1000);
    // The step of 1000 is cut to the 16 samples of dst, so the position goes from 2 to 18.
    EXPECT_EQ(s.ReadPosition, 18);
}

TEST(CircularBuffer, MonitorLeavesThePositions) {
    TCircularBufferState s;
    TVec buffer, src, dst;
    CircularBufferInit(32, s, 1);
    CircularBufferWrite(buffer, Ramp(src, 30, 0), s, false);
    CircularBufferSkip(20, s);
    // Ten samples, 20 to 29, are unread at this point. The ten new ones wrap around the end of the
    // 32 places, giving 20 unread samples with the values 20 to 39.
    CircularBufferWrite(buffer, Ramp(src, 10, 30), s, false);
    dst.Size(6);
    CircularBufferMonitor(buffer, dst, s, mmFromEnd);
    // The newest six end at 39 and so start at 34; from the start, the oldest unread one is 20.
    EXPECT_TRUE(VecNear(dst, RampValues(6, 34), 0));
    CircularBufferMonitor(buffer, dst, s, mmFromStart);
    EXPECT_TRUE(VecNear(dst, RampValues(6, 20), 0));
    EXPECT_EQ(s.ReadPosition, 20);
    EXPECT_EQ(s.DataLen, 20);
}

TEST(CircularBuffer, SkipAndResize) {
    TCircularBufferState s;
    TVec buffer, src, dst;
    CircularBufferInit(16, s, 1);
    CircularBufferWrite(buffer, Ramp(src, 10, 0), s, false);
    // Skipping more than is stored just empties the buffer; only a negative count is refused.
    CircularBufferSkip(100, s);
    EXPECT_EQ(s.DataLen, 0);
    ExpectRaises<EKorvaneException>([&] { CircularBufferSkip(-1, s); }, "SamplesToSkip < 0");
    // Shrinking: unread samples that no longer fit are an overrun; nothing lost, no flag.
    CircularBufferInit(16, s, 1);
    CircularBufferWrite(buffer, Ramp(src, 12, 0), s, false);
    CircularBufferSkip(6, s);
    // After the skip the values 6 to 11 are unread, and these six fit into the eight new places in
    // their old order.
    CircularBufferResize(8, s, buffer);
    EXPECT_FALSE(s.BufferOverrun);
    EXPECT_FALSE(s.BufferUnderrun);
    EXPECT_EQ(s.DataLen, 6);
    dst.Size(6);
    CircularBufferRead(buffer, dst, s, 0);
    EXPECT_TRUE(VecNear(dst, RampValues(6, 6), 0));
    CircularBufferResize(4, s, buffer);
    EXPECT_TRUE(s.BufferOverrun);
    EXPECT_FALSE(s.BufferUnderrun);
    EXPECT_EQ(s.DataLen, 4);
    ExpectRaises<EKorvaneException>([&] { CircularBufferResize(0, s, buffer); }, "NewSize <= 0");
}

TEST(CircularBuffer, EmptyBufferIsRefused) {
    TCircularBufferState s;
    TVec buffer, dst;
    dst.Size(1);
    // A state without a size is rejected with the same message by all three calls, before the
    // unsized vector or the length of dst comes into play.
    ExpectRaises<EKorvaneException>([&] { CircularBufferSkip(1, s); }, "State.BufferSize <= 0");
    ExpectRaises<EKorvaneException>([&] { CircularBufferReadNext(buffer, dst, s, 1); }, "State.BufferSize <= 0");
    ExpectRaises<EKorvaneException>([&] { CircularBufferMonitor(buffer, dst, s, mmFromEnd); },
                                    "State.BufferSize <= 0");
}

TEST(CircularBuffer, TakesTheComplexityOfTheData) {
    TCircularBufferState s;
    TVec buffer, src, dst;
    CircularBufferInit(8, s, 1);
    CplxVec(src, {{1, 2}, {3, 4}});
    CircularBufferWrite(buffer, src, s, false);
    EXPECT_TRUE(buffer.Complex());
    dst.Size(2);
    CircularBufferRead(buffer, dst, s, 2);
    // The read passes the complex kind of the buffer on to dst, or the imaginary parts would be
    // missing here.
    EXPECT_TRUE(VecNear(dst, {{1, 2}, {3, 4}}, 0));
    // An empty write, too, gives the vector the data's kind and the buffer's length, so
    // that the next read finds it sized.
    TVec fresh;
    CircularBufferInit(8, s, 1);
    CplxVec(src, {});
    CircularBufferWrite(fresh, src, s, false);
    EXPECT_EQ(fresh.Length(), 8);
    EXPECT_TRUE(fresh.Complex());
    EXPECT_EQ(s.DataLen, 0);
    EXPECT_FALSE(s.BufferOverrun);
    // Asking for two samples when none are stored is an underrun and not a length error, because
    // the empty write already sized the vector to 8.
    CircularBufferRead(fresh, dst, s, 0);
    EXPECT_TRUE(s.BufferUnderrun);
}

}  // namespace

}  // namespace test_circular_buffer
}  // namespace
