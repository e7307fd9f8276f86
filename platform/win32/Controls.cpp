/*
 * Works the system's edit and combo boxes by window messages, turning code page 932 text into
 * UTF-16 on the way in and back on the way out. The control itself holds the items, their data and
 * the selection, so nothing is cached here. Combo box calls that return a value give CB_ERR while
 * there is no window.
 */
#include "platform/framework/Controls.h"

#include "platform/win32/Cp932.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)

void CEdit::SetSel(int start, int end) {
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

void CEdit::ReplaceSel(LPCSTR text) {
    // Null counts as empty text, which just deletes the selection.
    const std::wstring wide = platform::FromCp932(text ? text : "");
    SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
}

void CComboBox::ResetContent() {
    SendMessage(CB_RESETCONTENT);
}

int CComboBox::AddString(LPCSTR text) {
    if (!m_hWnd) return CB_ERR;
    const std::wstring wide = platform::FromCp932(text ? text : "");
    // In a sorted box the item need not land at the end, so item data has to be set at the index
    // returned here.
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str())));
}

int CComboBox::GetCount() const {
    return m_hWnd ? static_cast<int>(::SendMessageW(m_hWnd, CB_GETCOUNT, 0, 0)) : CB_ERR;
}

int CComboBox::SetItemData(int index, DWORD_PTR data) {
    if (!m_hWnd) return CB_ERR;
    return static_cast<int>(
        SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}

DWORD_PTR CComboBox::GetItemData(int index) const {
    if (!m_hWnd) return static_cast<DWORD_PTR>(CB_ERR);
    return static_cast<DWORD_PTR>(
        ::SendMessageW(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

int CComboBox::GetCurSel() const {
    return m_hWnd ? static_cast<int>(::SendMessageW(m_hWnd, CB_GETCURSEL, 0, 0)) : CB_ERR;
}

int CComboBox::SetCurSel(int index) {
    if (!m_hWnd) return CB_ERR;
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)));
}

int CComboBox::GetLBText(int index, CString& text) const {
    text.Empty();
    if (!m_hWnd) return CB_ERR;
    const auto length =
        static_cast<int>(::SendMessageW(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0));
    if (length < 0) return CB_ERR;
    // The reported length leaves out the terminating null that CB_GETLBTEXT also writes, hence one
    // element more.
    std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
    ::SendMessageW(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(wide.data()));
    wide.resize(static_cast<size_t>(length));
    text = CString(platform::ToCp932(wide));
    // Counted in code page 932 bytes: two kanji give a length of 2, a buffer of 3 and a result of
    // 4.
    return text.GetLength();
}
