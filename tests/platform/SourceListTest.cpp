// A reading of the server's sources, fed the callbacks' answers in the order
// libpulse gives them: sources, then the end of the list or a failure, and
// the server's default in between or after.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pulse/SourceList.h"

namespace {

using platform::SourceListReading;

pa_source_info SourceInfo(const char* name, const char* description, uint32_t monitorOf) {
    pa_source_info info{};
    info.name = name;
    info.description = description;
    info.monitor_of_sink = monitorOf;
    return info;
}

pa_server_info ServerInfo(const char* defaultSource) {
    pa_server_info info{};
    info.default_source_name = defaultSource;
    return info;
}

std::vector<std::string> Names(const std::vector<platform::Source>& sources) {
    std::vector<std::string> names;
    for (const platform::Source& source : sources) names.push_back(source.name);
    return names;
}

const pa_source_info kMic = SourceInfo("mic", "Mic", PA_INVALID_INDEX);
const pa_source_info kMonitor = SourceInfo("out.monitor", "Monitor of Out", 0);
const pa_server_info kServer = ServerInfo("mic");

TEST(SourceListReading, AWholeListSortsInputsFromMonitorsAndKeepsTheDefault) {
    SourceListReading reading;
    reading.TakeSource(&kMonitor, 0);
    reading.TakeServer(&kServer);
    EXPECT_FALSE(reading.Done());
    reading.TakeSource(&kMic, 0);
    reading.TakeSource(nullptr, 1);
    ASSERT_TRUE(reading.Done());
    EXPECT_FALSE(reading.Failed());
    EXPECT_EQ(Names(reading.List().inputs), std::vector<std::string>{"mic"});
    EXPECT_EQ(Names(reading.List().monitors), std::vector<std::string>{"out.monitor"});
    EXPECT_EQ(reading.List().defaultName, "mic");
}

// Whatever came before a failure, the reading is a failure once both
// requests have answered; it is never taken for a shorter list.
TEST(SourceListReading, AFailureOfEitherRequestFailsTheReading) {
    struct FailureCase {
        const char* what;
        int sourcesBeforeTheEnd;
        int sourceListEnd;  // the eol of the source list's last answer
        bool serverAnswers;
    };
    const FailureCase cases[] = {
        {"the source list fails after two sources", 2, -1, true},
        {"the source list fails at once", 0, -1, true},
        {"the server's information fails", 2, 1, false},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        SourceListReading reading;
        for (int i = 0; i < c.sourcesBeforeTheEnd; ++i)
            reading.TakeSource(i ? &kMonitor : &kMic, 0);
        reading.TakeSource(nullptr, c.sourceListEnd);
        reading.TakeServer(c.serverAnswers ? &kServer : nullptr);
        EXPECT_TRUE(reading.Done());
        EXPECT_TRUE(reading.Failed());
    }
}

TEST(SourceListReading, ASourceWithoutADescriptionShowsItsName) {
    const pa_source_info bare = SourceInfo("bare", nullptr, PA_INVALID_INDEX);
    SourceListReading reading;
    reading.TakeSource(&bare, 0);
    ASSERT_EQ(reading.List().inputs.size(), 1u);
    EXPECT_EQ(reading.List().inputs[0].description, "bare");
}

}  // namespace
