#include "tests/e2e/TunerHarness.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QtTest/QTest>
#include <cstdlib>

#include "analysis/Display.h"
#include "platform/qt/Application.h"
#include "platform/qt/Cp932.h"
#include "res/resource.h"

namespace tuner {

namespace {

CMainFrame* RunningFrame() {
    return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
}

QPoint Centre(const RECT& r) {
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

}  // namespace

CMainFrame& Frame() {
    if (CMainFrame* frame = RunningFrame()) return *frame;
    if (!platform::StartApplication() || RunningFrame() == nullptr) {
        ADD_FAILURE() << "the application did not start";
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
    for (int i = 0; i < 3; ++i) platform::ProcessEvents();
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

void ClickStartStop() {
    CWnd* button = View().GetDlgItem(IDC_START_STOP);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button->Widget(), Qt::LeftButton);
}

QString ControlText(int id) {
    CString text;
    View().GetDlgItemText(id, text);
    return platform::FromCp932(text.Bytes());
}

int ButtonFontPixels() {
    CWnd* button = View().GetDlgItem(IDC_START_STOP);
    return button != nullptr ? button->Widget()->font().pixelSize() : -1;
}

bool CommandEnabled(UINT id) {
    CCmdUI state;
    state.m_nID = id;
    Frame().OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
    return !state.enableSet || state.enabled;
}

QImage ViewPixels() {
    Settle();
    return View().Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRgb MeterColour(const QImage& view, int segment) {
    return view.pixel(Centre(kMeterRects[segment])) & 0xFFFFFF;
}

QRgb GuitarMarkColour(const QImage& view, int stringIndex) {
    return view.pixel(Centre(kGuitarStringRects[stringIndex])) & 0xFFFFFF;
}

QRgb BassMarkColour(const QImage& view, int stringIndex) {
    return view.pixel(Centre(kBassStringRects[stringIndex])) & 0xFFFFFF;
}

QString IdleButtonText() {
    return QStringLiteral("クリックで動作開始！");
}

void StopIfRunning() {
    if (RunningFrame() == nullptr) return;
    if (View().running == 1) ClickStartStop();
    WaitUntil([] { return View().IsWorkerAlive() == 0; });
}

}  // namespace tuner
