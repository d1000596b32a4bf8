// Tests of what a failed allocation leaves behind: the body runs in a forked child whose
// address space is limited, and its exit code (0 for success) is the test's answer. The
// address and thread checkers' allocators end the program on a failed allocation instead;
// there WAVEMIRE_TEST_ALLOCATORS_CHECKED is defined and such tests are left out.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define WAVEMIRE_TEST_ALLOCATORS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define WAVEMIRE_TEST_ALLOCATORS_CHECKED 1
#endif
#endif

namespace test_support {

template <class Body>
void ExpectChildWithLimitedMemoryExitsZero(Body body, rlim_t Bytes = rlim_t(1) << 30) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{Bytes, Bytes};
        setrlimit(RLIMIT_AS, &limit);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace test_support
