// The seeded-mutation driver: runs one target over every input of its corpus, then over
// a fixed number of inputs made by mutating them, from a fixed seed, so that every run
// is repeatable. Used where libFuzzer is not available (GCC builds, CI).
//
//   fuzz_driver <target> [-runs=N] [-seed=S] [corpus folder or file ...]
//   fuzz_driver -list
//
// A failed check, a sanitizer report, a crash or an input that runs longer than the
// time limit writes the input to crash-<target>.bin in the working folder.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "tests/fuzz/fuzz_target.h"

namespace {

// Runs one registered target over byte strings in a single process and leaves the failing one on
// disk. RegisterFuzzTarget fills a map of names to bodies, and main looks up the name, loads the
// corpus, installs the handlers and passes each input to Run. The corpus runs first and unchanged,
// then TMutator derives further inputs from it. Run publishes its input through Current, which
// SaveCurrent reads when a signal or the sanitizer's callback ends the program. CrashFile must
// therefore be set before the handlers are installed.
struct TTarget {
    TFuzzBody Body;
    size_t MaxLength;
};

// The map is built on the first call, so registration works from static initialisers in other
// files, whatever order they run in.
std::map<std::string, TTarget>& Targets() {
    static std::map<std::string, TTarget> targets;
    return targets;
}

using Bytes = std::vector<uint8_t>;

// The input being run, for the handlers that save it.
const Bytes* Current = nullptr;
// A fixed buffer, so that a handler can use the name without allocating; main fills it before the
// first run.
char CrashFile[512] = "crash.bin";
constexpr unsigned TimeLimitSeconds = 20;

// Runs inside signal handlers, so it keeps to raw open, write and close: stdio or the heap could
// be locked or broken at that point. A null Current means that no input is running, and then
// nothing is written.
void SaveCurrent() {
    if (Current == nullptr) return;
    const int fd = ::open(CrashFile, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        const ssize_t written = ::write(fd, Current->data(), Current->size());
        (void)written;
        ::close(fd);
    }
    // The array's size less one leaves out the closing zero byte.
    const char note[] = "fuzz driver: the input was written to ";
    ssize_t w = ::write(2, note, sizeof note - 1);
    w = ::write(2, CrashFile, std::strlen(CrashFile));
    w = ::write(2, "\n", 1);
    (void)w;
}

// Saves the input, then lets the signal end the process in the default way, so that the caller
// sees a real crash status. A timeout ends as SIGABRT, which is still handled here: the handler is
// entered a second time and writes the same file again before the default action applies.
void OnSignal(int Signal) {
    if (Signal == SIGALRM) {
        const char note[] = "fuzz driver: an input ran beyond the time limit\n";
        const ssize_t w = ::write(2, note, sizeof note - 1);
        (void)w;
    }
    SaveCurrent();
    std::signal(Signal, SIG_DFL);
    std::raise(Signal == SIGALRM ? SIGABRT : Signal);
}

}  // namespace

// The sanitizers' last call before they end the program.
extern "C" void __sanitizer_set_death_callback(void (*)(void)) __attribute__((weak));

// Registering a name a second time replaces the earlier entry.
bool RegisterFuzzTarget(const char* Name, TFuzzBody Body, size_t MaxLength) {
    Targets()[Name] = {Body, MaxLength};
    return true;
}

namespace {

// Values that headers, counts and texts turn on.
const float InterestingFloats[] = {0,    1,     -1,        0.5f,      2,           3,          103,
                                   104,  105,   510,       64019,     16777216,    16777218,   2147483520.0f,
                                   1e30f, -1e30f, 3e9f,     NAN,       INFINITY,    -INFINITY,  11,
                                   10,   7,     4};
const int32_t InterestingInts[] = {0, 1, -1, 2, 254, 255, 256, 1000, 65536, INT32_MAX, INT32_MIN, -2, 44, 104};
const char* const InterestingTexts[] = {
    "inf",    "-inf",  "Infinity", "NAN",  "nan", "i",    "-i",   "+",        "-",      "e",      "E308",
    "E-324",  ",",     ";",        "\t",   " ",   "\r\n", "\n",   "\r",       ".",      "1.7976931348623157e308",
    "1e-400", "2i",    "1,5",      "#INF", "9",   "0",    "<>",   "-2147483648", "2147483647", "4294967296"};

// Every choice is drawn from one generator, so the seed, the corpus and its order, and FMax
// together fix the whole sequence of inputs. Adding a draw or reordering the cases of Step changes
// what every seed produces.
class TMutator {
public:
    TMutator(uint64_t Seed, size_t MaxLength) : FRandom(Seed), FMax(MaxLength) {}

    // Works on a copy of one corpus input, or on an empty string when there is no corpus, and
    // applies 1 to 4 steps to it. Steps may push the length past FMax; the cut comes once, after
    // the last of them.
    Bytes Mutate(const std::vector<Bytes>& Corpus) {
        Bytes b = Corpus.empty() ? Bytes() : Corpus[Below(Corpus.size())];
        const int steps = 1 + static_cast<int>(Below(4));
        for (int s = 0; s < steps; ++s) Step(b, Corpus);
        if (b.size() > FMax) b.resize(FMax);
        return b;
    }

private:
    // Gives 0 to n - 1, and 0 for n = 0, which avoids a division by zero. The engine's output and
    // the modulo are the same with every standard library, unlike the results of
    // std::uniform_int_distribution.
    size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(FRandom() % n); }

    // Overwrites in place and grows the input only when the value passes its end.
    void Put(Bytes& b, size_t at, const void* p, size_t n) {
        if (b.size() < at + n) b.resize(at + n);
        std::memcpy(b.data() + at, p, n);
    }

