// The sound-card tests' wait on the event loop: it runs the loop between its checks, ends as
// soon as its condition holds and answers that check, or answers false once its time is up.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>

#include "tests/signalio/audio/audio_test_support.h"

namespace {
namespace test_event_loop_waits {

using audio_test::WaitUntil;

TEST(EventLoopWait, AnswersTheCheckThatEndedIt) {
    // A condition that holds when first asked and no longer afterwards, as one on a stream
    // whose thread moves on between two readings (frames read, then handed on): the wait
    // succeeded, and asks nothing more.
    int asked = 0;
    EXPECT_TRUE(WaitUntil([&] { return ++asked == 1; }, 1000));
    EXPECT_EQ(asked, 1);
    // A condition that holds once a queued call has run: the event loop runs between the checks.
    bool called = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { called = true; }, Qt::QueuedConnection);
    asked = 0;
    EXPECT_TRUE(WaitUntil([&] { return ++asked > 0 && called; }, 60000));
    EXPECT_GE(asked, 2);
    // One that never holds: false once the time is up, not before.
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(WaitUntil([] { return false; }, 50));
    EXPECT_GE(clock.elapsed(), 50);
}

}  // namespace test_event_loop_waits
}  // namespace
