// The Win32 layer's part of edit boxes and combo boxes: the system's
// controls, worked by their messages.
#include "platform/win32/Cp932Win32.h"
#include "platform/win32/WndWin32.h"

namespace platform {

// Start 0 with end -1 selects the whole text; a start of -1 drops the selection.
void Win32Window::SetSelection(int start, int end) {
    Send(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

void Win32Window::ReplaceSelection(const std::string& cp932) {
    const std::wstring wide = FromCp932(cp932);
    // TRUE lets the user undo the replacement. With nothing selected, the text goes in at the
    // caret.
    Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
}

// The items' data values go with them, but memory that such a value points to is not freed by this
// message.
void Win32Window::ResetItems() {
    Send(CB_RESETCONTENT, 0, 0);
}

int Win32Window::AddItem(const std::string& cp932) {
    if (!Hwnd()) return CB_ERR;
    const std::wstring wide = FromCp932(cp932);
    return static_cast<int>(Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str())));
}

int Win32Window::ItemCount() const {
    HWND window = Hwnd();
    return window ? static_cast<int>(::SendMessageW(window, CB_GETCOUNT, 0, 0)) : CB_ERR;
}

int Win32Window::SetItemData(int index, DWORD_PTR data) {
    if (!Hwnd()) return CB_ERR;
    return static_cast<int>(
        Send(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}

DWORD_PTR Win32Window::ItemData(int index) const {
    HWND window = Hwnd();
    // CB_ERR is -1, so the cast gives a value with all bits set, not zero; zero is what an item
    // without data holds.
    if (!window) return static_cast<DWORD_PTR>(CB_ERR);
    return static_cast<DWORD_PTR>(
        ::SendMessageW(window, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

int Win32Window::Selection() const {
    HWND window = Hwnd();
    return window ? static_cast<int>(::SendMessageW(window, CB_GETCURSEL, 0, 0)) : CB_ERR;
}

// An index of -1 clears the selection, and the control answers CB_ERR for that too, so this result
// alone does not mean failure.
int Win32Window::Select(int index) {
    if (!Hwnd()) return CB_ERR;
    return static_cast<int>(Send(CB_SETCURSEL, static_cast<WPARAM>(index), 0));
}

int Win32Window::ItemText(int index, std::string& cp932) const {
    HWND window = Hwnd();
    if (!window) return CB_ERR;
    const auto length =
        static_cast<int>(::SendMessageW(window, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0));
    // An index out of range ends here, with the caller's string left as it was.
    if (length < 0) return CB_ERR;
    std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
    ::SendMessageW(window, CB_GETLBTEXT, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(wide.data()));
    // Drops the place kept for the terminating null, which would otherwise be converted as part of
    // the text.
    wide.resize(static_cast<size_t>(length));
    cp932 = ToCp932(wide);
    return static_cast<int>(cp932.size());
}

}  // namespace platform
