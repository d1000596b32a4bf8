// The analyser program's configuration file. An input is either a whole file ('R', then the
// file's bytes) or a list of edits to a file saved by the program's own objects (four slots,
// every block changed), so that the damage lands inside real blocks: each edit is 10 bytes,
// kind, block (low 4 bits; high bits a length), offset within the block and a value. Checks:
// the reader never raises; a refused file leaves every object as it was; an accepted one saves
// to bytes that load back to the same bytes.
#include <QApplication>
#include <QStandardPaths>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "tests/apps/brevant/configuration_rig.h"
#include "tests/fuzz/fuzz_target.h"

namespace {
namespace fuzz_brevant_configuration {

using namespace brevant_configuration_rig;

// The program's objects and the file they saved, made on the first input.
struct TWorld {
    TWorld() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QStandardPaths::setTestModeEnabled(true);
        if (!QApplication::instance()) App = std::make_unique<QApplication>(Argc, Argv);
        Startup();
        TRig source(4);
        ChangeEveryBlock(source);
        Layout = BlockLayout(source);
        Rig = std::make_unique<TRig>(4);
        Current = Rig->Saved();
    }

    int Argc = 1;
    char Name[16] = "fuzz";
    char* Argv[2] = {Name, nullptr};
    std::unique_ptr<QApplication> App;
    TBlockLayout Layout;
    std::unique_ptr<TRig> Rig;
    Bytes Current;  // what the rig saves now
};

uint32_t Word(const uint8_t* At) {
    uint32_t v = 0;
    std::memcpy(&v, At, 4);
    return v;
}

// The saved file with the input's edits applied in order.
Bytes Edited(const TBlockLayout& Layout, const uint8_t* Data, size_t Size) {
    Bytes file = Layout.File;
    const int blocks = static_cast<int>(Layout.Starts.size()) - 1;
    for (size_t at = 0; at + 10 <= Size; at += 10) {
        const uint8_t kind = Data[at];
        const int block = (Data[at + 1] & 0x0F) % blocks;
        const int param = Data[at + 1] >> 4;
        const uint32_t offset = Word(Data + at + 2), value = Word(Data + at + 6);
        const int64_t start = std::min<int64_t>(Layout.Starts[block], static_cast<int64_t>(file.size()));
        const int64_t length = std::max<int64_t>(Layout.Starts[block + 1] - Layout.Starts[block], 1);
        const size_t pos = static_cast<size_t>(std::min<int64_t>(start + offset % length, file.size()));
        const auto it = file.begin() + static_cast<long>(pos);
        switch (kind % 6) {
            case 0:
                file.resize(pos);
                break;
            case 1:
                if (pos < file.size()) file[pos] ^= static_cast<uint8_t>(1u << (value % 8));
                break;
            case 2:
                if (pos < file.size()) file[pos] = static_cast<uint8_t>(value);
                break;
            case 3:
                if (pos + 4 <= file.size()) std::memcpy(file.data() + pos, &value, 4);
                break;
            case 4: {  // the low 1 to 4 bytes of the value
                uint8_t bytes[4];
                std::memcpy(bytes, &value, 4);
                file.insert(it, bytes, bytes + param % 4 + 1);
                break;
            }
            default:
                file.erase(it, it + static_cast<long>(std::min<size_t>(value % 64 + 1, file.size() - pos)));
                break;
        }
    }
    return file;
}

}  // namespace fuzz_brevant_configuration
}  // namespace

FUZZ_TARGET(brevant_configuration, 256) {
    using namespace fuzz_brevant_configuration;
    static TWorld world;
    const Bytes file = Size > 0 && Data[0] == 'R' ? Bytes(Data + 1, Data + Size) : Edited(world.Layout, Data, Size);
    TRig& rig = *world.Rig;
    bool hooked = false;
    const TBrevantConfigOutcome outcome = rig.Load(file, {[&] { hooked = true; }, {}, {}});
    FUZZ_CHECK(hooked == outcome.Loaded());
    if (!outcome.Loaded()) {
        FUZZ_CHECK(rig.Saved() == world.Current);
        return;
    }
    world.Current = rig.Saved();
    FUZZ_CHECK(rig.Load(world.Current).Loaded());
    FUZZ_CHECK(rig.Saved() == world.Current);
}
