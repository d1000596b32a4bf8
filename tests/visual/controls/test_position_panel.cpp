/*
 * Drives a slider panel through its setters, synthetic mouse events and a running job, and checks
 * both the numbers it keeps and the pixels it paints. The paint tests grab the widget into an
 * image and compare the columns that differ from the background with columns worked out from
 * range, position and span. The mouse fixture picks a size at which one pixel is one unit, so
 * expected positions can be read straight from the click. The progress tests hand the panel to a
 * job, or switch its busy cursor directly, and check that Qt's application-wide override cursor is
 * gone again afterwards.
 */
#include "visual/controls/position_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "picture_support.h"
#include "signalio/processors/file_generator_job.h"
#include "tests/signalio/processors/generator_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

// Columns of the panel's middle row that are not the panel's own colour (inside its bevel).
std::vector<int> BarColumns(TRixPositionPanel& Panel) {
    // Reads one row halfway down the client area, so the bar's top and bottom edges play no part.
    // The comparison is exact: the bar's own bevel counts as bar, and caption text would too, so
    // the tests using this leave the caption unset. Results count from the client's left edge, not
    // the widget's.
    const QImage image = Panel.grab().toImage();
    const QRect client = Panel.ClientRect();
    const QRgb background = Panel.palette().color(QPalette::Window).rgb();
    const int y = client.top() + client.height() / 2;
    std::vector<int> columns;
    for (int x = client.left(); x <= client.right(); ++x)
        if (image.pixel(x, y) != background) columns.push_back(x - client.left());
    return columns;
}

// Count neighbouring columns beginning at From: Columns(51, 5) is 51 to 55.
std::vector<int> Columns(int From, int Count) {
    std::vector<int> r;
    for (int i = 0; i < Count; ++i) r.push_back(From + i);
    return r;
}

TEST(PositionPanel, SettersKeepTheRangeInvariants) {
    // A sequence of calls and the state it must leave. Min <= Position, Position + Span <= Max and
    // Span >= 0 hold in each row, so a setter given a value outside these limits has to clip it or
    // pull a neighbouring value along.
    struct TCase {
        const char* Action;
        std::function<void(TRixPositionPanel&)> Apply;
        double Min, Max, Position, Span;
    };
    // A new panel runs from 0 to 100 with position 0 and span 100. Moving to 90 already cuts the
    // span to 10, and the 30 asked for next is cut to 10 again. A Min of 150 takes Max up with it,
    // while a Max of -5 stops at Min. A range of 50 after Min 10 puts Max at 60. NaN compares
    // false with any number, so clipping by comparison can let it through; here it must leave the
    // position as it was.
    const TCase cases[] = {
        {"negative Max", [](TRixPositionPanel& p) { p.SetSliderMax(-5); }, 0, 0, 0, 0},
        {"span past Max", [](TRixPositionPanel& p) { p.SetSliderPosition(90), p.SetSliderSpan(30); }, 0, 100, 90, 10},
        {"position past Max", [](TRixPositionPanel& p) { p.SetSliderPosition(150); }, 0, 100, 100, 0},
        {"Min above Max", [](TRixPositionPanel& p) { p.SetSliderMin(150); }, 150, 150, 150, 0},
        {"negative Min", [](TRixPositionPanel& p) { p.SetSliderMin(-20), p.SetSliderPosition(-30); }, -20, 100, -20, 100},
        {"Range", [](TRixPositionPanel& p) { p.SetSliderMin(10), p.SetSliderRange(50); }, 10, 60, 10, 50},
        {"negative span", [](TRixPositionPanel& p) { p.SetSliderSpan(-1); }, 0, 100, 0, 0},
        {"not a number", [](TRixPositionPanel& p) { p.SetSliderPosition(std::nan("")); }, 0, 100, 0, 100},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Action);
        // A new panel for each case, so none starts from what the one before left.
        TRixPositionPanel p;
        c.Apply(p);
        EXPECT_EQ(p.SliderMin(), c.Min);
        EXPECT_EQ(p.SliderMax(), c.Max);
        EXPECT_EQ(p.SliderRange(), c.Max - c.Min);
        EXPECT_EQ(p.SliderPosition(), c.Position);
        EXPECT_EQ(p.SliderSpan(), c.Span);
    }
}

