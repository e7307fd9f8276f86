/*
 * Registers two dialog templates in memory, one for entering a number and one for choosing from a
 * list, and routes the number field's change notice to its dialog class. Registration has to come
 * before a dialog is created from either template, since the templates are found by number.
 */
#include "tests/platform/window/TestDialogs.h"

#include <string>

#include "platform/core/Cp932.h"
#include "tests/platform/window/TestApp.h"

namespace testwin {

namespace {

using platform::ControlKind;
using platform::DialogItem;

// As the resource compiler makes a template's controls.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

COLORREF Red(int, int) {
    return RGB(255, 0, 0);
}

}  // namespace

void RegisterDialogs() {
    const DWORD frameStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    platform::DialogTemplate value{
        platform::Utf8ToCp932("A49音周波数設定"), 0, 0, 90, 75, frameStyle,
        platform::Utf8ToCp932("ＭＳ Ｐゴシック"), 9};
    // ES_NUMBER lets only digits be typed. WS_EX_RIGHT is an extended style and so stands in a
    // field of its own after the normal styles.
    value.items = {
        DialogItem{ControlKind::PushButton, IDOK, "OK", 8, 48, 32, 16,
                   kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
        DialogItem{ControlKind::PushButton, IDCANCEL, platform::Utf8ToCp932("キャンセル"), 48, 48,
                   32, 16, kChild | WS_TABSTOP},
        DialogItem{ControlKind::Static, -1, "[Hz]", 60, 18, 13, 8, kChild | SS_LEFT},
        DialogItem{ControlKind::Edit, IDC_VALUE, "", 24, 12, 30, 14,
                   kChild | WS_BORDER | ES_NUMBER | ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP,
                   WS_EX_RIGHT},
    };
    platform::ResourceRegistry::AddDialog(kValueDialog, value);

    platform::DialogTemplate list{
        platform::Utf8ToCp932("音声入力デバイス"), 0, 0, 142, 59, frameStyle,
        platform::Utf8ToCp932("ＭＳ Ｐゴシック"),  9};
    // The combo box's height of 85 includes its dropped list. The last two texts are equal on
    // purpose of comparison: with prefixes "&Save && go" shows as "Save & go" with the S
    // underlined, with SS_NOPREFIX it shows unchanged.
    list.items = {
        DialogItem{ControlKind::PushButton, IDOK, "OK", 32, 32, 32, 16,
                   kChild | BS_DEFPUSHBUTTON | WS_TABSTOP},
        DialogItem{ControlKind::PushButton, IDCANCEL, platform::Utf8ToCp932("ｷｬﾝｾﾙ"), 72, 32, 32,
                   16, kChild | WS_TABSTOP},
        DialogItem{ControlKind::ComboBox, IDC_LIST, "", 8, 12, 125, 85,
                   kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP},
        DialogItem{ControlKind::IconStatic, -1, std::to_string(kListDialog), 110, 4, 18, 21,
                   kChild},
        DialogItem{ControlKind::Static, IDC_PREFIXED, "&Save && go", 4, 50, 60, 8,
                   kChild | SS_LEFT},
        DialogItem{ControlKind::Static, IDC_PLAIN, "&Save && go", 4, 58, 60, 8,
                   kChild | SS_LEFT | SS_NOPREFIX},
    };
    // The icon control names its picture by number in its text, so the icon must be registered
    // under kListDialog too.
    platform::ResourceRegistry::AddIcon(kListDialog, {Bitmap(32, 32, Red)});
    platform::ResourceRegistry::AddDialog(kListDialog, list);
}

BEGIN_MESSAGE_MAP(CValueDlg, CDialog)
ON_EN_CHANGE(IDC_VALUE, &CValueDlg::OnChange)
END_MESSAGE_MAP()

}  // namespace testwin
