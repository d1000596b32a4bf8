// The stream a signal file is read through: TFileStream opened for reading, except that
// the position is kept here and every read names its place in the file (pread), so that
// setting the position before each block, as the sources do, costs no system call.
#pragma once

#include <cstdint>
#include <string>

#include "platform/streams.h"

// Reads up to Count bytes at Offset of an open file, across short reads and interruptions;
// returns the bytes read (fewer at the end of the file or on an error).
int64_t ReadAt(int Handle, void* Buffer, int64_t Count, int64_t Offset);

class TReadFileStream : public TStream {
public:
    // Opens FileName for reading; raises EFOpenError as TFileStream does.
    explicit TReadFileStream(const std::string& FileName);
    ~TReadFileStream() override;

    int64_t Read(void* Buffer, int64_t Count) override;
    // Nothing is written: the file is open for reading only.
    int64_t Write(const void* Buffer, int64_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t Size() override;
    // Raises EStreamError, as resizing a file open for reading does.
    void SetSize(int64_t NewSize) override;

private:
    std::string FFileName;
    int FHandle = -1;
    int64_t FPosition = 0;
};
