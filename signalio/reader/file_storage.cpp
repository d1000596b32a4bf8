/*
 * Publishes a component's file name, format and automatic-format flag for streaming and keeps the
 * three in step. Outside loading, a new name closes the file and may derive the format at once;
 * while a body is read the values are only stored, and CheckLoaded then decides whether the open
 * file still fits. The side file is written from the signal's current parameters.
 */
#include "signalio/reader/file_storage.h"

#include <filesystem>

#include "platform/text.h"
#include "signalio/formats/header_file.h"

const TClassInfo& TFileStorage::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TFileStorage>(
        "TFileStorage", &TSignal::StaticClassInfo(), [](TPropertyBuilder<TFileStorage>& p) {
            p.String("FileName", &TFileStorage::FileName, &TFileStorage::SetFileName);
            const char* const* names = FileFormatNames();
            p.Enumeration("FileFormat", &TFileStorage::FileFormat, &TFileStorage::SetFileFormat,
                          std::vector<std::string>(names, names + FileFormatCount), ffDat);
            p.Boolean("AutoFileFormat", &TFileStorage::AutoFileFormat, &TFileStorage::SetAutoFileFormat, true);
        });
    return info;
}

TFileStorage::TFileStorage(TComponent* AOwner) : TSignal(AOwner) {}

TFileStorage::~TFileStorage() = default;

TFileFormat TFileStorage::FormatOfName(const std::string& Name) {
    // The extension keeps its dot, so "Take.WAV" is looked up as ".wav".
    return ExtToFileFormat(LowerCaseAscii(std::filesystem::path(Name).extension().string()));
}

void TFileStorage::SetFileName(const std::string& Value) {
    if (Value == FFileName) return;
    // A stream gives FileFormat and AutoFileFormat after the name, as they were: the name
    // alone derives nothing while a body is read, and the file waits for the whole body.
    if (Loading()) {
        // Only the first change in a body records the old name; a later one would overwrite it
        // with the reset value.
        if (!FNameBeforeLoad) FNameBeforeLoad = FFileName;
        FFileName = Value;
        return;
    }
    CloseFile();
    // An empty name has no extension to judge and leaves the format as it was.
    if (FAutoFileFormat && !Value.empty()) FFileFormat = FormatOfName(Value);
    FileReady = false;
    FFileName = Value;
}

void TFileStorage::CheckLoaded() {
    TSignal::CheckLoaded();
    if (!FNameBeforeLoad) return;
    const std::string before = *FNameBeforeLoad;
    FNameBeforeLoad.reset();
    // A name reset to empty and then given back compares equal here, and the file stays open.
    if (FFileName == before) return;
    CloseFile();
    FileReady = false;
}

void TFileStorage::SetFileFormat(TFileFormat Value) {
    if (!FAutoFileFormat || Loading()) FFileFormat = Value;
}

void TFileStorage::SetAutoFileFormat(bool Value) {
    FAutoFileFormat = Value;
    if (Value && !FFileName.empty()) FFileFormat = FormatOfName(FFileName);
}

void TFileStorage::SaveHeaderFile() {
    THeaderFile h;
    h.SamplingFrequency = SamplingFrequency();
    h.ChannelCount = GetChannelCount();
    h.Precision = FPrecision;
    h.Complex = Complex();
    h.BandWidthL = BandWidthL();
    TStringList lines;
    WriteHeaderLines(h, lines);
    TMemoryStream m;
    const std::string text = lines.Text();
    m.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
    m.SaveToFile(HeaderFileName(FFileName));
}
