// The analyser program's start-up: from the process start (just before the spawn) to the
// splash window painted and to the configured main window painted, beside a bare Qt program
// that shows an empty QMainWindow, started in the same environment in alternation with it.
//
// The timed program is the analyser's own main() built with the paint probe
// (bench/startup_paint_probe.cpp), which reports the two paint times through a pipe; the bare
// program carries the same probe. Both run on the offscreen platform with HOME and the XDG
// folders in a scratch folder of this run, so the settings and the configuration come from
// the files made here:
//   0  the defaults: no settings and no per-user configuration, so the program loads the
//      defaults file beside its executable (written here over a fresh main window's parts).
//      Guard: the main window shown at most 0.4 s after the spawn (most of a start, ours or
//      the bare program's, is the loading of the libraries).
//   1  32 slots: the settings name a per-user configuration whose 32 slots hold one-minute
//      WAV files (44.1 kHz, mono, 16-bit) whose overviews exist in the configured repository.
//      Goal: the main window shown at most 1 s after the bare program's.
// Each iteration starts both programs Rounds times, alternately, and keeps the medians; one
// untimed start of each comes first (the font cache of the scratch home is built then).
//
// Counters (ns from the spawn): splash_ns, main_ns, bare_ns; budget_ns, the main window's
// limit (0.4 s for the defaults, the bare time plus 1 s for the 32 slots); main_over_bare.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "apps/brevant/app_state.h"
#include "apps/brevant/brevant_app.h"
#include "apps/brevant/brevant_configuration.h"
#include "apps/brevant/brevant_form.h"
#include "apps/brevant/file_process_options_form.h"
#include "apps/brevant/processing_hub.h"
#include "platform/settings_path.h"
#include "platform/user_prompts.h"
#include "signalio/browse/signal_browse.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_startup.h"
#include "visual/controls/controls_startup.h"
#include "visual/editors/editors_startup.h"
#include "visual/series/series_startup.h"
#include "visual/slots/slot_item.h"
#include "visual/slots/slot_list.h"
#include "visual/tools/tools_startup.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int Rounds = 3;
constexpr int SlotCount = 32;
constexpr int WavRate = 44100;
constexpr int WavSeconds = 60;
// A start that takes longer than this is taken as hung (a modal box, a dead loop).
constexpr int ChildTimeoutMs = 60000;
constexpr int ReportFd = 3;
constexpr double DefaultsBudgetNs = 4e8;
constexpr double ExtraBudgetNs = 1e9;

long long MonotonicNs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// The scratch folder of this run, removed at exit.
struct TScratch {
    fs::path Folder;
    ~TScratch() {
        std::error_code ignored;
        if (!Folder.empty()) fs::remove_all(Folder, ignored);
    }
};

TScratch& Scratch() {
    static TScratch scratch;
    if (scratch.Folder.empty()) {
        scratch.Folder = fs::temp_directory_path() / ("brevant_startup_" + std::to_string(::getpid()));
        fs::create_directories(scratch.Folder);
    }
    return scratch;
}

// A home: HOME and the XDG folders under one folder.
struct THome {
    fs::path Root;
    fs::path Config() const { return Root / "config"; }
    fs::path Data() const { return Root / "data"; }
    fs::path Cache() const { return Root / "cache"; }
    fs::path Runtime() const { return Root / "runtime"; }
    void Make() const {
        for (const fs::path& p : {Config(), Data(), Cache(), Runtime()}) fs::create_directories(p);
        fs::permissions(Runtime(), fs::perms::owner_all, fs::perm_options::replace);
    }
    std::map<std::string, std::string> Variables() const {
        return {{"HOME", Root.string()},
                {"XDG_CONFIG_HOME", Config().string()},
                {"XDG_DATA_HOME", Data().string()},
                {"XDG_CACHE_HOME", Cache().string()},
                {"XDG_RUNTIME_DIR", Runtime().string()}};
    }
    // This process's own QStandardPaths and settings look into the home from now on.
    void Enter() const {
        for (const auto& [name, value] : Variables()) ::setenv(name.c_str(), value.c_str(), 1);
    }
};

