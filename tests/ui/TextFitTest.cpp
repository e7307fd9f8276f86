// Every text of the window shows whole: each static, button and edit box of
// the form and of the dialogs, the texts the tuner writes into the form while
// it runs, the menus and the toolbar's tooltips. Each text is drawn with the
// font its control has, at the scale the test runs in (ctest runs it at 1 and
// with QT_SCALE_FACTOR=2), and its ink must lie inside the area the control
// shows text in.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/framework/Resources.h"
#include "platform/qt/Cp932Qt.h"
#include "platform/qt/WndQt.h"
#include "res/resource.h"
#include "tests/ui/TextFitCases.h"
#include "tests/ui/UiHarnessQt.h"
#include "ui/A49Freq.h"
#include "ui/AboutDlg.h"
#include "ui/InputDeviceDlg.h"
#include "ui/NoiseCancelLvlDlg.h"

namespace {

using uitest::Frame;
using uitest::View;

// Where a control draws its text (`layout`, aligned by `alignment`) and the
// part of it that shows (`visible`); logical pixels of the control.
struct TextArea {
    QRect visible;
    QRect layout;
    Qt::Alignment alignment;
};

TextArea AreaOf(QWidget& control) {
    QStyle* style = control.style();
    if (auto* edit = qobject_cast<QLineEdit*>(&control)) {
        QStyleOptionFrame opt;
        opt.initFrom(edit);
        opt.rect = edit->rect();
        opt.lineWidth =
            edit->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
        opt.midLineWidth = 0;
        opt.state |= QStyle::State_Sunken;
        if (edit->isReadOnly()) opt.state |= QStyle::State_ReadOnly;
        const QRect inside = style->subElementRect(QStyle::SE_LineEditContents, &opt, edit)
                                 .marginsRemoved(edit->textMargins());
        // An edit box clips its text to the inside of its frame and keeps two
        // pixels free at either end of the line.
        return {inside, inside.adjusted(2, 0, -2, 0), edit->alignment()};
    }
    if (auto* button = qobject_cast<QPushButton*>(&control)) {
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.rect = button->rect();
        opt.text = button->text();
        if (button->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
        // The face inside the bevel.
        const QRect face = style->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
        return {face, face, Qt::AlignCenter};
    }
    auto* label = qobject_cast<QLabel*>(&control);
    const QRect inside = control.contentsRect();
    return {inside, inside, label != nullptr ? label->alignment() : Qt::AlignLeft | Qt::AlignTop};
}

// The inked part of `text` drawn with `font` at `scale` device pixels per
// logical pixel, in logical pixels from the pen's start on the baseline.
QRectF InkOf(const QString& text, const QFont& font, qreal scale) {
    const QFontMetricsF metrics(font);
    const int pad = static_cast<int>(metrics.height()) + 8;
    const QSizeF logical(metrics.horizontalAdvance(text) + 3 * pad, metrics.height() + 2 * pad);
    QImage image((logical * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(pad, pad + metrics.ascent()), text);
    }
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Faint anti-aliasing at a glyph's edge is not text a reader misses.
            if (qAlpha(row[x]) < 96) continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    }
    if (right < 0) return {};
    return QRectF(left / scale - pad, top / scale - pad - metrics.ascent(), (right - left) / scale,
                  (bottom - top) / scale);
}

// Checks that `text`, drawn in `control` with the control's font, shows whole.
void ExpectShowsWhole(QWidget& control, const QString& text, const std::string& where) {
    SCOPED_TRACE(where + ": \"" + text.toStdString() + "\"");
    const QFont font = control.font();
    const QRectF ink = InkOf(text, font, control.devicePixelRatioF());
    if (ink.isNull()) return;  // nothing drawn, nothing to cut
    const TextArea area = AreaOf(control);
    const QFontMetricsF metrics(font);
    const qreal advance = metrics.horizontalAdvance(text);

    qreal x = area.layout.left();
    if (area.alignment & Qt::AlignRight) x = area.layout.right() + 1 - advance;
    if (area.alignment & Qt::AlignHCenter)
        x = area.layout.left() + (area.layout.width() - advance) / 2;
    qreal lineTop = area.layout.top();
    if (area.alignment & Qt::AlignVCenter)
        lineTop = area.layout.top() + (area.layout.height() - metrics.height()) / 2;
    if (area.alignment & Qt::AlignBottom) lineTop = area.layout.bottom() + 1 - metrics.height();
    const QRectF drawn = ink.translated(x, lineTop + metrics.ascent());

    const QRectF shown(area.visible);
    EXPECT_GE(drawn.left(), shown.left()) << "cut on the left";
    EXPECT_LE(drawn.right(), shown.right())
        << "cut on the right: " << drawn.right() << " px of " << shown.right() << ", font "
        << font.pixelSize() << " px";
    EXPECT_GE(drawn.top(), shown.top()) << "cut at the top";
    EXPECT_LE(drawn.bottom(), shown.bottom()) << "cut at the bottom";
}

QString ShownText(QWidget& control) {
    if (auto* label = qobject_cast<QLabel*>(&control)) return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(&control)) return edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(&control)) return button->text();
    return {};
}

