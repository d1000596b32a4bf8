// A circular buffer over a caller-owned vector: the record holds positions and flags,
// the samples live in the vector passed to every routine. Writes either grow the buffer
// or overwrite the oldest samples (and flag an overrun); reads of frames of any length
// up to the buffer's flag an underrun when they reach beyond the written data.
#pragma once

#include <cstdint>

#include "numeric/vector/vec.h"

struct TCircularBufferState {
    int ReadPosition = 0;        // index of the oldest unread sample
    int BufferSize = 0;          // capacity in samples
    int DataLen = 0;             // unread samples, 0 .. BufferSize
    bool BufferOverrun = false;  // sticky: unread data was overwritten
    bool BufferUnderrun = false; // sticky: a read reached beyond the written data
    double IncrementStep = 1;    // growth factor of growing writes, 1 .. 10
};

enum TMonitorMode : int32_t { mmFromStart, mmFromEnd };

// Reset, BufferSize := Size, IncrementStep clamped into 1 .. 10. Does not size the vector.
void CircularBufferInit(int Size, TCircularBufferState& State, double IncrementStep);
// ReadPosition := 0, DataLen := 0, both flags cleared.
void CircularBufferReset(TCircularBufferState& State);
// Appends Src. Grow: the buffer grows to ⌈(DataLen + n)·IncrementStep⌉ when Src does not
// fit. Otherwise the oldest samples are overwritten (overrun flagged); a Src longer than
// the buffer leaves its newest BufferSize samples, read from index 0.
void CircularBufferWrite(TVec& Buffer, const TVec& Src, TCircularBufferState& State, bool Grow);
// Dst.Length samples from the read position into Dst; Consume samples leave DataLen,
// the read position stays. "Dst.Length > State.BufferSize", "Buffer.Length <> BufferSize".
void CircularBufferRead(TVec& Buffer, TVec& Dst, TCircularBufferState& State, int Consume);
// A read that advances the read position by Increment (-1: Dst.Length; limited to
// Dst.Length; 0 and other negative values: 1). Returns 1 when the read position
// wrapped past the end of the buffer, else 0.
int CircularBufferReadNext(TVec& Buffer, TVec& Dst, TCircularBufferState& State, int Increment);
// The oldest unread (mmFromStart) or the newest (mmFromEnd) Dst.Length samples, without
// consuming them or moving the read position.
void CircularBufferMonitor(TVec& Buffer, TVec& Dst, TCircularBufferState& State, TMonitorMode Mode);
// Drops Count samples ("SamplesToSkip < 0").
void CircularBufferSkip(int Count, TCircularBufferState& State);
// Rotates the unread samples to the front and resizes the buffer; samples that no longer
// fit are dropped and flag an overrun.
void CircularBufferResize(int NewSize, TCircularBufferState& State, TVec& Buffer);
// (ReadPosition + DataLen) mod BufferSize, -1 when BufferSize <= 0.
int CircularBufferWritePosition(const TCircularBufferState& State);
int CircularBufferDataLen(const TCircularBufferState& State);
