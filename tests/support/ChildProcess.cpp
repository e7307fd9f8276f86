/*
 * Starts a program with posix_spawnp, its three standard streams set up by Arrange, and keeps the
 * test's ends of the pipes in inFd, outFd and errFd. Pump is the one place that reads output:
 * WriteInput, ReadLines and Wait go through it, so out and err grow whichever of them runs. Two
 * fields carry the state: pid stays -1 when nothing was started, and status stays -1 until waitpid
 * has reaped the program, after which its pid must not be signalled again. Run chains the whole:
 * start, write, wait, copy the results.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

extern char** environ;

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

// The test's environment with `extra` over it (an entry of `extra` replaces
// the one of the same name).
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
    std::vector<std::string> env(extra);
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        // With the '=' kept in the key, an inherited PATH=... gives way to an extra PATH=/x but
        // not to PATHEXT=1.
        const std::string key = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& x : extra) replaced = replaced || x.rfind(key, 0) == 0;
        if (!replaced) env.push_back(entry);
    }
    return env;
}

// Sets up `fd` of the child as `redirect` says; for a pipe, `ours` gets the
// test's end. False when a pipe cannot be made.
bool Arrange(posix_spawn_file_actions_t& actions, int fd, const Redirect& redirect, int& ours,
             std::vector<int>& childEnds) {
    const bool input = fd == STDIN_FILENO;
    switch (redirect.kind) {
        case Redirect::Kind::Inherit:
            return true;
        case Redirect::Kind::Null:
            posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", input ? O_RDONLY : O_WRONLY,
                                             0);
            return true;
        case Redirect::Kind::File:
            posix_spawn_file_actions_addopen(&actions, fd, redirect.path.c_str(),
                                             input ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC, 0600);
            return true;
        case Redirect::Kind::Pipe: {
            int fds[2] = {-1, -1};
            if (pipe2(fds, O_CLOEXEC) != 0) return false;
            const int childEnd = input ? fds[0] : fds[1];
            ours = input ? fds[1] : fds[0];
            childEnds.push_back(childEnd);
            // dup2 onto the standard descriptor clears close-on-exec there
            // only; every other copy of either end closes in the child.
            posix_spawn_file_actions_adddup2(&actions, childEnd, fd);
            return true;
        }
    }
    return false;
}

// Setting -1 makes a second call harmless and is how the other methods know that a pipe is closed.
void CloseFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

}  // namespace

ChildProcess::ChildProcess(const Command& command) {
    if (command.args.empty()) return;
    std::vector<std::string> env = Environment(command.env);
    std::vector<char*> envp;
    // The pointers reach into env's own strings, so env must not change until the spawn is done.
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (const std::string& a : command.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    std::vector<int> childEnds;
    const bool arranged = Arrange(actions, STDIN_FILENO, command.in, inFd, childEnds) &&
                          Arrange(actions, STDOUT_FILENO, command.out, outFd, childEnds) &&
                          Arrange(actions, STDERR_FILENO, command.err, errFd, childEnds);
    if (arranged && posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Closed here whether or not the spawn worked: while the test held a write end itself, Pump
    // would never see the end of the output.
    for (int fd : childEnds) close(fd);
    if (pid <= 0) {
        pid = -1;
        CloseFd(inFd);
        CloseFd(outFd);
        CloseFd(errFd);
    }
}

ChildProcess::~ChildProcess() {
    // Only a program not yet reaped is killed, because the system may give a reaped pid to another
    // process.
    if (pid > 0 && status < 0) {
        kill(pid, SIGKILL);
        int ignored = 0;
        waitpid(pid, &ignored, 0);
    }
    CloseFd(inFd);
    CloseFd(outFd);
    CloseFd(errFd);
}

void ChildProcess::Signal(int signal) const {
    if (pid > 0 && status < 0) kill(pid, signal);
}

bool ChildProcess::Pump(std::chrono::milliseconds timeout) {
    // poll skips negative descriptors, so a closed pipe can keep its place in the array.
    std::array<pollfd, 2> fds{pollfd{outFd, POLLIN, 0}, pollfd{errFd, POLLIN, 0}};
    if (outFd < 0 && errFd < 0) return false;
    // A timeout counts as still open, so callers loop on and check their own deadline.
    if (poll(fds.data(), fds.size(), static_cast<int>(timeout.count())) <= 0) return true;
    for (pollfd& p : fds) {
        if (p.fd < 0 || p.revents == 0) continue;
        char piece[4096];
        const ssize_t n = read(p.fd, piece, sizeof piece);
        // A reference, so that CloseFd below clears the member itself.
        int& fd = p.fd == outFd ? outFd : errFd;
        std::string& text = p.fd == outFd ? out : err;
        if (n > 0)
            text.append(piece, static_cast<std::size_t>(n));
        else
            CloseFd(fd);
    }
    return outFd >= 0 || errFd >= 0;
}

void ChildProcess::WriteInput(const std::string& bytes) {
    if (inFd < 0) return;
    // The program may stop reading early; a closed pipe must not kill the test.
    signal(SIGPIPE, SIG_IGN);
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Keep reading the program's output meanwhile, so that a program
        // that writes as it reads never waits on a full pipe of ours.
        pollfd p{inFd, POLLOUT, 0};
        if (poll(&p, 1, 0) <= 0) {
            Pump(std::chrono::milliseconds(10));
            continue;
        }
        // On Linux a pipe that polls writable has room for 4096 bytes, so a piece of this size
        // does not block.
        const ssize_t put =
            write(inFd, bytes.data() + done, std::min<std::size_t>(bytes.size() - done, 4096));
        if (put <= 0) break;
        done += static_cast<std::size_t>(put);
    }
    // Closing tells the program that its input has ended.
    CloseFd(inFd);
}

std::size_t ChildProcess::ReadLines(std::size_t lines, std::chrono::milliseconds timeout) {
    const auto count = [this] {
        std::size_t n = 0;
        for (char c : out) n += c == '\n';
        return n;
    };
    const auto deadline = Clock::now() + timeout;
    while (count() < lines && outFd >= 0 && Clock::now() < deadline)
        Pump(std::chrono::milliseconds(50));
    return count();
}

bool ChildProcess::Exited() {
    if (pid <= 0) return false;
    if (status >= 0) return true;
    int raw = 0;
    // WNOHANG gives 0 while the program runs; once reaped, the status is kept for later calls and
    // for Wait.
    if (waitpid(pid, &raw, WNOHANG) != pid) return false;
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return true;
}

int ChildProcess::Wait() {
    if (pid <= 0) return -1;
    // A program that reads to the end of its input would otherwise never finish. The output is
    // drained before waitpid, since a program stuck on a full pipe cannot exit.
    CloseFd(inFd);
    while (Pump(std::chrono::milliseconds(100))) {
    }
    if (status >= 0) return status;
    int raw = 0;
    if (waitpid(pid, &raw, 0) != pid) return -1;
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return status;
}

Finished Run(Command command, const std::string& input) {
    // Only inherited streams become pipes; output sent to a file or to nowhere leaves its text in
    // the result empty.
    if (command.out.kind == Redirect::Kind::Inherit) command.out = Pipe();
    if (command.err.kind == Redirect::Kind::Inherit) command.err = Pipe();
    ChildProcess child(command);
    child.WriteInput(input);
    Finished finished;
    finished.exitCode = child.Wait();
    finished.out = child.Output();
    finished.err = child.Errors();
    return finished;
}

}  // namespace testsupport
