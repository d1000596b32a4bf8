// The four buffers: streaming frames with overlap and stride against numpy slices, the
// edge cases of every mode as one table, and the mended dec and store buffers.
#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "dsp/buffers/signal_buffers.h"
#include "numeric/core/errors.h"
#include "platform/streams.h"
#include "tests/dsp/buffers/buffers_test_support.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_signal_buffers {

constexpr const char* BufferTable = "dsp/buffers/dsp_buffers.txt";

// The first sample of the current frame, for ramp sources (sample value = index).
int FirstIndex(const TSignal& S) { return static_cast<int>(S.Data().Values()[0]); }

// Sum of Data weighted by cos(0.1 j), as the reference rows hold it.
double CheckSum(const TVec& D) {
    double sum = 0;
    for (int j = 0; j < D.Length(); ++j) sum += D.Values()[j] * std::cos(0.1 * j);
    return sum;
}

double CheckSumTolerance(int Length) {
    return (TPrecisionTraits::Single ? 1e-4 : 1e-9) * std::max(Length, 1);
}

// Feeds Buffer the blocks of Row (their count at At) and pulls once per block; each Data
// must have the row's check sum and FixedLength samples, or, for FixedLength < 0, the
// row's (length, check sum) pairs.
void ExpectPullPerBlock(TSignal& Buffer, const OracleRow& Row, size_t At, int FixedLength) {
    const std::string trace = OracleRowTrace(BufferTable, Row);
    const size_t n = static_cast<size_t>(Row.values.at(At));
    std::vector<int> blocks;
    for (size_t i = 0; i < n; ++i) blocks.push_back(static_cast<int>(Row.values.at(At + 1 + i)));
    const size_t results = At + 1 + n;
    const size_t width = FixedLength < 0 ? 2 : 1;
    ASSERT_EQ(static_cast<size_t>(Row.values.at(results)), width * n) << trace;
    TBlockSource src(blocks, false);
    Buffer.SetInput(&src);
    for (size_t k = 0; k < n; ++k) {
        ASSERT_EQ(Buffer.Pull(), pipeOK) << trace;
        const int length = FixedLength < 0 ? static_cast<int>(Row.values[results + 1 + 2 * k]) : FixedLength;
        ASSERT_EQ(Buffer.Data().Length(), length) << trace << " pull " << k;
        ASSERT_NEAR(CheckSum(Buffer.Data()), Row.values[results + width * (k + 1)], CheckSumTolerance(length))
            << trace << " pull " << k;
    }
    Buffer.SetInput(nullptr);
}

TEST(SignalBuffer, FramesEqualNumpySlices) {
    for (const OracleRow& row : OracleRowsOfKind(BufferTable, "frames")) {
        const std::string trace = OracleRowTrace(BufferTable, row);
        const int length = static_cast<int>(row.values[0]);
        const size_t nBlocks = static_cast<size_t>(row.values[4]);
        std::vector<int> blocks;
        for (size_t i = 0; i < nBlocks; ++i) blocks.push_back(static_cast<int>(row.values[5 + i]));
        const std::vector<double> checks(row.values.begin() + 6 + static_cast<long>(nBlocks), row.values.end());
        ASSERT_EQ(static_cast<size_t>(row.values[5 + nBlocks]), checks.size()) << trace;

        TBlockSource src(blocks, false);
        TSignalBuffer buf(nullptr);
        buf.SetName("Buffer");
        buf.SetLength(length);
        if (row.values[1] > 0) buf.SetOverlapping(row.values[1]);
        if (row.values[2] > 0) buf.SetStrideLength(static_cast<int>(row.values[2]));
        buf.SetInput(&src);
        size_t frame = 0;
        for (int guard = 0; guard < 100000; ++guard) {
            const TPipeState s = buf.Pull();
            if (s == pipeEnd) break;
            if (s == pipeStream) continue;
            ASSERT_LT(frame, checks.size()) << trace;
            ASSERT_EQ(buf.Data().Length(), length) << trace;
            ASSERT_NEAR(CheckSum(buf.Data()), checks[frame], CheckSumTolerance(length)) << trace << " frame " << frame;
            ++frame;
        }
        EXPECT_EQ(frame, checks.size()) << trace;
    }
}

