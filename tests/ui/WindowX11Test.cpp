// The tuner window on a real X server (no window manager): the program's own
// start-up, then the screen's pixels as the user sees them. Writes the
// screenshot to the file named by CORVANE_SCREENSHOT when it is set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>
#include <QtGlobal>

#include "analysis/Display.h"
#include "platform/qt/WndQt.h"
#include "tests/support/TunerWindow.h"
#include "tests/ui/UiHarnessQt.h"
#include "ui/BelmiraApp.h"

CBelmiraApp theApp;

namespace {

using uitest::Frame;
using uitest::View;

QImage Screen() {
    uitest::Settle();
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels inside `rect` (screen coordinates) that differ from `background`.
int InkPixels(const QImage& img, const QRect& rect, QRgb background) {
    int ink = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (img.valid(x, y) && img.pixel(x, y) != background) ++ink;
        }
    }
    return ink;
}

QRect OnScreen(QWidget* w) {
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

TEST(WindowOnX11, OpensWithMenuToolbarAndWholeFormVisible) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    auto* window = qobject_cast<QMainWindow*>(platform::WidgetOf(Frame()));
    ASSERT_NE(window, nullptr);
    for (int i = 0; i < 50 && !window->isVisible(); ++i) uitest::Settle();
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "the window can be resized";

    const QImage screen = Screen();
    if (const QByteArray path = qgetenv("CORVANE_SCREENSHOT"); !path.isEmpty()) {
        EXPECT_TRUE(screen.copy(window->frameGeometry()).save(QString::fromLocal8Bit(path)));
    }
    const QRect whole = window->frameGeometry();
    EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(whole));

    // Menu bar above the toolbar above the form, all three with something drawn.
    QMenuBar* menu = window->menuBar();
    auto* bar = window->findChild<QToolBar*>();
    QWidget* form = platform::WidgetOf(View());
    ASSERT_TRUE(menu->isVisible());
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    ASSERT_TRUE(form->isVisible());
    EXPECT_LE(OnScreen(menu).bottom(), OnScreen(bar).top());
    EXPECT_LE(OnScreen(bar).bottom(), OnScreen(form).top());
    const QRgb face = screen.pixel(OnScreen(menu).topLeft() + QPoint(1, 1));
    EXPECT_GT(InkPixels(screen, OnScreen(menu), face), 50) << "menu titles";

    // The toolbar shows its pictures: the blue of "LO", the red of Japan's flag.
    auto hasColour = [&](const QRect& r, QRgb c) {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (screen.valid(x, y) && screen.pixel(x, y) == c) return true;
        return false;
    };
    EXPECT_TRUE(hasColour(OnScreen(bar), qRgb(0, 0, 255)));
    EXPECT_TRUE(hasColour(OnScreen(bar), qRgb(255, 0, 0)));

    // The whole form is inside the window: its 310 x 246 pixels and the idle
    // picture at the bottom of the meter.
    const QRect formRect = OnScreen(form);
    EXPECT_GE(formRect.width(), 310);
    EXPECT_GE(formRect.height(), 246);
    EXPECT_TRUE(whole.contains(QRect(formRect.topLeft(), QSize(310, 246))));
    const RECT& bottom = View().analyzer.meterRects[0];
    const QPoint segment = formRect.topLeft() + QPoint((bottom.left + bottom.right) / 2,
                                                       (bottom.top + bottom.bottom) / 2);
    EXPECT_EQ(screen.pixel(segment), qRgb(0, 0, 255)) << "bottom meter segment";
    const RECT& bass = View().analyzer.bassStringRects[3];
    EXPECT_EQ(screen.pixel(formRect.topLeft() + QPoint(bass.left + 6, bass.top + 6)),
              qRgb(0, 255, 0))
        << "bass 4E mark";

    // Japanese texts are drawn with a font that has their glyphs.
    for (QLabel* label : form->findChildren<QLabel*>()) {
        const QString text = label->text();
        if (text != QStringLiteral("該当基準音振動数") && text != QStringLiteral("-40(低い)"))
            continue;
        SCOPED_TRACE(text.toStdString());
        const QFontMetrics metrics(label->font());
        for (QChar ch : text)
            EXPECT_TRUE(metrics.inFont(ch))
                << "no glyph for U+" << static_cast<unsigned>(ch.unicode());
        const QRgb labelFace = screen.pixel(OnScreen(label).bottomRight() - QPoint(1, 1));
        EXPECT_GT(InkPixels(screen, OnScreen(label), labelFace), 20);
    }
    auto* start = qobject_cast<QPushButton*>(platform::WidgetOf(*View().GetDlgItem(1084)));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->text(), QStringLiteral("クリックで動作開始！"));
    const QRect startRect = OnScreen(start).adjusted(4, 4, -4, -4);
    EXPECT_GT(InkPixels(screen, startRect, screen.pixel(startRect.topLeft())), 50);
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "xcb");
    uitest::Script();
    return testsupport::RunTestsInTheProgram(argc, argv);
}
