#include "tests/support/SoundServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace testsupport {
namespace {

// Runs `args` with `extraEnv` added to the environment; stdout, when
// `output` is given, is read into it.
int RunWith(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            std::string* output = nullptr) {
    // `extraEnv` replaces what the environment has under the same names.
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& extra : extraEnv) replaced = replaced || extra.rfind(key, 0) == 0;
        if (!replaced) env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (output) {
        if (pipe(pipeFds) != 0) return -1;
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (output) {
        close(pipeFds[1]);
        char buffer[512];
        ssize_t n;
        while (spawned == 0 && (n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
            output->append(buffer, static_cast<std::size_t>(n));
        close(pipeFds[0]);
    }
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int Run(const std::vector<std::string>& args) {
    return RunWith(args, {});
}

namespace {

int LoadModuleWith(std::vector<std::string> pactl) {
    std::string output;
    if (RunWith(pactl, {}, &output) != 0) return -1;
    return std::atoi(output.c_str());
}

}  // namespace

int LoadModule(const std::string& name, const std::string& arguments) {
    return LoadModuleWith({"pactl", "load-module", name, arguments});
}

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
    std::vector<std::string> start{"pulseaudio",
                                   "-D",
                                   "--exit-idle-time=-1",
                                   "--system=false",
                                   "-n",
                                   "-L",
                                   "module-native-protocol-unix socket=" + socket};
    for (const std::string& module : modules) {
        start.push_back("-L");
        start.push_back(module);
    }
    if (RunWith(start, {"XDG_RUNTIME_DIR=" + dir, "PULSE_RUNTIME_PATH=" + dir + "/pulse"}) != 0)
        return;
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

PrivateSoundServer::~PrivateSoundServer() {
    Kill();
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
}

int PrivateSoundServer::Pactl(const std::vector<std::string>& args) const {
    std::vector<std::string> command{"pactl", "-s", Address()};
    command.insert(command.end(), args.begin(), args.end());
    return RunWith(command, {});
}

int PrivateSoundServer::LoadModule(const std::string& name, const std::string& arguments) const {
    return LoadModuleWith({"pactl", "-s", Address(), "load-module", name, arguments});
}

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
    kill(pid, SIGCONT);
    kill(pid, SIGTERM);
    for (int attempt = 0; attempt < 50 && kill(pid, 0) == 0; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    running = false;
}

}  // namespace testsupport
