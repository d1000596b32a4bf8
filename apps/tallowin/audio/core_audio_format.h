// The recorder's sound-card sample formats: the hardware kinds (TCoreAudioPrecision) with
// their container, valid bits and full scale, the scale between a kind and a delivered
// precision, the conversion of interleaved device packets to and from samples, and the
// text of a format the device would take instead of the one asked for.
//
// Conversion keeps integer magnitudes (a 16-bit code of 1000 becomes 1000.0, a float
// keeps its value); the kinds that carry fewer valid bits at the top of a 32-bit word are
// brought to the range of their valid bits (times 2^-16, 2^-14, 2^-12, 2^-8) and back.
// The scale factor then maps the hardware's full scale (its largest code: 32767 for 16
// bits, 1.0 for floats) onto the largest value of the delivered precision, so a 16-bit
// device recorded in 16 bits is code for code and a float 1.0 recorded in 16 bits is 32767.
#pragma once

#include <cstdint>
#include <string>

#include "numeric/core/types.h"
#include "platform/audio/pcm_pass_stream.h"

enum TCoreAudioPrecision : int32_t { asp16, asp24, asp32, asp32f, asp32_16, asp32_18, asp32_20, asp32_24 };
enum TDataFlow : int32_t { eRender, eCapture, eAll };
enum TDeviceRole : int32_t { eConsole, eMultimedia, eCommunications };

struct TCoreAudioPrecisionInfo {
    const char* Text;
    int ContainerBits;
    int ValidBits;
    double FullScale;  // the largest code (1 for floats)
    TPrecision ConvertedAs;
    double ToValidBits;  // factor from the stored integer to the range of the valid bits
};

inline constexpr int kCoreAudioPrecisionCount = 8;

// The row of Value; outside the enumeration: EKorvaneException
// "CoreAudio Precision not recognized. Driver not supported!".
const TCoreAudioPrecisionInfo& CoreAudioPrecisionInfo(TCoreAudioPrecision Value);
std::string CoreAudioPrecisionToText(TCoreAudioPrecision Value);
// Any text that names no kind gives asp16.
TCoreAudioPrecision TextToCoreAudioPrecision(const std::string& Text);
// The device's sample kind for Value (the four 32-bit kinds share the 32-bit integer).
TPcmSampleKind PcmKindOf(TCoreAudioPrecision Value);
// The kind of a device format in the plain (not extensible) sense.
TCoreAudioPrecision CoreAudioPrecisionOf(TPcmSampleKind Kind);

// The largest value of a delivered precision (1 for the floating ones).
double PrecisionLargestValue(TPrecision Value);
// Capture: delivered = hardware value x this; render: hardware value = source x its inverse.
double CaptureScaleFactor(TPrecision Delivered, TCoreAudioPrecision Hardware);

// n samples of a packet in kind Kind to sample values (see above).
void PacketToSamples(const void* Src, TCoreAudioPrecision Kind, TSample* Dst, int n);
// n sample values to a packet in kind Kind (rounded, clipped to the kind's range).
void SamplesToPacket(const TSample* Src, TCoreAudioPrecision Kind, void* Dst, int n);
// A packet of Frames interleaved frames of Channels channels into Dst[c] per channel, each
// sample times Scale: the capture's work per packet. Scratch holds at least 2048 samples
// (or one frame, when wider).
void PacketToChannels(const void* Src, TCoreAudioPrecision Kind, int Channels, int Frames, TSample Scale,
                      TSample* const* Dst, TSample* Scratch);
// The reverse: Src[c] times Scale into Dst at c, c + Channels, ...
void InterleaveScaled(const TSample* const* Src, int Channels, int Frames, TSample Scale, TSample* Dst);

// "Desired format not supported!" with the closest match the device proposed.
std::string ClosestMatchText(bool Exclusive, const TPcmStreamFormat& Closest);
