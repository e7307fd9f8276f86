// Programs the tests start (the tool under test, sox, paplay, pactl, the
// sound server, xdotool): one way for all of them. Started without fork,
// through posix_spawn, so that the ThreadSanitizer build can start them from
// a threaded test process too.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Where one of a child's standard streams goes.
struct Redirect {
    enum class Kind { Inherit, Null, File, Pipe };
    Kind kind = Kind::Null;
    std::string path;  // for File: read for stdin, written (created, emptied) for the others
};
inline Redirect Inherit() {
    return {Redirect::Kind::Inherit, {}};
}
inline Redirect Null() {
    return {Redirect::Kind::Null, {}};
}
inline Redirect File(const std::string& path) {
    return {Redirect::Kind::File, path};
}
inline Redirect Pipe() {
    return {Redirect::Kind::Pipe, {}};
}

// What to start and how: Command({"paplay", file}).Out(Null()).
struct Command {
    // The program (looked up on PATH unless it has a '/') and its arguments.
    explicit Command(std::vector<std::string> args_) : args(std::move(args_)) {}
    // Sets "NAME=value" over the test's own environment.
    Command& Env(std::string entry) {
        env.push_back(std::move(entry));
        return *this;
    }
    Command& In(Redirect r) {
        in = std::move(r);
        return *this;
    }
    Command& Out(Redirect r) {
        out = std::move(r);
        return *this;
    }
    Command& Err(Redirect r) {
        err = std::move(r);
        return *this;
    }

    std::vector<std::string> args;
    std::vector<std::string> env;
    Redirect in = Null();
    Redirect out = Inherit();
    Redirect err = Inherit();
};

// A started program. Its pipes are this object's; the destructor kills a
// program still running and waits for it, so no test leaves one behind.
class ChildProcess {
public:
    explicit ChildProcess(const Command& command);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid > 0; }
    pid_t Pid() const { return pid; }
    void Signal(int signal) const;

    // Writes `bytes` to a piped stdin and closes it; a program that stops
    // reading early is not an error.
    void WriteInput(const std::string& bytes);
    // Reads a piped stdout until it holds `lines` whole lines, it closes or
    // `timeout` passes; the lines read so far.
    std::size_t ReadLines(std::size_t lines, std::chrono::milliseconds timeout);
    // Everything read from the piped stdout and stderr so far.
    const std::string& Output() const { return out; }
    const std::string& Errors() const { return err; }

    // Whether the program has ended, without waiting for it (for a test that
    // must keep its event loop turning meanwhile).
    bool Exited();
    // Reads the pipes to their end and waits for the program: its exit
    // status, 128 + the signal that ended it, or -1 when it did not start.
    int Wait();

private:
    // Reads what the pipes hold within `timeout`; false once both closed.
    bool Pump(std::chrono::milliseconds timeout);

    pid_t pid = -1;
    int inFd = -1;
    int outFd = -1;
    int errFd = -1;
    std::string out;
    std::string err;
    int status = -1;
};

struct Finished {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs a command to its end with stdout and stderr read into the result
// (unless the command sends them elsewhere) and `input`, when the command
// pipes stdin, written to it.
Finished Run(Command command, const std::string& input = "");

}  // namespace testsupport