// Scrolling with blocks of random sizes, many longer than twice the frame, so that the
// capacity changes between pulls: every frame is the newest Length samples.
TEST(SignalBuffer, ScrollingShowsTheNewestSamplesWhateverTheBlockSizes) {
    for (const OracleRow& row : OracleRowsOfKind(BufferTable, "scroll")) {
        TSignalBuffer buf(nullptr);
        buf.SetLength(static_cast<int>(row.values[0]));
        buf.SetBufferType(bftScrolling);
        ExpectPullPerBlock(buf, row, 1, static_cast<int>(row.values[0]));
    }
}

// Store buffer over blocks of random sizes, shorter and longer than MaxBufferLength (and
// without a limit): after every pull it holds the newest MaxBufferLength samples in order.
TEST(StoreBuffer, HoldsTheNewestSamplesWhateverTheBlockSizes) {
    for (const OracleRow& row : OracleRowsOfKind(BufferTable, "store")) {
        TSignalStoreBuffer buf(nullptr);
        buf.SetMaxBufferLength(static_cast<int>(row.values[0]));
        ExpectPullPerBlock(buf, row, 1, -1);
    }
}

// Inc buffer over blocks whose size changes now and then: the last Factor blocks, newest
// last, with the growth and emptying rules for a changed block size.
TEST(IncBuffer, BlocksOfChangingSizes) {
    for (const OracleRow& row : OracleRowsOfKind(BufferTable, "inc")) {
        TSignalIncBuffer buf(nullptr);
        buf.SetFactor(static_cast<int>(row.values[0]));
        ExpectPullPerBlock(buf, row, 1, -1);
    }
}

// The states, lengths and first samples of successive pulls (ramp input: sample = index).
struct TPullCase {
    const char* name;
    std::vector<int> blocks;
    int length;
    double overlapping;
    int stride;
    TBufferType type;
    std::vector<TPipeState> states;
    std::vector<int> firsts;     // first sample of each frame (-1: not checked)
    std::vector<int> computed;   // source computations after each pull (empty: not checked)
};

TEST(SignalBuffer, EdgeCasesOfTheModes) {
    const TPullCase cases[] = {
        {"blocks of 100 into frames of 256", {100}, 256, 0, 0, bftStreaming,
         {pipeStream, pipeStream, pipeOK, pipeStream, pipeStream, pipeOK},
         {-1, -1, 0, -1, -1, 256}, {1, 2, 3, 4, 5, 6}},
        {"50 % overlap: starts 128 apart, buffered frames without pulling", {1024}, 256, 50, 0, bftStreaming,
         {pipeOK, pipeBuffer, pipeBuffer, pipeBuffer, pipeBuffer, pipeBuffer, pipeBuffer, pipeOK},
         {0, 128, 256, 384, 512, 640, 768, 896}, {1, 1, 1, 1, 1, 1, 1, 2}},
        {"stride 1000 skips across blocks", {300}, 256, 0, 1000, bftStreaming,
         {pipeOK, pipeStream, pipeStream, pipeStream, pipeOK, pipeStream, pipeStream, pipeOK},
         {0, -1, -1, -1, 1000, -1, -1, 2000}, {}},
        {"scrolling shows the newest 256", {64}, 256, 0, 0, bftScrolling,
         {pipeOK, pipeOK, pipeOK, pipeOK, pipeOK, pipeOK}, {-192, -128, -64, 0, 64, 128}, {}},
    };
    for (const TPullCase& c : cases) {
        TBlockSource src(c.blocks, true, true);
        TSignalBuffer buf(nullptr);
        buf.SetName("Buffer");
        buf.SetLength(c.length);
        buf.SetBufferType(c.type);
        if (c.overlapping > 0) buf.SetOverlapping(c.overlapping);
        if (c.stride > 0) buf.SetStrideLength(c.stride);
        buf.SetInput(&src);
        for (size_t k = 0; k < c.states.size(); ++k) {
            const TPipeState s = buf.Pull();
            ASSERT_EQ(s, c.states[k]) << c.name << " pull " << k;
            if (!c.computed.empty()) {
                EXPECT_EQ(src.Computed, c.computed[k]) << c.name << " pull " << k;
            }
            if (s == pipeStream) continue;
            ASSERT_EQ(buf.Data().Length(), c.length) << c.name;
            if (c.type == bftScrolling) {
                // The newest 256 samples; those not yet written are zero.
                const int newest = static_cast<int>(src.Fed) - 1;
                for (int j = 0; j < c.length; ++j) {
                    const int index = newest - (c.length - 1 - j);
                    ASSERT_EQ(buf.Data().Values()[j], index < 0 ? 0 : index) << c.name << " pull " << k << " at " << j;
                }
                EXPECT_EQ(c.firsts[k], newest - c.length + 1) << c.name;
            } else if (c.firsts[k] >= 0) {
                EXPECT_EQ(FirstIndex(buf), c.firsts[k]) << c.name << " pull " << k;
                for (int j = 1; j < c.length; ++j) ASSERT_EQ(buf.Data().Values()[j], c.firsts[k] + j) << c.name;
            }
        }
    }
}

