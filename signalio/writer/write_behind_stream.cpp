/*
 * Collects writes in FFill and passes each full chunk to a background thread, which writes it to
 * the inner stream while the caller fills the next one. FLock guards FBusy, FStop and FError, and
 * FBusy decides which thread may use FFlight and the inner stream. Operations that need the inner
 * stream first drain what is pending. The first write error is kept and stops all later writes.
 */
#include "signalio/writer/write_behind_stream.h"

#include <algorithm>
#include <exception>

#include "platform/exceptions.h"

TWriteBehindStream::TWriteBehindStream(std::unique_ptr<TStream> Inner, std::shared_ptr<std::string> Failure,
                                       int64_t ChunkBytes)
    : FInner(std::move(Inner)),
      FFailure(std::move(Failure)),
      FChunkBytes(static_cast<size_t>(std::max<int64_t>(ChunkBytes, 1))) {
    FFill.reserve(FChunkBytes);
}

TWriteBehindStream::~TWriteBehindStream() {
    std::string failure;
    try {
        // Drain comes before the stop flag, so the held bytes are written and the thread is idle
        // when told to end.
        failure = Drain();
    } catch (...) {
        failure = "The last writes to the file failed";
    }
    if (!failure.empty() && FFailure && FFailure->empty()) *FFailure = failure;
    {
        std::lock_guard<std::mutex> lock(FLock);
        FStop = true;
    }
    FChanged.notify_all();
    // The join must finish before the members go, since the loop uses the lock, the buffers and
    // the inner stream.
    if (FThread.joinable()) FThread.join();
}

void TWriteBehindStream::WriteLoop() {
    std::unique_lock<std::mutex> lock(FLock);
    for (;;) {
        FChanged.wait(lock, [this] { return FBusy || FStop; });
        // A pending chunk is written even when a stop is requested, because FBusy is tested first.
        if (!FBusy) return;
        // Only this thread touches the inner stream and FFlight while FBusy is set; an
        // earlier failure stops all later writes, so the file ends where it failed.
        const bool failed = !FError.empty();
        lock.unlock();
        std::string error;
        if (!failed) {
            try {
                FInner->WriteBuffer(FFlight.data(), static_cast<int64_t>(FFlight.size()));
            } catch (const std::exception& e) {
                error = e.what();
            } catch (...) {
                error = "Stream write error";
            }
        }
        FFlight.clear();
        lock.lock();
        if (!error.empty()) FError = error;
        FBusy = false;
        FChanged.notify_all();
    }
}

void TWriteBehindStream::Hand() {
    // The thread starts with the first full chunk; a smaller file is written by Drain on the
    // caller's thread.
    if (!FThread.joinable()) FThread = std::thread([this] { WriteLoop(); });
    const int64_t handed = static_cast<int64_t>(FFill.size());
    {
        std::unique_lock<std::mutex> lock(FLock);
        // Waiting here bounds memory to one chunk in flight and one being filled, and slows a
        // caller that outruns the disk.
        FChanged.wait(lock, [this] { return !FBusy; });
        if (!FError.empty()) throw EWriteError(FError);
        // The swap copies no data and gives back the buffer the thread has emptied.
        std::swap(FFill, FFlight);
        FBusy = true;
    }
    FChanged.notify_all();
    FFill.reserve(FChunkBytes);
    // FPosition is where the inner stream stands once the handed chunks are written; a negative
    // value means unknown.
    if (FPosition >= 0) FPosition += handed;
}

std::string TWriteBehindStream::Drain() {
    {
        std::unique_lock<std::mutex> lock(FLock);
        FChanged.wait(lock, [this] { return !FBusy; });
        if (!FError.empty()) return FError;
    }
    // The thread is idle: the inner stream is the caller's until the next Hand.
    if (FFill.empty()) return std::string();
    std::string error;
    try {
        FInner->WriteBuffer(FFill.data(), static_cast<int64_t>(FFill.size()));
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "Stream write error";
    }
    if (FPosition >= 0) FPosition += static_cast<int64_t>(FFill.size());
    FFill.clear();
    if (!error.empty()) {
        std::lock_guard<std::mutex> lock(FLock);
        FError = error;
    }
    return error;
}

void TWriteBehindStream::Settle() {
    const std::string failure = Drain();
    if (!failure.empty()) throw EWriteError(failure);
}

int64_t TWriteBehindStream::Write(const void* Buffer, int64_t Count) {
    {
        std::lock_guard<std::mutex> lock(FLock);
        if (!FError.empty()) throw EWriteError(FError);
    }
    const auto* p = static_cast<const uint8_t*>(Buffer);
    int64_t done = 0;
    while (done < Count) {
        // With a chunk of 8 bytes and 6 held, a write of 5 adds 2, hands the chunk over and keeps
        // 3.
        const int64_t n = std::min<int64_t>(Count - done, static_cast<int64_t>(FChunkBytes - FFill.size()));
        FFill.insert(FFill.end(), p + done, p + done + n);
        done += n;
        if (FFill.size() == FChunkBytes) Hand();
    }
    return Count;
}

int64_t TWriteBehindStream::Read(void* Buffer, int64_t Count) {
    Settle();
    FPosition = -1;
    return FInner->Read(Buffer, Count);
}

int64_t TWriteBehindStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    // Asking for the position adds the held bytes to the known offset, so it need not wait for the
    // thread.
    if (Origin == TSeekOrigin::soCurrent && Offset == 0) {
        if (FPosition < 0) {
            Settle();
            FPosition = FInner->Position();
            if (FPosition < 0) return FPosition;
        }
        return FPosition + static_cast<int64_t>(FFill.size());
    }
    Settle();
    FPosition = FInner->Seek(Offset, Origin);
    return FPosition;
}

int64_t TWriteBehindStream::Size() {
    Settle();
    return FInner->Size();
}

void TWriteBehindStream::SetSize(int64_t NewSize) {
    Settle();
    FPosition = -1;
    FInner->SetSize(NewSize);
}
