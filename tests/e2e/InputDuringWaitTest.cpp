// Real user input from the X server while the stop waits for the worker: two
// clicks on the big button in quick succession (xdotool) while the tuner
// runs. The second click arrives while the first one's stop still waits for
// the worker; it must be handled only after that stop has reset and closed
// the device, as a new start, never inside the waiting handler.
#include <gtest/gtest.h>

#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "analysis/Display.h"
#include "platform/core/MessageBox.h"
#include "platform/core/ScriptedWaveIn.h"
#include "platform/qt/WndQt.h"
#include "res/resource.h"
#include "tests/e2e/TunerHarness.h"
#include "tests/support/ChildProcess.h"

namespace {

using namespace testsupport;
using namespace tuner;
using platform::WaveInScript;
using Call = WaveInScript::Call;

WaveInScript& Script() {
    static std::shared_ptr<WaveInScript> script = [] {
        auto s = WaveInScript::Install();
        s->SetDevices({{"Mic", true}});
        return s;
    }();
    return *script;
}

// Index of the n-th call of `kind` (0 = the first), or -1.
long IndexOf(const std::vector<Call>& calls, Call kind, int n) {
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (calls[i] == kind && n-- == 0) return static_cast<long>(i);
    }
    return -1;
}

TEST(InputDuringWait, ASecondClickDuringTheStopIsHandledAfterItAsANewStart) {
    platform::MessageBoxRecorder messages;
    Script();
    CWnd* button = View().GetDlgItem(IDC_START_STOP);
    ASSERT_NE(button, nullptr);
    QWidget* widget = platform::WidgetOf(*button);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget->window()->windowHandle()));

    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        ClickStartStop();
        ASSERT_EQ(View().IsWorkerAlive(), 1);
        // Let the worker settle into its polling, so that a stop waits.
        ASSERT_TRUE(WaitUntil([] { return Script().CountOf(Call::GetPosition) >= 2; }, 5s));
        Script().ClearCalls();

        const QPoint centre = widget->mapToGlobal(widget->rect().center());
        ChildProcess xdotool(
            Command({"xdotool", "mousemove", std::to_string(centre.x()), std::to_string(centre.y()),
                     "click", "--repeat", "2", "--delay", "15", "1"}));
        ASSERT_TRUE(xdotool.Started()) << "xdotool did not start";
        ASSERT_TRUE(WaitUntil([&] { return xdotool.Exited(); }, 10s));
        ASSERT_TRUE(WaitUntil([] { return Script().CountOf(Call::Open) == 1; }, 10s))
            << "the two clicks did not both arrive";
        Settle();

        const std::vector<Call> calls = Script().Calls();
        // The stop's close comes before the new start's query and open.
        EXPECT_LT(IndexOf(calls, Call::Close, 0), IndexOf(calls, Call::Query, 0));
        EXPECT_EQ(Script().CountOf(Call::Close), 1u);
        EXPECT_EQ(View().running, 1);
        EXPECT_EQ(View().IsWorkerAlive(), 1);
        EXPECT_TRUE(Script().IsStarted());

        ClickStartStop();
        EXPECT_FALSE(Script().IsOpen());
        EXPECT_EQ(ControlText(IDC_START_STOP), IdleButtonText());
    }
    EXPECT_TRUE(messages.Ids().empty());
}

}  // namespace
