// The display hook of a stage replaced on one thread (an editor opening or closing) while
// another thread updates the stage.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "pipeline_test_stages.h"

namespace {
namespace test_display_hook_threads {

// Every call reaches a hook that was installed with the stage as sender; an empty hook or a
// closed editor is never called; and once a replacement has returned and the worker has
// finished an update begun after it, the replaced hook is called no more.
TEST(DisplayHookThreads, HookSwappedWhileAWorkerUpdates) {
    TScriptedSource stage(nullptr);
    stage.SetEditorActive(true);
    std::atomic<int> calls[2] = {0, 0};
    std::atomic<int> strangers{0};
    std::atomic<int> updates{0};
    std::atomic<bool> stop{false};
    auto hook = [&](int Index) {
        return [&, Index](TObject* Sender) {
            if (Sender != &stage) ++strangers;
            ++calls[Index];
        };
    };
    std::thread worker([&] {
        while (!stop) {
            stage.Update();
            ++updates;
        }
    });
    auto awaitFreshUpdates = [&] {
        // The second update counted from here began after the caller's last change.
        const int seen = updates;
        while (updates < seen + 2) std::this_thread::yield();
    };
    for (int round = 0; round < 300; ++round) {
        const int kind = round % 4;  // hook 0, hook 1, no hook, hook 0 with the editor closed
        stage.SetEditorActive(kind != 3);
        stage.SetOnDisplayUpdate(kind == 2 ? TNotifyEvent() : TNotifyEvent(hook(kind == 1 ? 1 : 0)));
        awaitFreshUpdates();
        const int before[2] = {calls[0], calls[1]};
        awaitFreshUpdates();
        for (int i = 0; i < 2; ++i) {
            const bool installed = (kind == 0 && i == 0) || (kind == 1 && i == 1);
            if (!installed) {
                EXPECT_EQ(calls[i], before[i]) << "round " << round << ", hook " << i;
            } else {
                EXPECT_GT(calls[i], before[i]) << "round " << round << ", hook " << i;
            }
        }
    }
    stop = true;
    worker.join();
    EXPECT_EQ(strangers, 0);
}

}  // namespace test_display_hook_threads
}  // namespace
