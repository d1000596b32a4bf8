/*
 * Serves reads of a file through positional system calls, with the position held in the object.
 * Read hands that position to ReadAt and moves it on by the bytes obtained, while Seek changes it
 * without touching the descriptor's own offset. The constructor acquires the descriptor and the
 * destructor releases it.
 */
#include "signalio/formats/read_file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/exceptions.h"

TReadFileStream::TReadFileStream(const std::string& FileName) : FFileName(FileName) {
    FHandle = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (FHandle < 0) throw EFOpenError("Cannot open file \"" + FileName + "\". " + std::strerror(errno));
}

TReadFileStream::~TReadFileStream() { ::close(FHandle); }

int64_t ReadAt(int Handle, void* Buffer, int64_t Count, int64_t Offset) {
    int64_t done = 0;
    auto* p = static_cast<uint8_t*>(Buffer);
    while (done < Count) {
        const ssize_t n = ::pread(Handle, p + done, static_cast<size_t>(Count - done), Offset + done);
        // A call interrupted by a signal before any byte arrived is repeated; zero (end of file)
        // or another error ends the loop with the bytes gathered so far.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

int64_t TReadFileStream::Read(void* Buffer, int64_t Count) {
    const int64_t done = ReadAt(FHandle, Buffer, Count, FPosition);
    FPosition += done;
    return done;
}

int64_t TReadFileStream::Write(const void* Buffer, int64_t Count) {
    (void)Buffer, (void)Count;
    return 0;
}

int64_t TReadFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    int64_t base = 0;
    if (Origin == TSeekOrigin::soCurrent) base = FPosition;
    // Size() answers -1 when fstat fails; the check below then refuses the seek, even for a
    // positive Offset.
    if (Origin == TSeekOrigin::soEnd) base = Size();
    const int64_t target = base + Offset;
    if (base < 0 || target < 0) return -1;  // as lseek refuses it; the position stays
    FPosition = target;
    return FPosition;
}

int64_t TReadFileStream::Size() {
    struct stat s {};
    return ::fstat(FHandle, &s) == 0 ? static_cast<int64_t>(s.st_size) : -1;
}

void TReadFileStream::SetSize(int64_t NewSize) {
    if (::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
        throw EStreamError("Cannot resize file \"" + FFileName + "\". " + std::strerror(errno));
}
