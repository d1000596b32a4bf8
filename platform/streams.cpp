/*
 * Builds exact transfers, sizes and copies on the virtual Read, Write and Seek, then supplies two
 * backings: a byte vector with its own position and a POSIX file descriptor. ReadBuffer and
 * WriteBuffer turn a short count into an exception, so CopyFrom and the memory stream's load and
 * save need no checks of their own. The file-name versions of load and save open a local file
 * stream and pass it to the stream versions, so its descriptor closes on return or when an
 * exception passes.
 */
#include "platform/streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/exceptions.h"

// With 4 bytes left and 10 asked for, Read returns 4 and this raises, though those 4 bytes are
// already in Buffer and the position has moved.
void TStream::ReadBuffer(void* Buffer, int64_t Count) {
    if (Count > 0 && Read(Buffer, Count) != Count) throw EReadError(platform_messages::ReadError);
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
    if (Count > 0 && Write(Buffer, Count) != Count) throw EWriteError(platform_messages::WriteError);
}

// Finds the size by seeking to the end, then restores the position; TMemoryStream overrides this
// with its vector's size.
int64_t TStream::Size() {
    const int64_t pos = Seek(0, TSeekOrigin::soCurrent);
    const int64_t size = Seek(0, TSeekOrigin::soEnd);
    Seek(pos, TSeekOrigin::soBeginning);
    return size;
}

int64_t TStream::Remaining() {
    // Seek may leave the position past the end: size 10 and position 15 give -5, raised to 0.
    return std::max<int64_t>(0, Size() - Position());
}

int64_t TStream::CopyFrom(TStream& Source, int64_t Count) {
    if (Count == 0) {
        Source.SetPosition(0);
        Count = Source.Size();
    }
    const int64_t total = Count;
    // Large copies go through a buffer of at most 1 MiB, so 2.5 MiB moves in chunks of 1, 1 and
    // 0.5 MiB.
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min<int64_t>(Count, 1 << 20)));
    while (Count > 0) {
        const int64_t n = std::min<int64_t>(Count, static_cast<int64_t>(buffer.size()));
        Source.ReadBuffer(buffer.data(), n);
        WriteBuffer(buffer.data(), n);
        Count -= n;
    }
    return total;
}

int64_t TMemoryStream::Read(void* Buffer, int64_t Count) {
    if (Count <= 0 || FPosition >= Size()) return 0;
    const int64_t n = std::min<int64_t>(Count, Size() - FPosition);
    std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(n));
    FPosition += n;
    return n;
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count) {
    if (Count <= 0 || FPosition < 0) return 0;
    // After a seek past the end the gap is filled with zeros, so the new bytes land exactly at the
    // position.
    if (FPosition > Size()) FData.resize(static_cast<size_t>(FPosition));
    // Bytes over existing ones are copied in place, the rest appended (without first
    // filling it with zeros).
    const auto* src = static_cast<const uint8_t*>(Buffer);
    // With size 10, position 8 and Count 5, over is 2: two bytes are replaced, three appended, and
    // the size becomes 13.
    const int64_t over = std::min(Count, Size() - FPosition);
    if (over > 0) std::memcpy(FData.data() + FPosition, src, static_cast<size_t>(over));
    FData.insert(FData.end(), src + over, src + Count);
    FPosition += Count;
    return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    switch (Origin) {
        case TSeekOrigin::soBeginning: FPosition = Offset; break;
        case TSeekOrigin::soCurrent: FPosition += Offset; break;
        case TSeekOrigin::soEnd: FPosition = Size() + Offset; break;
    }
    return FPosition;
}

void TMemoryStream::SetSize(int64_t NewSize) {
    FData.resize(static_cast<size_t>(std::max<int64_t>(0, NewSize)));
    if (FPosition > NewSize) FPosition = NewSize;
}

void TMemoryStream::Clear() {
    FData.clear();
    FPosition = 0;
}

void TMemoryStream::SaveToStream(TStream& Dst) const {
    Dst.WriteBuffer(FData.data(), static_cast<int64_t>(FData.size()));
}

void TMemoryStream::LoadFromStream(TStream& Src) {
    Src.SetPosition(0);
    const int64_t size = Src.Size();
    // The vector needs its full length before ReadBuffer writes into it; the old content is gone
    // even if that read then raises.
    FData.assign(static_cast<size_t>(size), 0);
    Src.ReadBuffer(FData.data(), size);
    FPosition = 0;
}

void TMemoryStream::SaveToFile(const std::string& FileName) const {
    TFileStream file(FileName, fmCreate);
    SaveToStream(file);
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
    TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

TFileStream::TFileStream(const std::string& FileName, unsigned Mode) : FFileName(FileName) {
    // The mask drops the share bits, so fmCreate combined with fmShareExclusive (0xFF10) still
    // creates.
    if ((Mode & 0xFF00) == fmCreate) {
        FHandle = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (FHandle < 0)
            throw EFCreateError("Cannot create file \"" + FileName + "\". " + std::strerror(errno));
        return;
    }
    int flags = O_CLOEXEC;
    switch (Mode & 0x3) {
        case fmOpenWrite: flags |= O_WRONLY; break;
        case fmOpenReadWrite: flags |= O_RDWR; break;
        default: flags |= O_RDONLY; break;
    }
    FHandle = ::open(FileName.c_str(), flags);
    if (FHandle < 0)
        throw EFOpenError("Cannot open file \"" + FileName + "\". " + std::strerror(errno));
}

TFileStream::~TFileStream() {
    if (FHandle >= 0) ::close(FHandle);
}

int64_t TFileStream::Read(void* Buffer, int64_t Count) {
    int64_t done = 0;
    auto* p = static_cast<uint8_t*>(Buffer);
    while (done < Count) {
        // One read may deliver less than asked, so the loop goes on until Count, end of file or an
        // error; a call interrupted by a signal is repeated.
        const ssize_t n = ::read(FHandle, p + done, static_cast<size_t>(Count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

int64_t TFileStream::Write(const void* Buffer, int64_t Count) {
    int64_t done = 0;
    const auto* p = static_cast<const uint8_t*>(Buffer);
    while (done < Count) {
        const ssize_t n = ::write(FHandle, p + done, static_cast<size_t>(Count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    return done;
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
    int whence = SEEK_SET;
    if (Origin == TSeekOrigin::soCurrent) whence = SEEK_CUR;
    if (Origin == TSeekOrigin::soEnd) whence = SEEK_END;
    return static_cast<int64_t>(::lseek(FHandle, static_cast<off_t>(Offset), whence));
}

void TFileStream::SetSize(int64_t NewSize) {
    if (::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
        throw EStreamError("Cannot resize file \"" + FFileName + "\". " + std::strerror(errno));
    // ftruncate leaves the file offset alone; without this step a write after shrinking would
    // start past the new end and leave a gap.
    if (Position() > NewSize) Seek(NewSize, TSeekOrigin::soBeginning);
}

// The position starts at 0, so WriteString("J") on a stream made from "hello" gives "Jello".
TStringStream::TStringStream(const std::string& AString)
    : TMemoryStream(std::vector<uint8_t>(AString.begin(), AString.end())) {}
