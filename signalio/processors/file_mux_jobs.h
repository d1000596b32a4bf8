// The jobs that split a file into channels or join files into one: TFileDemultiplex
// writes every channel of the source to a file of its own, TFileMultiplex writes several
// mono sources as the channels of one file, TFileConcatenate would write sources one
// after another.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "signalio/processors/file_processor.h"

class TSignalDemuxList;
class TSignalMux;

// One destination per channel taken: output i goes to <folder><name>i<ext> of the
// destination (out/ch.wav gives out/ch0.wav, out/ch1.wav, ... for channels 0, 1, ...; with
// Channel >= 0 that one channel goes to out/ch0.wav). Every output gets the same
// precision, text formats and custom rate. Process refuses an output that is the source
// itself before anything is written.
class TFileDemultiplex : public TFileProcessor {
    WAVEMIRE_PUBLISHED(TFileDemultiplex)

    TFileDemultiplex();
    ~TFileDemultiplex() override;
    // The file of output Index.
    std::string OutputFileName(int Index) const;

protected:
    void Connect() override;
    std::unique_ptr<TSignalDemuxList> DemuxList;
};

// Joins mono sources of one sampling frequency and one kind (real or complex) into one
// file whose channel i is source i. Sources of different lengths end with the shortest,
// its last block written. No selection, Channel, text formats or custom rate apply.
class TFileMultiplex : public TFileProcessor {
    WAVEMIRE_PUBLISHED(TFileMultiplex)

    TFileMultiplex();
    ~TFileMultiplex() override;
    // Raises, before the worker starts, "Thread is still running!", "Destination filename
    // must be specified!", "File extenstion must be specified: <name> !", the reader's
    // opening errors and the refusals of no source, of a source that is the destination,
    // of a source of more than one channel or of no samples, and of sources of different
    // sampling frequencies or kinds. The destination folder must exist.
    void Process(const std::vector<std::string>& SourceFileNames, const std::string& DestinationFileName);
    // A single source: a one-channel destination.
    void Process(const std::string& SourceFileName, const std::string& DestinationFileName) override;

protected:
    void Connect() override;
    std::unique_ptr<TSignalMux> SignalMux;
};

// Joining several sources is not defined yet: Process refuses every run with
// "TFileConcatenate: joining files is not supported!" before anything is opened.
class TFileConcatenate : public TFileProcessor {
    WAVEMIRE_PUBLISHED(TFileConcatenate)
    void Process(const std::string& SourceFileName, const std::string& DestinationFileName) override;
};
