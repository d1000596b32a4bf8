// A sound server of the test's own: pulseaudio run as a child in a scratch folder (its
// home, runtime and configuration folders, its log and its one native socket), told what
// to load by a script of the caller's lines and nothing else, and stopped with the object.
// Root may run it this way: in user mode the server only warns about it. Its sinks and
// sources run at real-time priority where the system grants it (as a desktop's server
// does), so that other programs busy on the machine do not make them late.
//
// And a tone player: a thread that plays a sine of a given amplitude per channel into a
// sink of a server until stopped (libpulse's simple API; the stop flushes what the stream
// still holds, so that the tone ends at once).
#pragma once

#include <pulse/error.h>
#include <pulse/simple.h>
#include <pulse/timeval.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace wavemire_test {

class TPrivateSoundServer {
public:
    // Script: the server's own lines (modules, defaults); the native socket is loaded last,
    // so the server is ready for clients once the socket answers.
    explicit TPrivateSoundServer(const std::string& Script) {
        char folder[] = "/tmp/wavemire_pulse_XXXXXX";
        if (!mkdtemp(folder)) {
            FError = "cannot make a scratch folder";
            return;
        }
        FFolder = folder;
        const std::string script = FFolder + "/server.pa";
        std::ofstream(script) << Script << "\nload-module module-native-protocol-unix auth-anonymous=1 socket="
                              << Socket() << "\n";
        std::vector<std::string> args{"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                                      "--use-pid-file=no", "--realtime=yes", "--high-priority=yes",
                                      "--log-target=file:" + FFolder + "/server.log", "-F", script};
        // The parent's environment less what would lead the server to another one's
        // folders, bus or display.
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (name != "HOME" && name != "DISPLAY" && name.rfind("XDG_", 0) != 0 && name.rfind("PULSE_", 0) != 0 &&
                name.rfind("DBUS_", 0) != 0)
                env.push_back(entry);
        }
        for (const char* sub : {"config", "runtime", "state"}) std::filesystem::create_directory(FFolder + "/" + sub);
        env.push_back("HOME=" + FFolder);
        env.push_back("XDG_RUNTIME_DIR=" + FFolder + "/runtime");
        env.push_back("XDG_CONFIG_HOME=" + FFolder + "/config");
        env.push_back("PULSE_RUNTIME_PATH=" + FFolder + "/runtime");
        env.push_back("PULSE_STATE_PATH=" + FFolder + "/state");
        std::vector<char*> argv, envp;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        if (const int err = posix_spawnp(&FPid, "pulseaudio", nullptr, nullptr, argv.data(), envp.data())) {
            FPid = -1;
            FError = std::string("cannot start pulseaudio: ") + std::strerror(err);
            return;
        }
        // Ready when the socket answers; a server that ends before is a failure.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(FPid, &status, WNOHANG) == FPid) {
                FPid = -1;
                FError = "pulseaudio ended at start:\n" + Log();
                return;
            }
            if (Answers()) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        FError = "pulseaudio did not open its socket within 15 s:\n" + Log();
        Stop();
    }

    ~TPrivateSoundServer() {
        Stop();
        std::error_code ec;
        if (!FFolder.empty()) std::filesystem::remove_all(FFolder, ec);
    }
    TPrivateSoundServer(const TPrivateSoundServer&) = delete;
    TPrivateSoundServer& operator=(const TPrivateSoundServer&) = delete;

    bool Running() const { return FPid > 0 && FError.empty(); }
    // Why it did not start, with what the server logged.
    const std::string& Error() const { return FError; }
    std::string Socket() const { return FFolder + "/native"; }
    // The server's address as PULSE_SERVER takes it.
    std::string Address() const { return "unix:" + Socket(); }

    // Ends the server (a terminate, then a kill after 5 s) and waits for it.
    void Stop() {
        if (FPid <= 0) return;
        kill(FPid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int status = 0;
        while (waitpid(FPid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(FPid, SIGKILL);
                waitpid(FPid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        FPid = -1;
    }

private:
    bool Answers() const {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0) return false;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, Socket().c_str(), sizeof(address.sun_path) - 1);
        const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        close(fd);
        return ok;
    }

    std::string Log() const {
        std::stringstream text;
        text << std::ifstream(FFolder + "/server.log").rdbuf();
        return text.str();
    }

    std::string FFolder, FError;
    pid_t FPid = -1;
};

// Plays a 997 Hz sine, Left and Right its amplitudes (full scale 1), into Sink of the
// server at Address from a thread of its own until destroyed or stopped.
class TTonePlayer {
public:
    TTonePlayer(const std::string& Address, const std::string& Sink, float Left, float Right) {
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, kRate, 2};
        pa_buffer_attr attr;
        attr.maxlength = attr.prebuf = attr.minreq = attr.fragsize = static_cast<uint32_t>(-1);
        // A quarter of a second ahead: a player that a busy machine keeps waiting does not
        // leave gaps in the tone.
        attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(250 * PA_USEC_PER_MSEC, &spec));
        int error = 0;
        FStream = pa_simple_new(Address.c_str(), "tone", PA_STREAM_PLAYBACK, Sink.c_str(), "tone", &spec, nullptr,
                                &attr, &error);
        if (!FStream) {
            FError = pa_strerror(error);
            return;
        }
        FThread = std::thread([this, Left, Right] {
            constexpr int kFrames = kRate / 100;
            std::vector<float> block(2 * kFrames);
            long long n = 0;
            while (!FStop) {
                for (int i = 0; i < kFrames; ++i, ++n) {
                    const double s = std::sin(2 * M_PI * 997.0 * double(n) / kRate);
                    block[size_t(2 * i)] = float(Left * s);
                    block[size_t(2 * i + 1)] = float(Right * s);
                }
                if (pa_simple_write(FStream, block.data(), block.size() * sizeof(float), nullptr) < 0) break;
            }
        });
    }
    ~TTonePlayer() { Stop(); }
    TTonePlayer(const TTonePlayer&) = delete;
    TTonePlayer& operator=(const TTonePlayer&) = delete;

    bool Playing() const { return FStream != nullptr; }
    const std::string& Error() const { return FError; }
    void Stop() {
        FStop = true;
        if (FThread.joinable()) FThread.join();
        if (FStream) {
            pa_simple_flush(FStream, nullptr);
            pa_simple_free(FStream);
            FStream = nullptr;
        }
    }

private:
    static constexpr uint32_t kRate = 48000;
    pa_simple* FStream = nullptr;
    std::thread FThread;
    std::atomic<bool> FStop{false};
    std::string FError;
};

}  // namespace wavemire_test