    void Step(Bytes& b, const std::vector<Bytes>& Corpus) {
        switch (Below(10)) {
            case 0:  // flip a bit
                if (!b.empty()) b[Below(b.size())] ^= static_cast<uint8_t>(1u << Below(8));
                break;
            case 1:  // a random byte
                if (!b.empty()) b[Below(b.size())] = static_cast<uint8_t>(FRandom());
                break;
            case 2: {  // an interesting float on a 4-byte boundary (header words)
                const float v = InterestingFloats[Below(std::size(InterestingFloats))];
                // With 10 bytes the offset is 0, 4 or 8, and at 8 the input grows to 12.
                Put(b, 4 * Below(b.size() / 4 + 1), &v, 4);
                break;
            }
            case 3: {  // an interesting integer anywhere (counts)
                const int32_t v = InterestingInts[Below(std::size(InterestingInts))];
                // The offset may equal the size, which appends the four bytes.
                Put(b, Below(b.size() + 1), &v, 4);
                break;
            }
            case 4: {  // an interesting text inserted
                const char* t = InterestingTexts[Below(std::size(InterestingTexts))];
                b.insert(b.begin() + static_cast<long>(Below(b.size() + 1)), t, t + std::strlen(t));
                break;
            }
            case 5:  // cut the end
                // The new length is below the old one, so at least one byte goes and the input may
                // become empty.
                if (!b.empty()) b.resize(Below(b.size()));
                break;
            case 6:  // erase a stretch
                if (!b.empty()) {
                    const size_t at = Below(b.size());
                    // The stretch never passes the end: with 20 bytes and at = 18, n is 1 or 2.
                    const size_t n = 1 + Below(std::min<size_t>(b.size() - at, 16));
                    b.erase(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
                }
                break;
            case 7:  // repeat a stretch
                if (!b.empty()) {
                    const size_t at = Below(b.size());
                    const size_t n = 1 + Below(std::min<size_t>(b.size() - at, 64));
                    // A copy is needed, because inserting a vector's own range into itself is not
                    // allowed and growth would move the bytes.
                    const Bytes piece(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
                    const size_t times = 1 + Below(8);
                    for (size_t k = 0; k < times && b.size() < FMax; ++k)
                        b.insert(b.begin() + static_cast<long>(at), piece.begin(), piece.end());
                }
                break;
            case 8:  // splice with another input
                if (!Corpus.empty()) {
                    const Bytes& other = Corpus[Below(Corpus.size())];
                    const size_t keep = Below(b.size() + 1);
                    const size_t from = Below(other.size() + 1);
                    // Keeps a head of this input and adds a tail of the other; either may be
                    // empty.
                    b.resize(keep);
                    b.insert(b.end(), other.begin() + static_cast<long>(from), other.end());
                }
                break;
            default: {  // random bytes inserted
                const size_t n = 1 + Below(8);
                const size_t at = Below(b.size() + 1);
                for (size_t k = 0; k < n; ++k)
                    b.insert(b.begin() + static_cast<long>(at), static_cast<uint8_t>(FRandom()));
                break;
            }
        }
    }

    std::mt19937_64 FRandom;
    size_t FMax;
};

// A path that cannot be opened gives an empty input, not an error.
Bytes ReadFile(const std::filesystem::path& Path) {
    std::ifstream f(Path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Current stays set if Body throws: the exception ends in std::terminate and SIGABRT, and the
// handler still finds the input. Each input gets its own full time limit, and alarm(0) cancels it.
void Run(const TTarget& Target, const Bytes& Input) {
    Current = &Input;
    alarm(TimeLimitSeconds);
    Target.Body(Input.data(), Input.size());
    alarm(0);
    Current = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <target> [-runs=N] [-seed=S] [corpus ...] | -list\n", argv[0]);
        return 2;
    }
    const std::string name = argv[1];
    if (name == "-list") {
        for (const auto& [n, t] : Targets()) std::printf("%s\n", n.c_str());
        return 0;
    }
    const auto it = Targets().find(name);
    if (it == Targets().end()) {
        std::fprintf(stderr, "no fuzz target %s\n", name.c_str());
        return 2;
    }
    const TTarget& target = it->second;
    long runs = 1000;
    uint64_t seed = 1;
    std::vector<Bytes> corpus;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("-runs=", 0) == 0) {
            runs = std::stol(arg.substr(6));
        } else if (arg.rfind("-seed=", 0) == 0) {
            seed = std::stoull(arg.substr(6));
        } else if (std::filesystem::is_directory(arg)) {
            std::vector<std::filesystem::path> files;
            for (const auto& e : std::filesystem::directory_iterator(arg))
                if (e.is_regular_file()) files.push_back(e.path());
            // The order of a directory listing is unspecified, and the mutator picks inputs by
            // index, so without the sort one seed could give different runs on different machines.
            std::sort(files.begin(), files.end());
            for (const auto& f : files) corpus.push_back(ReadFile(f));
        } else {
            corpus.push_back(ReadFile(arg));
        }
    }
    std::snprintf(CrashFile, sizeof CrashFile, "crash-%s.bin", name.c_str());
    for (int s : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGALRM}) std::signal(s, OnSignal);
    // The weak symbol is null when no sanitizer runtime is linked in, hence the test before the
    // call.
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(SaveCurrent);

    // Corpus inputs run at their full length; MaxLength limits only the mutations.
    for (const Bytes& input : corpus) Run(target, input);
    TMutator mutator(seed, target.MaxLength);
    for (long r = 0; r < runs; ++r) Run(target, mutator.Mutate(corpus));
    std::printf("%s: %zu corpus inputs and %ld mutations passed\n", name.c_str(), corpus.size(), runs);
    return 0;
}
