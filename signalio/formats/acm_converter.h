// Compressed WAV data (ADPCM, mu-law, A-law, GSM and the other codecs libsndfile knows)
// decoded to 16-bit PCM. The converter reads the reader's own open file stream through
// libsndfile's virtual I/O, names formats for display, and delivers any run of frames
// from any position exactly: it decodes from the codec block that holds the position and
// drops the frames before it, and where the codec cannot seek (GSM) it reads forward,
// starting again from the top of the file to go back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "signalio/formats/wave_format.h"

class TStream;

class TACMConverter {
public:
    TACMConverter();
    ~TACMConverter();
    TACMConverter(const TACMConverter&) = delete;
    TACMConverter& operator=(const TACMConverter&) = delete;

    // The file's format and the format the samples are delivered in.
    TACMWaveFormat SrcFormat;
    TACMWaveFormat DstFormat;

    // DstFormat := SrcFormat; PCM, IEEE-float and extensible sources are delivered as
    // they are; anything else as 16-bit PCM of the same channel count and rate.
    void SuggestPCMFormat();

    // Opens the decoder on Stream (a whole WAV file; the converter does not own it).
    // Raises "Error opening acm stream!" when the codec cannot decode the file; the
    // decoder's reason is kept in ErrorStr.
    void Open(TStream& Stream);
    bool IsOpen() const;
    void Close();
    // Frames the decoder delivers.
    int64_t Frames() const { return FFrames; }
    int Channels() const { return FChannels; }
    // Decodes Count frames from frame Position into Dst (Count x channels values);
    // returns the frames delivered (fewer only at the end of the data).
    int64_t ReadFrames(int64_t Position, int64_t Count, int16_t* Dst);

    const std::string& ErrorStr() const { return FErrorStr; }

    // "<rate>Hz, <bits>bit float, <channels>ch " for IEEE float, otherwise
    // "<rate>Hz, <bits>bit, <channels>ch ".
    std::string FormatDescription(const TACMWaveFormat& Format) const;
    // "Extended format" for the extensible tag, otherwise the codec's name as libsndfile
    // gives it ("IMA ADPCM", "Signed 16 bit PCM", ...).
    std::string FormatTagDescription(const TACMWaveFormat& Format) const;

private:
    struct TDecoder;
    void OpenDecoder();
    void SkipFrames(int64_t Count);

    std::unique_ptr<TDecoder> FDecoder;
    TStream* FStream = nullptr;
    int64_t FFrames = 0;
    int FChannels = 0;
    int FSubtype = 0;
    bool FSeekable = true;
    int64_t FPosition = 0;  // the decoder's next frame
    std::string FErrorStr;
    std::vector<int16_t> FScratch;
};
