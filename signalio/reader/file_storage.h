// The common base of the file components: a time signal that names a file and knows
// its format. Setting FileName closes an open file and, with AutoFileFormat on, takes
// the format from the name's extension (an unknown extension raises before the name is
// stored); not while a stream is read, which gives the format itself, and an open file is
// then closed only once the body is read, when it gave another name.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "dsp/pipeline/lists.h"
#include "dsp/pipeline/signal.h"
#include "numeric/core/types.h"
#include "platform/streams.h"
#include "platform/string_list.h"
#include "signalio/formats/file_formats.h"
#include "signalio/formats/wave_format.h"

class TFileStorage : public TSignal {
    WAVEMIRE_PUBLISHED(TFileStorage)

    explicit TFileStorage(TComponent* AOwner);
    ~TFileStorage() override;

    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& Value);
    TFileFormat FileFormat() const { return FFileFormat; }
    // Has effect only while AutoFileFormat is off (and while the component is loaded
    // from a stream, so that a stored format survives).
    void SetFileFormat(TFileFormat Value);
    bool AutoFileFormat() const { return FAutoFileFormat; }
    // Turning it on takes the format from the current name's extension again.
    void SetAutoFileFormat(bool Value);

    virtual void CloseFile() = 0;
    // Writes the .header side file from SamplingFrequency, ChannelCount, the storage
    // precision, Complex and BandWidthL.
    void SaveHeaderFile();

protected:
    // The format of FileName's extension, lower-cased.
    static TFileFormat FormatOfName(const std::string& Name);
    // Closes the file once a body that gave another name is read.
    void CheckLoaded() override;

    std::string FFileName;
    TFileFormat FFileFormat = ffDat;
    bool FAutoFileFormat = true;
    TPrecision FPrecision = prDouble;
    bool FileReady = false;

private:
    // The name held when a body began to change it: the reset before the body takes the
    // name out and the body may give it back, which keeps the file open.
    std::optional<std::string> FNameBeforeLoad;
};

// A list of one file component class; CloseFiles closes the file of every item.
template <class TItem>
class TFileStorageList : public TProcessingList<TItem> {
public:
    explicit TFileStorageList(TComponent* AOwner) : TProcessingList<TItem>(AOwner) {}
    void CloseFiles() {
        for (int i = 0; i < this->Count(); ++i) this->Items(i)->CloseFile();
    }
};
