// Dialog templates, and the main frame's menu and toolbar.
//
// Compiled with -finput-charset=UTF-8 -fexec-charset=CP932 (see
// res/resources.cmake), like Strings.cpp: readable texts here, code page 932
// bytes in the program, and a compile error for any character outside it.
#include "Resources.h"
#include "res/resource.h"

namespace {

using platform::ControlKind;
using platform::DialogItem;
using platform::DialogTemplate;
using platform::MenuItem;
using platform::MenuTemplate;

constexpr const char* kFormFont = "ＭＳ Ｐゴシック";
constexpr int kFontPoints = 9;

// Styles every control of a template has.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// DS_SETFONT marks a template that carries its own font, which Modal supplies, so the two belong
// together.
constexpr DWORD kModalDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;

constexpr DWORD kLabel = kChild | SS_LEFT;
// SS_CENTERIMAGE centres the text vertically only, so a label 12 units high lines up with the
// 12-unit edit box beside it.
constexpr DWORD kLabelCentred = kChild | SS_LEFT | SS_CENTERIMAGE;
// Read-only stops typing, but the program can still set the text; without WS_TABSTOP, Tab passes
// the box by.
constexpr DWORD kResultEdit = kChild | ES_READONLY | WS_BORDER | ES_AUTOHSCROLL;
// ES_NUMBER lets only digits be typed, so no sign or decimal point, but it knows no range; a limit
// such as 420 to 445 has to be checked where the value is read.
constexpr DWORD kNumberEdit =
    kChild | WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP;
constexpr DWORD kButton = kChild | BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kDefaultButton = kChild | BS_DEFPUSHBUTTON | WS_TABSTOP;

// Positions and sizes are in dialog units, which follow the dialog's font; another kFormFont or
// kFontPoints resizes every dialog here.
DialogItem Item(ControlKind kind, int id, const char* text, int x, int y, int cx, int cy,
                DWORD style, DWORD exStyle = 0) {
    return DialogItem{kind, id, text, x, y, cx, cy, style, exStyle};
}

// The common frame of the pop-up dialogs, with normal weight (400) and the Shift-JIS character set
// (128). The items arrive by value and are moved on, which saves a second copy of the list.
DialogTemplate Modal(const char* caption, int cx, int cy, std::vector<DialogItem> items) {
    return DialogTemplate{
        caption, 0, 0, cx, cy, kModalDialog, kFormFont, kFontPoints, 400, 128, std::move(items)};
}

DialogTemplate AboutBox() {
    // The version in the label is plain text, independent of the numbers ProgramVersionInfo
    // returns, so a new version has to be entered here as well.
    return Modal(
        "Corvaneのバージョン情報", 151, 71,
        {
            Item(ControlKind::IconStatic, IDC_STATIC, "128", 8, 12, 18, 21, kChild | SS_ICON),
            Item(ControlKind::Static, IDC_STATIC, "Corvane Version 1.0", 36, 12, 72, 8,
                 kLabel | SS_NOPREFIX | WS_GROUP),
            Item(ControlKind::PushButton, IDOK, "OK", 60, 44, 32, 16, kDefaultButton | WS_GROUP),
        });
}

// Built without Modal because the form is a child window with no caption or frame of its own. Its
// one tab stop is the start button.
DialogTemplate TunerForm() {
    using K = ControlKind;
    // The labels share this ID, so code cannot tell them apart by it; a label whose text must
    // change at run time needs an ID of its own.
    constexpr int S = IDC_STATIC;
    // Weight 400 and the Shift-JIS character set are written out: the form
    // states them.
    DialogTemplate t{"",        0,           0,   177, 164, WS_CHILD | DS_SETFONT,
                     kFormFont, kFontPoints, 400, 128, {}};
    // The labels form two grids. The scale at x 148 steps by 16 units, from +20 at y 16 through ±9
    // at 48 to -20 at 80, high above low. The string names step by 12 units from x 32, so that
    // bass 4E, 3A, 2D and 1G stand under guitar 6E, 5A, 4D and 3G.
    t.items = {
        Item(K::Static, S, "検出振動数", 4, 116, 56, 12, kLabelCentred),
        Item(K::Static, S, "該当音名詳細", 4, 148, 56, 12, kLabelCentred),
        Item(K::Static, S, "該当基準音振動数", 4, 132, 56, 12, kLabelCentred),
        Item(K::Edit, IDC_DETECTED_HZ, "", 68, 116, 76, 12, kResultEdit),
        Item(K::Edit, IDC_REFERENCE_HZ, "", 68, 132, 76, 12, kResultEdit),
        Item(K::Edit, IDC_NOTE_DETAIL, "", 68, 148, 92, 12, kResultEdit),
        Item(K::Static, S, "[Hz]", 148, 116, 13, 12, kLabelCentred),
        Item(K::Static, S, "[Hz]", 148, 132, 13, 12, kLabelCentred),
        Item(K::Static, S, "+40(高い)", 148, 4, 29, 8, kLabel),
        Item(K::Static, S, "-40(低い)", 148, 96, 29, 8, kLabel),
        Item(K::Static, S, "-20", 148, 80, 12, 12, kLabelCentred),
        Item(K::Static, S, "-10", 148, 64, 12, 12, kLabelCentred),
        Item(K::Static, S, "+10", 148, 32, 12, 12, kLabelCentred),
        Item(K::Static, S, "+20", 148, 16, 12, 12, kLabelCentred),
        Item(K::Static, S, "GUITAR", 4, 68, 25, 8, kLabel),
        Item(K::Static, S, "2B", 80, 68, 9, 8, kLabel),
        Item(K::Static, S, "6E", 32, 68, 8, 8, kLabel),
        Item(K::Static, S, "5A", 44, 68, 9, 8, kLabel),
        Item(K::Static, S, "4D", 56, 68, 9, 8, kLabel),
        Item(K::Static, S, "3G", 68, 68, 9, 8, kLabel),
        Item(K::Static, S, "BASS", 4, 88, 18, 8, kLabel),
        Item(K::Static, S, "4E", 32, 88, 8, 8, kLabel),
        Item(K::Static, S, "3A", 44, 88, 9, 8, kLabel),
        Item(K::Static, S, "2D", 56, 88, 9, 8, kLabel),
        Item(K::Static, S, "1E", 92, 68, 8, 8, kLabel),
        Item(K::Static, S, "1G", 68, 88, 9, 8, kLabel),
        Item(K::Static, S, "[cent]", 148, 104, 20, 8, kChild | SS_RIGHT),
        Item(K::Static, S, "±9(OK!)", 148, 48, 28, 12, kLabelCentred),
        Item(K::PushButton, IDC_START_STOP, "クリックで動作開始！", 4, 4, 96, 60, kButton),
    };
    return t;
}

DialogTemplate InputDeviceDialog() {
    // The device can be picked but not typed. The list's 85 units reach y 97 in a dialog 59 high:
    // only the closed box has to fit, and the list drops past the edge.
    return Modal("音声入力デバイス", 142, 59,
                 {
                     Item(ControlKind::PushButton, IDOK, "OK", 32, 32, 32, 16, kDefaultButton),
                     Item(ControlKind::PushButton, IDCANCEL, "ｷｬﾝｾﾙ", 72, 32, 32, 16, kButton),
                     // The height includes the dropped list.
                     Item(ControlKind::ComboBox, IDC_DEVICE_LIST, "", 8, 12, 125, 85,
                          kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
                 });
}

DialogTemplate A49FrequencyDialog() {
    // The range in the label is only text. WS_EX_RIGHT sets the number against the right edge of
    // its box, next to the unit.
    return Modal(
        "A49音周波数設定", 90, 75,
        {
            Item(ControlKind::PushButton, IDOK, "OK", 8, 48, 32, 16, kDefaultButton),
            Item(ControlKind::PushButton, IDCANCEL, "キャンセル", 48, 48, 32, 16, kButton),
            Item(ControlKind::Static, IDC_STATIC, "(420から445)", 24, 30, 42, 12, kLabel),
            Item(ControlKind::Static, IDC_STATIC, "[Hz]", 60, 18, 13, 8, kLabel),
            Item(ControlKind::Edit, IDC_A49_EDIT, "", 24, 12, 30, 14, kNumberEdit, WS_EX_RIGHT),
        });
}

DialogTemplate NoiseLevelDialog() {
    // The edit box ends at x 60, so the percent label at 64 follows it directly; a wider box would
    // cover the label.
    return Modal(
        "雑音消去レベル", 90, 63,
        {
            Item(ControlKind::PushButton, IDOK, "OK", 8, 36, 32, 16, kDefaultButton),
            Item(ControlKind::PushButton, IDCANCEL, "キャンセル", 48, 36, 32, 16, kButton),
            Item(ControlKind::Edit, IDC_NOISE_EDIT, "", 20, 12, 40, 14, kNumberEdit, WS_EX_RIGHT),
            Item(ControlKind::Static, IDC_STATIC, "[%]", 64, 16, 9, 8, kLabel),
        });
}

MenuTemplate MainMenu() {
    using M = MenuItem;
    // The range and notation commands carry the same IDs as the toolbar buttons, so one handler
    // can serve both; a changed ID must change in the menu, the toolbar and the string table
    // together.
    return MenuTemplate{{
        M::Popup("ファイル", {M::Command(ID_APP_EXIT, "終了")}),
        M::Popup("設定",
                 {
                     M::Command(ID_INPUT_DEVICE, "音声入力デバイス"),
                     M::Separator(),
                     M::Command(ID_A49_FREQUENCY, "A49音振動数"),
                     M::Command(ID_NOISE_CANCEL_LEVEL, "雑音消去レベル"),
                     M::Popup("重点音域",
                              {
                                  M::Command(ID_RANGE_LOW, "低音域"),
                                  M::Command(ID_RANGE_MIDDLE, "中音域"),
                                  M::Command(ID_RANGE_HIGH, "高音域"),
                              }),
                     M::Separator(),
                     M::Command(ID_FINE_STRIP, "精密表示"),
                 }),
        M::Popup("表示", {M::Popup("音名表記言語",
                                   {
                                       M::Command(ID_NOTATION_ENGLISH, "英・米語", true),
                                       M::Command(ID_NOTATION_GERMAN, "ドイツ語"),
                                       M::Command(ID_NOTATION_ITALIAN, "イタリア語"),
                                       M::Command(ID_NOTATION_OLD_JAPANESE, "旧日本語"),
                                       M::Command(ID_NOTATION_JAPANESE, "日本語"),
                                   })}),
        M::Popup("ヘルプ",
                 {
                     M::Command(ID_HELP_CONTENTS, "目次"),
                     M::Command(ID_APP_ABOUT, "バージョン情報"),
                 }),
    }};
}

}  // namespace

// The toolbar's 0 takes no picture, so its nine items need eight, in the order in which
// ToolbarStrip draws them; moving a button means moving its tile there too.
void RegisterTemplates() {
    using platform::ResourceRegistry;
    ResourceRegistry::AddDialog(IDD_ABOUTBOX, AboutBox());
    ResourceRegistry::AddDialog(IDD_BELMIRA_FORM, TunerForm());
    ResourceRegistry::AddDialog(IDD_INPUT_DEVICE, InputDeviceDialog());
    ResourceRegistry::AddDialog(IDD_A49FREQ, A49FrequencyDialog());
    ResourceRegistry::AddDialog(IDD_NOISE_CANCEL_LVL, NoiseLevelDialog());
    ResourceRegistry::AddMenu(IDR_MAINFRAME, MainMenu());
    // Version 1, images of 16 x 15, nine items; 0 is the separator.
    ResourceRegistry::AddToolBar(
        IDR_MAINFRAME,
        {1,
         16,
         15,
         {ID_RANGE_LOW, ID_RANGE_MIDDLE, ID_RANGE_HIGH, 0, ID_NOTATION_ENGLISH, ID_NOTATION_GERMAN,
          ID_NOTATION_ITALIAN, ID_NOTATION_OLD_JAPANESE, ID_NOTATION_JAPANESE}});
}
