// Signal files of every format, opened and read by the file reader. The first byte picks
// the format (and, for the four headerless formats, a .header side file made from the
// next bytes); the rest is the file. A refusal must leave the reader closed; an opened
// file must read every frame to its end with blocks of the length asked for.
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/streams.h"
#include "signalio/reader/signal_read.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

void WriteFile(const std::string& Name, const uint8_t* Data, size_t Size) {
    TFileStream f(Name, fmCreate);
    if (Size > 0) f.WriteBuffer(Data, static_cast<int64_t>(Size));
}

}  // namespace

FUZZ_TARGET(signal_read, 4096) {
    static const char* const extensions[] = {".dat", ".sgl", ".bin", ".wav", ".sfs", ".asc",
                                             ".dbn", ".dbl", ".raw", ".pcm", ".txt"};
    TFuzzInput in(Data, Size);
    const uint8_t choice = in.Byte();
    const int format = choice % 11;
    const std::string base = (std::filesystem::temp_directory_path() /
                              ("wavemire_fuzz_" + std::to_string(::getpid()))).string();
    const std::string name = base + extensions[format];
    const std::string header = base + ".header";
    std::filesystem::remove(header);
    if (IsRawFileFormat(static_cast<TFileFormat>(format)) && (choice & 0x80)) {
        const uint8_t fs = in.Byte(), ch = in.Byte(), pr = in.Byte(), cx = in.Byte();
        const std::string text = "Sampling frequency = " + std::to_string(fs) + "\r\nNumber of channels = " +
                                 std::to_string(1 + ch % 4) + "\r\nPrecision = " + std::to_string(pr % 12) +
                                 "\r\nComplex = " + std::to_string(cx & 1) + "\r\n";
        WriteFile(header, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
    WriteFile(name, in.Rest(), in.RestSize());

    TSignalRead reader(nullptr);
    reader.SetFileName(name);
    const bool refused = Refused([&] { reader.OpenFile(); });
    if (refused) {
        FUZZ_CHECK(!reader.FileIsOpen());
    } else {
        FUZZ_CHECK(reader.FileIsOpen());
        FUZZ_CHECK(reader.RecordLength() >= 0);
        FUZZ_CHECK(reader.NumberOfRecords() >= 1);
        const int block = 37 * reader.GetChannelCount();
        reader.SetLength(block);
        const bool failed = Refused([&] {
            for (int record = 0; record < reader.NumberOfRecords() && record < 4; ++record) {
                reader.SetRecordNumber(record);
                reader.SetRecordPosition(-1);
                int pulls = 0;
                while (reader.Pull() != pipeEnd) {
                    FUZZ_CHECK(reader.Length() == block);
                    // Every pull moves a whole block on: the record ends after this many.
                    FUZZ_CHECK(++pulls <= reader.RecordLength() / 37 + 2);
                    if (pulls >= 300) break;
                }
                // Beyond the end (from -1, so that the block is read even where the
                // streaming stopped at that very position), then back to the start.
                reader.SetRecordPosition(-1);
                reader.SetRecordPosition(reader.RecordLength() + 5);
                for (int i = 0; i < reader.Length(); ++i) FUZZ_CHECK(reader.Data().Values()[i] == 0);
                reader.SetRecordPosition(0);
            }
        });
        (void)failed;
    }
    std::filesystem::remove(name);
    std::filesystem::remove(header);
}
