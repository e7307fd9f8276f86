// Every text of the window shows whole over the Win32 layer: each static,
// button and edit box of the form and of the dialogs, the texts the tuner
// writes into the form while it runs, the menu bar and the toolbar's
// tooltips. Each text is measured with the font its control has, in the
// system's pixels (ctest runs this at 96 DPI and at 200 %), against the area
// the control shows text in.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Afx.h"
#include "platform/framework/Resources.h"
#include "platform/win32/Cp932Win32.h"
#include "res/resource.h"
#include "tests/ui/TextFitCases.h"
#include "tests/ui/UiHarness.h"
#include "tests/ui/win32/Shown.h"
#include "ui/A49Freq.h"
#include "ui/AboutDlg.h"
#include "ui/InputDeviceDlg.h"
#include "ui/NoiseCancelLvlDlg.h"

namespace {

using uitest::Frame;
using uitest::View;
using win32test::ToUtf8;

// Built with snprintf: GCC 12 warns falsely (-Wrestrict) about std::string
// concatenation inlined at -O3.
std::string Describe(const RECT& r) {
    char text[64];
    std::snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom);
    return text;
}

// Where `text` on one line in `font` puts ink, from the pen's start: the
// advance, less the first character's space before its ink (A) and the last
// one's after it (C), which are negative where a glyph overhangs.
struct Ink {
    LONG advance = 0;
    LONG left = 0;
    LONG right = 0;
    LONG height = 0;  // of the line
};

Ink InkOf(HFONT font, const std::wstring& text) {
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, font ? font : ::GetStockObject(SYSTEM_FONT));
    SIZE advance{};
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &advance);
    Ink ink{advance.cx, 0, advance.cx, advance.cy};
    ABC first{};
    ABC last{};
    if (!text.empty() && ::GetCharABCWidthsW(dc, text.front(), text.front(), &first) &&
        ::GetCharABCWidthsW(dc, text.back(), text.back(), &last)) {
        ink.left = first.abcA;
        ink.right = advance.cx - last.abcC;
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    return ink;
}

LONG AdvanceOf(HFONT font, const std::wstring& text) {
    return InkOf(font, text).advance;
}

HFONT FontOf(HWND control) {
    return reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
}

std::wstring ClassOf(HWND control) {
    wchar_t name[32] = L"";
    ::GetClassNameW(control, name, 32);
    return name;
}

// Where a control lays its line of text out (`layout`), and the part of it
// that shows (`visible`): an edit box lays its text out in its formatting
// rectangle and draws inside its client area (within the border); a button
// on its face inside its raised edge; a static in its client area.
struct TextArea {
    RECT visible;
    RECT layout;
};

TextArea TextAreaOf(HWND control) {
    RECT client{};
    ::GetClientRect(control, &client);
    TextArea area{client, client};
    const std::wstring name = ClassOf(control);
    if (::lstrcmpiW(name.c_str(), L"Edit") == 0) {
        ::SendMessageW(control, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area.layout));
    } else if (::lstrcmpiW(name.c_str(), L"Button") == 0) {
        ::InflateRect(&area.visible, -::GetSystemMetrics(SM_CXEDGE),
                      -::GetSystemMetrics(SM_CYEDGE));
        area.layout = area.visible;
    }
    return area;
}

enum class Align { Left, Centre, Right };

// How the control places its line of text across its area.
Align AlignmentOf(HWND control) {
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(control, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrW(control, GWL_EXSTYLE));
    const std::wstring name = ClassOf(control);
    if (::lstrcmpiW(name.c_str(), L"Button") == 0) {
        // A push button centres its text unless told otherwise.
        if ((style & BS_CENTER) == BS_LEFT) return Align::Left;
        if ((style & BS_CENTER) == BS_RIGHT) return Align::Right;
        return Align::Centre;
    }
    if (::lstrcmpiW(name.c_str(), L"Edit") == 0) {
        if (style & ES_CENTER) return Align::Centre;
        return (style & ES_RIGHT) || (exStyle & WS_EX_RIGHT) ? Align::Right : Align::Left;
    }
    switch (style & SS_TYPEMASK) {
        case SS_CENTER:
            return Align::Centre;
        case SS_RIGHT:
            return Align::Right;
        default:
            return Align::Left;
    }
}

