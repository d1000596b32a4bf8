// The thread policy of the BLAS and LAPACK library. OpenBLAS (the project's BLAS) runs one
// large call on all cores, but its thread count is process-wide: when the batch pool runs
// one job per core, each job's call would again spread over every core and the jobs would
// fight for them. So while any worker thread holds a pool group of its own (it called
// TKorvaneController::MarkThread), the library runs single-threaded; when the last worker
// lets its group go, the count it had before returns. With a BLAS that has no thread
// control (the reference library) all of this does nothing.
#pragma once

namespace kernels {

// A worker thread began or ended batch work (counted; thread-safe).
void BlasBatchWorkerStarted();
void BlasBatchWorkerStopped();
// The library's current thread count (1 when it has no thread control).
int BlasThreadCount();

}  // namespace kernels