// The last, partial frame: the buffered samples in order, zeros after them, also when the
// frame is longer than the storage has grown (the read used to refuse with
// "Dst.Length > State.BufferSize"), and the samples a frame consumes are gone.
TEST(SignalBuffer, ReadReminderOfEveryLength) {
    for (int length : {1, 2, 7, 80, 81, 256})
        for (int fed : {1, 2, 39, 40, 80, 81, 300})
            for (double overlap : {0.0, 50.0}) {
                SCOPED_TRACE(testing::Message() << "length " << length << " fed " << fed << " overlap " << overlap);
                TSignalBuffer b(nullptr);
                b.SetLength(length);
                b.SetOverlapping(overlap);
                TVec v;
                v.Size(fed);
                for (int i = 0; i < fed; ++i) v.Values()[i] = TSample(i + 1);
                b.Write(v);
                ASSERT_TRUE(b.ReadReminder());
                ASSERT_EQ(b.Data().Length(), length);
                for (int i = 0; i < length; ++i) ASSERT_EQ(b.Data().Values()[i], i < fed ? i + 1 : 0) << i;
                const int consumed = std::max(1, static_cast<int>(std::nearbyint((1 - overlap / 100) * length)));
                EXPECT_EQ(b.BufferedSamplesCount(), std::max(fed - consumed, 0));
            }
    TSignalBuffer empty(nullptr);
    empty.SetLength(4);
    EXPECT_FALSE(empty.ReadReminder());
}

// At the end of the input a streaming buffer hands out what it still holds as a last
// frame padded with zeros: every sample fed comes out once, in order, then the data ends.
TEST(SignalBuffer, StreamingDeliversEverySampleBeforeTheEnd) {
    constexpr int length = 256;
    struct TCase {
        int Fed;
        std::vector<int> Blocks;
    };
    const TCase cases[] = {
        {1000, {100}},           // not a multiple of the frame
        {100, {60, 40}},         // shorter than one frame
        {768, {300, 300, 168}},  // a multiple of the frame
        {257, {257}},            // one sample past a frame
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "fed " << c.Fed);
        std::vector<int> blocks;
        for (int left = c.Fed; left > 0;) {
            const int n = std::min(left, c.Blocks[blocks.size() % c.Blocks.size()]);
            blocks.push_back(n);
            left -= n;
        }
        TBlockSource src(blocks, false, true);
        TSignalBuffer buf(nullptr);
        buf.SetLength(length);
        buf.SetInput(&src);
        std::vector<TSample> out;
        TPipeState s = pipeOK;
        for (int guard = 0; guard < 100 && s != pipeEnd; ++guard) {
            s = buf.Pull();
            if (s != pipeOK && s != pipeBuffer) continue;
            ASSERT_EQ(buf.Data().Length(), length);
            out.insert(out.end(), buf.Data().Values(), buf.Data().Values() + length);
        }
        ASSERT_EQ(s, pipeEnd);
        EXPECT_EQ(buf.Pull(), pipeEnd);
        ASSERT_EQ(out.size(), size_t((c.Fed + length - 1) / length * length));
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], i < size_t(c.Fed) ? TSample(i) : TSample(0)) << i;
    }
}

