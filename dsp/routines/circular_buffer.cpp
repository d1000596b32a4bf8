/*
 * Streams samples through a ring whose positions live in a state record and whose data live in a
 * vector passed in by the caller, so the two must be kept together. The write position is not
 * stored but derived from the read position and the unread count. CircularBufferInit sets the
 * capacity first; the vector itself gets its length and kind at the first write. Reading and
 * moving the read position are separate steps, which lets CircularBufferMonitor peek by borrowing
 * the plain read.
 */
#include "dsp/routines/circular_buffer.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Every routine that divides by the size refuses an empty buffer.
void CheckSize(const TCircularBufferState& State) {
    if (State.BufferSize <= 0) RaiseKorvaneError("State.BufferSize <= 0");
}

// The buffer vector with the given complexity and exactly Size samples (kept where the
// kind does not change).
void PrepareBuffer(TVec& Buffer, bool Complex, int Size) {
    // Changing between real and complex discards the held samples and leaves zeros in their place,
    // while the state's positions and unread count stay as they are.
    if (Buffer.Complex() != Complex) {
        Buffer.Size(Size, Complex);
        Buffer.SetZero();
    } else if (Buffer.Length() != Size) {
        Buffer.Resize(Size, true);
    }
}

// Copies Count samples of Src from SrcIndex into the buffer from Position on, wrapping
// past its end.
void WrapWrite(TVec& Buffer, const TVec& Src, int SrcIndex, int Position, int Count) {
    // Two pieces are enough as long as Count does not exceed the buffer length: with size 8,
    // Position 6 and Count 5, two samples go to 6 and 7 and three to 0 .. 2.
    const int size = Buffer.Length();
    const int first = std::min(Count, size - Position);
    Buffer.Copy(Src, SrcIndex, Position, first);
    if (Count > first) Buffer.Copy(Src, SrcIndex + first, 0, Count - first);
}

}  // namespace

void CircularBufferInit(int Size, TCircularBufferState& State, double IncrementStep) {
    CircularBufferReset(State);
    State.BufferSize = Size;
    // NaN is tested apart because std::clamp would pass it through, both of its comparisons being
    // false.
    State.IncrementStep = std::isnan(IncrementStep) ? 1 : std::clamp(IncrementStep, 1.0, 10.0);
}

void CircularBufferReset(TCircularBufferState& State) {
    State.ReadPosition = 0;
    State.DataLen = 0;
    State.BufferOverrun = false;
    State.BufferUnderrun = false;
}

int CircularBufferWritePosition(const TCircularBufferState& State) {
    if (State.BufferSize <= 0) return -1;
    // A full buffer and an empty one both give the read position itself; DataLen tells them apart.
    // Size 8, read position 6 and 5 unread give 11 mod 8 = 3.
    return static_cast<int>((static_cast<long long>(State.ReadPosition) + State.DataLen) % State.BufferSize);
}

int CircularBufferDataLen(const TCircularBufferState& State) { return State.DataLen; }

void CircularBufferWrite(TVec& Buffer, const TVec& Src, TCircularBufferState& State, bool Grow) {
    const int n = Src.Length();
    if (Grow) {
        if (State.BufferSize - State.DataLen < n) {
            // With 6 unread samples, 4 new ones, size 8 and step 1.5 the new size is 15. A step of
            // at least 1 guarantees that old and new samples fit together.
            const double wanted = std::ceil((static_cast<double>(State.DataLen) + n) * State.IncrementStep);
            if (wanted > INT_MAX) RaiseKorvaneError("CircularBufferWrite: buffer too large");
            // The vector must have the old size before CircularBufferResize rotates it, or the
            // unread samples would wrap at the wrong place.
            PrepareBuffer(Buffer, Src.Complex(), std::max(State.BufferSize, 0));
            CircularBufferResize(static_cast<int>(wanted), State, Buffer);
        } else {
            PrepareBuffer(Buffer, Src.Complex(), State.BufferSize);
        }
        // The write position is taken after the resize, which moves the unread samples to index 0.
        if (n > 0) WrapWrite(Buffer, Src, 0, CircularBufferWritePosition(State), n);
        State.DataLen += n;
        return;
    }
    if (n > State.BufferSize) {
        PrepareBuffer(Buffer, Src.Complex(), State.BufferSize);
        Buffer.Copy(Src, n - State.BufferSize, 0, State.BufferSize);
        State.DataLen = State.BufferSize;
        State.ReadPosition = 0;  // the oldest kept sample is at index 0
        State.BufferOverrun = true;
        return;
    }
    // Leaves before the write position is needed, which is -1 for a buffer of size 0.
    if (n == 0) {
        PrepareBuffer(Buffer, Src.Complex(), std::max(State.BufferSize, 0));
        return;
    }
    const int w = CircularBufferWritePosition(State);
    PrepareBuffer(Buffer, Src.Complex(), State.BufferSize);
    WrapWrite(Buffer, Src, 0, w, n);
    // Unread data is overwritten exactly when the free room is smaller than the write.
    if (State.DataLen + n > State.BufferSize) State.BufferOverrun = true;
    State.DataLen = std::min(State.BufferSize, State.DataLen + n);
}

