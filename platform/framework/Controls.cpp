/*
 * Forwards edit and combo box calls to the native window behind the object. Each method first asks
 * Part for that window; without one, the edit calls and ResetContent do nothing, and the other
 * combo box calls return CB_ERR.
 */
#include "platform/framework/Controls.h"

#include <string>

#include "platform/framework/WindowLayer.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)

namespace {

// Gives null both for a missing native part and for one without a handle, so callers need a single
// test.
platform::NativeWindow* Part(const CWnd* wnd) {
    platform::NativeWindow* native = platform::LayerAccess::Native(*wnd);
    return native && native->Handle() ? native : nullptr;
}

}  // namespace

void CEdit::SetSel(int start, int end) {
    if (platform::NativeWindow* edit = Part(this)) edit->SetSelection(start, end);
}

void CEdit::ReplaceSel(LPCSTR text) {
    // Null counts as empty text, which replaces the selection with nothing.
    if (platform::NativeWindow* edit = Part(this)) edit->ReplaceSelection(text ? text : "");
}

void CComboBox::ResetContent() {
    if (platform::NativeWindow* list = Part(this)) list->ResetItems();
}

int CComboBox::AddString(LPCSTR text) {
    platform::NativeWindow* list = Part(this);
    // Null text is refused here, not added as an empty item.
    if (!list || !text) return CB_ERR;
    return list->AddItem(text);
}

int CComboBox::GetCount() const {
    platform::NativeWindow* list = Part(this);
    return list ? list->ItemCount() : CB_ERR;
}

int CComboBox::SetItemData(int index, DWORD_PTR data) {
    platform::NativeWindow* list = Part(this);
    return list ? list->SetItemData(index, data) : CB_ERR;
}

DWORD_PTR CComboBox::GetItemData(int index) const {
    platform::NativeWindow* list = Part(this);
    return list ? list->ItemData(index) : static_cast<DWORD_PTR>(CB_ERR);
}

int CComboBox::GetCurSel() const {
    platform::NativeWindow* list = Part(this);
    return list ? list->Selection() : CB_ERR;
}

int CComboBox::SetCurSel(int index) {
    platform::NativeWindow* list = Part(this);
    return list ? list->Select(index) : CB_ERR;
}

int CComboBox::GetLBText(int index, CString& text) const {
    // Cleared first, so a failed call leaves no stale text behind.
    text.Empty();
    platform::NativeWindow* list = Part(this);
    std::string item;
    if (!list || list->ItemText(index, item) == CB_ERR) return CB_ERR;
    text = CString(std::move(item));
    // The length counts bytes, and an empty item gives 0, which differs from CB_ERR.
    return text.GetLength();
}