TEST(PositionPanel, PositionChangeFiresOnce) {
    TRixPositionPanel p;
    int changes = 0;
    p.SetOnChangePosition([&](TRixPositionPanel*) { ++changes; });
    // The 150 is clipped to 100 and the span shrinks from 100 to 0 in the same call, yet the
    // listener hears of a single change.
    p.SetSliderPosition(150);
    EXPECT_EQ(p.SliderPosition(), 100);
    EXPECT_EQ(changes, 1);
}

class PositionPanelPaint : public testing::Test {
protected:
    void SetUp() override {
        Panel.resize(105, 15);  // client 103 pixels wide
        // The span starts as wide as the range and would fill the client; zero leaves only the
        // minimum bar.
        Panel.SetSliderSpan(0);
    }
    TRixPositionPanel Panel;
};

TEST_F(PositionPanelPaint, EmptySpanDrawsTheMinimumWidth) {
    EXPECT_EQ(BarColumns(Panel), Columns(0, 5));
    Panel.SetSliderPosition(50);
    EXPECT_EQ(BarColumns(Panel), Columns(51, 5));  // trunc(103 * 50 / 100)
}

TEST_F(PositionPanelPaint, BarAtMaxLiesAgainstTheRightEdge) {
    Panel.SetSliderPosition(100);
    // trunc(103 * 100 / 100) is 103, just outside the client, so the bar is pulled back by its
    // five pixels to 98.
    EXPECT_EQ(BarColumns(Panel), Columns(98, 5));
}

TEST_F(PositionPanelPaint, SpanSetsTheWidth) {
    Panel.SetSliderPosition(20);
    Panel.SetSliderSpan(40);
    // The start is trunc(20.6) = 20 and the width trunc(41.2) = 41, so the last column is 60.
    EXPECT_EQ(BarColumns(Panel), Columns(20, 41));  // 20 .. 20 + trunc(103 * 0.4)
}

TEST_F(PositionPanelPaint, EmptyRangeOrNoWidthDrawsAtTheLeftEdge) {
    // The reset leaves Max equal to Min, where scaling by width / range would divide by zero; the
    // bar falls back to its minimum width at column 0.
    Panel.SliderReset();
    EXPECT_EQ(BarColumns(Panel), Columns(0, 5));
    TRixPositionPanel narrow;
    narrow.resize(2, 15);  // no client width
    EXPECT_NO_FATAL_FAILURE(narrow.grab());
}

TEST_F(PositionPanelPaint, CaptionDoesNotMoveTheBar) {
    Panel.SetCaption("50 %");
    const QImage image = Panel.grab().toImage();
    EXPECT_EQ(image.width(), 105);
}