bool HasText(platform::ControlKind kind) {
    using K = platform::ControlKind;
    return kind == K::Static || kind == K::Edit || kind == K::PushButton;
}

// Walks the statics, buttons and edit boxes of template `id` as `window`
// shows them. The controls are the window's children in template order.
void ExpectTemplateShowsWhole(UINT id, QWidget& window) {
    const platform::DialogTemplate* tmpl = platform::ResourceRegistry::FindDialog(id);
    ASSERT_NE(tmpl, nullptr);
    const QList<QWidget*> controls = window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_GE(controls.size(), static_cast<qsizetype>(tmpl->items.size()));
    int checked = 0;
    for (std::size_t i = 0; i < tmpl->items.size(); ++i) {
        if (!HasText(tmpl->items[i].kind)) continue;
        QWidget& control = *controls[static_cast<qsizetype>(i)];
        const QString text = ShownText(control);
        // Edit boxes show what the program wrote into them; the other
        // controls show the template's text.
        if (tmpl->items[i].kind != platform::ControlKind::Edit) {
            EXPECT_EQ(text, platform::FromCp932(tmpl->items[i].text)) << "item " << i;
        }
        ExpectShowsWhole(control, text,
                         "template " + std::to_string(id) + " item " + std::to_string(i));
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

QWidget& Control(int id) {
    CWnd* wnd = View().GetDlgItem(id);
    if (wnd == nullptr || platform::WidgetOf(*wnd) == nullptr) std::abort();
    return *platform::WidgetOf(*wnd);
}

TEST(TextFit, TheFormShowsEveryLabelWhole) {
    ExpectTemplateShowsWhole(IDD_BELMIRA_FORM, *platform::WidgetOf(View()));
}

TEST(TextFit, TheDialogsShowEveryLabelWhole) {
    std::int32_t value = 440;
    CAboutDlg about;
    CInputDeviceDlg device(&value);
    CA49Freq a4(&value);
    CNoiseCancelLvlDlg noise(&value);
    const struct {
        UINT id;
        CDialog* dialog;
    } dialogs[] = {{IDD_ABOUTBOX, &about},
                   {IDD_INPUT_DEVICE, &device},
                   {IDD_A49FREQ, &a4},
                   {IDD_NOISE_CANCEL_LVL, &noise}};
    for (const auto& d : dialogs) {
        SCOPED_TRACE("dialog " + std::to_string(d.id));
        bool walked = false;
        uitest::WithModalDialog([&] { d.dialog->DoModal(); },
                                [&](QWidget& shown) {
                                    ExpectTemplateShowsWhole(d.id, shown);
                                    walked = true;
                                    QMetaObject::invokeMethod(&shown, "reject");
                                });
        EXPECT_TRUE(walked);
    }
}

// Of the texts given, the one that needs the most room in `control`.
QString Widest(QWidget& control, const std::vector<QString>& texts) {
    const QFontMetricsF metrics(control.font());
    return *std::max_element(texts.begin(), texts.end(), [&](const QString& a, const QString& b) {
        return metrics.horizontalAdvance(a) < metrics.horizontalAdvance(b);
    });
}

TEST(TextFit, TheFrequencyFieldsShowEveryFrequencyWhole) {
    std::vector<QString> texts;
    for (const std::string& text : uitest::FrequencyTexts(View().analyzer)) {
        texts.push_back(platform::FromCp932(text));
    }

    for (const int id : {IDC_DETECTED_HZ, IDC_REFERENCE_HZ}) {
        QWidget& field = Control(id);
        const QString widest = Widest(field, texts);
        View().SetDlgItemText(id, platform::ToCp932(widest).c_str());
        uitest::Settle();
        EXPECT_EQ(ShownText(field), widest);
        ExpectShowsWhole(field, widest, "field " + std::to_string(id));
        View().SetDlgItemText(id, "");
    }
}

TEST(TextFit, TheNoteFieldShowsEveryLongNameWhole) {
    CPitchAnalyzer& analyzer = View().analyzer;
    QWidget& field = Control(IDC_NOTE_DETAIL);
    for (int notation = 0; notation < kNotationCount; ++notation) {
        for (int pitchClass = 0; pitchClass < kPitchClassCount; ++pitchClass) {
            const QString name = platform::FromCp932(analyzer.longNoteNames[notation][pitchClass]);
            ExpectShowsWhole(field, name,
                             "notation " + std::to_string(notation) + " pitch class " +
                                 std::to_string(pitchClass));
        }
    }
}

TEST(TextFit, TheButtonShowsEveryShortNameWholeInTheLargeFont) {
    CWnd* button = View().GetDlgItem(IDC_START_STOP);
    ASSERT_NE(button, nullptr);
    // The font the worker gives the button while the tuner runs.
    CFont large;
    ASSERT_TRUE(large.CreatePointFont(500, "", nullptr));
    CFont* formFont = button->GetFont();
    button->SetFont(&large, TRUE);
    uitest::Settle();
    ASSERT_EQ(platform::WidgetOf(*button)->font().pixelSize(), 67);

    CPitchAnalyzer& analyzer = View().analyzer;
    for (int notation = 0; notation < kNotationCount; ++notation) {
        for (int pitchClass = 0; pitchClass < kPitchClassCount; ++pitchClass) {
            const QString name = platform::FromCp932(analyzer.shortNoteNames[notation][pitchClass]);
            ExpectShowsWhole(*platform::WidgetOf(*button), name,
                             "notation " + std::to_string(notation) + " pitch class " +
                                 std::to_string(pitchClass));
        }
    }
    button->SetFont(formFont, TRUE);
}

QMainWindow& MainWindow() {
    auto* window = qobject_cast<QMainWindow*>(platform::WidgetOf(Frame()));
    if (window == nullptr) std::abort();
    return *window;
}

// Every item of `menu` and of its submenus: its text fits the width the menu
// gives it, and the menu fits on the screen.
void ExpectMenuShowsWhole(QMenu& menu, const std::string& where) {
    menu.ensurePolished();
    menu.adjustSize();
    const QRect screen = menu.screen()->availableGeometry();
    EXPECT_LE(menu.sizeHint().width(), screen.width()) << where;
    const QFontMetricsF metrics(menu.font());
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) continue;
        const std::string item = where + " / " + action->text().toStdString();
        const QRect geometry = menu.actionGeometry(action);
        EXPECT_GE(geometry.width(), metrics.horizontalAdvance(action->text())) << item;
        EXPECT_TRUE(menu.rect().contains(geometry)) << item;
        if (QMenu* sub = action->menu()) ExpectMenuShowsWhole(*sub, item);
    }
}

