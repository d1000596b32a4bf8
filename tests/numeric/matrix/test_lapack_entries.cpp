/*
 * Exercises the LAPACK and BLAS bindings by two routes: deliberately illegal or unsupported calls,
 * whose exception text is compared, and small real problems, whose results are compared with
 * tables from the reference include. An illegal call travels from a wrapper or a raw Fortran
 * symbol into the library's argument check, on to the xerbla_ handler, and comes back as an
 * EKorvaneException that RaisedMessage turns into a string. Tests that take this route first
 * assert that the program's own handler is bound. The numeric tests copy a reference table, let
 * the routine overwrite the copy, and often chain calls, so a factorisation must succeed before
 * its solve and condition estimate can run.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "numeric/core/errors.h"
#include "numeric/kernels/lapack/blas.h"
#include "numeric/kernels/lapack/lapack.h"
#include "numeric/core/precision_traits.h"

#include "tests/data/numeric/matrix/lapack_reference.inc"

namespace {
namespace test_lapack_entries {

using namespace lapack_reference;

namespace {

// ExpectClose scales this by the size of the expected value, while the condition number checks use
// it unscaled as an absolute bound.
constexpr double Tol = TPrecisionTraits::LapackTolerance;

// N is deduced from the table, so the copy has exactly the table's length. A copy is needed
// wherever a routine writes its result over its input, since the tables are const and shared
// between tests.
template <size_t N>
std::vector<double> Vec(const double (&a)[N]) {
    return std::vector<double>(a, a + N);
}

// Compares only the first n values, so got may be longer, as after dgels, where four rows hold a
// three-element solution. The tolerance is relative above magnitude 1 and absolute below it: an
// expected 200 allows 200 * Tol, an expected 0.01 allows Tol. The length assertion leaves this
// helper only, and the calling test carries on.
void ExpectClose(const std::vector<double>& got, const double* expected, size_t n, const char* what) {
    ASSERT_GE(got.size(), n) << what;
    for (size_t i = 0; i < n; ++i)
        EXPECT_NEAR(got[i], expected[i], Tol * std::max(1.0, std::fabs(expected[i]))) << what << " [" << i << "]";
}

// Runs Call and returns the message of the EKorvaneException it raises ("" when none).
std::string RaisedMessage(const std::function<void()>& Call) {
    // Only this exception family is turned into text. Another exception type passes through to the
    // caller, so it cannot be mistaken for the "" that means nothing was raised.
    try {
        Call();
    } catch (const EKorvaneException& e) {
        return e.Message();
    }
    return "";
}

// Largest absolute column sum of an n x n matrix stored column by column. For {1, 2, 3, 4} with n
// = 2 the columns sum to 3 and 7, so the result is 7; n = 0 gives 0. The condition estimators take
// this norm as an input, and it has to come from the matrix as it was before factoring.
double Norm1(const double* a, int n) {
    double best = 0;
    for (int j = 0; j < n; ++j) {
        double sum = 0;
        for (int i = 0; i < n; ++i) sum += std::fabs(a[i + j * n]);
        best = std::max(best, sum);
    }
    return best;
}

}  // namespace

// ---- error handler -----------------------------------------------------------------------------

// Nothing in this program names xerbla_; the numeric library's link interface pulls ours
// in and exports it, so the global lookup that LAPACK and BLAS use finds ours (in this
// executable, or in the shared numeric library, which the lookup meets before them) and not
// the libraries' own. Tests that make illegal calls check this
// first: the libraries' own handler would end the program with exit status 0.
namespace {
::testing::AssertionResult OurHandlerIsBound() {
    // Looks the symbol up at run time in the global search order, so the answer reflects how the
    // program was actually linked and loaded. A null result means the symbol is not visible there
    // at all.
    void* global = dlsym(RTLD_DEFAULT, "xerbla_");
    Dl_info found{}, self{};
    if (global == nullptr || dladdr(global, &found) == 0) return ::testing::AssertionFailure() << "no xerbla_";
    // Our handler lives with the rest of the numeric library: in this program, or in the
    // shared numeric library when the layers are built shared.
    if (dladdr(reinterpret_cast<void*>(&kernels::IllegalValueMessage), &self) == 0)
        return ::testing::AssertionFailure() << "no numeric library";
    // Equal load addresses mean both functions sit in the same loaded module, which holds whether
    // that module is the executable or a shared library. The failure text gives the path of the
    // module that supplied the other handler.
    if (found.dli_fbase != self.dli_fbase)
        return ::testing::AssertionFailure() << "xerbla_ bound in " << found.dli_fname;
    return ::testing::AssertionSuccess();
}
}  // namespace

// Reports the binding by itself, so a linking problem is visible as its own failure beside the
// tests that stop at their first assertion because of it.
TEST(LapackErrorHandler, OursIsTheOneTheLibrariesBindTo) { EXPECT_TRUE(OurHandlerIsBound()); }

// Compares complete literal messages, which pins both the wording and the argument position. The
// cases mix wrappers with directly called Fortran symbols, so both routes are shown to end in the
// same handler and exception.
TEST(LapackErrorHandler, IllegalArgumentsRaiseTheReportOfTheRoutine) {
    ASSERT_TRUE(OurHandlerIsBound());
    // The buffers are shared by the cases below. That works because each routine checks its
    // arguments before it touches the arrays, so one refused call does not disturb the next.
    std::vector<double> a(64, 1.0), b(64, 1.0), w(256, 0.0), s(8, 0.0);
    std::vector<int> ipiv(8, 1), iw(64, 0);
    int info = 0, rank = 0;
    double rcond = 0, scale = 0;
    const double one = 1, zero = 0;
    // The raw Fortran symbols take scalars by address, so the values passed to them need named
    // variables, unlike the wrappers, which are given plain literals.
    const int m = 2, bad = -1;
    const char q = 'Q';
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* message;
    };
    // The position counts from 1 in the routine's Fortran argument list. In the dgelsd case the
    // workspace length of 1 is the twelfth argument, after the workspace itself. Where several
    // arguments are illegal the first is reported: dgemm_ gets 'Q' for both transpose flags and
    // names parameter 1.
    const Case cases[] = {
        {"dgels m = -1", [&] { kernels::dgels('N', -1, 2, 1, a.data(), 2, b.data(), 2, w.data(), 64, info); },
         "On entry to DGELS  parameter number 2 had an illegal value."},
        {"dgels trans 'C'", [&] { kernels::dgels('C', 2, 2, 1, a.data(), 2, b.data(), 2, w.data(), 64, info); },
         "On entry to DGELS  parameter number 1 had an illegal value."},
        {"dpotrf uplo 'X'", [&] { kernels::dpotrf('X', 2, a.data(), 2, info); },
         "On entry to DPOTRF parameter number 1 had an illegal value."},
        {"dgesdd lda < m",
         [&] {
             kernels::dgesdd('N', 3, 3, a.data(), 2, s.data(), b.data(), 3, b.data(), 3, w.data(), 256, iw.data(),
                             info);
         },
         "On entry to DGESDD parameter number 5 had an illegal value."},
        {"dtrsyl isgn 0",
         [&] { kernels::dtrsyl('N', 'N', 0, 2, 2, a.data(), 2, a.data(), 2, b.data(), 2, scale, info); },
         "On entry to DTRSYL parameter number 3 had an illegal value."},
        {"dgelsd lwork too small",
         [&] {
             kernels::dgelsd(2, 2, 1, a.data(), 2, b.data(), 2, s.data(), -1.0, rank, w.data(), 1, iw.data(), info);
         },
         "On entry to DGELSD parameter number 12 had an illegal value."},
        {"dgbcon norm 'X'",
         [&] { kernels::dgbcon('X', 2, 0, 0, a.data(), 1, ipiv.data(), 1.0, rcond, w.data(), iw.data(), info); },
         "On entry to DGBCON parameter number 1 had an illegal value."},
        {"dgetrf_ m = -1 (called directly)", [&] { dgetrf_(&bad, &m, a.data(), &m, ipiv.data(), &info); },
         "On entry to DGETRF parameter number 1 had an illegal value."},
        {"BLAS dgemm_ transa 'Q'",
         [&] { dgemm_(&q, &q, &m, &m, &m, &one, a.data(), &m, b.data(), &m, &zero, w.data(), &m); },
         "On entry to DGEMM  parameter number 1 had an illegal value."},
        {"BLAS dger_ m = -1", [&] { dger_(&bad, &m, &one, a.data(), &m, b.data(), &m, w.data(), &m); },
         "On entry to DGER   parameter number 1 had an illegal value."},
    };
    for (const auto& c : cases) EXPECT_EQ(RaisedMessage(c.call), c.message) << c.what;
}

TEST(LapackErrorHandler, EveryRealEntryHandsItsArgumentsOverInOrder) {
    // Each entry gets legal arguments except one late in its list; LAPACK must name that
    // position, which it can only do when every argument before it arrived in its place.
    ASSERT_TRUE(OurHandlerIsBound());
    // Sized well beyond the 2 x 2 problems below and zero-filled. Several arguments may share a
    // buffer, because the calls are refused before any numerical work starts.
    std::vector<double> a(64, 0.0), b(64, 0.0), c(64, 0.0), x(64, 0.0), w(64, 0.0), s(8, 0.0);
    std::vector<int> ip(8, 1), iw(64, 0);
    int info = 0, i1 = 0, i2 = 0;
    double r = 0;
    double *A = a.data(), *B = b.data(), *C = c.data(), *X = x.data(), *W = w.data(), *S = s.data();
    int *P = ip.data(), *I = iw.data();
    struct Case {
        const char* routine;
        // Counted from 1 in the Fortran argument list, which the wrapper's own order follows.
        int position;
        std::function<void()> call;
    };
    // The illegal value is usually a leading dimension of 1 for two rows, a norm of -1 or a
    // workspace length of 0. The length must not be -1, which LAPACK treats as a size query and
    // accepts. Band limits differ by routine: dgbtrf with one diagonal on each side needs 2 * 1 +
    // 1 + 1 = 4 rows, so 3 is illegal, while dgbrfs accepts 3 for the unfactored matrix and fails
    // only at position 14. A new entry needs a case whose earlier arguments are all legal, or
    // LAPACK reports an earlier position.
    const Case cases[] = {
        {"DGELSD", 5, [&] { kernels::dgelsd(2, 2, 1, A, 1, B, 2, S, -1.0, i1, W, 64, I, info); }},
        {"DGESDD", 8, [&] { kernels::dgesdd('A', 2, 2, A, 2, S, B, 1, C, 2, W, 64, I, info); }},
        {"DPOTRF", 4, [&] { kernels::dpotrf('U', 2, A, 1, info); }},
        {"DSYTRF", 7, [&] { kernels::dsytrf('U', 2, A, 2, P, W, 0, info); }},
        {"DPOTRS", 7, [&] { kernels::dpotrs('U', 2, 1, A, 2, B, 1, info); }},
        {"DSYTRS", 8, [&] { kernels::dsytrs('U', 2, 1, A, 2, P, B, 1, info); }},
        {"DPOCON", 5, [&] { kernels::dpocon('U', 2, A, 2, -1.0, r, W, I, info); }},
        {"DSYCON", 6, [&] { kernels::dsycon('U', 2, A, 2, P, -1.0, r, W, I, info); }},
        {"DPORFS", 11, [&] { kernels::dporfs('U', 2, 1, A, 2, C, 2, B, 2, X, 1, S, S, W, I, info); }},
        {"DSYRFS", 12, [&] { kernels::dsyrfs('U', 2, 1, A, 2, C, 2, P, B, 2, X, 1, S, S, W, I, info); }},
        {"DPOTRI", 4, [&] { kernels::dpotri('U', 2, A, 1, info); }},
        {"DSYTRI", 4, [&] { kernels::dsytri('U', 2, A, 1, P, W, info); }},
        {"DGEQRF", 7, [&] { kernels::dgeqrf(2, 2, A, 2, S, W, 0, info); }},
        {"DORGQR", 8, [&] { kernels::dorgqr(2, 2, 2, A, 2, S, W, 0, info); }},
        {"DGELQF", 7, [&] { kernels::dgelqf(2, 2, A, 2, S, W, 0, info); }},
        {"DORGLQ", 8, [&] { kernels::dorglq(2, 2, 2, A, 2, S, W, 0, info); }},
        {"DGEQP3", 8, [&] { kernels::dgeqp3(2, 2, A, 2, P, S, W, 0, info); }},
        {"DGELS", 10, [&] { kernels::dgels('N', 2, 2, 1, A, 2, B, 2, W, 0, info); }},
        {"DSYTRD", 9, [&] { kernels::dsytrd('U', 2, A, 2, S, C, X, W, 0, info); }},
        {"DORGTR", 7, [&] { kernels::dorgtr('U', 2, A, 2, S, W, 0, info); }},
        {"DSTEQR", 6, [&] { kernels::dsteqr('V', 2, S, C, A, 1, W, info); }},
        {"DPTEQR", 6, [&] { kernels::dpteqr('V', 2, S, C, A, 1, W, info); }},
        {"DSTERF", 1, [&] { kernels::dsterf(-1, S, C, info); }},
        {"DGEHRD", 5, [&] { kernels::dgehrd(2, 1, 2, A, 1, S, W, 64, info); }},
        {"DORGHR", 8, [&] { kernels::dorghr(2, 1, 2, A, 2, S, W, 0, info); }},
        {"DGEBAL", 4, [&] { kernels::dgebal('B', 2, A, 1, i1, i2, S, info); }},
        {"DGEBAK", 9, [&] { kernels::dgebak('B', 'R', 2, 1, 2, S, 1, A, 1, info); }},
        {"DHSEQR", 13, [&] { kernels::dhseqr('E', 'N', 2, 1, 2, A, 2, S, C, X, 1, W, 0, info); }},
        {"DTRSYL", 11, [&] { kernels::dtrsyl('N', 'N', 1, 2, 2, A, 2, B, 2, C, 1, r, info); }},
        {"DTRTRS", 9, [&] { kernels::dtrtrs('U', 'N', 'N', 2, 1, A, 2, B, 1, info); }},
        {"DTRCON", 6, [&] { kernels::dtrcon('1', 'U', 'N', 2, A, 1, r, W, I, info); }},
        {"DTRRFS", 11, [&] { kernels::dtrrfs('U', 'N', 'N', 2, 1, A, 2, B, 2, X, 1, S, S, W, I, info); }},
        {"DTRTRI", 5, [&] { kernels::dtrtri('U', 'N', 2, A, 1, info); }},
        {"DGETRS", 8, [&] { kernels::dgetrs('N', 2, 1, A, 2, P, B, 1, info); }},
        {"DGECON", 5, [&] { kernels::dgecon('1', 2, A, 2, -1.0, r, W, I, info); }},
        {"DGERFS", 12, [&] { kernels::dgerfs('N', 2, 1, A, 2, C, 2, P, B, 2, X, 1, S, S, W, I, info); }},
        {"DGETRI", 6, [&] { kernels::dgetri(2, A, 2, P, W, 0, info); }},
        {"DPBTRF", 5, [&] { kernels::dpbtrf('U', 2, 1, A, 1, info); }},
        {"DPBTRS", 8, [&] { kernels::dpbtrs('U', 2, 1, 1, A, 2, B, 1, info); }},
        {"DPBCON", 6, [&] { kernels::dpbcon('U', 2, 1, A, 2, -1.0, r, W, I, info); }},
        {"DPBRFS", 12, [&] { kernels::dpbrfs('U', 2, 1, 1, A, 2, C, 2, B, 2, X, 1, S, S, W, I, info); }},
        {"DGBTRF", 6, [&] { kernels::dgbtrf(2, 2, 1, 1, A, 3, P, info); }},
        {"DGBTRS", 10, [&] { kernels::dgbtrs('N', 2, 1, 1, 1, A, 4, P, B, 1, info); }},
        {"DGBRFS", 14, [&] { kernels::dgbrfs('N', 2, 1, 1, 1, A, 3, C, 4, P, B, 2, X, 1, S, S, W, I, info); }},
        {"DGBCON", 8, [&] { kernels::dgbcon('1', 2, 1, 1, A, 4, P, -1.0, r, W, I, info); }},
    };
    for (const auto& c : cases) {
        // The name goes in without padding, so a five-letter name such as DGELS relies on
        // IllegalValueMessage to fill it to six. The wording itself is pinned by the literal
        // messages in the neighbouring tests; this comparison is about routine and position.
        const std::string expected = kernels::IllegalValueMessage(c.routine, std::strlen(c.routine), c.position);
        EXPECT_EQ(RaisedMessage(c.call), expected) << c.routine;
    }
}

// Calls the formatter directly with the forms a routine name can arrive in: blank-padded,
// unpadded, with a terminating NUL counted in the length, and longer than six characters. No
// LAPACK call is made, so the handler binding does not matter here.
TEST(LapackErrorHandler, MessageNamePaddedToSixCharacters) {
    struct Case {
        // A std::string keeps an explicit length, which lets the DGEMM case carry seven characters
        // with a NUL as the last. With a plain C string the length would stop at the NUL and that
        // case would test nothing new.
        std::string name;
        int info;
        const char* message;
    };
    const Case cases[] = {
        {"DGELS ", 2, "On entry to DGELS  parameter number 2 had an illegal value."},
        {"DSYR  ", 5, "On entry to DSYR   parameter number 5 had an illegal value."},
        {"DGELQ", 13, "On entry to DGELQ  parameter number 13 had an illegal value."},        // handed unpadded
        {std::string("DGEMM \0", 7), 1, "On entry to DGEMM  parameter number 1 had an illegal value."},  // C-style length
        {"DGEQRT3", 4, "On entry to DGEQRT3 parameter number 4 had an illegal value."},     // longer names kept
    };
    for (const auto& c : cases)
        EXPECT_EQ(kernels::IllegalValueMessage(c.name.data(), c.name.size(), c.info), c.message) << c.name;
}

// An exception thrown out of the handler unwinds through the LAPACK routine. This test shows that
// the refused call changed neither matrix nor right-hand side, and that the library still solves
// correctly afterwards.
TEST(LapackErrorHandler, FailedCallLeavesNothingBehind) {
    ASSERT_TRUE(OurHandlerIsBound());
    std::vector<double> a = Vec(LsA), b = Vec(LsB), work(256, -7.0);
    // These snapshots are compared exactly after the refused call. Without that check, the good
    // call below could be starting from altered input.
    const std::vector<double> a0 = a, b0 = b;
    int info = 0;
    EXPECT_THROW(kernels::dgels('N', -1, 3, 1, a.data(), 4, b.data(), 4, work.data(), 256, info), EKorvaneException);
    EXPECT_EQ(a, a0);
    EXPECT_EQ(b, b0);
    // The same arrays in a good call right after.
    kernels::dgels('N', 4, 3, 1, a.data(), 4, b.data(), 4, work.data(), 256, info);
    // dgels writes the solution over the first three of the four rows of b, so only those are
    // compared.
    EXPECT_EQ(info, 0);
    ExpectClose(b, LsX, 3, "dgels after a failed call");
}

// Four threads each alternate a refused call with a good solve 200 times, giving 800 exceptions
// that overlap in time. Any state shared between reports would show up as a wrong message or a
// wrong solution.
TEST(LapackErrorHandler, RaisesOnSeveralThreadsAtOnce) {
    ASSERT_TRUE(OurHandlerIsBound());
    // Threads only count mismatches here, and the single assertion runs on the main thread after
    // the joins. One bad round can add up to 4: one for the message and one for each solution
    // element.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&wrong] {
            // The arrays are rebuilt in each round because dpotrf replaces the matrix with its
            // factor and dpotrs replaces the right-hand side with the solution.
            for (int k = 0; k < 200; ++k) {
                std::vector<double> a = Vec(SpdA), b = Vec(SpdB);
                int info = 0;
                // A leading dimension of 2 is too small for three rows, which makes argument 4 the
                // illegal one. The matrix stays unchanged, so the good call just below can factor
                // the same array.
                const std::string msg = RaisedMessage([&] { kernels::dpotrf('L', 3, a.data(), 2, info); });
                if (msg != "On entry to DPOTRF parameter number 4 had an illegal value.") ++wrong;
                kernels::dpotrf('L', 3, a.data(), 3, info);
                kernels::dpotrs('L', 3, 1, a.data(), 3, b.data(), 3, info);
                for (int i = 0; i < 3; ++i)
                    if (info != 0 || std::fabs(b[i] - SpdX[i]) > Tol) ++wrong;
            }
        });
    // Joining must come before the counter is read, so that the threads have finished adding to
    // it, and before the vector is destroyed, since destroying a joinable std::thread terminates
    // the program.
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
}

// ---- complex entries ---------------------------------------------------------------------------

TEST(LapackComplexEntries, RefuseWithTheMissingCoreMessage) {
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the text is a prefix. Whatever follows the prefix is left open.
    EXPECT_EQ(kernels::MissingCoreMessage().rfind("Korvane Core implementation of a needed function is missing! ", 0),
              0u);
    EXPECT_EQ(kernels::MissingCoreMessage("zpotrf").rfind(
                  "Function zpotrf not yet implemented: Korvane Core implementation of a needed function is missing! ",
                  0),
              0u);
    // Fixes how the two forms relate: the named message is a lead-in followed by the complete
    // generic one, including the part the prefix checks above do not look at.
    EXPECT_EQ(kernels::MissingCoreMessage("zpotrf"), "Function zpotrf not yet implemented: " + kernels::MissingCoreMessage());

    // Sentinels: a refused call reads and writes none of its arguments.
    std::vector<TCplx> c(16, TCplx(3, 4));
    std::vector<double> r(16, 2.5);
    std::vector<int> iv(16, 9);
    // The scalar sentinels differ from one another and from the usual success value 0. The
    // floating-point ones are exact in binary, so they can later be compared with plain equality.
    int info = 77, i1 = 5, i2 = 6;
    double d1 = 0.125;
    TCplx* z = c.data();
    double* x = r.data();
    int* p = iv.data();
    struct Case {
        const char* name;  // "" for the generic message
        std::function<void()> call;
    };
    // The arguments describe 1 x 1 problems with matching dimensions, so the refusal does not
    // depend on a bad argument. An entry that begins to raise the named message instead of the
    // generic one needs its name filled in here.
    const Case cases[] = {
        {"zgelsd", [&] { kernels::zgelsd(1, 1, 1, z, 1, z, 1, x, 0.5, i1, z, 1, x, p, info); }},
        {"zgessd", [&] { kernels::zgesdd('A', 1, 1, z, 1, x, z, 1, z, 1, z, 1, x, p, info); }},
        {"zpotrf", [&] { kernels::zpotrf('U', 1, z, 1, info); }},
        {"zsytrf", [&] { kernels::zsytrf('U', 1, z, 1, p, z, 1, info); }},
        {"zpotrs", [&] { kernels::zpotrs('U', 1, 1, z, 1, z, 1, info); }},
        {"zsytrs", [&] { kernels::zsytrs('U', 1, 1, z, 1, p, z, 1, info); }},
        {"zpocon", [&] { kernels::zpocon('U', 1, z, 1, 1.0, d1, z, x, info); }},
        {"zsycon", [&] { kernels::zsycon('U', 1, z, 1, p, 1.0, d1, z, info); }},
        {"zhecon", [&] { kernels::zhecon('U', 1, z, 1, p, 1.0, d1, z, info); }},
        {"zporfs", [&] { kernels::zporfs('U', 1, 1, z, 1, z, 1, z, 1, z, 1, x, x, z, x, info); }},
        {"zsyrfs", [&] { kernels::zsyrfs('U', 1, 1, z, 1, z, 1, p, z, 1, z, 1, x, x, z, x, info); }},
        {"zherfs", [&] { kernels::zherfs('U', 1, 1, z, 1, z, 1, p, z, 1, z, 1, x, x, z, x, info); }},
        {"zpotri", [&] { kernels::zpotri('U', 1, z, 1, info); }},
        {"zsytri", [&] { kernels::zsytri('U', 1, z, 1, p, z, info); }},
        {"zgetrf", [&] { kernels::zgetrf(1, 1, z, 1, p, info); }},
        {"zgecon", [&] { kernels::zgecon('1', 1, z, 1, 1.0, d1, z, x, info); }},
        {"zgerfs", [&] { kernels::zgerfs('N', 1, 1, z, 1, z, 1, p, z, 1, z, 1, x, x, z, x, info); }},
        {"zgetri", [&] { kernels::zgetri(1, z, 1, p, z, 1, info); }},
        {"", [&] { kernels::zhetrf('U', 1, z, 1, p, z, 1, info); }},
        {"", [&] { kernels::zhetrs('U', 1, 1, z, 1, p, z, 1, info); }},
        {"", [&] { kernels::zgeqrf(1, 1, z, 1, z, z, 1, info); }},
        {"", [&] { kernels::zungqr(1, 1, 1, z, 1, z, z, 1, info); }},
        {"", [&] { kernels::zgelqf(1, 1, z, 1, z, z, 1, info); }},
        {"", [&] { kernels::zunglq(1, 1, 1, z, 1, z, z, 1, info); }},
        {"", [&] { kernels::zgels('N', 1, 1, 1, z, 1, z, 1, z, 1, info); }},
        {"", [&] { kernels::zhetrd('U', 1, z, 1, x, x, z, z, 1, info); }},
        {"", [&] { kernels::zungtr('U', 1, z, 1, z, z, 1, info); }},
        {"", [&] { kernels::zsteqr('V', 1, x, x, z, 1, x, info); }},
        {"", [&] { kernels::zpteqr('V', 1, x, x, z, 1, x, info); }},
        {"", [&] { kernels::zgehrd(1, 1, 1, z, 1, z, z, 1, info); }},
        {"", [&] { kernels::zunghr(1, 1, 1, z, 1, z, z, 1, info); }},
        {"", [&] { kernels::zgebal('B', 1, z, 1, i1, i2, x, info); }},
        {"", [&] { kernels::zgebak('B', 'R', 1, 1, 1, x, 1, z, 1, info); }},
        {"", [&] { kernels::zhseqr('S', 'V', 1, 1, 1, z, 1, z, z, 1, z, 1, info); }},
        {"", [&] { kernels::ztrsyl('N', 'N', 1, 1, 1, z, 1, z, 1, z, 1, d1, info); }},
        {"", [&] { kernels::ztrtrs('U', 'N', 'N', 1, 1, z, 1, z, 1, info); }},
        {"", [&] { kernels::ztrcon('1', 'U', 'N', 1, z, 1, d1, z, x, info); }},
        {"", [&] { kernels::ztrrfs('U', 'N', 'N', 1, 1, z, 1, z, 1, z, 1, x, x, z, x, info); }},
        {"", [&] { kernels::ztrtri('U', 'N', 1, z, 1, info); }},
        {"", [&] { kernels::zgetrs('N', 1, 1, z, 1, p, z, 1, info); }},
        {"", [&] { kernels::zpbtrf('U', 1, 0, z, 1, info); }},
        {"", [&] { kernels::zpbtrs('U', 1, 0, 1, z, 1, z, 1, info); }},
        {"", [&] { kernels::zpbcon('U', 1, 0, z, 1, 1.0, d1, z, x, info); }},
        {"", [&] { kernels::zpbrfs('U', 1, 0, 1, z, 1, z, 1, z, 1, z, 1, x, x, z, x, info); }},
        {"", [&] { kernels::zgbtrf(1, 1, 0, 0, z, 1, p, info); }},
        {"", [&] { kernels::zgbtrs('N', 1, 0, 0, 1, z, 1, p, z, 1, info); }},
        {"", [&] { kernels::zgbrfs('N', 1, 0, 0, 1, z, 1, z, 1, p, z, 1, z, 1, x, x, z, x, info); }},
        {"", [&] { kernels::zgbcon('1', 1, 0, 0, z, 1, p, 1.0, d1, z, x, info); }},
        {"", [&] { kernels::zgeev('N', 'N', 1, z, 1, z, z, 1, z, 1, z, 1, x, info); }},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        // The case index goes into the failure text because the generic cases have an empty name
        // and could not be told apart otherwise.
        const std::string name = cases[k].name;
        const std::string expected = name.empty() ? kernels::MissingCoreMessage() : kernels::MissingCoreMessage(name);
        EXPECT_EQ(RaisedMessage(cases[k].call), expected) << "case " << k << " " << name;
    }
    // Checked once after the loop. The sentinels are never reset in between, so one changed value
    // reveals that some call wrote to its arguments, though not which one.
    EXPECT_EQ(info, 77);
    EXPECT_EQ(i1, 5);
    EXPECT_EQ(i2, 6);
    EXPECT_EQ(d1, 0.125);
    EXPECT_TRUE(std::all_of(c.begin(), c.end(), [](const TCplx& v) { return v.Re == 3 && v.Im == 4; }));
    EXPECT_TRUE(std::all_of(r.begin(), r.end(), [](double v) { return v == 2.5; }));
    EXPECT_TRUE(std::all_of(iv.begin(), iv.end(), [](int v) { return v == 9; }));
}

TEST(LapackComplexEntries, RaiseThroughTheSharedRaiser) {
    try {
        kernels::RaiseMissingCoreError();
        // Reached only if the raiser returns normally, which would otherwise let the test pass
        // without having checked anything.
        FAIL() << "nothing raised";
    } catch (const EKorvaneRangeError&) {
        FAIL() << "wrong class";
    } catch (const EKorvaneException& e) {
        EXPECT_EQ(e.Message(), kernels::MissingCoreMessage());
    }
}

// ---- real entries against the reference --------------------------------------------------------

TEST(LapackEntries, ArgumentStartsAtItsOffsetInTheStorage) {
    // A 3 x 3 matrix stored from index 7 of its array with leading dimension 5: the factor
    // lands there, column by column, and nothing outside the argument changes.
    const int offset = 7, ld = 5;
    // The array has 7 + 5 * 3 = 22 elements, and the -99 filler marks the ones outside the matrix:
    // seven in front and two below each column. Element (2,1) goes to 7 + 2 + 1 * 5 = 14.
    std::vector<double> storage(offset + ld * 3, -99.0);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) storage[offset + i + j * ld] = SpdA[i + j * 3];
    int info = -1;
    kernels::dpotrf('L', 3, storage.data() + offset, ld, info);
    ASSERT_EQ(info, 0);
    for (int k = 0; k < static_cast<int>(storage.size()); ++k) {
        // Undoes the placement above: index 14 gives rel = 7, so i = 2 and j = 1. In front of the
        // matrix rel is negative and so are some remainders, which is why rel >= 0 has to be part
        // of the test below.
        const int rel = k - offset, i = rel % ld, j = rel / ld;
        // Rows 3 and 4 of each stored column are padding and must still hold the filler exactly.
        // Inside the matrix the upper triangle is compared too; dpotrf with 'L' leaves it alone,
        // so the reference must carry the input values there.
        if (rel >= 0 && i < 3 && j < 3)
            EXPECT_NEAR(storage[k], SpdCholLower[i + j * 3], Tol * 4) << "(" << i << "," << j << ")";
        else
            EXPECT_EQ(storage[k], -99.0) << "index " << k;
    }
}

// A matrix that cannot be factored is a legal call with a numerical outcome, so it must come back
// through info and not through the handler.
TEST(LapackEntries, NumericalFailureIsInfoNotAnException) {
    std::vector<double> a = {1, 2, 3, 2, 1, 4, 3, 4, 1};  // symmetric, not positive definite
    int info = 0;
    EXPECT_NO_THROW(kernels::dpotrf('U', 3, a.data(), 3, info));
    // The first pivot is 1 and the entry beside it is 2, so the second pivot becomes 1 - 2 * 2 =
    // -3. The factorisation stops there and reports order 2.
    EXPECT_EQ(info, 2);
}

// The three calls form a chain: dpotrs and dpocon both read the factor that dpotrf leaves in a.
// All must use the same triangle 'L', or they would read the half that was not factored.
TEST(LapackEntries, PositiveDefiniteFactorSolveAndCondition) {
    std::vector<double> a = Vec(SpdA), b = Vec(SpdB), work(9);
    std::vector<int> iwork(3);
    int info = -1;
    kernels::dpotrf('L', 3, a.data(), 3, info);
    ASSERT_EQ(info, 0);
    ExpectClose(a, SpdCholLower, 9, "dpotrf");
    kernels::dpotrs('L', 3, 1, a.data(), 3, b.data(), 3, info);
    ASSERT_EQ(info, 0);
    ExpectClose(b, SpdX, 3, "dpotrs");
    double rcond = -1;
    // The norm is taken from the SpdA table because a now holds the factor. The starting rcond of
    // -1 lies outside the possible range, so an estimate that was never written fails the check.
    kernels::dpocon('L', 3, a.data(), 3, Norm1(SpdA, 3), rcond, work.data(), iwork.data(), info);
    ASSERT_EQ(info, 0);
    EXPECT_NEAR(rcond, SpdRcond[0], Tol);
}

// Factors through the raw Fortran symbol and solves through the wrappers, which shows that the two
// routes agree on matrix layout and pivot format.
TEST(LapackEntries, GeneralSolveAndConditionAfterDirectFactorisation) {
    std::vector<double> a = Vec(GenA), b = Vec(GenB), work(12);
    std::vector<int> ipiv(3), iwork(3);
    const int n = 3;
    int info = -1;
    dgetrf_(&n, &n, a.data(), &n, ipiv.data(), &info);
    ASSERT_EQ(info, 0);
    // One array holds both factors: the upper triangle with the diagonal, and below it the
    // multipliers of the lower factor, whose unit diagonal is not stored.
    ExpectClose(a, GenLU, 9, "dgetrf");
    // Pivots are row numbers counted from 1, as Fortran defines them. dgetrs and dgecon rely on
    // the factor and need it unmodified from here on.
    EXPECT_EQ(ipiv, std::vector<int>(GenPivots, GenPivots + 3));
    kernels::dgetrs('N', 3, 1, a.data(), 3, ipiv.data(), b.data(), 3, info);
    ASSERT_EQ(info, 0);
    ExpectClose(b, GenX, 3, "dgetrs");
    double rcond = -1;
    kernels::dgecon('1', 3, a.data(), 3, Norm1(GenA, 3), rcond, work.data(), iwork.data(), info);
    ASSERT_EQ(info, 0);
    EXPECT_NEAR(rcond, GenRcond[0], Tol);
}

TEST(LapackEntries, LeastSquaresSingularValuesAndSymmetricEigenvalues) {
    std::vector<double> a = Vec(LsA), b = Vec(LsB), work(1);
    int info = -1;
    // A length of -1 asks only for the best workspace size, which arrives in work[0]. The matrix
    // and right-hand side are not touched, so the same arrays serve the real call; one element of
    // workspace is enough for the query.
    kernels::dgels('N', 4, 3, 1, a.data(), 4, b.data(), 4, work.data(), -1, info);  // workspace query
    ASSERT_EQ(info, 0);
    work.resize(static_cast<size_t>(work[0]));
    kernels::dgels('N', 4, 3, 1, a.data(), 4, b.data(), 4, work.data(), static_cast<int>(work.size()), info);
    ASSERT_EQ(info, 0);
    ExpectClose(b, LsX, 3, "dgels");

    std::vector<double> sa = Vec(SvA), s(3);
    // dgesdd requires eight integers for each of the min(3, 4) = 3 singular values.
    std::vector<int> iwork(8 * 3);
    work.assign(1, 0);
    // Job 'N' computes no singular vectors, so the two vector arrays may be null. Their leading
    // dimensions are still checked and must be at least 1.
    kernels::dgesdd('N', 3, 4, sa.data(), 3, s.data(), nullptr, 1, nullptr, 1, work.data(), -1, iwork.data(), info);
    ASSERT_EQ(info, 0);
    work.resize(static_cast<size_t>(work[0]));
    kernels::dgesdd('N', 3, 4, sa.data(), 3, s.data(), nullptr, 1, nullptr, 1, work.data(),
                    static_cast<int>(work.size()), iwork.data(), info);
    ASSERT_EQ(info, 0);
    ExpectClose(s, SvS, 3, "dgesdd");

    // Reducing a 4 x 4 matrix to tridiagonal form gives four diagonal values, three off-diagonal
    // values and three reflector scalars, which fixes these sizes.
    std::vector<double> sym = Vec(SymA), d(4), e(3), tau(3);
    work.assign(64, 0);
    kernels::dsytrd('U', 4, sym.data(), 4, d.data(), e.data(), tau.data(), work.data(), 64, info);
    ASSERT_EQ(info, 0);
    // The tridiagonal matrix has the same eigenvalues as the original. dsterf overwrites d with
    // them in ascending order, so the reference must be sorted that way, and it destroys e.
    kernels::dsterf(4, d.data(), e.data(), info);
    ASSERT_EQ(info, 0);
    ExpectClose(d, SymEigenvalues, 4, "dsytrd + dsterf");
}

TEST(LapackEntries, SylvesterAndDirectGeneralEigenvalues) {
    std::vector<double> c = Vec(SylC);
    double scale = -1;
    int info = -1;
    // Solves A X + X B = scale * C for a 2 x 3 unknown that replaces C. The two coefficient
    // matrices are only read, so the tables are passed without a copy.
    kernels::dtrsyl('N', 'N', 1, 2, 3, SylA, 2, SylB, 3, c.data(), 2, scale, info);
    ASSERT_EQ(info, 0);
    // The solution belongs to scale * C and not to C itself, so the values below mean something
    // only together with this scale.
    EXPECT_EQ(scale, SylScale[0]);
    ExpectClose(c, SylX, 6, "dtrsyl");

    std::vector<double> a = Vec(EvA), wr(3), wi(3), work(64);
    const int n = 3, one = 1, lwork = 64;
    const char no = 'N';
    // No eigenvectors are requested, so their arrays are null, yet their leading dimensions must
    // still be at least 1. The eigenvalues come back split into real and imaginary parts that
    // share an index, and they are compared in the order dgeev returns them.
    dgeev_(&no, &no, &n, a.data(), &n, wr.data(), wi.data(), nullptr, &one, nullptr, &one, work.data(), &lwork,
           &info);
    ASSERT_EQ(info, 0);
    ExpectClose(wr, EvWr, 3, "dgeev wr");
    ExpectClose(wi, EvWi, 3, "dgeev wi");
}

TEST(LapackEntries, BandGeneralFactorSolveAndConditionEstimate) {
    // LAPACK band storage: kl + ku + 1 diagonals plus kl rows of fill-in.
    const int n = 4, kl = 1, ku = 1, ldab = 2 * kl + ku + 1;
    std::vector<double> ab(ldab * n, 0.0), b = Vec(BandB), work(3 * n);
    std::vector<int> ipiv(n), iwork(n);
    // Copies only the entries inside the band, and each column of the dense matrix stays a column.
    // The diagonal lands in row kl + ku = 2, so element (2,1) goes to (1 + 1 + 2 - 1) + 1 * 4 = 7.
    // Row 0 stays zero here and takes the extra entries that row exchanges create during
    // factoring.
    for (int j = 0; j < n; ++j)
        for (int i = std::max(0, j - ku); i <= std::min(n - 1, j + kl); ++i)
            ab[(kl + ku + i - j) + j * ldab] = BandA[i + j * n];
    int info = -1;
    kernels::dgbtrf(n, n, kl, ku, ab.data(), ldab, ipiv.data(), info);
    ASSERT_EQ(info, 0);
    // The solve must get the same band widths and leading dimension as the factorisation, because
    // they decide where it looks for the factors and multipliers.
    kernels::dgbtrs('N', n, kl, ku, 1, ab.data(), ldab, ipiv.data(), b.data(), n, info);
    ASSERT_EQ(info, 0);
    ExpectClose(b, BandX, 4, "dgbtrs");
    // The estimate is computed (it is not left at the caller's value) and, for so small a
    // matrix, matches the exact reciprocal condition number.
    double rcond = 12345;
    kernels::dgbcon('1', n, kl, ku, ab.data(), ldab, ipiv.data(), Norm1(BandA, n), rcond, work.data(),
                    iwork.data(), info);
    ASSERT_EQ(info, 0);
    EXPECT_NEAR(rcond, BandRcond[0], Tol);
}

// Covers routines called by their raw symbols with no wrapper between. A declaration whose
// arguments were out of step with the library would shift the reported position or hide the error.
TEST(BlasBindings, DirectCallsHandTheirArgumentsOverInOrder) {
    // As for the entries: one illegal argument late in the list, which the routine names.
    ASSERT_TRUE(OurHandlerIsBound());
    std::vector<double> a(64, 0.0), b(64, 0.0), c(64, 0.0), w(64, 0.0);
    std::vector<std::complex<double>> za(64), zb(64), zc(64), zw(64);
    std::vector<int> ip(8, 1);
    int info = 0, rank = 0;
    const int zero = 0, one = 1, two = 2;
    const double done = 1, dzero = 0, rcond = 0.1;
    const std::complex<double> zone(1, 0);
    const char N = 'N', L = 'L', U = 'U';
    double *A = a.data(), *B = b.data(), *C = c.data(), *W = w.data();
    std::complex<double>*ZA = za.data(), *ZB = zb.data(), *ZC = zc.data();
    struct Case {
        const char* routine;
        int position;
        std::function<void()> call;
    };
    // Matrix routines fail on a leading dimension of 1 for two rows, and matrix-vector routines on
    // an increment of 0. dgeev_ fails on its workspace: without eigenvectors it needs 3 * 2 = 6
    // elements and is given 1.
    const Case cases[] = {
        {"DGEEV", 13, [&] { dgeev_(&N, &N, &two, A, &two, B, C, W, &one, W, &one, W, &one, &info); }},
        {"DGELSY", 12, [&] { dgelsy_(&two, &two, &one, A, &two, B, &two, ip.data(), &rcond, &rank, W, &zero, &info); }},
        {"DSYMM", 12, [&] { dsymm_(&L, &U, &two, &two, &done, A, &two, B, &two, &dzero, C, &one); }},
        {"DTRMM", 11, [&] { dtrmm_(&L, &U, &N, &N, &two, &two, &done, A, &two, B, &one); }},
        {"DGEMV", 11, [&] { dgemv_(&N, &two, &two, &done, A, &two, B, &one, &dzero, C, &zero); }},
        {"DSYMV", 10, [&] { dsymv_(&U, &two, &done, A, &two, B, &one, &dzero, C, &zero); }},
        {"DTRMV", 8, [&] { dtrmv_(&U, &N, &N, &two, A, &two, B, &zero); }},
        {"DGER", 9, [&] { dger_(&two, &two, &done, A, &one, B, &one, C, &one); }},
        {"ZGEMM", 13, [&] { zgemm_(&N, &N, &two, &two, &two, &zone, ZA, &two, ZB, &two, &zone, ZC, &one); }},
        {"ZHEMM", 12, [&] { zhemm_(&L, &U, &two, &two, &zone, ZA, &two, ZB, &two, &zone, ZC, &one); }},
        {"ZTRMM", 11, [&] { ztrmm_(&L, &U, &N, &N, &two, &two, &zone, ZA, &two, ZB, &one); }},
        {"ZGEMV", 11, [&] { zgemv_(&N, &two, &two, &zone, ZA, &two, ZB, &one, &zone, ZC, &zero); }},
        {"ZHEMV", 10, [&] { zhemv_(&U, &two, &zone, ZA, &two, ZB, &one, &zone, ZC, &zero); }},
        {"ZTRMV", 8, [&] { ztrmv_(&U, &N, &N, &two, ZA, &two, ZB, &zero); }},
        {"ZGERU", 9, [&] { zgeru_(&two, &two, &zone, ZA, &one, ZB, &one, ZC, &one); }},
        {"ZGERC", 9, [&] { zgerc_(&two, &two, &zone, ZA, &one, ZB, &one, ZC, &one); }},
    };
    for (const auto& c : cases) {
        const std::string expected = kernels::IllegalValueMessage(c.routine, std::strlen(c.routine), c.position);
        EXPECT_EQ(RaisedMessage(c.call), expected) << c.routine;
    }
}

TEST(BlasBindings, ProductAxpyAndConjugatedDot) {
    // C is input as well as output, because the product is added to beta times its old content. It
    // therefore starts from the table and not from zeros.
    std::vector<double> c = Vec(MmC);
    const int m = 2, n = 2, k = 3;
    const double alpha = 1.5, beta = -2.0;
    const char no = 'N';
    // A is 2 x 3 and B is 3 x 2, each stored without padding, so their leading dimensions are m
    // and k.
    dgemm_(&no, &no, &m, &n, &k, &alpha, MmA, &m, MmB, &k, &beta, c.data(), &m);
    ExpectClose(c, MmResult, 4, "dgemm");

    const int three = 3, inc = 1;
    // The tables hold real and imaginary parts in turn, six doubles for three numbers, which
    // matches the layout of std::complex<double>.
    const auto* x = reinterpret_cast<const std::complex<double>*>(DotX);
    const auto* y = reinterpret_cast<const std::complex<double>*>(DotY);
    std::complex<double> dot;
    // The first vector is the conjugated one, so swapping x and y would flip the sign of the
    // imaginary part. The result is written through the last argument.
    cblas_zdotc_sub(three, x, inc, y, inc, &dot);
    EXPECT_NEAR(dot.real(), DotConjXY[0], Tol * 20);
    EXPECT_NEAR(dot.imag(), DotConjXY[1], Tol * 20);

    // y := alpha x + y, real and complex.
    std::vector<double> ry = {1, 2, 3};
    const double rx[] = {0.5, -1, 2}, ralpha = 2;
    daxpy_(&three, &ralpha, rx, &inc, ry.data(), &inc);
    // Worked by hand: 2 * 0.5 + 1 = 2, 2 * -1 + 2 = 0 and 2 * 2 + 3 = 7. These values are exact in
    // binary, so plain equality is enough.
    EXPECT_EQ(ry, (std::vector<double>{2, 0, 7}));
    // zaxpy_ overwrites its second vector, and the original y is still needed below to work out
    // the expected values.
    std::vector<std::complex<double>> zy(y, y + 3);
    const std::complex<double> zalpha(0, 1);
    zaxpy_(&three, &zalpha, x, &inc, zy.data(), &inc);
    for (int i = 0; i < 3; ++i) {
        // Multiplying by i only swaps the two parts and negates one, which loses no precision. A
        // single addition per part remains, so the direct calculation and zaxpy_ can be compared
        // exactly.
        const std::complex<double> want = zalpha * x[i] + y[i];
        EXPECT_EQ(zy[i], want) << i;
    }
}

}  // namespace test_lapack_entries
}  // namespace
