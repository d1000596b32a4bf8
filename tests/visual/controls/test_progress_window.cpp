#include "visual/controls/progress_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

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
