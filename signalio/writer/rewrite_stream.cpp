/*
 * Keeps its own position and length over a descriptor whose file may still hold older, longer
 * content. Write and Seek work on these counters, with positional I/O, so the descriptor's own
 * offset is not used. DropOldTail is the one step that removes old bytes, and it runs before a gap
 * can be exposed and again on destruction.
 */
#include "signalio/writer/rewrite_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/exceptions.h"
#include "signalio/formats/read_file_stream.h"

TRewriteFileStream::TRewriteFileStream(const std::string& FileName, std::shared_ptr<std::string> Failure)
    : FFileName(FileName), FFailure(std::move(Failure)) {
    FHandle = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (FHandle < 0) throw EFCreateError("Cannot create file \"" + FileName + "\". " + std::strerror(errno));
    struct stat s {};
    if (::fstat(FHandle, &s) == 0) FDiskSize = static_cast<int64_t>(s.st_size);
}

TRewriteFileStream::~TRewriteFileStream() {
    // The message is stored only while the shared string is empty, so an earlier failure, such as
    // one from a write-behind stream wrapping this one, is kept.
    if (!DropOldTail() && FFailure && FFailure->empty())
        *FFailure = "Cannot cut the old content off \"" + FFileName + "\". " + std::strerror(errno);
    ::close(FHandle);
}

bool TRewriteFileStream::DropOldTail() noexcept {
    if (FDiskSize <= FSize) return true;
    while (::ftruncate(FHandle, static_cast<off_t>(FSize)) != 0)
        if (errno != EINTR) return false;
    FDiskSize = FSize;
    return true;
}

int64_t TRewriteFileStream::Read(void* Buffer, int64_t Count) {
    Count = std::min(Count, FSize - FPosition);
    const int64_t done = ReadAt(FHandle, Buffer, Count, FPosition);
    FPosition += done;
    return done;
}

int64_t TRewriteFileStream::Write(const void* Buffer, int64_t Count) {
    // A write beyond the end leaves a gap, which must read as zeros rather than old bytes.
    if (FPosition > FSize && !DropOldTail()) return 0;
    int64_t done = 0;
    const auto* p = static_cast<const uint8_t*>(Buffer);
    while (done < Count) {
        const ssize_t n = ::pwrite(FHandle, p + done, static_cast<size_t>(Count - done), FPosition + done);
        if (n < 0 && errno == EINTR) continue;
        // Stopping on zero as well as on an error avoids an endless loop; the caller gets the
        // count written so far.
        if (n <= 0) break;
        done += n;
    }
    FPosition += done;
    FSize = std::max(FSize, FPosition);
    // Overwriting inside the old content leaves the disk size alone: 10 bytes written over 100
    // give FSize 10 and FDiskSize 100.
    FDiskSize = std::max(FDiskSize, FPosition);
    return done;
}

int64_t TRewriteFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    int64_t base = 0;
    if (Origin == TSeekOrigin::soCurrent) base = FPosition;
    if (Origin == TSeekOrigin::soEnd) base = FSize;
    const int64_t target = base + Offset;
    if (target < 0) return -1;  // as lseek refuses it; the position stays
    FPosition = target;
    return FPosition;
}

void TRewriteFileStream::SetSize(int64_t NewSize) {
    // Growing exposes the bytes beyond the end, which must read as zeros.
    const bool cut = NewSize > FSize ? DropOldTail() : true;
    if (!cut || ::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
        throw EStreamError("Cannot resize file \"" + FFileName + "\". " + std::strerror(errno));
    FSize = FDiskSize = NewSize;
    // Shrinking pulls the position back to the new end; growing leaves it where it was.
    FPosition = std::min(FPosition, NewSize);
}

bool IsRegularFile(const std::string& Name) {
    struct stat s {};
    return ::stat(Name.c_str(), &s) == 0 && S_ISREG(s.st_mode);
}