void CircularBufferRead(TVec& Buffer, TVec& Dst, TCircularBufferState& State, int Consume) {
    const int m = Dst.Length();
    if (m > State.BufferSize) RaiseKorvaneError("Dst.Length > State.BufferSize");
    if (Buffer.Length() != State.BufferSize) RaiseKorvaneError("Buffer.Length <> BufferSize");
    if (&Buffer == &Dst) RaiseKorvaneError("Buffer = Dst");
    Dst.Size(m, Buffer.Complex());
    if (m > 0) {
        const int first = std::min(m, State.BufferSize - State.ReadPosition);
        Dst.Copy(Buffer, State.ReadPosition, 0, first);
        if (m > first) Dst.Copy(Buffer, 0, first, m - first);
    }
    // A read reaches beyond the written data when it asks for more than is unread.
    if (m > State.DataLen) State.BufferUnderrun = true;
    // The count stops at 0 when a frame consumes more than was unread: 3 unread and Consume 5
    // leave 0.
    State.DataLen = std::max(State.DataLen - std::max(Consume, 0), 0);
}

int CircularBufferReadNext(TVec& Buffer, TVec& Dst, TCircularBufferState& State, int Increment) {
    CheckSize(State);
    const int m = Dst.Length();
    // An increment below the frame length makes successive frames overlap: frames of 4 with
    // Increment 1 share 3 samples.
    if (Increment == -1)
        Increment = m;
    else if (Increment > m)
        Increment = m;
    else if (Increment <= 0)
        Increment = 1;
    CircularBufferRead(Buffer, Dst, State, Increment);
    // The sum stays below twice the buffer size, so the quotient is 0 or 1. A read that raises
    // leaves the position unmoved.
    const long long next = static_cast<long long>(State.ReadPosition) + Increment;
    State.ReadPosition = static_cast<int>(next % State.BufferSize);
    return static_cast<int>(next / State.BufferSize);
}

void CircularBufferMonitor(TVec& Buffer, TVec& Dst, TCircularBufferState& State, TMonitorMode Mode) {
    CheckSize(State);
    if (Mode != mmFromStart && Mode != mmFromEnd) return;
    const int saved = State.ReadPosition;
    const int savedLength = State.DataLen;
    if (Mode == mmFromEnd) {
        // Steps back from the write position by one frame. The remainder keeps the sign of the
        // dividend, so it can be negative: read position 0, 2 unread and a frame of 3 in a buffer
        // of 8 give -1, corrected to 7.
        const long long p = (static_cast<long long>(State.ReadPosition) + State.DataLen - Dst.Length()) % State.BufferSize;
        State.ReadPosition = static_cast<int>(p < 0 ? p + State.BufferSize : p);
    }
    try {
        CircularBufferRead(Buffer, Dst, State, 0);
    } catch (...) {
        State.ReadPosition = saved;
        throw;
    }
    State.ReadPosition = saved;
    State.DataLen = savedLength;
}

void CircularBufferSkip(int Count, TCircularBufferState& State) {
    if (Count < 0) RaiseKorvaneError("SamplesToSkip < 0");
    CheckSize(State);
    State.ReadPosition = static_cast<int>((static_cast<long long>(State.ReadPosition) + Count) % State.BufferSize);
    State.DataLen = std::max(State.DataLen - Count, 0);
}

void CircularBufferResize(int NewSize, TCircularBufferState& State, TVec& Buffer) {
    if (NewSize <= 0) RaiseKorvaneError("NewSize <= 0");
    if (NewSize == State.BufferSize) return;
    if (State.BufferSize > 0) {
        // Rotation comes before the length change, so that shrinking cuts off the newest samples:
        // size 8, read position 6 and 5 unread put the samples from 6, 7, 0, 1, 2 at 0 .. 4, and
        // NewSize 4 then loses the last.
        if (Buffer.Length() != State.BufferSize) Buffer.Resize(State.BufferSize, true);
        Buffer.Rotate(-State.ReadPosition);
    }
    const int oldLength = State.DataLen;
    State.ReadPosition = 0;
    State.DataLen = std::min(NewSize, State.DataLen);
    State.BufferSize = NewSize;
    Buffer.Resize(NewSize, true);
    // Unread samples that no longer fit are lost: that is an overrun, not an underrun.
    State.BufferOverrun = oldLength > NewSize;
}
