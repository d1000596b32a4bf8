/*
 * Lowers a process-wide BLAS thread count to one while batch workers exist and puts it back
 * afterwards. The controls are looked up by name at run time, so the code links and runs with a
 * BLAS that lacks them. Start and stop calls must pair up: they move a shared counter under one
 * mutex, and only its steps from 0 to 1 and from 1 to 0 touch the library. The count query reads
 * the library directly, without the mutex.
 */
#include "numeric/kernels/lapack/blas_threads.h"

#include <dlfcn.h>

#include <mutex>

namespace kernels {

namespace {

using SetThreads = void (*)(int);
using GetThreads = int (*)();

// OpenBLAS's controls, looked up in the process's global scope (libblas.so.3 of OpenBLAS
// loads libopenblas.so.0, which carries them); null with another BLAS.
struct BlasControls {
    SetThreads set = nullptr;
    GetThreads get = nullptr;
    BlasControls() {
        set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "openblas_set_num_threads"));
        get = reinterpret_cast<GetThreads>(dlsym(RTLD_DEFAULT, "openblas_get_num_threads"));
        // Both or neither: the worker functions test only set but also call get, so one pointer
        // found alone must count as no control.
        if (!set || !get) set = nullptr, get = nullptr;
    }
};

const BlasControls& Controls() {
    // The lookup runs once, at the first call, and C++ makes that initialisation thread-safe. Its
    // result is kept, so a BLAS loaded into the process later is not noticed.
    static const BlasControls controls;
    return controls;
}

// Held across the library calls too, not only the counter: otherwise a last stop and a new first
// start could overlap, and the start could save 1 as the count to restore.
std::mutex workersLock;
int workers = 0;
int countBeforeBatch = 1;

}  // namespace

// With the library at 8 threads, the first start saves 8 and sets 1; a second start only raises
// workers to 2. Saving again there would store 1 and lose the 8.
void BlasBatchWorkerStarted() {
    const BlasControls& c = Controls();
    std::lock_guard<std::mutex> hold(workersLock);
    if (workers++ == 0 && c.set) {
        countBeforeBatch = c.get();
        c.set(1);
    }
}

// Continuing that example, the first stop leaves workers at 1 and changes nothing; the second
// reaches 0 and sets 8 again.
void BlasBatchWorkerStopped() {
    const BlasControls& c = Controls();
    std::lock_guard<std::mutex> hold(workersLock);
    // A stop without a start is ignored, so the counter cannot go negative and make the next start
    // miss its step from 0.
    if (workers == 0) return;
    if (--workers == 0 && c.set) c.set(countBeforeBatch);
}

int BlasThreadCount() {
    const BlasControls& c = Controls();
    return c.get ? c.get() : 1;
}

}  // namespace kernels
