/*
 * Runs a private pulseaudio process for as long as the object lives. The constructor spawns it,
 * polls for its socket, and points this process at it through PULSE_SERVER only once that socket
 * exists. Neither a failed spawn nor a timeout throws, so callers read failure() before playing
 * anything.
 */
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace orvane {

// A PulseAudio server of the test's own, its socket and files in `dir`, whose only sink is a
// null sink; PULSE_SERVER names it from when it listens.
class PulseServer {
public:
    explicit PulseServer(const std::filesystem::path &dir)
    {
        const std::string socket = (dir / "native").string();
        std::vector<std::string> environment{"HOME=" + dir.string(), "XDG_RUNTIME_DIR=" + dir.string()};
        // The inherited HOME and XDG_RUNTIME_DIR are dropped, so the server sees only the values
        // under `dir`.
        for (char **e = environ; *e; ++e)
            if (std::string(*e).rfind("HOME=", 0) != 0 && std::string(*e).rfind("XDG_RUNTIME_DIR=", 0) != 0)
                environment.emplace_back(*e);
        std::vector<std::string> arguments{"pulseaudio",
                                           "-n",
                                           "--daemonize=no",
                                           "--exit-idle-time=20", // gone soon after a test that crashed
                                           "--use-pid-file=false",
                                           "--disable-shm=yes",
                                           "--log-target=file:" + (dir / "server.log").string(),
                                           "-L",
                                           "module-native-protocol-unix socket=" + socket + " auth-anonymous=1",
                                           "-L",
                                           "module-null-sink sink_name=orvane_null rate=44100 channels=2"};
        // The pointers lead into the strings' own buffers, so both vectors must stay unchanged
        // until the spawn.
        const auto pointers = [](std::vector<std::string> &strings) {
            std::vector<char *> out;
            for (std::string &string : strings)
                out.push_back(string.data());
            out.push_back(nullptr);
            return out;
        };
        auto argv = pointers(arguments);
        auto envp = pointers(environment);
        if (::posix_spawnp(&server_, "pulseaudio", nullptr, nullptr, argv.data(), envp.data()) != 0) {
            // Zero means no child to stop; passed to kill, it would signal the test's whole
            // process group.
            server_ = 0;
            failure_ = "no PulseAudio to play on";
            return;
        }
        // Waits at most 200 × 50 ms = 10 s, and ends early once the socket appears.
        for (int i = 0; i < 200 && !std::filesystem::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!std::filesystem::exists(socket)) {
            // server_ keeps its pid here, so the destructor still stops a server that was too
            // slow.
            failure_ = "PulseAudio did not start";
            return;
        }
        ::setenv("PULSE_SERVER", ("unix:" + socket).c_str(), 1);
    }
    ~PulseServer()
    {
        if (server_ > 0) {
            ::kill(server_, SIGTERM);
            ::waitpid(server_, nullptr, 0);
        }
    }
    // A copy would hold the same pid, and both destructors would signal it.
    PulseServer(const PulseServer &) = delete;
    PulseServer &operator=(const PulseServer &) = delete;

    // Why it does not run; empty while it does.
    const std::string &failure() const { return failure_; }

private:
    pid_t server_ = 0;
    std::string failure_;
};

} // namespace orvane
