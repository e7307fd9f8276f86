/*
 * Runs the tests inside the real application, which the first call to Frame starts and later calls
 * reuse. View and Grab build on that one window, so its state carries over between tests in a
 * program.
 */
#include "tests/support/TunerWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/framework/Application.h"
#include "platform/framework/Resources.h"
#include "platform/qt/WndQt.h"

namespace testsupport {

namespace {

// The cast gives null both for no main window and for one of another type.
CMainFrame* RunningFrame() {
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

}  // namespace

int RunTestsInTheProgram(int& argc, char** argv) {
    platform::ApplicationScope scope(argc, argv);
    RegisterProgramResources();
    const int result = RUN_ALL_TESTS();
    // Closes the window while `scope` still lives.
    if (AfxGetMainWnd() != nullptr) platform::CloseMainWindow();
    return result;
}

CMainFrame& Frame() {
    if (CMainFrame* frame = RunningFrame()) return *frame;
    if (!platform::StartApplication() || RunningFrame() == nullptr) {
        ADD_FAILURE() << "the application did not start";
        // A reference must be returned, so there is no way to go on without a frame.
        std::abort();
    }
    Settle();
    return *RunningFrame();
}

CBelmiraView& View() {
    auto* view = dynamic_cast<CBelmiraView*>(Frame().GetActiveView());
    if (view == nullptr) {
        ADD_FAILURE() << "the frame has no tuner view";
        std::abort();
    }
    return *view;
}

void Settle() {
    // Handling events can post new ones, hence several rounds.
    for (int i = 0; i < 3; ++i) platform::ProcessEvents();
}

QImage Grab(CWnd& wnd) {
    Settle();
    return platform::WidgetOf(wnd)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace testsupport
