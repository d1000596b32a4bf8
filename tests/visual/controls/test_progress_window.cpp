#include "visual/controls/progress_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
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

    const auto end = std::chrono::steady_clock::now() + 2s;
    while (started < 2 && std::chrono::steady_clock::now() < end) QApplication::processEvents();
    QTest::mouseClick(form->CancelButton, Qt::LeftButton);
    EXPECT_TRUE(d.Cancel());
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

TEST(ProgressWindow, SizedFromItsContentsAndShowsItsText) {
    TRixProgressDialog d(nullptr);
    TProgressForm form(d);
    form.SetRange(0, 100);
    form.SetPosition(40);
    form.show();
    const QImage image = Picture(form, "progress_window");
    EXPECT_GE(form.width(), TProgressForm::MinBarWidth);
    EXPECT_GE(form.ProgressBar->width(), TProgressForm::MinBarWidth);
    EXPECT_GE(form.ProgressBar->height(), 20);
    EXPECT_EQ(form.height(), 34 + form.ProgressBar->height());
    // The caption and the button's text, each whole and clear of the other.
    EXPECT_EQ(form.CaptionLabel->text(), "Processing");
    const QRect caption = form.CaptionLabel->geometry(), button = form.CancelButton->geometry();
    EXPECT_FALSE(caption.intersects(button));
    EXPECT_GE(caption.width(), form.CaptionLabel->sizeHint().width());
    EXPECT_LE(std::abs(button.left() - (form.width() - 1 - button.right())), 1);  // centred
    EXPECT_GT(DarkPixels(image, caption), 30);
    EXPECT_GT(DarkPixels(image, button.adjusted(4, 4, -4, -4)), 30);
    // The bar shows 40 %: its left part in the highlight colour, its right part not.
    const QRect bar = form.ProgressBar->geometry();
    const QRgb highlight = form.palette().color(QPalette::Highlight).rgb();
    auto near = [&](QRgb p) { return std::abs(qRed(p) - qRed(highlight)) + std::abs(qBlue(p) - qBlue(highlight)) < 60; };
    const int y = bar.center().y();
    EXPECT_TRUE(near(image.pixel(bar.left() + bar.width() / 5, y)));
    EXPECT_FALSE(near(image.pixel(bar.left() + bar.width() * 4 / 5, y)));
}

}  // namespace
