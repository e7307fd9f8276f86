/*
 * Turns a dialog description into the flat run of 16-bit words that the dialog manager reads.
 * BuildDialogTemplate writes the header, then the font fields, then one record per item, in the
 * order the format fixes. Writer just appends, so the sequence of calls is the layout itself: a
 * call added, dropped or moved shifts what follows it.
 */
#include "platform/win32/internal/DialogTemplateWin32.h"

#include "platform/win32/Cp932Win32.h"
#include "platform/win32/internal/WindowClassesWin32.h"

namespace platform {

namespace {

// Predefined control classes by their atoms.
constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kEditAtom = 0x0081;
constexpr WORD kStaticAtom = 0x0082;
constexpr WORD kComboBoxAtom = 0x0085;

class Writer {
public:
    void Word(WORD w) { words.push_back(w); }
    // Low word first, as a DWORD lies in memory on Windows.
    void Dword(DWORD d) {
        Word(LOWORD(d));
        Word(HIWORD(d));
    }
    void Text(const std::wstring& text) {
        for (wchar_t c : text) Word(static_cast<WORD>(c));
        Word(0);
    }
    // 0xFFFF where a string would start tells the reader that a number follows instead of text.
    void Ordinal(WORD value) {
        Word(0xFFFF);
        Word(value);
    }
    // Items start on DWORD boundaries.
    void Align() {
        // Counts from the start of the template: after 33 words one word of padding is added,
        // after 34 none.
        if (words.size() % 2 != 0) Word(0);
    }
    std::vector<WORD> words;
};

WORD ClassAtom(ControlKind kind) {
    switch (kind) {
        case ControlKind::PushButton:
            return kButtonAtom;
        case ControlKind::Edit:
            return kEditAtom;
        case ControlKind::ComboBox:
            return kComboBoxAtom;
        case ControlKind::Static:
        case ControlKind::IconStatic:
            return kStaticAtom;
    }
    return kStaticAtom;
}

}  // namespace

std::vector<WORD> BuildDialogTemplate(const DialogTemplate& tmpl, DWORD extraStyle, DWORD exStyle) {
    Writer w;
    w.Word(1);       // dlgVer
    w.Word(0xFFFF);  // signature: extended template
    w.Dword(0);      // helpID
    w.Dword(exStyle);
    // DS_SETFONT announces the font fields written after the caption; without it they would be
    // read as the first item.
    w.Dword(tmpl.style | extraStyle | DS_SETFONT);
    w.Word(static_cast<WORD>(tmpl.items.size()));
    w.Word(static_cast<WORD>(tmpl.x));
    w.Word(static_cast<WORD>(tmpl.y));
    w.Word(static_cast<WORD>(tmpl.cx));
    w.Word(static_cast<WORD>(tmpl.cy));
    w.Word(0);  // no menu
    w.Text(kDialogClassName);
    w.Text(FromCp932(tmpl.caption));
    w.Word(static_cast<WORD>(tmpl.fontPointSize));
    w.Word(static_cast<WORD>(tmpl.fontWeight));
    // The shift puts the character set in the second byte: 128 becomes 0x8000, stored as 00 80.
    w.Word(static_cast<WORD>(tmpl.fontCharset << 8));  // italic 0, then the character set
    w.Text(FromCp932(tmpl.fontName));
    for (const DialogItem& item : tmpl.items) {
        w.Align();
        w.Dword(0);  // helpID
        w.Dword(item.exStyle);
        w.Dword(item.style);
        w.Word(static_cast<WORD>(item.x));
        w.Word(static_cast<WORD>(item.y));
        w.Word(static_cast<WORD>(item.cx));
        w.Word(static_cast<WORD>(item.cy));
        w.Dword(static_cast<DWORD>(item.id));
        w.Ordinal(ClassAtom(item.kind));
        // The text of an icon item must begin with a decimal number, otherwise std::stoi throws
        // and no template is returned.
        if (item.kind == ControlKind::IconStatic) {
            // The icon resource compiled into the executable, by number.
            w.Ordinal(static_cast<WORD>(std::stoi(item.text)));
        } else {
            w.Text(FromCp932(item.text));
        }
        w.Word(0);  // no creation data
    }
    return w.words;
}

}  // namespace platform