// A one-minute mono 16-bit WAV file: a tone whose pitch differs per file.
void WriteWav(const fs::path& File, int Index) {
    const uint32_t frames = WavRate * WavSeconds;
    const uint32_t dataBytes = frames * 2;
    std::vector<int16_t> samples(frames);
    const double step = 2 * M_PI * (220.0 + 10.0 * Index) / WavRate;
    for (uint32_t i = 0; i < frames; ++i) samples[i] = static_cast<int16_t>(std::lround(12000 * std::sin(step * i)));
    std::ofstream out(File, std::ios::binary);
    const auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(WavRate);
    u32(WavRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

// Runs the event loop until Done answers true (or a minute has passed).
template <class F>
bool WaitFor(F Done) {
    QElapsedTimer timer;
    timer.start();
    while (!Done()) {
        if (timer.elapsed() > 60000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// The configuration file's parts of a main window of this process (its settings in the
// maker's home).
TBrevantConfigParts PartsOf(TBrevantForm& Form, TFileProcessOptionsForm& Wizard) {
    return BrevantConfigParts(Form.State(), Form.DualChartsForm(), Form.Processing(), Form.SpectrogramProcessing(),
                              Form.SpectrogramChartsForm(), Form.Navigation().Chart(), Wizard,
                              Form.SignalGeneratorForm(), Form.OrbitalForm());
}

// Writes a configuration file from a fresh window that Prepare fills first, then reads it
// back into another window, so a file the program would refuse never gets timed. Answers
// the slots' file names the second window holds, or throws the reader's message.
template <class F>
std::vector<std::string> SaveConfigurationOfForm(const fs::path& File, F Prepare) {
    {
        TBrevantApp app;
        TBrevantForm form(app);
        Prepare(form);
        TFileProcessOptionsForm wizard(form.State());
        SaveBrevantConfigurationFile(File.string(), PartsOf(form, wizard));
    }
    TBrevantApp app;
    TBrevantForm form(app);
    TFileProcessOptionsForm wizard(form.State());
    const TBrevantConfigOutcome outcome = LoadBrevantConfigurationFile(File.string(), PartsOf(form, wizard));
    if (!outcome.Loaded()) throw std::runtime_error(outcome.Message(File.string()));
    std::vector<std::string> files;
    TSlotList& slotList = form.State().Slots();
    for (int i = 0; i < slotList.Count(); ++i)
        if (!slotList.Items(i)->FileName().empty()) files.push_back(slotList.Items(i)->FileName());
    return files;
}

// What the runs need, each case made at its first use: the homes, the defaults file beside
// the timed program (both cases start with it there), and for the 32 slots their
// configuration, files and overviews.
class TFixture {
public:
    TFixture() {
        const fs::path root = Scratch().Folder;
        FMaker.Root = root / "maker";
        FDefaults.Root = root / "defaults";
        FSlots.Root = root / "slots";
        for (const THome* h : {&FMaker, &FDefaults, &FSlots}) h->Make();
    }
    // The home of a case, ready; Error holds why it is not.
    const THome& Home(int Case, std::string& Error) {
        FMaker.Enter();
        try {
            if (!FDefaultsMade) {
                // What a fresh window holds.
                SaveConfigurationOfForm(Program().parent_path() / (Base() + "Defaults.sav"), [](TBrevantForm&) {});
                FDefaultsMade = true;
            }
            if (Case == 1 && FSlotsError.empty() && !FSlotsMade) {
                MakeSlots();
                FSlotsMade = FSlotsError.empty();
            }
        } catch (const std::exception& e) {
            (Case == 1 ? FSlotsError : FDefaultsError) = e.what();
        }
        Error = Case == 1 && FDefaultsError.empty() ? FSlotsError : FDefaultsError;
        return Case == 1 ? FSlots : FDefaults;
    }

private:
    static fs::path Program() { return WAVEMIRE_STARTUP_PROGRAM; }
    static std::string Base() { return Program().stem().string(); }

    void MakeSlots() {
        const fs::path root = Scratch().Folder, files = root / "files", repository = root / "repository";
        const fs::path configuration = FSlots.Data() / Base() / (Base() + ".sav");
        fs::create_directories(files);
        fs::create_directories(repository);
        fs::create_directories(configuration.parent_path());
        const std::vector<std::string> loaded = SaveConfigurationOfForm(configuration, [&](TBrevantForm& form) {
            form.State().SetRepositoryPath(repository.string() + "/");
            form.Processing().SetRepositoryPath(form.State().RepositoryPath());
            TSlotList& slotList = form.State().Slots();
            if (slotList.Count() < SlotCount) slotList.SetCount(SlotCount);
            for (int i = 0; i < SlotCount; ++i) {
                const fs::path wav = files / ("take_" + std::to_string(i + 1) + ".wav");
                WriteWav(wav, i);
                slotList.Items(i)->SetFileName(wav.string());
            }
            form.RefreshSlots();
            // The window builds the overview of the slot it shows; the slots' own builders
            // make the others where the program looks for them.
            TSignalBrowseList& builders = form.Processing().SignalBrowseList();
            for (int i = 0; i < SlotCount; ++i)
                if (!builders.Items(i)->UpdateInProgress()) builders.Items(i)->OpenBrowseFile(slotList.Items(i)->FileName());
            const bool built = WaitFor([&] {
                for (int i = 0; i < builders.Count(); ++i)
                    if (builders.Items(i)->UpdateInProgress()) return false;
                return true;
            });
            if (!built) FSlotsError = "the overviews were not built within a minute";
        });
        if (FSlotsError.empty() && static_cast<int>(loaded.size()) != SlotCount)
            FSlotsError = "the configuration read back holds " + std::to_string(loaded.size()) + " slot files";
        int overviews = 0;
        for (const auto& entry : fs::directory_iterator(repository)) overviews += entry.path().extension() == ".peak";
        if (FSlotsError.empty() && overviews != SlotCount)
            FSlotsError = "the repository holds " + std::to_string(overviews) + " overviews, not one per slot";

        // The settings: the configuration's name and the window's place.
        FSlots.Enter();
        auto settings =
            OpenSettings(ParseRegistryKey(std::string("\\Software\\Ostrel Research\\") + TBrevantForm::Title), "Config");
        settings->setValue("ConfigFileName", QString::fromStdString(configuration.string()));
        settings->setValue("Left", 0);
        settings->setValue("Top", 0);
        settings->setValue("Width", 1100);
        settings->setValue("Height", 760);
        settings->sync();
        FMaker.Enter();
    }

    THome FMaker, FDefaults, FSlots;
    bool FDefaultsMade = false, FSlotsMade = false;
    std::string FDefaultsError, FSlotsError;
};

TFixture& Fixture() {
    static TFixture fixture;
    return fixture;
}

// The times one start reported, in ns from the spawn; negative where a line was missing.
struct TStart {
    double Splash = -1, Main = -1;
    std::string Error;
};

// Starts Program in Home's environment and reads its probe's lines until it ends.
TStart StartOnce(const std::string& Program, const THome& Home) {
    TStart result;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {-1, -1, "pipe failed"};
    // Both ends above the descriptor the child is given, so the hand-over never collides.
    const int readEnd = ::fcntl(fds[0], F_DUPFD_CLOEXEC, 10), writeEnd = ::fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
    ::close(fds[0]);
    ::close(fds[1]);

    std::map<std::string, std::string> variables;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const size_t eq = entry.find('=');
        if (eq != std::string::npos) variables[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [name, value] : Home.Variables()) variables[name] = value;
    variables["QT_QPA_PLATFORM"] = "offscreen";
    variables["WAVEMIRE_PAINT_REPORT_FD"] = std::to_string(ReportFd);
    std::vector<std::string> entries;
    for (const auto& [name, value] : variables) entries.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& e : entries) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string log = (Home.Root / "child.log").string();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd, ReportFd);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string program = Program;
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    const long long start = MonotonicNs();
    const int spawned = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(writeEnd);
    if (spawned != 0) {
        ::close(readEnd);
        return {-1, -1, "cannot start " + Program + ": " + std::strerror(spawned)};
    }

    std::string text;
    bool timedOut = false;
    for (;;) {
        pollfd p{readEnd, POLLIN, 0};
        const int ready = ::poll(&p, 1, ChildTimeoutMs);
        if (ready <= 0) {
            timedOut = true;
            break;
        }
        char buffer[256];
        const ssize_t n = ::read(readEnd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(readEnd);
    if (timedOut) ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);

    char name[16];
    long long at = 0;
    for (size_t line = 0; line < text.size();) {
        const size_t end = text.find('\n', line);
        if (end == std::string::npos) break;
        if (std::sscanf(text.c_str() + line, "%15s %lld", name, &at) == 2) {
            const double ns = static_cast<double>(at - start);
            if (std::strcmp(name, "splash") == 0) result.Splash = ns;
            if (std::strcmp(name, "main") == 0) result.Main = ns;
        }
        line = end + 1;
    }
    if (result.Main < 0) {
        std::ifstream in(log);
        std::string first;
        std::getline(in, first);
        result.Error = fs::path(Program).filename().string() + (timedOut ? " hung" : " ended") +
                       " before its main window was painted" + (first.empty() ? "" : ": " + first);
    }
    return result;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void StartupBesideBare(benchmark::State& state) {
    std::string error;
    const THome& home = Fixture().Home(static_cast<int>(state.range(0)), error);
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    const std::string program = WAVEMIRE_STARTUP_PROGRAM, bare = WAVEMIRE_STARTUP_BARE;
    // Untimed: the first start of each fills the home's caches and the page cache.
    for (const std::string& p : {bare, program}) {
        const TStart warm = StartOnce(p, home);
        if (!warm.Error.empty()) {
            state.SkipWithError(warm.Error.c_str());
            return;
        }
    }
    double splash = 0, main = 0, base = 0;
    for (auto _ : state) {
        std::vector<double> splashes, mains, bares;
        for (int r = 0; r < Rounds; ++r) {
            const TStart b = StartOnce(bare, home);
            const TStart o = StartOnce(program, home);
            const std::string& error = !b.Error.empty() ? b.Error : o.Error;
            if (!error.empty() || o.Splash < 0) {
                state.SkipWithError(error.empty() ? "the analyser painted no splash window" : error.c_str());
                return;
            }
            bares.push_back(b.Main);
            splashes.push_back(o.Splash);
            mains.push_back(o.Main);
        }
        splash += Median(splashes);
        main += Median(mains);
        base += Median(bares);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["splash_ns"] = splash / n;
    state.counters["main_ns"] = main / n;
    state.counters["bare_ns"] = base / n;
    state.counters["budget_ns"] = state.range(0) == 0 ? DefaultsBudgetNs : base / n + ExtraBudgetNs;
    state.counters["main_over_bare"] = main / base;
}

}  // namespace

BENCHMARK(StartupBesideBare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // What the program registers before its window, so the window here streams the same classes.
    ChartStartup();
    SeriesStartup();
    ToolsStartup();
    ControlsStartup();
    EditorsStartup();
    // The windows made here look for a defaults file named after this program, which does
    // not exist: the box that says so goes nowhere.
    SetUserPrompts(SilentUserPrompts());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