// Checks that `text`, on one line in the control's font, puts all its ink
// inside the area the control shows text in.
void ExpectShowsWhole(HWND control, const std::wstring& text, const std::string& where) {
    SCOPED_TRACE(where + ": \"" + ToUtf8(text) + "\"");
    if (text.empty()) return;  // nothing drawn, nothing to cut
    const Ink ink = InkOf(FontOf(control), text);
    const TextArea area = TextAreaOf(control);
    const LONG width = area.layout.right - area.layout.left;
    LONG start = area.layout.left;
    switch (AlignmentOf(control)) {
        case Align::Left:
            break;
        case Align::Centre:
            start += (width - ink.advance) / 2;
            break;
        case Align::Right:
            start += width - ink.advance;
            break;
    }
    EXPECT_GE(start + ink.left, area.visible.left)
        << "cut on the left by " << area.visible.left - start - ink.left << " px: shows in "
        << Describe(area.visible);
    EXPECT_LE(start + ink.right, area.visible.right)
        << "cut on the right by " << start + ink.right - area.visible.right << " px: shows in "
        << Describe(area.visible);
    EXPECT_LE(ink.height, area.visible.bottom - area.visible.top)
        << "cut at the bottom: needs " << ink.height << " px, shows in " << Describe(area.visible);
}

bool HasText(platform::ControlKind kind) {
    using K = platform::ControlKind;
    return kind == K::Static || kind == K::Edit || kind == K::PushButton;
}

std::vector<HWND> ChildrenOf(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        children.push_back(child);
    }
    return children;
}

