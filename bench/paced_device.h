// The paced test device for the recorder's benchmarks: the test plugin the build makes (its
// path given at compile time as WAVEMIRE_PACED_PLUGIN), named "paced" by an alsa-lib
// configuration written into a fresh temporary folder, and ALSA_CONFIG_PATH pointed at it.
// Call it before any device is touched: alsa-lib reads its configuration once per process.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

// CaptureName: the file in the answered folder that the device captures from each time it
// opens, then silence (empty, or no such file yet: silence only, which costs the same to move). AsDefault: the device also answers as the default device, which a program
// started without a chosen device records from. Answers the folder it wrote, which is
// removed with what it holds when the program ends.
inline std::string PreparePacedDevices(const std::string& CaptureName = "", bool AsDefault = false) {
    char folder[] = "/tmp/wavemire_bench_tallowinXXXXXX";
    if (!mkdtemp(folder)) std::abort();
    struct TRemovedAtExit {
        std::vector<std::string> Paths;
        ~TRemovedAtExit() {
            std::error_code ignored;
            for (const std::string& path : Paths) std::filesystem::remove_all(path, ignored);
        }
    };
    static TRemovedAtExit removed;
    removed.Paths.push_back(folder);
    const std::string conf = std::string(folder) + "/devices.conf";
    const std::string source = CaptureName.empty() ? "" : "infile \"" + std::string(folder) + "/" + CaptureName + "\"; ";
    std::ofstream out(conf);
    out << "pcm_type.wmpaced { lib \"" << WAVEMIRE_PACED_PLUGIN << "\" }\n"
        << "pcm.paced { type wmpaced; " << source << "hint { show on; description \"Paced bench device\" } }\n";
    if (AsDefault) out << "pcm.!default { type wmpaced; " << source << "hint { show on; description \"Paced default\" } }\n";
    setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
    return folder;
}

}  // namespace bench