TEST(SignalBuffer, EmptyFramesTakeANewBlockEveryPull) {
    TBlockSource src({50}, false, true);
    TSignalBuffer buf(nullptr);
    buf.SetLength(0);
    buf.SetInput(&src);
    EXPECT_EQ(buf.Pull(), pipeOK);
    EXPECT_EQ(buf.Pull(), pipeEnd);
    EXPECT_EQ(src.Computed, 2);
}

// A buffer without capacity: a frame or a monitor of samples answers False, one of no samples
// reaches the circular state, which refuses the empty storage. Scrolling an empty block with
// Length 0 makes the capacity 0 and is refused the same way, leaving an empty storage.
TEST(SignalBuffer, EmptyStorageRefusesEmptyFrames) {
    const struct {
        const char* Name;
        int Length, Monitored;  // Monitored < 0: Read
        bool Answer;
        const char* Message;
    } cases[] = {
        {"read of 4", 4, -1, false, ""},
        {"read of 0", 0, -1, false, "State.BufferSize <= 0"},
        {"monitor of 1", 4, 1, false, ""},
        {"monitor of 0", 4, 0, false, "State.BufferSize <= 0"},
    };
    for (const auto& c : cases) {
        TSignalBuffer b(nullptr);
        b.SetLength(c.Length);
        b.Reset();
        ASSERT_EQ(b.BufferLength(), 0) << c.Name;
        TVec dst;
        dst.Size(std::max(c.Monitored, 0), false);
        std::string message;
        bool answer = false;
        try {
            answer = c.Monitored < 0 ? b.Read() : b.Monitor(dst, mmFromEnd);
        } catch (const Exception& e) {
            message = e.Message();
        }
        EXPECT_EQ(message, c.Message) << c.Name;
        EXPECT_EQ(answer, c.Answer) << c.Name;
    }

    TBlockSource src({8, 0}, true, true);
    TSignalBuffer scroll(nullptr);
    scroll.SetName("Scroll");
    scroll.SetBufferType(bftScrolling);
    scroll.SetLength(0);
    scroll.SetInput(&src);
    EXPECT_EQ(scroll.Pull(), pipeOK);
    EXPECT_EQ(scroll.BufferLength(), 8);
    std::string message;
    try {
        scroll.Pull();
    } catch (const Exception& e) {
        message = e.Message();
    }
    EXPECT_EQ(message, "Scroll: State.BufferSize <= 0");
    EXPECT_EQ(scroll.BufferLength(), 0);
    EXPECT_EQ(scroll.BufferedSamplesCount(), 0);
    EXPECT_EQ(scroll.BufferWritePosition(), -1);
}

