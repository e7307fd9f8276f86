/*
 * Clicks, asks and photographs the program's window from inside the test process. WaitUntil keeps
 * Qt's event loop turning on the calling thread, so the window goes on working while a test waits.
 * StopIfRunning uses it after a click to see the worker end. The colour readers work on an image
 * grabbed beforehand, so several marks can be compared at one moment.
 */
#include "tests/e2e/TunerHarness.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QtTest/QTest>

#include "analysis/Display.h"
#include "platform/qt/Cp932Qt.h"
#include "platform/qt/WndQt.h"
#include "res/resource.h"

namespace tuner {

namespace {

QPoint Centre(const RECT& r) {
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

}  // namespace

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        // The condition is asked again after the clock, as it may have come true in between. A
        // zero deadline handles no events.
        if (std::chrono::steady_clock::now() >= end) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

void ClickStartStop() {
    CWnd* button = View().GetDlgItem(IDC_START_STOP);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(platform::WidgetOf(*button), Qt::LeftButton);
}

QString ControlText(int id) {
    CString text;
    View().GetDlgItemText(id, text);
    return platform::FromCp932(text.Bytes());
}

int ButtonFontPixels() {
    CWnd* button = View().GetDlgItem(IDC_START_STOP);
    return button != nullptr ? platform::WidgetOf(*button)->font().pixelSize() : -1;
}

bool CommandEnabled(UINT id) {
    CCmdUI state;
    state.m_nID = id;
    Frame().OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
    // A command counts as disabled only if a handler set its state to disabled; one that no
    // handler touched counts as enabled.
    return !state.enableSet || state.enabled;
}

QImage ViewPixels() {
    return testsupport::Grab(View());
}

QRgb MeterColour(const QImage& view, int segment) {
    return view.pixel(Centre(kMeterRects[segment]));
}

QRgb GuitarMarkColour(const QImage& view, int stringIndex) {
    return view.pixel(Centre(kGuitarStringRects[stringIndex]));
}

QRgb BassMarkColour(const QImage& view, int stringIndex) {
    return view.pixel(Centre(kBassStringRects[stringIndex]));
}

QString IdleButtonText() {
    return QStringLiteral("クリックで動作開始！");
}

void StopIfRunning() {
    if (AfxGetMainWnd() == nullptr) return;
    if (View().running == 1) ClickStartStop();
    // This wait does not depend on the click, so a worker still alive after running has left 1 is
    // waited for too.
    WaitUntil([] { return View().IsWorkerAlive() == 0; });
}

}  // namespace tuner
