/*
 * Turns the settings of one analysis slot into a fixed-size binary record and back. EncodeRecord
 * and DecodeRecord mirror each other field by field and must change together; saving, loading and
 * assigning from another slot go through them. Positions beyond 32 bits and paths over 255 bytes
 * go into an extension in the reserved bytes, recognised by its signature. AssignParamsTo applies
 * the settings to a signal reader and takes the format of the opened file back into the slot.
 */
#include "visual/slots/slot_item.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>

#include "numeric/core/errors.h"
#include "platform/codepage.h"
#include "platform/streams.h"
#include "signalio/reader/signal_read.h"
#include "visual/slots/detail/little_endian.h"

namespace {

// Where the record's fields lie.
enum : int {
    // Byte offsets within the record. They define the stored format, so moving one makes existing
    // records unreadable. Each short string takes 256 bytes: a length byte and up to 255 bytes of
    // text.
    atName = 0,
    atChannel = 256,
    atRecordNumber = 260,
    atFileName = 264,
    atSamplesToAnalyze = 520,
    atSamplesPerFrame = 524,
    atSelectionStart = 528,
    atSelectionStop = 532,
    atRecordPosition = 536,
    atOverlappingMethod = 540,
    atFrameCount = 544,
    atOverlappingSamples = 548,
    atOverlappingPercent = 552,
    atScaleFactor = 560,
    atColor = 568,
    atBwStart = 572,
    atReserved = 580,
    // The extension in the reserved bytes.
    atSignature = 580,
    atWideSelectionStart = 588,
    atWideSelectionStop = 596,
    atWidePosition = 604,
    // Two bytes, low byte first, since a path here can be longer than one length byte can tell.
    atPathBytes = 612,
    atPath = 614,
};
constexpr char Signature[8] = {'S', 'L', 'O', 'T', 'E', 'X', 'T', '1'};
// The longest extended path ends exactly at the end of the record.
static_assert(atPath + TSlotItem::MaxStoredPathBytes == TSlotItem::RecordSize);

constexpr int ShortStringBytes = 255;

// Zeros through the C library's memset: GCC expands a memset of a record it can see as
// "rep stos", which took a third of the time a record's save takes.
void ZeroBytes(uint8_t* P, size_t N) {
    // The volatile pointer has to be loaded at each call, so the compiler cannot tell that it is
    // memset and expand it in place.
    static void* (*const volatile fill)(void*, int, size_t) = std::memset;
    fill(P, 0, N);
}

// Into zeroed bytes: the length and the text.
void PutShortString(uint8_t* P, std::string_view Bytes) {
    // Longer text is cut at 255 bytes, which keeps it inside its field.
    const size_t n = std::min<size_t>(Bytes.size(), ShortStringBytes);
    P[0] = static_cast<uint8_t>(n);
    std::memcpy(P + 1, Bytes.data(), n);
}

// A view into the record, valid only while those bytes live. The length byte cannot reach past the
// 256-byte field.
std::string_view ShortString(const uint8_t* P) { return std::string_view(reinterpret_cast<const char*>(P + 1), P[0]); }

// 3,000,000,000 becomes 2,147,483,647; values already in range pass unchanged, which is what
// FitsInt32 tests.
int32_t SaturateInt32(int64_t V) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(V, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
bool FitsInt32(int64_t V) { return V == SaturateInt32(V); }

bool IsAscii(std::string_view Text) {
    for (const char c : Text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Blanks and control characters cut from both ends (they are the same bytes in code page
// 1252 and UTF-8).
std::string_view Trimmed(std::string_view Text) {
    while (!Text.empty() && static_cast<unsigned char>(Text.front()) <= ' ') Text.remove_prefix(1);
    while (!Text.empty() && static_cast<unsigned char>(Text.back()) <= ' ') Text.remove_suffix(1);
    return Text;
}

// Text from code page 1252 bytes into Dst (whose storage is reused where it suffices).
void AssignCp1252(std::string& Dst, std::string_view Bytes) {
    // ASCII bytes are the same in both encodings, so the common case skips the conversion and its
    // temporary strings.
    if (IsAscii(Bytes))
        Dst.assign(Bytes);
    else
        Dst = Cp1252ToUtf8(std::string(Bytes));
}

// A stored path: UTF-8 when the bytes are valid UTF-8 (what this system writes: Qt 6 names
// files in UTF-8, so a path's bytes are its UTF-8 text), else code page 1252 (what older
// files hold).
void AssignPath(std::string& Dst, std::string_view Bytes) {
    if (IsValidUtf8(Bytes))
        Dst.assign(Bytes);
    else
        Dst = Cp1252ToUtf8(std::string(Bytes));
}

bool FileExists(const std::string& Name) {
    if (Name.empty()) return false;
    std::error_code ec;
    // With the error code a failed lookup gives false instead of an exception. A directory is not
    // a regular file and gives false too.
    return std::filesystem::is_regular_file(Name, ec);
}

}  // namespace

TSlotItem::TSlotItem() = default;

// The name and the colour keep their values. The overlap defaults agree with each other: 1024 of
// 2048 samples is 50 percent.
void TSlotItem::Reset() {
    FFileName.clear();
    FChannel = 0;
    FRecordNumber = 0;
    FSamplesToAnalyze = 2048;
    FSelectionStart = 0;
    FSelectionStop = -1;
    FRecordPosition = 0;
    FOverlappingMethod = omFiftyPercent;
    FFrameCountToAnalyze = 1000;
    FOverlappingSamples = 1024;
    FOverlappingPercent = 50;
    FSamplesToAnalyzePerFrame = 512;
    FBwStart = 0;
    FScaleFactor = 1;
}

// Copies by encoding the source and decoding the result, so the copy is what a save and load would
// give: the name trimmed and limited to 255 bytes of code page 1252. Sources of another type are
// left to the inherited assignment.
void TSlotItem::Assign(const TPersistent& Source) {
    const auto* src = dynamic_cast<const TSlotItem*>(&Source);
    if (!src) {
        TStreamItem::Assign(Source);
        return;
    }
    std::array<uint8_t, RecordSize> record;
    const bool pathStored = src->EncodeRecord(record.data());
    DecodeRecord(record.data());
    // A path too long for the record was encoded as empty, so it is taken from the source
    // directly.
    if (!pathStored) FFileName = src->FFileName;
}

// Counts bytes, not characters; the same test as EncodeRecord's result.
bool TSlotItem::FileNameFits() const { return FFileName.size() <= size_t(MaxStoredPathBytes); }

// Fills all RecordSize bytes and returns whether the path could be stored. On false the other
// fields are still complete and both path fields are empty.
bool TSlotItem::EncodeRecord(uint8_t* Bytes) const {
    // Clearing first leaves no signature and zero lengths wherever nothing is written below, and
    // makes equal slots give equal bytes.
    ZeroBytes(Bytes, RecordSize);
    if (IsAscii(FName))
        PutShortString(Bytes + atName, FName);
    else
        PutShortString(Bytes + atName, Utf8ToCp1252(FName));
    PutInt32Le(Bytes + atChannel, FChannel);
    PutInt32Le(Bytes + atRecordNumber, FRecordNumber);
    const std::string_view path = FFileName;
    const bool shortPath = path.size() <= size_t(ShortStringBytes);
    const bool pathFits = path.size() <= size_t(MaxStoredPathBytes);
    if (shortPath) PutShortString(Bytes + atFileName, path);
    PutInt32Le(Bytes + atSamplesToAnalyze, FSamplesToAnalyze);
    PutInt32Le(Bytes + atSamplesPerFrame, FSamplesToAnalyzePerFrame);
    // The 32-bit fields hold the nearest value they can; the exact one goes into the extension.
    PutInt32Le(Bytes + atSelectionStart, SaturateInt32(FSelectionStart));
    PutInt32Le(Bytes + atSelectionStop, SaturateInt32(FSelectionStop));
    PutInt32Le(Bytes + atRecordPosition, SaturateInt32(FRecordPosition));
    // Written little-endian, the ordinal lands in the low byte, the one DecodeRecord reads.
    PutInt32Le(Bytes + atOverlappingMethod, FOverlappingMethod);
    PutInt32Le(Bytes + atFrameCount, FFrameCountToAnalyze);
    PutInt32Le(Bytes + atOverlappingSamples, FOverlappingSamples);
    PutDoubleLe(Bytes + atOverlappingPercent, FOverlappingPercent);
    PutDoubleLe(Bytes + atScaleFactor, FScaleFactor);
    PutInt32Le(Bytes + atColor, ToColorRef(FColor));
    PutDoubleLe(Bytes + atBwStart, FBwStart);
    const bool widePositions = !FitsInt32(FSelectionStart) || !FitsInt32(FSelectionStop) || !FitsInt32(FRecordPosition);
    // The extension is written only when needed: for a position outside Int32, or a path of 256 to
    // MaxStoredPathBytes bytes. All three positions go in even when only the path calls for it,
    // because DecodeRecord then takes all three from here.
    if (widePositions || (!shortPath && pathFits)) {
        std::memcpy(Bytes + atSignature, Signature, sizeof Signature);
        PutInt64Le(Bytes + atWideSelectionStart, FSelectionStart);
        PutInt64Le(Bytes + atWideSelectionStop, FSelectionStop);
        PutInt64Le(Bytes + atWidePosition, FRecordPosition);
        if (!shortPath && pathFits) {
            // A path of 300 bytes stores 44 and 1, since 300 = 1 · 256 + 44.
            Bytes[atPathBytes] = static_cast<uint8_t>(path.size());
            Bytes[atPathBytes + 1] = static_cast<uint8_t>(path.size() >> 8);
            std::memcpy(Bytes + atPath, path.data(), path.size());
        }
    }
    return pathFits;
}

// Reads and checks everything that can be refused before changing the slot, so a bad record raises
// EReadError and leaves the slot as it was. The name and path stay views into Bytes until they are
// assigned.
void TSlotItem::DecodeRecord(const uint8_t* Bytes) {
    const std::string_view name = Trimmed(ShortString(Bytes + atName));
    std::string_view pathBytes = ShortString(Bytes + atFileName);
    int64_t selectionStart = GetInt32Le(Bytes + atSelectionStart);
    int64_t selectionStop = GetInt32Le(Bytes + atSelectionStop);
    int64_t recordPosition = GetInt32Le(Bytes + atRecordPosition);
    // The method is an ordinal in its low byte; the upper bytes are not read.
    const int method = Bytes[atOverlappingMethod];
    // Checked here because the cast to the enumeration further down does no checking.
    if (method > omNinetyFivePercent) throw EReadError(platform_messages::ReadError);
    if (std::memcmp(Bytes + atSignature, Signature, sizeof Signature) == 0) {
        selectionStart = GetInt64Le(Bytes + atWideSelectionStart);
        selectionStop = GetInt64Le(Bytes + atWideSelectionStop);
        recordPosition = GetInt64Le(Bytes + atWidePosition);
        const int pathLength = Bytes[atPathBytes] | (Bytes[atPathBytes + 1] << 8);
        if (pathLength > MaxStoredPathBytes) throw EReadError(platform_messages::ReadError);
        // Length 0 means the extension was written for the positions alone, and the path in the
        // short field stands.
        if (pathLength > 0) pathBytes = std::string_view(reinterpret_cast<const char*>(Bytes + atPath), size_t(pathLength));
    }
    // Nothing raises from here on. The texts reuse the storage the slot has.
    AssignCp1252(FName, name);
    SetChannel(GetInt32Le(Bytes + atChannel));
    SetRecordNumber(GetInt32Le(Bytes + atRecordNumber));
    AssignPath(FFileName, pathBytes);
    SetSamplesToAnalyze(GetInt32Le(Bytes + atSamplesToAnalyze));
    SetSamplesToAnalyzePerFrame(GetInt32Le(Bytes + atSamplesPerFrame));
    SetSelectionStart(selectionStart);
    SetSelectionStop(selectionStop);
    SetRecordPosition(recordPosition);
    SetOverlappingMethod(static_cast<TOverlappingMethod>(method));
    SetFrameCountToAnalyze(GetInt32Le(Bytes + atFrameCount));
    SetOverlappingSamples(GetInt32Le(Bytes + atOverlappingSamples));
    SetOverlappingPercent(static_cast<TSample>(GetDoubleLe(Bytes + atOverlappingPercent)));
    SetScaleFactor(static_cast<TSample>(GetDoubleLe(Bytes + atScaleFactor)));
    SetBwStart(static_cast<TSample>(GetDoubleLe(Bytes + atBwStart)));
    SetColor(FromColorRef(GetInt32Le(Bytes + atColor)));
}

void TSlotItem::SaveToStream(TStream& DstStream) const {
    std::array<uint8_t, RecordSize> record;
    // The result is ignored: a path that does not fit is saved as empty, and FileNameFits tells
    // callers beforehand.
    EncodeRecord(record.data());
    DstStream.WriteBuffer(record.data(), RecordSize);
}

void TSlotItem::LoadFromStream(TStream& SrcStream) {
    std::array<uint8_t, RecordSize> record;
    // The whole record is read before decoding, so a short stream changes nothing in the slot.
    // After a record that DecodeRecord refuses, the stream already stands behind it.
    SrcStream.ReadBuffer(record.data(), RecordSize);
    DecodeRecord(record.data());
}

// Works in both directions: the reader gets the slot's file and framing, and the slot gets the
// file's channel count, sampling frequency, precision and complex flag. The file has to be open
// first, because the frame length depends on its channel count.
void TSlotItem::AssignParamsTo(TSignalRead& Dst) {
    if (!FileExists(FFileName)) {
        Dst.CloseFile();
        Dst.SetLength(0);
        Dst.SetFileName(std::string());
        // The slot forgets a path whose file is missing, so a later save stores it empty.
        FFileName.clear();
        return;
    }
    Dst.SetFileName(FFileName);
    if (!Dst.FileIsOpen()) Dst.OpenFile();
    if (Dst.RawFileFormat()) Dst.LoadHeaderFile();
    // The file exists but did not open: the reader is left with length 0, and the slot keeps its
    // path and format.
    if (!Dst.FileIsOpen()) {
        Dst.SetLength(0);
        return;
    }
    // The frame holds every channel; formed in 64 bits and refused before the reader's
    // framing changes when it is negative or the reader's Int32 length cannot hold it
    // (0 is an empty frame).
    const int64_t frame = int64_t(Dst.GetChannelCount()) * FSamplesToAnalyze;
    // 2 channels of 2048 samples give 4096; 8 channels of 300,000,000 give 2,400,000,000, above
    // 2,147,483,647, and raise. The reader already has the file by then, but not the slot's
    // selection, position or length.
    if (frame < 0 || frame > std::numeric_limits<int32_t>::max())
        throw EKorvaneException("Frame length out of range: " + std::to_string(Dst.GetChannelCount()) +
                                " channels x " + std::to_string(FSamplesToAnalyze) + " samples");
    Dst.SetSelectionStart(FSelectionStart);
    Dst.SetSelectionStop(FSelectionStop);
    Dst.SetOverlappingPercent(FOverlappingPercent);
    Dst.SetRecordNumber(FRecordNumber);
    Dst.SetScaleFactor(FScaleFactor);
    Dst.SetLength(static_cast<int>(frame));
    Dst.SetRecordPosition(FRecordPosition);
    Dst.SetBandWidthL(FBwStart);
    // From here the slot takes over the format of the opened file. These values are not in the
    // record, so loading a slot does not restore them.
    SetChannelCount(Dst.GetChannelCount());
    SetSamplingFrequency(static_cast<TSample>(Dst.SamplingFrequency()));
    SetPrecision(Dst.Precision());
    SetComplex(Dst.Complex());
}