TEST(SignalBuffer, SettersClamp) {
    TSignalBuffer b(nullptr);
    b.SetOverlapping(150);
    EXPECT_EQ(b.Overlapping(), 100);
    EXPECT_EQ(b.StrideLength(), -1);
    b.SetStrideLength(-5);
    EXPECT_EQ(b.StrideLength(), -1);
    b.SetStrideLength(10);
    EXPECT_EQ(b.Overlapping(), -1);
    b.SetOverlapping(-7);
    EXPECT_EQ(b.Overlapping(), -1);
    b.SetBufferSizeLimit(-1);
    EXPECT_EQ(b.BufferSizeLimit(), 0);
    b.SetBufferSizeLimit(1 << 30);
    EXPECT_EQ(b.BufferSizeLimit(), 268435455);
    // No number: no overlap, and a buffer that grows to what it must hold.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    b.SetOverlapping(nan);
    EXPECT_EQ(b.Overlapping(), 0);
    b.SetIncrementStep(nan);
    TVec block;
    block.Size(10, false);
    block.SetVal(1);
    b.Write(block);
    EXPECT_EQ(b.BufferLength(), 10);
    TSignalStoreBuffer st(nullptr);
    st.SetIncrementStep(nan);
    EXPECT_EQ(st.IncrementStep(), 1);
    block.Size(100, false);
    st.Append(block);
    EXPECT_EQ(st.ActualBufferSize(), 100);
}

