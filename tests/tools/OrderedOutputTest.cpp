// The ordered output of parallel files, called directly: files finish in any
// order from several threads, output beyond what is held in memory goes
// through temporary files, and what comes out is the files' bytes in order.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "AudioFixture.h"
#include "OrderedOutput.h"

namespace {

// File i's output: a "began" marker unless it fails to open, then
// lines of a length that depends on i; every third file far beyond what is
// held in memory. Files i % 5 == 1 fail.
struct FakeFile {
    bool opens;
    std::string bytes;
    std::string errorLine;
};

FakeFile MakeFile(std::size_t i) {
    FakeFile f;
    f.opens = i % 7 != 0;
    const std::size_t lines = (i % 3 == 0) ? 9000 : 3 + i;
    for (std::size_t k = 0; f.opens && k < lines; ++k)
        f.bytes += "file " + std::to_string(i) + " line " + std::to_string(k) + "\n";
    if (i % 5 == 1) f.errorLine = "error in file " + std::to_string(i) + "\n";
    return f;
}

TEST(OrderedOutput, FilesFinishedInAnyOrderComeOutInArgumentOrder) {
    constexpr std::size_t kFiles = 40;
    constexpr std::size_t kThreads = 4;
    std::vector<FakeFile> files;
    std::string expectedOut;
    std::string expectedErr;
    bool header = false;
    for (std::size_t i = 0; i < kFiles; ++i) {
        files.push_back(MakeFile(i));
        if (files[i].opens && !header) {
            expectedOut += "HEADER\n";
            header = true;
        }
        expectedOut += files[i].bytes;
        expectedErr += files[i].errorLine;
    }
    ASSERT_GT(files[3].bytes.size(), 2 * OrderedOutput::kHeldInMemory);

    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_NE(out, nullptr);
    ASSERT_NE(err, nullptr);
    {
        OrderedOutput output(kFiles, 3 * kThreads, out, err, "HEADER\n", nullptr);
        const auto work = [&](unsigned seed) {
            std::mt19937 random(seed);
            std::size_t index = 0;
            while (output.TakeNext(index)) {
                RecordSink& sink = output.Sink(index);
                const FakeFile& f = files[index];
                if (f.opens) sink.FileBegun();
                // Pieces of random sizes, with pauses, so that the threads
                // overtake each other.
                std::size_t done = 0;
                while (done < f.bytes.size()) {
                    const std::size_t n =
                        std::min<std::size_t>(f.bytes.size() - done, 1 + random() % 50000);
                    EXPECT_TRUE(sink.Write(f.bytes.data() + done, n));
                    done += n;
                    if (random() % 4 == 0) std::this_thread::yield();
                }
                if (random() % 3 == 0)
                    std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
                output.Finish(index, f.errorLine);
            }
        };
        std::vector<std::thread> threads;
        for (unsigned t = 0; t < kThreads; ++t) threads.emplace_back(work, t + 1);
        for (std::thread& t : threads) t.join();
        EXPECT_TRUE(output.Succeeded());
    }
    EXPECT_EQ(ReadAll(out), expectedOut);
    EXPECT_EQ(ReadAll(err), expectedErr);
    std::fclose(out);
    std::fclose(err);
}

TEST(OrderedOutput, NoFileIsHandedOutAWindowPastTheOldestUnprinted) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    OrderedOutput output(5, 2, out, stderr, "", nullptr);
    std::size_t first = 9;
    std::size_t second = 9;
    ASSERT_TRUE(output.TakeNext(first));
    ASSERT_TRUE(output.TakeNext(second));
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 1u);

    std::atomic<bool> taken{false};
    std::size_t third = 9;
    std::thread waiter([&] {
        EXPECT_TRUE(output.TakeNext(third));
        taken = true;
    });
    // File 1 finishing first does not make room: file 0 is still unprinted.
    output.Finish(1, "");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(taken);
    output.Finish(0, "");
    waiter.join();
    EXPECT_EQ(third, 2u);
    std::fclose(out);
}

TEST(OrderedOutput, AFailedStandardOutputIsReported) {
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    OrderedOutput output(2, 2, full, stderr, "", nullptr);
    std::size_t index = 0;
    ASSERT_TRUE(output.TakeNext(index));
    output.Sink(index).FileBegun();
    EXPECT_FALSE(output.Sink(index).Write("records\n", 8));
    output.Finish(index, "");
    EXPECT_FALSE(output.Succeeded());
    std::fclose(full);
}

}  // namespace