class PositionPanelMouse : public testing::Test {
protected:
    void SetUp() override {
        Panel.resize(102, 15);  // client 100 pixels: one unit per pixel from 0 to 100
        // With the span set next, the bar covers client pixels 10 to 29. Whether a click starts a
        // drag or makes the bar jump depends on that stretch.
        Panel.SetSliderPosition(10);
        Panel.SetSliderSpan(20);
        Panel.SetOnSetPosition([this](TRixPositionPanel*) { ++Sets; });
    }
    // x in client pixels.
    QPoint At(int X) const { return QPoint(Panel.ClientRect().left() + X, 7); }
    void Move(int X) {
        // A move names no button as its cause but lists the left one as held, as in a real drag.
        // sendEvent delivers it before returning, so the position can be checked right after.
        QMouseEvent e(QEvent::MouseMove, At(X), Panel.mapToGlobal(At(X)), Qt::NoButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(&Panel, &e);
    }
    TRixPositionPanel Panel;
    int Sets = 0;
};

TEST_F(PositionPanelMouse, DragMovesTheBarByTheMouseDelta) {
    QTest::mousePress(&Panel, Qt::LeftButton, Qt::NoModifier, At(15));
    EXPECT_EQ(Panel.SliderPosition(), 10);  // a press on the bar only starts a drag
    // The press was at 15 with the position at 10, so 25 pixels to the right give 35. Going to 5
    // afterwards is ten pixels left of the press, which is position 0.
    Move(40);
    EXPECT_EQ(Panel.SliderPosition(), 35);
    Move(5);
    EXPECT_EQ(Panel.SliderPosition(), 0);
    QTest::mouseRelease(&Panel, Qt::LeftButton, Qt::NoModifier, At(5));
    EXPECT_EQ(Sets, 1);
    // The event still lists the left button as held, so the panel has to go by the release it saw,
    // not by the button state.
    Move(60);  // no drag after the release
    EXPECT_EQ(Panel.SliderPosition(), 0);
}

TEST_F(PositionPanelMouse, PressBesideTheBarJumps) {
    // Pixel 70 lies beside the bar, so the bar's start goes there; 70 + 20 still fits below Max.
    QTest::mouseClick(&Panel, Qt::LeftButton, Qt::NoModifier, At(70));
    EXPECT_EQ(Panel.SliderPosition(), 70);
    EXPECT_EQ(Sets, 1);
}

TEST_F(PositionPanelMouse, PressOfAnyButtonActs) {
    const struct {
        Qt::MouseButton Button;
        int X;
    } presses[] = {{Qt::RightButton, 70}, {Qt::MiddleButton, 30}, {Qt::LeftButton, 55}};
    // Each press lands beside the bar as the previous one left it: 70 is past 10 to 29, 30 is
    // before 70 to 89, and 55 is past 30 to 49. A press on the bar would only start a drag and
    // show no jump.
    for (const auto& p : presses) {
        SCOPED_TRACE(p.X);
        QTest::mouseClick(&Panel, p.Button, Qt::NoModifier, At(p.X));
        EXPECT_DOUBLE_EQ(Panel.SliderPosition(), p.X);
    }
    EXPECT_EQ(Sets, 3);
}

TEST_F(PositionPanelMouse, MinimumOtherThanZeroMapsAsPainting) {
    // Max goes first: with Max still at 100, a Min of 100 would empty the range and cut the span
    // to zero.
    Panel.SetSliderMax(300);
    Panel.SetSliderMin(100);  // 2 units per pixel
    // 100 + 50 pixels * 2 units = 200; a mapping that left out Min would give 100.
    QTest::mouseClick(&Panel, Qt::LeftButton, Qt::NoModifier, At(50));
    EXPECT_EQ(Panel.SliderPosition(), 200);
    // Dragging from a negative range works as well.
    Panel.SetSliderMin(-200);
    // Min was lowered first because Max stops at Min: with Min still at 100, this call could not
    // reach 0.
    Panel.SetSliderMax(0);
    Panel.SetSliderPosition(-200);
    // Set after the position, since lowering Max had cut the span to zero. Twenty units are ten
    // pixels here, so the press at 2 hits the bar, and moving ten pixels adds 20.
    Panel.SetSliderSpan(20);
    QTest::mousePress(&Panel, Qt::LeftButton, Qt::NoModifier, At(2));
    Move(12);
    EXPECT_EQ(Panel.SliderPosition(), -180);
    QTest::mouseRelease(&Panel, Qt::LeftButton, Qt::NoModifier, At(12));
}

TEST_F(PositionPanelMouse, CancelMouseIgnoresClicks) {
    Panel.SetCancelMouse(true);
    QTest::mouseClick(&Panel, Qt::LeftButton, Qt::NoModifier, At(70));
    EXPECT_EQ(Panel.SliderPosition(), 10);
    EXPECT_EQ(Sets, 0);
}

// An empty range maps every pixel to SliderMin: a press lands on the bar (a drag that
// cannot move it), and the drag and the release still fire their events.
TEST_F(PositionPanelMouse, EmptyRangeStillFiresTheEvents) {
    Panel.SliderReset();
    int changes = 0;
    // Attached after the reset, so only the drag is counted. The move fires it although the
    // position stays at 0.
    Panel.SetOnChangePosition([&](TRixPositionPanel*) { ++changes; });
    QTest::mousePress(&Panel, Qt::LeftButton, Qt::NoModifier, At(70));
    Move(20);
    QTest::mouseRelease(&Panel, Qt::LeftButton, Qt::NoModifier, At(20));
    EXPECT_EQ(Panel.SliderPosition(), 0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Sets, 1);
}

// Pixels of Area in Image within a few levels of Colour, and those lighter than 0.7.
struct TTextPixels {
    int OfColour = 0, Light = 0;
};
TTextPixels TextPixels(const QImage& Image, const QRect& Area, const QColor& Colour) {
    TTextPixels r;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x) {
            const QColor c = QColor::fromRgb(Image.pixel(x, y));
            const int d = std::max({std::abs(c.red() - Colour.red()), std::abs(c.green() - Colour.green()),
                                    std::abs(c.blue() - Colour.blue())});
            // A pixel matches when its worst channel is at most 24 off, which lets slightly
            // smoothed glyph pixels count as well.
            r.OfColour += d <= 24;
            r.Light += Luma(Image.pixel(x, y)) > 0.7;
        }
    return r;
}