// What a buffer saved is what it loads: a stride with no overlap stays as it was, and the
// inc and store buffers keep the samples the stream gave them.
TEST(SignalBuffer, SettingsAndSamplesReloadAsSaved) {
    TSignalBuffer b(nullptr);
    b.SetStrideLength(300);
    b.SetOverlapping(0);
    TMemoryStream s;
    b.SaveToStream(s);
    s.SetPosition(0);
    TSignalBuffer back(nullptr);
    back.LoadFromStream(s);
    EXPECT_EQ(back.Overlapping(), 0);
    EXPECT_EQ(back.StrideLength(), 300);

    TSignalIncBuffer inc(nullptr);
    TVec seven;
    seven.Size(7, false);
    for (int i = 0; i < 7; ++i) seven.Values()[i] = TSample(i + 1);
    inc.Data().Copy(seven);
    TMemoryStream t;
    inc.SaveToStream(t);
    t.SetPosition(0);
    TSignalIncBuffer incBack(nullptr);
    incBack.LoadFromStream(t);
    ASSERT_EQ(incBack.Data().Length(), 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(incBack.Data().Values()[i], TSample(i + 1));
}

// Storing mode keeps every block whole until the capacity has reached BufferSizeLimit;
// the next block is then refused and what was stored stays. The growth stops at the limit
// unless a block needs more.
TEST(SignalBuffer, StoringRefusesOnceTheCapacityHasReachedTheLimit) {
    const struct {
        int Limit, Block;
        double Step;
        int Stored, Capacity;
    } cases[] = {
        {1000, 100, 2, 700, 1000},   // 200, 600, then 1400 capped at 1000: room left, refused
        {1000, 300, 1, 1200, 1200},  // 900 < 1000: the fourth block is stored whole
        {1000, 1000, 2, 1000, 1000},
        {0, 100, 2, 0, 0},
    };
    for (const auto& c : cases) {
        const std::string trace = "limit " + std::to_string(c.Limit) + ", blocks of " + std::to_string(c.Block) +
                                  ", step " + std::to_string(c.Step);
        TBlockSource src({c.Block}, true, true);
        TSignalBuffer buf(nullptr);
        buf.SetName("Store");
        buf.SetBufferType(bftStoring);
        buf.SetIncrementStep(c.Step);
        buf.SetBufferSizeLimit(c.Limit);
        buf.Reset();
        buf.SetInput(&src);
        int stored = 0;
        std::string message;
        for (int k = 0; k < 20 && message.empty(); ++k) {
            try {
                buf.Pull();
                stored += c.Block;
            } catch (const Exception& e) {
                message = e.Message();
            }
        }
        EXPECT_EQ(message, "Store: BufferSizeLimit exceeded!") << trace;
        EXPECT_EQ(stored, c.Stored) << trace;
        EXPECT_EQ(buf.BufferLength(), c.Capacity) << trace;
        EXPECT_EQ(buf.BufferedSamplesCount(), c.Stored) << trace;
        if (c.Stored == 0) continue;
        ASSERT_EQ(buf.Data().Length(), c.Capacity) << trace;
        for (int j = 0; j < c.Stored; ++j) ASSERT_EQ(buf.Data().Values()[j], j) << trace;
    }
}

TEST(SignalBuffer, ReadMonitorAndQueries) {
    TSignalBuffer b(nullptr);
    b.SetLength(4);
    b.SetOverlapping(50);
    TVec v;
    v.SetIt(false, {0, 1, 2, 3, 4, 5});
    b.Write(v);
    EXPECT_EQ(b.BufferedSamplesCount(), 6);
    EXPECT_EQ(b.BufferLength(), 12);
    TVec m;
    m.Size(3, false);
    ASSERT_TRUE(b.Monitor(m, mmFromEnd));
    EXPECT_EQ(m.Values()[0], 3);
    ASSERT_TRUE(b.Monitor(m, mmFromStart));
    EXPECT_EQ(m.Values()[0], 0);
    m.Size(13, false);
    EXPECT_FALSE(b.Monitor(m, mmFromStart));
    ASSERT_TRUE(b.Read());
    EXPECT_EQ(b.Data().Values()[3], 3);
    EXPECT_EQ(b.BufferedSamplesCount(), 4);
    EXPECT_EQ(b.BufferReadPosition(), 2);
    EXPECT_EQ(b.BufferWritePosition(), 6);
    ASSERT_TRUE(b.Read());
    EXPECT_EQ(b.Data().Values()[0], 2);
    EXPECT_FALSE(b.Read());
    ASSERT_TRUE(b.ReadReminder());
    EXPECT_EQ(b.Data().Values()[0], 4);
    EXPECT_EQ(b.Data().Values()[1], 5);
    EXPECT_EQ(b.Data().Values()[2], 0);
    EXPECT_EQ(b.Data().Values()[3], 0);
    b.Reset();
    EXPECT_EQ(b.BufferLength(), 0);
    EXPECT_EQ(b.BufferWritePosition(), -1);
    EXPECT_FALSE(b.ReadReminder());
}

TEST(IncBuffer, HoldsTheLastFactorBlocks) {
    TBlockSource src({10}, true, true);
    TSignalIncBuffer inc(nullptr);
    inc.SetFactor(3);
    inc.SetInput(&src);
    const int lengths[] = {10, 20, 30, 30, 30};
    for (int k = 0; k < 5; ++k) {
        ASSERT_EQ(inc.Pull(), pipeOK);
        ASSERT_EQ(inc.Data().Length(), lengths[k]);
        const int first = static_cast<int>(src.Fed) - lengths[k];
        for (int j = 0; j < lengths[k]; ++j) ASSERT_EQ(inc.Data().Values()[j], first + j) << "pull " << k;
    }
    inc.SetFactor(0);
    EXPECT_EQ(inc.Factor(), 1);
    inc.Pull();
    EXPECT_EQ(inc.Data().Length(), 10);
}

TEST(DecBuffer, SegmentsInTimeOrderAndOnePullPerBlock) {
    TBlockSource src({100}, true, true);
    TSignalDecBuffer dec(nullptr);
    dec.SetName("Dec");
    dec.SetFactor(4);
    dec.SetInput(&src);
    for (int k = 0; k < 8; ++k) {
        ASSERT_EQ(dec.Pull(), pipeOK);
        EXPECT_EQ(src.Computed, k / 4 + 1) << "only the first segment pulls the input";
        ASSERT_EQ(dec.Data().Length(), 25);
        for (int j = 0; j < 25; ++j) ASSERT_EQ(dec.Data().Values()[j], 25 * k + j) << "pull " << k;
    }
    // A block that Factor does not divide is refused, not cut short.
    TBlockSource odd({102}, true, true);
    TSignalDecBuffer dec2(nullptr);
    dec2.SetName("Dec");
    dec2.SetFactor(4);
    dec2.SetInput(&odd);
    try {
        dec2.Pull();
        FAIL() << "no error";
    } catch (const EKorvaneException& e) {
        EXPECT_EQ(e.Message(), "Dec: Input.Length must be divisable with Factor");
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Dec: Input.Length must be divisable with Factor");
    }
    EXPECT_EQ(dec2.Position(), 0);
}

TEST(StoreBuffer, KeepsTheNewestSamples) {
    struct Case {
        const char* name;
        int max, block, pulls, expectLength;
    };
    const Case cases[] = {
        {"unlimited", -1, 300, 5, 1500},
        {"1000 with blocks of 300", 1000, 300, 6, 1000},
        {"block longer than the limit", 1000, 1500, 2, 1000},
        {"block equal to the limit", 300, 300, 3, 300},
    };
    for (const Case& c : cases) {
        TBlockSource src({c.block}, true, true);
        TSignalStoreBuffer st(nullptr);
        st.SetMaxBufferLength(c.max);
        st.SetInput(&src);
        for (int k = 0; k < c.pulls; ++k) ASSERT_EQ(st.Pull(), pipeOK) << c.name;
        ASSERT_EQ(st.Data().Length(), c.expectLength) << c.name;
        EXPECT_GE(st.ActualBufferSize(), c.expectLength) << c.name;
        const int first = static_cast<int>(src.Fed) - c.expectLength;
        for (int j = 0; j < c.expectLength; ++j) ASSERT_EQ(st.Data().Values()[j], first + j) << c.name << " at " << j;
    }
}

TEST(StoreBuffer, AppendShiftAndReset) {
    TSignalStoreBuffer st(nullptr);
    TVec v;
    v.SetIt(false, {1, 2, 3});
    st.Append(v);
    EXPECT_EQ(st.ActualBufferSize(), 64);
    st.Append(4.0);
    st.Shift(2);
    ASSERT_EQ(st.Data().Length(), 6);
    const TSample shifted[] = {0, 0, 1, 2, 3, 4};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(st.Data().Values()[i], shifted[i]);
    st.Shift(-3);
    ASSERT_EQ(st.Data().Length(), 3);
    EXPECT_EQ(st.Data().Values()[0], 2);
    st.Shift(-10);
    EXPECT_EQ(st.Data().Length(), 0);
    st.SetIncrementStep(500);
    EXPECT_EQ(st.IncrementStep(), 100);
    st.SetActualBufferSize(5);
    EXPECT_EQ(st.ActualBufferSize(), 64);
    st.Reset();
    EXPECT_EQ(st.ActualBufferSize(), 0);
    EXPECT_EQ(st.Data().Length(), 0);

    // A full storage grows by at least the sample appended, also while the input's block
    // is empty and the growth factor 1.
    TSignal empty(nullptr);
    TSignalStoreBuffer full(nullptr);
    full.SetInput(&empty);
    full.SetIncrementStep(1);
    v.Size(64, false);
    v.SetVal(2);
    full.Append(v);
    ASSERT_EQ(full.ActualBufferSize(), 64);
    full.Append(5.0);
    EXPECT_GE(full.ActualBufferSize(), 65);
    ASSERT_EQ(full.Data().Length(), 65);
    EXPECT_EQ(full.Data().Values()[64], 5);
}

// The capacity is stored with the other published values; loading it changes nothing: the
// loaded buffer holds the samples the stream gave, in the capacity they need.
TEST(StoreBuffer, TheCapacityIsStoredAndLoadsAsNothing) {
    TSignalStoreBuffer st(nullptr);
    st.Append(1.0);
    ASSERT_EQ(st.ActualBufferSize(), 64);
    TMemoryStream stream;
    st.SaveToStream(stream);
    const std::vector<uint8_t> bytes = stream.Bytes();
    const std::string name = "\x10" "ActualBufferSize";
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), name.begin(), name.end()), bytes.end());
    TSignalStoreBuffer back(nullptr);
    stream.SetPosition(0);
    back.LoadFromStream(stream);
    EXPECT_EQ(back.ActualBufferSize(), 64);
    ASSERT_EQ(back.Data().Length(), 1);
    EXPECT_EQ(back.Data()[0], 1.0);
}

}  // namespace test_signal_buffers
}  // namespace
