// The colour palette: its tables against an independent transcription
// (tools/visual/series/palette_tables.py), the checked settings, the held range, the custom
// table and the lookups that must stay inside the table.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "numeric/core/errors.h"
#include "tests/support/test_data.h"
#include "visual/series/color_palette.h"

namespace {
namespace test_color_palette {

// One case of the table file. Settings keeps the values as text until a helper converts them;
// Entries holds the expected rows in file order.
struct TTableCase {
    std::string Name;
    std::map<std::string, std::string> Settings;
    std::vector<TGridPalette> Entries;
};

std::vector<TTableCase> ReadCases() {
    // A missing file fails only this expectation, because ASSERT_ macros need a void function. The
    // loop then reads nothing, and the empty result stops the caller at its ASSERT_FALSE.
    std::ifstream in(TestDataPath("visual/series/palette_tables.txt"));
    EXPECT_TRUE(in.good());
    std::vector<TTableCase> cases;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        // rfind with position 0 tests the prefix only. The word "case" is read and dropped, the
        // next word is the name and the remaining words are settings, so neither a name nor a
        // value may contain a space.
        if (line.rfind("case ", 0) == 0) {
            std::string word;
            cases.emplace_back();
            s >> word >> cases.back().Name;
            while (s >> word) {
                const size_t eq = word.find('=');
                cases.back().Settings[word.substr(0, eq)] = word.substr(eq + 1);
            }
            continue;
        }
        int index;
        double value;
        std::string colour;
        // An entry line belongs to the latest case line above it, so a case line must come first.
        // The index is read only to step over its column; the position in Entries comes from the
        // file order.
        s >> index >> value >> colour;
        TGridPalette e;
        e.UpToValue = value;
        e.Color = static_cast<TColor>(std::stoul(colour, nullptr, 16));
        cases.back().Entries.push_back(e);
    }
    return cases;
}

// Like the two helpers below, looks the key up with at(), which throws std::out_of_range when a
// case lacks it, so a forgotten setting fails the test and does not pass as a default.
TColor ColourSetting(const TTableCase& C, const char* Key) {
    return static_cast<TColor>(std::stoul(C.Settings.at(Key), nullptr, 16));
}
bool FlagSetting(const TTableCase& C, const char* Key) { return C.Settings.at(Key) == "1"; }
TBaseColor BaseSetting(const TTableCase& C, const char* Key) {
    const std::string& v = C.Settings.at(Key);
    return v == "bcRed" ? bcRed : v == "bcGreen" ? bcGreen : bcBlue;
}

TEST(ColorPalette, TablesEqualTheTranscription) {
    const std::vector<TTableCase> cases = ReadCases();
    ASSERT_FALSE(cases.empty());
    for (const TTableCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TColorPalette p;
        p.SetBottomColor(ColourSetting(c, "bottom"));
        p.SetTopColor(ColourSetting(c, "top"));
        p.SetMidColor(ColourSetting(c, "mid"));
        p.SetBottomMostColor(ColourSetting(c, "bottommost"));
        p.SetTopMostColor(ColourSetting(c, "topmost"));
        p.SetUseBottomMostColor(FlagSetting(c, "usebottommost"));
        p.SetUseTopMostColor(FlagSetting(c, "usetopmost"));
        p.SetColorBalanceMid(std::stod(c.Settings.at("balancemid")));
        p.Rainbow().SetBottomColor(BaseSetting(c, "rbottom"));
        p.Rainbow().SetMidColor(BaseSetting(c, "rmid"));
        p.Rainbow().SetTopColor(BaseSetting(c, "rtop"));
        // The rainbow flags come after the mid colour: switching the mid colour off clears
        // BottomToMid and MidToTop, as MidColourAndNotifications shows, so the other order could
        // lose them.
        p.Rainbow().SetBottomToMid(FlagSetting(c, "bottomtomid"));
        p.Rainbow().SetMidToTop(FlagSetting(c, "midtotop"));
        p.Rainbow().SetBottomToTop(FlagSetting(c, "bottomtotop"));
        p.SetBottomClipOffColor(ColourSetting(c, "clipbottom"));
        p.SetTopClipOffColor(ColourSetting(c, "cliptop"));
        p.SetPaletteSteps(std::stoi(c.Settings.at("steps")));
        const double lo = std::stod(c.Settings.at("min")), hi = std::stod(c.Settings.at("max"));
        p.CreateDefaultPalette(hi, lo);
        EXPECT_EQ(p.RangeMin(), lo);
        EXPECT_EQ(p.RangeMax(), hi);
        ASSERT_EQ(p.EntryCount(), static_cast<int>(c.Entries.size()));
        for (int i = 0; i < p.EntryCount(); ++i) {
            const TGridPalette& got = p.Entries()[static_cast<size_t>(i)];
            const TGridPalette& want = c.Entries[static_cast<size_t>(i)];
            // The tolerance grows with the range: for 0 to 10 a bound may differ by 1e-11. Colours
            // get no tolerance.
            EXPECT_NEAR(got.UpToValue, want.UpToValue, 1e-12 * (hi - lo)) << "entry " << i;
            EXPECT_EQ(static_cast<uint32_t>(got.Color), static_cast<uint32_t>(want.Color)) << "entry " << i;
            EXPECT_EQ(got.RGBColor, static_cast<uint32_t>(want.Color)) << "entry " << i;
        }
    }
}

// Facts of the tables the transcription must also hold, so that both cannot be wrong alike.
TEST(ColorPalette, SegmentsCoverTheirShareOfTheRange) {
    // Bottom, top and the two outermost colours stay at their defaults here, so the expected
    // black, white and navy also pin those defaults.
    TColorPalette p;
    p.SetMidColor(clGreen);
    p.SetUseBottomMostColor(true);
    p.SetUseTopMostColor(true);
    p.SetPaletteSteps(1000);
    p.CreateDefaultPalette(1, 0);
    // Four segments of 250 entries: each ends on its colour at a quarter of the range.
    const TPaletteList& t = p.Entries();
    EXPECT_EQ(t[0].Color, clBlack);
    EXPECT_EQ(t[249].Color, clWhite);
    EXPECT_DOUBLE_EQ(t[249].UpToValue, 0.25);
    EXPECT_EQ(t[499].Color, clGreen);
    EXPECT_DOUBLE_EQ(t[499].UpToValue, 0.5);
    EXPECT_EQ(t[749].Color, clNavy);
    EXPECT_DOUBLE_EQ(t[749].UpToValue, 0.75);
    EXPECT_EQ(t[999].Color, clWhite);
    EXPECT_DOUBLE_EQ(t[999].UpToValue, 1);
    // A positive mid balance moves entries from the top-most segment to the bottom-most one.
    p.SetColorBalanceMid(0.4);
    p.CreateDefaultPalette(1, 0);
    // 250 · 0.4 = 100 entries change sides: the bottom-most segment grows to 350 and ends at index
    // 349, the top-most shrinks to 150. The two middle segments keep 250 each, so the third ends
    // at 350 + 250 + 250 - 1 = 849.
    EXPECT_EQ(p.Entries()[349].Color, clWhite) << "bottom-most segment of 350";
    EXPECT_DOUBLE_EQ(p.Entries()[349].UpToValue, 0.35);
    EXPECT_EQ(p.Entries()[849].Color, clNavy) << "top-most segment of 150 follows";
}

TEST(ColorPalette, CheckedSettings) {
    struct TCase {
        const char* Name;
        void (TColorPalette::*Set)(double);
        double (TColorPalette::*Get)() const;
        const char* Message;
    };
    const TCase cases[] = {
        {"ColorBalance", &TColorPalette::SetColorBalance, &TColorPalette::ColorBalance,
         "TColorPalette.SetColorBalance: IsNanInf(Value) = true!"},
        {"ColorBalanceMid", &TColorPalette::SetColorBalanceMid, &TColorPalette::ColorBalanceMid,
         "TColorPalette.SetColorBalanceMid: IsNanInf(Value) = true!"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TColorPalette p;
        (p.*c.Set)(2);
        EXPECT_EQ((p.*c.Get)(), 0.99999);
        (p.*c.Set)(-7);
        EXPECT_EQ((p.*c.Get)(), -0.99999);
        (p.*c.Set)(0.25);
        // Finite values out of range were clamped above, but NaN and infinity must raise. The 0.25
        // set before has to survive both, so the setter may not store a value before it has
        // checked it.
        for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
            try {
                (p.*c.Set)(bad);
                ADD_FAILURE() << "no exception";
            } catch (const EKorvaneException& e) {
                EXPECT_STREQ(e.what(), c.Message);
            }
            EXPECT_EQ((p.*c.Get)(), 0.25) << "the old value stays";
        }
    }
    TColorPalette p;
    for (int steps : {0, -3}) {
        p.SetPaletteSteps(steps);
        EXPECT_EQ(p.PaletteSteps(), 1);
        EXPECT_EQ(p.EntryCount(), 1);
    }
}

TEST(ColorPalette, MidColourAndNotifications) {
    TColorPalette p;
    int notes = 0;
    p.OnUpdateColor = [&notes](TObject*) { ++notes; };
    p.SetMidColor(clRed);
    EXPECT_TRUE(p.UseMidColor());
    EXPECT_EQ(notes, 1);
    p.SetMidColor(clRed);
    EXPECT_EQ(notes, 1) << "an unchanged value tells nobody";
    p.Rainbow().SetBottomToMid(true);
    p.Rainbow().SetMidToTop(true);
    EXPECT_EQ(notes, 3) << "the rainbow's changes are the palette's";
    p.SetUseMidColor(false);
    EXPECT_EQ(p.MidColor(), clNone);
    EXPECT_FALSE(p.Rainbow().BottomToMid());
    EXPECT_FALSE(p.Rainbow().MidToTop());
    p.SetSharpContrast(true);
    // A lower bound: there were 3 notifications so far, and the switch-off and the sharp contrast
    // must add at least two more. How many each sends is left open.
    EXPECT_GT(notes, 4);
    p.SetMidColor(clNone);
    EXPECT_FALSE(p.UseMidColor());
    // The user's range tells its owner as every other setting does, once per change.
    struct TCase {
        const char* Name;
        void (TColorPalette::*Set)(double);
        double Value;
        int Notes;
    };
    // The rows run in order on one palette: each "same" row repeats the value its predecessor
    // stored and so expects no notification.
    const TCase cases[] = {{"new maximum", &TColorPalette::SetMaxValue, 40, 1},
                           {"same maximum", &TColorPalette::SetMaxValue, 40, 0},
                           {"new minimum", &TColorPalette::SetMinValue, -20, 1},
                           {"same minimum", &TColorPalette::SetMinValue, -20, 0}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const int before = notes;
        (p.*c.Set)(c.Value);
        EXPECT_EQ(notes - before, c.Notes);
    }
    EXPECT_EQ(p.MaxValue(), 40);
    EXPECT_EQ(p.MinValue(), -20);
}

TEST(ColorPalette, PeakHoldOnlyGrows) {
    TColorPalette p;
    p.SetPaletteSteps(11);
    p.SetPaletteScale(ppsPeakHold);
    struct TFrame {
        double Max, Min, HeldMax, HeldMin;
    };
    // Each frame widens the held range where it reaches outside and never narrows it: after 10 to
    // 0, the frame 5 to 2 changes nothing, 12 to 1 raises only the maximum and 11 to -3 lowers
    // only the minimum.
    const TFrame frames[] = {{10, 0, 10, 0}, {5, 2, 10, 0}, {12, 1, 12, 0}, {11, -3, 12, -3}};
    for (const TFrame& f : frames) {
        p.UpdatePalette(f.Max, f.Min);
        EXPECT_EQ(p.RangeMax(), f.HeldMax);
        EXPECT_EQ(p.RangeMin(), f.HeldMin);
    }
    EXPECT_DOUBLE_EQ(p.Entries().back().UpToValue, 12);
    // Both ways to start over: ResetPeakScale, and switching to peak hold from another scale.
    // Setting the scale it has already changes nothing and reports nothing: the range holds.
    int notes = 0;
    p.OnUpdateColor = [&](TObject*) { ++notes; };
    // The steps run in order on the palette above, and Notes is the running total since the
    // handler was set. It stays at 1 through the next two steps, since UpdatePalette sends none,
    // and rises by two to 3 when the scale is changed to automatic and back.
    const struct {
        const char* Step;
        std::function<void()> Before;
        double Max, Min, HeldMax, HeldMin;
        int Notes;
    } steps[] = {
        {"reset", [&] { p.ResetPeakScale(); }, 5, 2, 5, 2, 1},
        {"next frame", [] {}, 7, 3, 7, 2, 1},
        {"peak hold again", [&] { p.SetPaletteScale(ppsPeakHold); }, 4, 3, 7, 2, 1},
        {"auto, then peak hold", [&] { p.SetPaletteScale(ppsAuto), p.SetPaletteScale(ppsPeakHold); }, 4, 3, 4, 3, 3},
    };
    for (const auto& step : steps) {
        step.Before();
        p.UpdatePalette(step.Max, step.Min);
        EXPECT_EQ(p.RangeMax(), step.HeldMax) << step.Step;
        EXPECT_EQ(p.RangeMin(), step.HeldMin) << step.Step;
        EXPECT_EQ(notes, step.Notes) << step.Step;
    }
    // A constant frame under the automatic scale leaves the table as it was.
    p.SetPaletteScale(ppsAuto);
    // A copy, so the later UpdatePalette cannot change what it is compared with. With maximum
    // equal to minimum the frame has no span to divide among the entries.
    const TPaletteList before = p.Entries();
    p.UpdatePalette(6, 6);
    ASSERT_EQ(p.EntryCount(), static_cast<int>(before.size()));
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(p.Entries()[i].UpToValue, before[i].UpToValue);
}

TEST(ColorPalette, ColourBalanceMovesOneEnd) {
    TColorPalette p;
    struct TCase {
        double Balance, Max, Min;
    };
    // Over 0 to 10, a balance of -0.5 takes half the span off the maximum (10 - 5 = 5) and 0.25
    // adds a quarter of it to the minimum (0 + 2.5); the other end stays. These values are exact
    // in binary, so EXPECT_EQ is enough.
    const TCase cases[] = {{-0.5, 5, 0}, {0, 10, 0}, {0.25, 10, 2.5}};
    for (const TCase& c : cases) {
        p.SetColorBalance(c.Balance);
        double hi = 10, lo = 0;
        p.ApplyColorBalance(hi, lo);
        EXPECT_EQ(hi, c.Max) << c.Balance;
        EXPECT_EQ(lo, c.Min) << c.Balance;
    }
}

// A custom table: sorted as it is built; lookups never leave it, whatever the steps say.
TEST(ColorPalette, CustomTableLookups) {
    TColorPalette p;
    p.SetPaletteStyle(palCustom);
    p.Clear();
    // Add returns the index at which the entry lands. 20 goes into the empty table at 0, then 0
    // goes in front of it at 0, and 10 goes between them at 1.
    EXPECT_EQ(p.Add(20, clRed), 0);
    EXPECT_EQ(p.Add(0, clBlue), 0);
    EXPECT_EQ(p.Add(10, clGreen), 1);
    ASSERT_EQ(p.EntryCount(), 3);
    struct TCase {
        double Value;
        int Entry;
    };
    // The first entry whose bound is at or above the value; past the last bound, and for NaN,
    // which is at or below no bound, the last.
    const TCase cases[] = {{-5, 0}, {0, 0}, {5, 1}, {10, 1}, {15, 2}, {25, 2}, {std::nan(""), 2}};
    for (const TCase& c : cases) EXPECT_EQ(p.CellIndex(c.Value), c.Entry) << c.Value;
    EXPECT_EQ(p.Color(5), clNone) << "no range is held yet";
    p.Clear();
    EXPECT_EQ(p.CellIndex(5), -1);
    EXPECT_EQ(p.Color(5), clNone);
}

TEST(ColorPalette, ColourOfAValueStaysInsideTheTable) {
    TColorPalette p;
    p.SetPaletteSteps(11);
    p.CreateDefaultPalette(10, 0);
    EXPECT_EQ(p.Color(-5), p.Entries().front().Color);
    EXPECT_EQ(p.Color(0), p.Entries().front().Color);
    EXPECT_EQ(p.Color(5), p.Entries()[6].Color) << "Round(5 / 10 * 11) = 6 (half to even)";
    EXPECT_EQ(p.Color(50), p.Entries().back().Color);
    EXPECT_EQ(p.Color(std::nan("")), clNone);
    // The same table custom and cut short by Clear and Add: Color clamps to what is there.
    p.SetPaletteStyle(palCustom);
    p.Clear();
    // The range 0 to 10 from CreateDefaultPalette is still held, so Color looks up a real entry.
    // By the formula above, 50 gives 55 with 11 steps, while the only index left is 0.
    p.Add(3, clRed);
    EXPECT_EQ(p.Color(50), clRed);
}

}  // namespace test_color_palette
}  // namespace
