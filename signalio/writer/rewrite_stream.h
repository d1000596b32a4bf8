// The stream of a file that a writer creates over an existing file of the same name.
//
// Emptying the old file first (O_TRUNC) makes the system throw away its cached pages and
// disk blocks, wait for any write-back of them still in flight, and flush the new content
// when the file is closed; writing over the old bytes in place costs a plain copy. This
// stream writes in place and still behaves as a file created empty: its size is what was
// written (reads, seeks from the end and Size see only that), a part skipped by seeking
// beyond the end or by SetSize reads as zeros, and what is left of the old file beyond the
// end is cut off when the stream goes.
//
// Only for regular files: pipes and devices take the plain TFileStream. Failing to cut the
// old tail cannot raise from the destructor: the message is kept in Failure (when given)
// for the owner to raise once the file is closed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/streams.h"

class TRewriteFileStream : public TStream {
public:
    // Opens FileName for reading and writing, creating it when missing; raises
    // EFCreateError as TFileStream does.
    TRewriteFileStream(const std::string& FileName, std::shared_ptr<std::string> Failure);
    ~TRewriteFileStream() override;

    int64_t Read(void* Buffer, int64_t Count) override;
    int64_t Write(const void* Buffer, int64_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t Size() override { return FSize; }
    void SetSize(int64_t NewSize) override;

private:
    // Cuts the file at FSize when the old content reaches beyond it; false on failure.
    bool DropOldTail() noexcept;

    std::string FFileName;
    std::shared_ptr<std::string> FFailure;
    int FHandle = -1;
    int64_t FPosition = 0;
    int64_t FSize = 0;      // bytes of the new content
    int64_t FDiskSize = 0;  // bytes the file holds on disk (old content beyond FSize)
};

// True when Name is an existing regular file (a symbolic link to one counts).
bool IsRegularFile(const std::string& Name);
