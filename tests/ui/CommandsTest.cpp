// Range and notation commands with their check marks in the menu and pressed
// buttons on the toolbar, and the commands that a living worker disables.
#include <gtest/gtest.h>

#include <vector>

#include "res/resource.h"
#include "tests/SettingNumbers.h"
#include "tests/ui/UiHarness.h"

namespace {

using uitest::Frame;
using uitest::View;

struct Group {
    std::vector<UINT> commands;  // in the order of their values 0, 1, 2, ...
    std::vector<int> buttons;    // toolbar index of each command
};
const Group kRanges = {{ID_RANGE_LOW, ID_RANGE_MIDDLE, ID_RANGE_HIGH}, {0, 1, 2}};
const Group kNotations = {{ID_NOTATION_ENGLISH, ID_NOTATION_GERMAN, ID_NOTATION_ITALIAN,
                           ID_NOTATION_OLD_JAPANESE, ID_NOTATION_JAPANESE},
                          {4, 5, 6, 7, 8}};

// Exactly the command of value `chosen` is checked in the menu and pressed on
// the toolbar; the others of its group are not.
void ExpectOnlyChosen(const Group& group, std::size_t chosen) {
    Frame().UpdateControlBars();
    uitest::Settle();
    for (std::size_t i = 0; i < group.commands.size(); ++i) {
        SCOPED_TRACE("command " + std::to_string(group.commands[i]));
        const uitest::MenuItemLook item = uitest::MenuItem(group.commands[i]);
        ASSERT_TRUE(item.found);
        EXPECT_TRUE(item.enabled);
        EXPECT_EQ(item.checked, i == chosen);
        const uitest::ToolButtonLook button = uitest::ToolButton(group.buttons[i]);
        EXPECT_TRUE(button.enabled);
        EXPECT_EQ(button.pressed, i == chosen);
    }
}

TEST(Commands, StartWithMiddleRangeAndEnglishNames) {
    EXPECT_EQ(View().analyzer.range, kMiddle);
    EXPECT_EQ(View().analyzer.notation, kEnglish);
    ExpectOnlyChosen(kRanges, kMiddle);
    ExpectOnlyChosen(kNotations, kEnglish);
}

TEST(Commands, RangeCommandsSetTheRangeAndMoveTheCheck) {
    // High, Low, the same again, and back to the default.
    for (std::size_t value : {2u, 0u, 0u, 1u}) {
        ASSERT_TRUE(Frame().RunCommand(kRanges.commands[value]));
        EXPECT_EQ(View().analyzer.range, static_cast<std::int32_t>(value));
        ExpectOnlyChosen(kRanges, value);
        ExpectOnlyChosen(kNotations, static_cast<std::size_t>(View().analyzer.notation));
    }
}

TEST(Commands, NotationCommandsSetTheirValueNotTheirNumber) {
    // 182 is notation 3 and 183 notation 2: the numbers do not follow the values.
    for (std::size_t value : {3u, 2u, 4u, 1u, 1u, 0u}) {
        ASSERT_TRUE(Frame().RunCommand(kNotations.commands[value]));
        EXPECT_EQ(View().analyzer.notation, static_cast<std::int32_t>(value));
        ExpectOnlyChosen(kNotations, value);
        ExpectOnlyChosen(kRanges, static_cast<std::size_t>(View().analyzer.range));
    }
}

TEST(Commands, DeviceAndA4AreGreyedWhileAWorkerLives) {
    CBelmiraView& view = View();
    ASSERT_EQ(view.IsWorkerAlive(), 0);
    EXPECT_TRUE(uitest::MenuItem(ID_INPUT_DEVICE).enabled);
    EXPECT_TRUE(uitest::MenuItem(ID_A49_FREQUENCY).enabled);

    // The handlers look at the worker's thread id, not at `running`: a
    // worker that is still ending after a stop keeps the two greyed.
    view.running = 0;
    view.workerThreadId = 4242;
    EXPECT_EQ(view.IsWorkerAlive(), 1);
    EXPECT_FALSE(uitest::MenuItem(ID_INPUT_DEVICE).enabled);
    EXPECT_FALSE(uitest::MenuItem(ID_A49_FREQUENCY).enabled);
    for (UINT id : {static_cast<UINT>(ID_NOISE_CANCEL_LEVEL), static_cast<UINT>(ID_RANGE_LOW),
                    static_cast<UINT>(ID_NOTATION_JAPANESE), ID_APP_ABOUT, ID_APP_EXIT}) {
        const uitest::MenuItemLook item = uitest::MenuItem(id);
        EXPECT_TRUE(item.found) << id;
        EXPECT_TRUE(item.enabled) << id;
    }
    view.workerThreadId = 0;
    EXPECT_TRUE(uitest::MenuItem(ID_INPUT_DEVICE).enabled);
    EXPECT_TRUE(uitest::MenuItem(ID_A49_FREQUENCY).enabled);
}

// The range and notation handlers set only the check mark: a button keeps
// the enabled state it has, whatever its update handler (the update rule,
// platform::QueryCommandState).
TEST(Commands, AButtonWhoseHandlerSetsOnlyTheCheckKeepsItsEnabledState) {
    CToolBar& bar = Frame().toolBar;
    const int low = kRanges.buttons[0];
    const UINT style = bar.GetButtonStyle(low);
    ASSERT_EQ(style & TBBS_DISABLED, 0u);
    bar.SetButtonStyle(low, style | TBBS_DISABLED);
    Frame().UpdateControlBars();
    uitest::Settle();
    EXPECT_FALSE(uitest::ToolButton(low).enabled);
    EXPECT_NE(bar.GetButtonStyle(low) & TBBS_DISABLED, 0u);
    // Its check still follows the handler.
    ASSERT_TRUE(Frame().RunCommand(ID_RANGE_LOW));
    Frame().UpdateControlBars();
    uitest::Settle();
    EXPECT_TRUE(uitest::ToolButton(low).pressed);
    EXPECT_FALSE(uitest::ToolButton(low).enabled);

    bar.SetButtonStyle(low, bar.GetButtonStyle(low) & ~TBBS_DISABLED);
    ASSERT_TRUE(Frame().RunCommand(ID_RANGE_MIDDLE));
    ExpectOnlyChosen(kRanges, kMiddle);
}

TEST(Commands, ViewIsSetUpForCapture) {
    CBelmiraView& view = View();
    EXPECT_EQ(view.deviceId, -1);
    EXPECT_EQ(view.running.load(), 0);
    EXPECT_EQ(view.transfer.startLag, 8820u);
    EXPECT_EQ(view.device.format, static_cast<WAVEFORMATEX*>(&view.format));
    EXPECT_EQ(view.device.deviceIdSource, &view.deviceId);
    EXPECT_EQ(view.transfer.lastPosition.format, &view.format);
    EXPECT_EQ(view.transfer.currentPosition.format, &view.format);
}

}  // namespace

namespace {

// A block that the device returns full comes back to the view's window,
// which gives it straight back to the device: the device keeps all four.
TEST(Commands, ReturnedBlocksGoBackToTheDevice) {
    CBelmiraView& view = View();
    platform::WaveInScript& script = uitest::Script();
    script.SetDevices({{"Mic", true}});
    ASSERT_EQ(view.device.Query(), 1);
    ASSERT_EQ(view.device.Open(view.GetSafeHwnd()), 1);
    ASSERT_EQ(view.device.QueueBuffers(), 1);
    view.device.Start();
    const std::vector<WAVEHDR*> before = script.Queued();
    ASSERT_EQ(before.size(), 4u);

    const std::vector<BYTE> block(65536, 0x11);
    script.Deliver(block);
    EXPECT_EQ(script.Queued().size(), 3u);  // posted, not yet handled
    uitest::Settle();

    const std::vector<WAVEHDR*> after = script.Queued();
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after.back(), before.front());  // block 0 is last in line again
    EXPECT_EQ(after.front(), before[1]);

    view.device.Reset();
    EXPECT_EQ(view.device.Close(), 1);
    uitest::Settle();
    EXPECT_FALSE(script.IsOpen());
}

}  // namespace
