// Level crossings, extremes, channels and texts.
#include "dsp/routines/channels.h"
#include "dsp/routines/signal_search.h"
#include "dsp/routines/signal_texts.h"
#include "tests/dsp/routines/routines_test_support.h"

namespace {
namespace test_signal_search {

namespace {

// Checks searches that walk along sampled data from a given start, then splitting and joining of
// interleaved channels, then the texts that describe signals. The searches read their start from a
// variable and write the place found back into it, so the tests set it again or let one search go
// on from the last result. Other cases cover starts outside the data, empty or complex input and
// refused arguments.
TEST(SignalSearch, LevelCrossingWalksToTheSegment) {
    TVec v;
    RealVec(v, {0, 1, 2, 3});
    double pos = 0, y = 0;
    FindLevelCrossing(v, pos, y, 2.5, true);
    EXPECT_DOUBLE_EQ(pos, 2.5);
    EXPECT_DOUBLE_EQ(y, 2.5);
    pos = 0;
    // Without interpolation the result is the left sample of the segment that holds the level: 2.5
    // lies between samples 2 and 3, so both position and value are 2.
    FindLevelCrossing(v, pos, y, 2.5, false);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(y, 2);
    // The start lies past the crossing, so the walk goes back to the segment from 0 to 1.
    pos = 3;
    FindLevelCrossing(v, pos, y, 0.5, false);
    EXPECT_EQ(pos, 0);
    // Falling data, level ahead and behind; a level beyond the data ends at the last segment.
    RealVec(v, {4, 3, 2, 1, 0});
    pos = 0;
    // The segment from sample 2 to 3 falls from 2 to 1; 1.25 is three quarters of the way down,
    // hence 2.75.
    FindLevelCrossing(v, pos, y, 1.25, true);
    EXPECT_DOUBLE_EQ(pos, 2.75);
    EXPECT_DOUBLE_EQ(y, 1.25);
    pos = 3.6;
    FindLevelCrossing(v, pos, y, 3.5, false);
    EXPECT_EQ(pos, 0);
    pos = 0;
    // Five samples have four segments, so the last one starts at index 3.
    FindLevelCrossing(v, pos, y, -7, false);
    EXPECT_EQ(pos, 3);
    // Two crossings: a start beyond any integer is the last segment, not the first.
    RealVec(v, {-1, 1, 3, 1, -1});
    // The zeros lie at 0.5 and 3.5, so the crossing found shows at which end the search began.
    // Such a start has to be limited before it is turned into an integer, as neither value fits an
    // int.
    for (double far : {1.7e11, double(INFINITY)}) {
        pos = far;
        FindZeroCrossing(v, pos, y, true);
        EXPECT_DOUBLE_EQ(pos, 3.5) << far;
        pos = -far;
        FindZeroCrossing(v, pos, y, true);
        EXPECT_DOUBLE_EQ(pos, 0.5) << -far;
    }
    RealVec(v, {4, 3, 2, 1, 0});
    RealVec(v, {-1, 1, 3});
    // The last segment, from 1 to 3, holds no zero, so the search steps back to the one from -1 to
    // 1.
    pos = 10;
    FindZeroCrossing(v, pos, y, true);
    EXPECT_DOUBLE_EQ(pos, 0.5);
    EXPECT_DOUBLE_EQ(y, 0);
}

TEST(SignalSearch, TooLittleDataAndComplexData) {
    TVec v;
    RealVec(v, {5});
    double pos = 7, y = 9;
    // One sample makes no segment: position and value keep what the caller put there.
    FindLevelCrossing(v, pos, y, 1, true);
    EXPECT_EQ(pos, 7);
    EXPECT_EQ(y, 9);
    TVec empty;
    int index = 3;
    EXPECT_FALSE(FindNextMinimum(empty, index));
    EXPECT_EQ(index, 3);
    // The nearest extremes take min(Index, Length - 1): -1 on empty data.
    for (int start : {3, 0, -4}) {
        index = start;
        EXPECT_FALSE(FindNearestMaximum(empty, index));
        EXPECT_EQ(index, -1);
        index = start;
        EXPECT_FALSE(FindNearestMinimum(empty, index));
        EXPECT_EQ(index, -1);
    }
    CplxVec(v, {{1, 1}, {2, 2}});
    ExpectRaises<EKorvaneException>([&] { FindLevelCrossing(v, pos, y, 1, true); }, "Data.Complex = True");
    ExpectRaises<EKorvaneException>([&] { FindNearestMinimum(v, index); }, "Data.Complex = True");
    ExpectRaises<EKorvaneException>([&] { FindNextMaximum(v, index); }, "Src.Complex = True");
}

TEST(SignalSearch, Extremes) {
    TVec v;
    RealVec(v, {1, 3, 2});
    int i = 2;
    // From the last sample the search climbs to the 3 at index 1. It reports true because that
    // peak has neighbours on both sides; a climb that stops at an end of the data, as below,
    // reports false.
    EXPECT_TRUE(FindNearestMaximum(v, i));
    EXPECT_EQ(i, 1);
    RealVec(v, {1, 2, 3});
    i = 2;
    EXPECT_FALSE(FindNearestMaximum(v, i));
    EXPECT_EQ(i, 2);
    i = 99;  // a start beyond the data begins at the last sample
    EXPECT_FALSE(FindNearestMaximum(v, i));
    EXPECT_EQ(i, 2);
    i = -5;
    EXPECT_FALSE(FindNearestMinimum(v, i));
    EXPECT_EQ(i, 0);
    RealVec(v, {3, 2, 1, 2, 3});
    i = 0;
    EXPECT_TRUE(FindNextMinimum(v, i));
    EXPECT_EQ(i, 2);
    EXPECT_FALSE(FindNextMaximum(v, i));  // rises to the last sample
    EXPECT_EQ(i, 4);
    EXPECT_FALSE(FindNextMaximum(v, i));
    EXPECT_EQ(i, 4);
    RealVec(v, {0, 1, 5, 2, 2, 7, 1});
    i = 0;
    // The second call starts on the peak found by the first, goes down over the flat pair of 2s
    // and up to the 7 at index 5.
    EXPECT_TRUE(FindNextMaximum(v, i));
    EXPECT_EQ(i, 2);
    EXPECT_TRUE(FindNextMaximum(v, i));
    EXPECT_EQ(i, 5);
    i = 100;
    EXPECT_FALSE(FindNextMinimum(v, i));
    EXPECT_EQ(i, 6);
}

TEST(Channels, ExtractAndScatter) {
    TVec src, ch;
    RealVec(src, {0, 1, 2, 3, 4, 5, 6});
    // Seven samples do not divide evenly by two: channel 0 gets four of them and channel 1 three.
    ExtractChannel(src, ch, 2, 0);
    EXPECT_TRUE(VecNear(ch, RealValues({0, 2, 4, 6}), 0));
    ExtractChannel(src, ch, 2, 1);
    EXPECT_TRUE(VecNear(ch, RealValues({1, 3, 5}), 0));
    for (auto [count, number] : {std::pair{2, 2}, {2, -1}, {0, 0}, {-3, 0}}) {
        ExpectRaises<Exception>([&, count = count, number = number] { ScatterChannel(src, ch, count, number); }, "ChannelNumber > ChannelCount-1");
        if (number >= 0)
            ExpectRaises<Exception>([&, count = count, number = number] { ExtractChannel(src, ch, count, number); }, "ChannelNumber > ChannelCount-1");
    }
    // A negative channel passes the channel test and is refused by the down-sampling.
    ExpectRaises<EKorvaneInvalidArgument>([&] { ExtractChannel(src, ch, 2, -1); }, "Phase < 0");
    // Scatter keeps the other channel when the size does not change.
    TVec dst, left, right;
    RealVec(left, {1, 2, 3});
    RealVec(right, {-1, -2, -3});
    // The first call sizes the empty destination to 3·2 = 6 samples; the second needs the same
    // size and so fills only the gaps.
    ScatterChannel(left, dst, 2, 0);
    ScatterChannel(right, dst, 2, 1);
    EXPECT_TRUE(VecNear(dst, RealValues({1, -1, 2, -2, 3, -3}), 0));
    TVec c;
    CplxVec(c, {{1, 2}, {3, 4}});
    // Two complex values over three channels again need six elements. Channel 2 owns elements 2
    // and 5, so the last element carries the second value.
    ScatterChannel(c, dst, 3, 2);
    ASSERT_TRUE(dst.Complex());
    EXPECT_EQ(dst.Length(), 6);
    EXPECT_EQ(dst.CValues()[5].Im, 4);
    // In place the down-sampling refuses, and the data stay as they were.
    ExpectRaises<EKorvaneInvalidArgument>([&] { ExtractChannel(dst, dst, 3, 2); }, "Self = Src");
    EXPECT_EQ(dst.Length(), 6);
    EXPECT_EQ(dst.CValues()[5].Im, 4);
}

TEST(SignalTexts, DescriptionPaddingAndNames) {
    EXPECT_EQ(FormatSignalDescription(44100, prInt24, 2, 0), "44100 Hz, integer, 3 bytes, Ch: 2");
    // Seven digits of the double itself, in either build.
    EXPECT_EQ(FormatSignalDescription(1.00000051, prInt24, 1, 0), "1.000001 Hz, integer, 3 bytes, Ch: 1");
    EXPECT_EQ(FormatSignalDescription(22050.5, prSmallInt, 1, 12), "22050.5 Hz, " + std::string(PrecisionName(prSmallInt)) +
                                                                    ", Ch: 1, Records: 12");
    std::string r;
    // Five spare places split into two on each side, the odd one is dropped and the text ends up
    // six long, the same as for a width of 6.
    PadText("ab", 7, taCenter, r);
    EXPECT_EQ(r, "  ab  ");
    PadText("ab", 6, taCenter, r);
    EXPECT_EQ(r, "  ab  ");
    PadText("ab", 5, taLeftJustify, r);
    EXPECT_EQ(r, "ab   ");
    PadText("ab", 5, taRightJustify, r);
    EXPECT_EQ(r, "   ab");
    // A text longer than the width is never cut.
    PadText("abcdef", 3, taRightJustify, r);
    EXPECT_EQ(r, "abcdef");
    std::string s = "hello";
    FillChars(s, '-');
    EXPECT_EQ(s, "-----");
    // Characters are counted, not the bytes of their UTF-8 form; one beyond the basic
    // plane counts twice, as a surrogate pair.
    PadText("\u00b0C", 5, taRightJustify, r);
    EXPECT_EQ(r, "   \u00b0C");
    PadText("\u00b5s", 6, taCenter, r);
    EXPECT_EQ(r, "  \u00b5s  ");
    PadText("\U0001D11E", 4, taLeftJustify, r);
    EXPECT_EQ(r, "\U0001D11E  ");
    s = "\u00b0C";
    FillChars(s, '-');
    EXPECT_EQ(s, "--");
    const char* spectra[] = {"Peak amplitude", "Peak RMS", "Peak power", "Peak-peak", "Real cepstrum", "Complex"};
    // The enumeration values index the array directly, so the names must stand in enumeration
    // order.
    for (int t = spAmplt; t <= spComplex; ++t) {
        SpectrumTypeName(static_cast<TSpectrumType>(t), r);
        EXPECT_EQ(r, spectra[t]);
    }
    // A value past the last spectrum type leaves the string alone, while the window names below
    // clear it.
    r = "kept";
    SpectrumTypeName(static_cast<TSpectrumType>(6), r);
    EXPECT_EQ(r, "kept");
    const char* windows[] = {"Rectangular", "Hanning",        "Hamming",         "Flat top",
                             "Bartlett",    "Blackman",       "Blackman-Harris", "Blackman exact",
                             "Cosine tappered", "Kaiser",     "Chebyshev",       "Exponent down"};
    for (int t = wtRectangular; t <= wtExponent; ++t) {
        SignalWindowTypeName(static_cast<TSignalWindowType>(t), r);
        EXPECT_EQ(r, windows[t]);
    }
    SignalWindowTypeName(static_cast<TSignalWindowType>(12), r);
    EXPECT_EQ(r, "");
}

}  // namespace

}  // namespace test_signal_search
}  // namespace
