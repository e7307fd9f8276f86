/*
 * Runs a PulseAudio daemon inside a temporary directory and steers it through pactl and signals.
 * The constructor makes the directory, then Start launches the daemon and polls until it accepts
 * the default source, which sets `running`. The daemon detaches, so later calls find it through
 * the pid file in that directory. A restart keeps directory and socket path, so the address
 * clients hold stays good.
 */
#include "tests/support/SoundServer.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/ChildProcess.h"

namespace testsupport {
namespace {

// pactl's output, stderr dropped.
Finished Pactl(std::vector<std::string> args) {
    args.insert(args.begin(), "pactl");
    return Run(Command(std::move(args)).Err(Null()));
}

// pactl prints the new module's index on stdout: "23\n" gives 23.
int LoadModuleWith(std::vector<std::string> args) {
    const Finished loaded = Pactl(std::move(args));
    return loaded.exitCode == 0 ? std::atoi(loaded.out.c_str()) : -1;
}

}  // namespace

PrivateSoundServer::PrivateSoundServer(const std::vector<std::string>& modules_,
                                       const std::string& defaultSource_)
    : modules(modules_), defaultSource(defaultSource_) {
    char name[] = "/tmp/corvane-server.XXXXXX";
    if (!mkdtemp(name)) return;
    dir = name;
    socket = dir + "/native";
    Start();
}

void PrivateSoundServer::Start() {
    // A daemon outlives a test program that a sanitizer or a time limit ends
    // before its destructors run; one left without clients ends by itself.
    std::vector<std::string> start{"pulseaudio",
                                   "-D",
                                   "--exit-idle-time=60",
                                   "--system=false",
                                   "-n",
                                   "-L",
                                   "module-native-protocol-unix socket=" + socket};
    for (const std::string& module : modules) {
        start.push_back("-L");
        start.push_back(module);
    }
    // The daemon keeps what it inherits: nothing of ours, no pipe.
    ChildProcess server(Command(start)
                            .Env("XDG_RUNTIME_DIR=" + dir)
                            .Env("PULSE_RUNTIME_PATH=" + dir + "/pulse")
                            .Out(Null())
                            .Err(Null()));
    // With -D the launched process exits once the daemon has detached, so this wait does not last
    // as long as the server.
    if (server.Wait() != 0) return;
    // Up to 50 tries, 100 ms apart, about 5 s plus pactl's own time. The loop runs only while
    // `running` is false, so a stop has to clear it, or the new server would not get its default
    // source.
    for (int attempt = 0; attempt < 50 && !running; ++attempt) {
        running = Pactl({"set-default-source", defaultSource}) == 0;
        if (!running) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void PrivateSoundServer::Restart() {
    if (dir.empty()) return;
    Kill();
    Start();
}

void PrivateSoundServer::Restart(const std::vector<std::string>& newModules,
                                 const std::string& newDefaultSource) {
    modules = newModules;
    defaultSource = newDefaultSource;
    Restart();
}

// The server goes first: Kill needs the pid file that lies in the directory.
PrivateSoundServer::~PrivateSoundServer() {
    Kill();
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
}

int PrivateSoundServer::Pactl(const std::vector<std::string>& args) const {
    std::vector<std::string> command{"-s", Address()};
    command.insert(command.end(), args.begin(), args.end());
    // Qualified because the member hides the free function; a bare Pactl would call this method
    // again.
    return testsupport::Pactl(command).exitCode;
}

int PrivateSoundServer::LoadModule(const std::string& name, const std::string& arguments) const {
    return LoadModuleWith({"-s", Address(), "load-module", name, arguments});
}

// Gives 0 when the file is missing or holds no number. Callers test for a positive pid, since
// kill() with 0 would signal the test's own process group.
pid_t PrivateSoundServer::Pid() const {
    std::ifstream file(dir + "/pulse/pid");
    pid_t pid = 0;
    file >> pid;
    return pid;
}

void PrivateSoundServer::Pause() const {
    if (const pid_t pid = Pid(); pid > 0) kill(pid, SIGSTOP);
}

void PrivateSoundServer::Resume() const {
    if (const pid_t pid = Pid(); pid > 0) kill(pid, SIGCONT);
}

void PrivateSoundServer::Crash() {
    if (dir.empty()) return;
    const pid_t pid = Pid();
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    // Signal 0 delivers nothing and only asks whether the process still exists.
    for (int attempt = 0; attempt < 50 && kill(pid, 0) == 0; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Its pid file stays behind; the number may soon be another process's.
    std::error_code ignored;
    std::filesystem::remove(dir + "/pulse/pid", ignored);
    running = false;
}

void PrivateSoundServer::Kill() {
    if (dir.empty()) return;
    const pid_t pid = Pid();
    if (pid <= 0) return;
    // A paused server would leave SIGTERM pending until it is continued, and so outlast the wait
    // below.
    kill(pid, SIGCONT);
    kill(pid, SIGTERM);
    for (int attempt = 0; attempt < 50 && kill(pid, 0) == 0; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    running = false;
}

}  // namespace testsupport
