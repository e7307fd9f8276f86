// The one way the tests start programs: arguments, an environment entry over
// the test's own, each redirection, and the exit status as a test expects it.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/ChildProcess.h"

namespace {

using namespace testsupport;

// A fresh directory for one test, removed with all it holds when the object goes.
class ScratchFile {
public:
    ScratchFile() {
        // mkdtemp writes the final name over the X's, so this must be a writable array.
        char name[] = "/tmp/corvane-child.XXXXXX";
        if (mkdtemp(name)) dir = name;
    }
    ~ScratchFile() {
        // The overload with an error code reports a failed removal there instead of throwing out
        // of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string dir;
};

TEST(ChildProcess, ExitStatusesAsTheShellGivesThem) {
    // Run is qualified because inside a TEST body the plain name finds testing::Test's own Run
    // first.
    EXPECT_EQ(testsupport::Run(Command({"sh", "-c", "exit 3"})).exitCode, 3);
    // $$ is the shell's own pid, so the shell itself ends by the signal: 128 + 15 = 143.
    EXPECT_EQ(testsupport::Run(Command({"sh", "-c", "kill -TERM $$"})).exitCode, 128 + SIGTERM);
    EXPECT_EQ(testsupport::Run(Command({"corvane-no-such-program"})).exitCode, -1);
}

TEST(ChildProcess, AnEnvironmentEntryReplacesTheTestsOwn) {
    setenv("CORVANE_CHILD_TEST", "outer", 1);
    // The second echo shows that variables not named in the command still reach the program.
    const Finished replaced =
        testsupport::Run(Command({"sh", "-c", "echo $CORVANE_CHILD_TEST; echo $HOME"})
                             .Env("CORVANE_CHILD_TEST=inner"));
    unsetenv("CORVANE_CHILD_TEST");
    EXPECT_EQ(replaced.out, "inner\n" + std::string(getenv("HOME") ? getenv("HOME") : "") + "\n");
}

TEST(ChildProcess, EachStreamGoesWhereTheCommandSays) {
    ScratchFile scratch;
    { std::ofstream(scratch.Path("in")) << "from a file\n"; }
    const Finished files = testsupport::Run(Command({"sh", "-c", "cat; echo said >&2"})
                                                .In(File(scratch.Path("in")))
                                                .Out(File(scratch.Path("out")))
                                                .Err(File(scratch.Path("err"))));
    EXPECT_EQ(files.exitCode, 0);
    // Run pipes only streams left at Inherit, so nothing is collected from one sent to a file.
    EXPECT_EQ(files.out, "");
    EXPECT_EQ(ScratchFile::Read(scratch.Path("out")), "from a file\n");
    EXPECT_EQ(ScratchFile::Read(scratch.Path("err")), "said\n");

    // Piped both ways, with more than a pipe holds in each direction: the
    // writer keeps reading meanwhile.
    const std::string big(1 << 20, 'x');
    const Finished piped =
        testsupport::Run(Command({"sh", "-c", "cat; echo done >&2"}).In(Pipe()), big);
    EXPECT_EQ(piped.exitCode, 0);
    EXPECT_EQ(piped.out, big);
    EXPECT_EQ(piped.err, "done\n");

    // Stdin is empty unless given.
    EXPECT_EQ(testsupport::Run(Command({"cat"})).out, "");
}

TEST(ChildProcess, LinesAreReadAsTheyComeAndAProgramLeftRunningIsEnded) {
    pid_t pid = -1;
    {
        // exec puts sleep in the shell's place under the same pid, so the destructor's kill
        // reaches sleep itself and not just a shell around it.
        ChildProcess child(Command({"sh", "-c", "echo one; echo two; exec sleep 30"}).Out(Pipe()));
        ASSERT_TRUE(child.Started());
        pid = child.Pid();
        EXPECT_EQ(child.ReadLines(2, std::chrono::seconds(10)), 2u);
        EXPECT_EQ(child.Output(), "one\ntwo\n");
        EXPECT_FALSE(child.Exited());
    }
    // Signal 0 only asks whether the pid exists. A killed program that nobody waited for would
    // still be found, so this checks the wait as well as the kill.
    EXPECT_NE(kill(pid, 0), 0) << "the destructor left the program running";
}

}  // namespace
