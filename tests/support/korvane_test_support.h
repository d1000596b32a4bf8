// Helpers shared by the object-layer tests: exact exception checks and capture of the
// faults that release paths report instead of raising.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

#include "numeric/core/korvane_base.h"

// Runs f and checks that it raises exactly class E with message Msg.
template <class E, class F>
void ExpectRaises(F&& f, const std::string& Msg) {
    try {
        f();
        ADD_FAILURE() << "no exception; expected " << typeid(E).name() << ": " << Msg;
    } catch (const std::exception& e) {
        EXPECT_EQ(typeid(e), typeid(E)) << "raised " << typeid(e).name() << ": " << e.what();
        EXPECT_EQ(std::string(e.what()), Msg);
    }
}

// Collects what the release-error handler receives while it is alive.
class TReleaseErrorCapture {
public:
    TReleaseErrorCapture() {
        Messages().clear();
        FPrevious = SetReleaseErrorHandler(&Handle);
    }
    ~TReleaseErrorCapture() { SetReleaseErrorHandler(FPrevious); }
    std::vector<std::string> Take() {
        std::lock_guard<std::mutex> lock(Mutex());
        std::vector<std::string> result;
        result.swap(Messages());
        return result;
    }

private:
    static std::mutex& Mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& Messages() {
        static std::vector<std::string> messages;
        return messages;
    }
    static void Handle(const std::exception& E) {
        std::lock_guard<std::mutex> lock(Mutex());
        Messages().push_back(E.what());
    }
    TReleaseErrorHandler FPrevious;
};
