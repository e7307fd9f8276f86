// A sound server of a test's own (PulseAudio with the native protocol on a
// socket in a private directory), so that a test can add and remove devices,
// stop, kill or restart the server without disturbing any other test or the
// user's own server.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

class PrivateSoundServer {
public:
    // `modules` are the server's -L arguments besides the native protocol;
    // `defaultSource` becomes the default source.
    PrivateSoundServer(const std::vector<std::string>& modules, const std::string& defaultSource);
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    // "unix:<socket>", for PULSE_SERVER and pactl -s.
    std::string Address() const { return "unix:" + socket; }
    // pactl against this server; its exit status.
    int Pactl(const std::vector<std::string>& args) const;
    // Loads a module; its index, or -1.
    int LoadModule(const std::string& name, const std::string& arguments) const;
    // SIGSTOP / SIGCONT: a server that no longer answers, and again.
    void Pause() const;
    void Resume() const;
    void Kill();
    // Kills the server and starts a new one on the same socket, with the same
    // modules and default source: to its clients, a sound server restarted
    // (by an update, by `systemctl --user restart`) while they were idle or
    // recording.
    void Restart();
    // The same with other modules and another default source: a new server
    // at the old address that may lack the old one's devices.
    void Restart(const std::vector<std::string>& newModules, const std::string& newDefaultSource);
    // SIGKILL: the server dies at once, in whatever it was doing (also
    // while stopped), and its socket closes.
    void Crash();

    bool running = false;

private:
    void Start();
    pid_t Pid() const;

    std::vector<std::string> modules;
    std::string defaultSource;
    std::string dir;
    std::string socket;
};

}  // namespace testsupport
