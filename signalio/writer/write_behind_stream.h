// A stream that writes behind its caller: writes are gathered into a chunk, and a full
// chunk goes to the file on a thread of the stream's own while the caller fills the next
// one, so that a file job computes its next block while the system copies the last
// one into the file. At most two chunks are held; a caller that outruns the file waits.
//
// Every other operation (Read, Seek, SetSize, Size) first waits until everything
// written has reached the inner stream and then acts on it, so the stream answers as the
// inner stream would; asking for the position alone does not wait.
//
// A failure of a write behind shows on the next operation: Write then writes nothing
// (WriteBuffer raises EWriteError with the message), the others raise it. What is still
// held when the stream goes is written by the destructor; a failure then is kept in
// Failure (when given), for the owner to raise once the file is closed.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/streams.h"

class TWriteBehindStream : public TStream {
public:
    TWriteBehindStream(std::unique_ptr<TStream> Inner, std::shared_ptr<std::string> Failure,
                       int64_t ChunkBytes = 1 << 20);
    ~TWriteBehindStream() override;

    int64_t Read(void* Buffer, int64_t Count) override;
    int64_t Write(const void* Buffer, int64_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    int64_t Size() override;
    void SetSize(int64_t NewSize) override;

private:
    // Hands the gathered chunk to the thread (started on the first one), waiting until
    // the chunk before it is written.
    void Hand();
    // Everything gathered and handed is written to the inner stream when it returns;
    // the message of a failure (empty when none).
    std::string Drain();
    // Drain, raising its failure.
    void Settle();
    void WriteLoop();

    std::unique_ptr<TStream> FInner;
    std::shared_ptr<std::string> FFailure;
    const size_t FChunkBytes;
    std::vector<uint8_t> FFill;    // being gathered (caller's side)
    std::vector<uint8_t> FFlight;  // being written (thread's side while FBusy)
    int64_t FPosition = -1;        // the inner position after everything handed; -1: not asked yet

    std::mutex FLock;
    std::condition_variable FChanged;
    bool FBusy = false;
    bool FStop = false;
    std::string FError;
    std::thread FThread;
};