TEST(TextFit, TheMenusShowEveryItemWhole) {
    QMenuBar& bar = *MainWindow().menuBar();
    const QFontMetricsF metrics(bar.font());
    ASSERT_EQ(bar.actions().size(), 4);
    for (QAction* action : bar.actions()) {
        const QRect geometry = bar.actionGeometry(action);
        // Every title stands in the bar itself, none in an overflow popup.
        EXPECT_TRUE(bar.rect().contains(geometry)) << action->text().toStdString();
        EXPECT_GE(geometry.width(), metrics.horizontalAdvance(action->text()));
        ASSERT_NE(action->menu(), nullptr);
        ExpectMenuShowsWhole(*action->menu(), action->text().toStdString());
    }
}

TEST(TextFit, TheToolTipsShowWholeOnOneLine) {
    int shown = 0;
    for (QToolButton* button : MainWindow().findChildren<QToolButton*>()) {
        const QString tip = button->toolTip();
        if (tip.isEmpty()) continue;
        SCOPED_TRACE(tip.toStdString());
        QToolTip::showText(button->mapToGlobal(QPoint(4, 4)), tip, button);
        uitest::Settle();
        QLabel* label = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->inherits("QTipLabel") && w->isVisible()) label = qobject_cast<QLabel*>(w);
        }
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), tip);
        EXPECT_FALSE(label->wordWrap());
        ExpectShowsWhole(*label, tip, "tooltip");
        EXPECT_TRUE(label->screen()->geometry().contains(label->geometry()));
        QToolTip::hideText();
        ++shown;
    }
    EXPECT_EQ(shown, 8);
}

}  // namespace