// Walks the statics, buttons and edit boxes of template `id` as `window`
// shows them. The dialog manager makes the controls as the window's
// children in template order.
void ExpectTemplateShowsWhole(UINT id, HWND window) {
    const platform::DialogTemplate* tmpl = platform::ResourceRegistry::FindDialog(id);
    ASSERT_NE(tmpl, nullptr);
    const std::vector<HWND> controls = ChildrenOf(window);
    ASSERT_GE(controls.size(), tmpl->items.size());
    int checked = 0;
    for (std::size_t i = 0; i < tmpl->items.size(); ++i) {
        if (!HasText(tmpl->items[i].kind)) continue;
        HWND control = controls[i];
        const std::wstring text = win32test::WideWindowText(control);
        // Edit boxes show what the program wrote into them; the other
        // controls show the template's text.
        if (tmpl->items[i].kind != platform::ControlKind::Edit) {
            EXPECT_EQ(ToUtf8(text), ToUtf8(platform::FromCp932(tmpl->items[i].text)))
                << "item " << i;
        }
        ExpectShowsWhole(control, text,
                         "template " + std::to_string(id) + " item " + std::to_string(i));
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

HWND Control(int id) {
    HWND control = ::GetDlgItem(View().GetSafeHwnd(), id);
    if (control == nullptr) std::abort();
    return control;
}

TEST(TextFit, TheFormShowsEveryLabelWhole) {
    ExpectTemplateShowsWhole(IDD_BELMIRA_FORM, View().GetSafeHwnd());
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
    Frame();
    for (const auto& d : dialogs) {
        SCOPED_TRACE("dialog " + std::to_string(d.id));
        bool walked = false;
        uitest::WithModalDialog([&] { d.dialog->DoModal(); },
                                [&](uitest::Dialog& shown) {
                                    ExpectTemplateShowsWhole(d.id, d.dialog->GetSafeHwnd());
                                    walked = true;
                                    shown.PressEscape();
                                });
        EXPECT_TRUE(walked);
    }
}

// Of the texts given, the one that needs the most room in `control`.
std::wstring Widest(HWND control, const std::vector<std::string>& cp932Texts) {
    std::wstring widest;
    LONG widestWidth = -1;
    for (const std::string& text : cp932Texts) {
        const std::wstring wide = platform::FromCp932(text);
        const LONG width = AdvanceOf(FontOf(control), wide);
        if (width > widestWidth) {
            widest = wide;
            widestWidth = width;
        }
    }
    return widest;
}

TEST(TextFit, TheFrequencyFieldsShowEveryFrequencyWhole) {
    const std::vector<std::string> texts = uitest::FrequencyTexts(View().analyzer);
    for (const int id : {IDC_DETECTED_HZ, IDC_REFERENCE_HZ}) {
        HWND field = Control(id);
        const std::wstring widest = Widest(field, texts);
        View().SetDlgItemText(id, platform::ToCp932(widest).c_str());
        uitest::Settle();
        EXPECT_EQ(ToUtf8(win32test::WideWindowText(field)), ToUtf8(widest));
        ExpectShowsWhole(field, widest, "field " + std::to_string(id));
        View().SetDlgItemText(id, "");
    }
}

TEST(TextFit, TheNoteFieldShowsEveryLongNameWhole) {
    CPitchAnalyzer& analyzer = View().analyzer;
    HWND field = Control(IDC_NOTE_DETAIL);
    for (int notation = 0; notation < kNotationCount; ++notation) {
        for (int pitchClass = 0; pitchClass < kPitchClassCount; ++pitchClass) {
            ExpectShowsWhole(field,
                             platform::FromCp932(analyzer.longNoteNames[notation][pitchClass]),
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
    // 50 points: 67 of the program's pixels high.
    LOGFONTW shown{};
    ASSERT_NE(::GetObjectW(FontOf(button->GetSafeHwnd()), sizeof shown, &shown), 0);
    EXPECT_EQ(-shown.lfHeight, ::MulDiv(500, platform::SystemDpi(), 720));

    CPitchAnalyzer& analyzer = View().analyzer;
    for (int notation = 0; notation < kNotationCount; ++notation) {
        for (int pitchClass = 0; pitchClass < kPitchClassCount; ++pitchClass) {
            ExpectShowsWhole(button->GetSafeHwnd(),
                             platform::FromCp932(analyzer.shortNoteNames[notation][pitchClass]),
                             "notation " + std::to_string(notation) + " pitch class " +
                                 std::to_string(pitchClass));
        }
    }
    button->SetFont(formFont, TRUE);
}

HFONT MenuFont() {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return ::CreateFontIndirectW(&metrics.lfMenuFont);
}

TEST(TextFit, TheMenuBarShowsEveryTitleInOneRow) {
    HWND frame = Frame().GetSafeHwnd();
    HMENU bar = ::GetMenu(frame);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(::GetMenuItemCount(bar), 4);
    RECT window{};
    ::GetWindowRect(frame, &window);
    HFONT font = MenuFont();
    RECT first{};
    ASSERT_TRUE(::GetMenuItemRect(frame, bar, 0, &first));
    for (UINT i = 0; i < 4; ++i) {
        wchar_t title[128] = L"";
        ::GetMenuStringW(bar, i, title, 128, MF_BYPOSITION);
        SCOPED_TRACE(ToUtf8(title));
        RECT item{};
        ASSERT_TRUE(::GetMenuItemRect(frame, bar, i, &item));
        // One row: every title on the first one's line, within the window.
        EXPECT_EQ(item.top, first.top) << Describe(item);
        EXPECT_GE(item.left, window.left) << Describe(item);
        EXPECT_LE(item.right, window.right) << Describe(item) << " in " << Describe(window);
        EXPECT_LE(AdvanceOf(font, title), item.right - item.left);
    }
    ::DeleteObject(font);
}

TEST(TextFit, TheToolTipsShowWholeOnOneLine) {
    HWND bar = Frame().toolBar.GetSafeHwnd();
    auto tips = reinterpret_cast<HWND>(::SendMessageW(bar, TB_GETTOOLTIPS, 0, 0));
    ASSERT_NE(tips, nullptr);
    // A tooltip wraps its text only when given a largest width.
    const auto maxWidth = static_cast<int>(::SendMessageW(tips, TTM_GETMAXTIPWIDTH, 0, 0));
    const int screen = ::GetSystemMetrics(SM_CXSCREEN);
    int shown = 0;
    const int count = static_cast<int>(::SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        TBBUTTON button{};
        ::SendMessageW(bar, TB_GETBUTTON, static_cast<WPARAM>(i),
                       reinterpret_cast<LPARAM>(&button));
        if (button.fsStyle & BTNS_SEP) continue;
        const std::wstring tip =
            win32test::WideToolTipText(bar, static_cast<UINT>(button.idCommand));
        SCOPED_TRACE(ToUtf8(tip));
        EXPECT_FALSE(tip.empty());
        EXPECT_EQ(tip.find_first_of(L"\r\n"), std::wstring::npos);
        const LONG width = AdvanceOf(FontOf(tips), tip);
        if (maxWidth >= 0) {
            EXPECT_LE(width, maxWidth) << "wraps";
        }
        EXPECT_LE(width, screen);
        ++shown;
    }
    EXPECT_EQ(shown, 8);
}

}  // namespace
