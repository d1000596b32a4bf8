/*
 * Runs the progress dialog's work loop with its window and cancel button, then measures a window
 * that has no work behind it. The first test lets cycles run while it processes events, clicks
 * Cancel and waits for the loop to end. The second compares geometry and grabbed pixels with a
 * layout worked out from the primary screen's size.
 */
#include "visual/controls/progress_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

#include "picture_support.h"

namespace {

using namespace std::chrono_literals;

TEST(ProgressWindow, ShowsWhileWorkingAndCancelStopsAfterTheCurrentCycle) {
    TRixProgressDialog d(nullptr);
    d.SetShowDialog(true);
    d.SetInfiniteLoop(true);
    d.DefineLoop(0, 99);
    std::atomic<int> started{0}, finished{0};
    // started goes up before the pause and finished after it, so a cycle cut short would leave
    // started one ahead in the comparison at the end.
    d.SetOnCompute([&](TObject*) {
        ++started;
        std::this_thread::sleep_for(5ms);
        ++finished;
    });
    int cleanUps = 0;
    d.SetOnCleanUp([&](TObject*) { ++cleanUps; });
    d.Start();
    auto* form = dynamic_cast<TProgressForm*>(d.Window());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Processing");
    EXPECT_EQ(form->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form->CancelButton->text(), "&Cancel");
    EXPECT_EQ(form->ProgressBar->maximum(), 99);

    // The deadline keeps a loop that does not get going from hanging the test.
    const auto end = std::chrono::steady_clock::now() + 2s;
    while (started < 2 && std::chrono::steady_clock::now() < end) QApplication::processEvents();
    QTest::mouseClick(form->CancelButton, Qt::LeftButton);
    EXPECT_TRUE(d.Cancel());
    // The click only asks for the stop, and a cycle may still be under way. The counts are final,
    // and the locals the handlers refer to may go, only after this wait.
    d.WaitToFinish();
    EXPECT_EQ(cleanUps, 1);
    EXPECT_EQ(started.load(), finished.load());
    EXPECT_FALSE(form->isVisible());
}

}  // namespace

namespace {

// Pixels of Area darker than 0.35 (text on the light pane).
int DarkPixels(const QImage& Image, const QRect& Area) {
    int n = 0;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x) n += Luma(Image.pixel(x, y)) < 0.35;
    return n;
}

TEST(ProgressWindow, AnEighthOfTheScreenWideATenthHighWithoutACaptionOfItsOwn) {
    TRixProgressDialog d(nullptr);
    // Built without Start, so no loop moves the bar from the 40 set here.
    TProgressForm form(d);
    form.SetRange(0, 100);
    form.SetPosition(40);
    form.show();
    const QImage image = Picture(form, "progress_window");
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // Whole-number division: a screen of 1920 by 1080 gives 240 by 108, which leaves 74 for the
    // bar below the pane.
    EXPECT_EQ(form.size(), QSize(screen.width() / 8, screen.height() / 10));
    // The caption is the window's title only: the pane holds the button alone.
    EXPECT_EQ(form.windowTitle(), "Processing");
    EXPECT_TRUE(form.findChildren<QLabel*>().isEmpty());
    // The button centred in the 34-pixel pane, its text whole; the bar fills the rest.
    const QRect button = form.CancelButton->geometry();
    EXPECT_EQ(form.Panel->geometry(), QRect(0, 0, form.width(), 34));
    EXPECT_EQ(button.size(), QSize(80, 24));
    // QRect::right() is the last pixel inside, hence the - 1. At width 240 both gaps are 80; an
    // odd width makes them differ by one.
    EXPECT_LE(std::abs(button.left() - (form.width() - 1 - button.right())), 1);
    EXPECT_LE(std::abs(button.top() - (34 - 1 - button.bottom())), 1);
    // The picture in device pixels.
    const qreal r = image.devicePixelRatio();
    // Widget geometry is in logical pixels: at a ratio of 2 the 80 by 24 button covers 160 by 48
    // in the image.
    auto device = [r](const QRect& R) { return QRect((QPointF(R.topLeft()) * r).toPoint(), (QSizeF(R.size()) * r).toSize()); };
    EXPECT_GT(DarkPixels(image, device(button.adjusted(4, 4, -4, -4))), 30);
    const QFontMetrics fm(form.CancelButton->font());
    // The & in the button's text marks its shortcut key and takes no width, so the plain word is
    // measured.
    EXPECT_LE(fm.horizontalAdvance(QStringLiteral("Cancel")), button.width() - 8);
    EXPECT_EQ(form.ProgressBar->geometry(), QRect(0, 34, form.width(), form.height() - 34));
    const QRect bar = device(form.ProgressBar->geometry());
    // The bar shows 40 %: its left part in the highlight colour, its right part not.
    const QRgb highlight = form.palette().color(QPalette::Highlight).rgb();
    auto near = [&](QRgb p) { return std::abs(qRed(p) - qRed(highlight)) + std::abs(qBlue(p) - qBlue(highlight)) < 60; };
    const int y = bar.center().y();
    // Sampled at 20 and 80 percent of the width, well to either side of the edge at 40.
    EXPECT_TRUE(near(image.pixel(bar.left() + bar.width() / 5, y)));
    EXPECT_FALSE(near(image.pixel(bar.left() + bar.width() * 4 / 5, y)));
}

}  // namespace