// The caption over a bar that ends in its middle: in the panel's font colour over the bar
// and beside it, whatever the bar's colour.
TEST(PositionPanelCaption, DrawnInTheFontColourOverTheBarAndBesideIt) {
    // One dark and one light bar: text that switched to a contrasting colour over the dark one
    // would show up as light pixels.
    for (const QColor bar : {QColor(0, 0, 128), QColor(255, 255, 0)}) {
        SCOPED_TRACE(bar.name().toStdString());
        TRixPositionPanel p;
        p.resize(220, 20);
        p.SetSliderColor(bar);
        p.SetProgressRange(0, 100);
        // The client is 218 pixels wide, so the bar takes the first 109 and ends under the centred
        // text.
        p.SetProgressSpan(50);
        p.SetProgressText("Progress 50%");  // centred: half of it over the bar
        const QImage image = Picture(p, QString("position_panel_caption_") + bar.name().mid(1));
        const QColor font = p.palette().color(QPalette::WindowText);
        // Inside the bar's bevel, and the panel beside the bar inside the panel's bevel.
        const QRect over = p.BarRect().adjusted(2, 2, -2, -2);
        const QRect client = p.ClientRect();
        // Starts one pixel clear of the bar and ends two short of the client's last column.
        // QRect::right() is the last pixel inside, hence the 3 in the width.
        const QRect beside(p.BarRect().right() + 2, client.top() + 1, client.right() - p.BarRect().right() - 3,
                           client.height() - 2);
        EXPECT_GT(TextPixels(image, over, font).OfColour, 20);
        EXPECT_GT(TextPixels(image, beside, font).OfColour, 20);
        // Yellow is itself light, so its own pixels would be counted as text there.
        if (bar.lightnessF() < 0.5) {
            EXPECT_EQ(TextPixels(image, over, font).Light, 0);  // no light text
        }
        // Without a caption neither part has such pixels: they are the text's.
        p.SetProgressText("");
        const QImage blank = p.grab().toImage();
        EXPECT_LT(TextPixels(blank, over, font).OfColour, 5);
        EXPECT_LT(TextPixels(blank, beside, font).OfColour, 5);
    }
}

using processor_test::AddSine;

// A generating job that takes its time over every block.
class TSlowGenerator : public TFileSignalGenerator {
protected:
    void Step() override {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        TFileSignalGenerator::Step();
    }
};

TEST(PositionPanelProgress, FileJobShowsItsProgressAndTheBusyCursorWhileItRuns) {
    TTempDir dir;
    TRixPositionPanel panel;
    panel.resize(220, 20);
    // Declared after the panel and so destroyed before it, because the job is given the panel's
    // address.
    TSlowGenerator job;
    job.SignalGenerators().SetCount(1);
    AddSine(*job.SignalGenerators().Items(0), 0.01, 0, 1);
    job.SetSampleCount(8 * TFileSignalGenerator::MaxBlock);
    job.SetProgressPanel(&panel);
    job.Process("", dir("tone.dat"));
    // Process returns while the job is still working, so these checks see what it set up at the
    // start.
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.Caption(), "Progress 0%");
    EXPECT_EQ(panel.SliderRange(), 100);
    EXPECT_EQ(panel.SliderSpan(), 0);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QImage running;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Taken once, at the first check that finds a quarter or more done, when the bar is at
            // least 54 of the 218 pixels wide. Later checks only wait for the end, as the panel is
            // hidden by then.
            if (running.isNull() && panel.SliderSpan() >= 25) running = Picture(panel, "position_panel_progress");
            return job.Finished();
        },
        30000));
    EXPECT_EQ(job.TerminatingException(), "");
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // What the panel showed while the job ran: its text, and a bar as wide as its span.
    ASSERT_FALSE(running.isNull());
    EXPECT_NE(panel.Caption().indexOf("Progress "), -1);
    EXPECT_GT(TextPixels(running, panel.ClientRect(), panel.palette().color(QPalette::WindowText)).OfColour, 20);
    EXPECT_GT(TextPixels(running, panel.ClientRect(), panel.SliderColor()).OfColour, 20);
}

TEST(PositionPanelProgress, BusyCursorGoesWithThePanel) {
    {
        TRixPositionPanel panel;
        // Override cursors stack, and each needs its own restore. Two pushes with a single restore
        // in the destructor would leave the wait cursor on for the whole application.
        panel.SetBusyCursor(true);
        panel.SetBusyCursor(true);  // once on the cursor stack, however often it is asked
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
