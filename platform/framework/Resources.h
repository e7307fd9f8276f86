// The program's resources as data: string table, dialog templates, menus,
// toolbars, bitmaps and icons. The program's resource library fills the
// registry through RegisterProgramResources(), which the application's start
// calls explicitly, so that static linking cannot drop the data. Tests register
// their own small resources the same way.
//
// Every text is code page 932 bytes (Utf8ToCp932 in platform/core/Cp932.h
// converts source text written in UTF-8).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/framework/WinDefs.h"

// Defined by the program's resource library.
void RegisterProgramResources();

namespace platform {

enum class ControlKind {
    Static,      // text label
    IconStatic,  // picture of an icon resource; `text` holds the icon id as decimal digits
    Edit,
    PushButton,  // BS_DEFPUSHBUTTON in `style` makes it the default button
    ComboBox,
};

// One control of a dialog template. Positions and sizes are in dialog units.
struct DialogItem {
    ControlKind kind;
    int id;
    std::string text;
    int x;
    int y;
    int cx;
    int cy;
    DWORD style;  // WS_*, SS_*, ES_*, BS_*, CBS_* bits
    DWORD exStyle = 0;
};

struct DialogTemplate {
    std::string caption;
    int x;
    int y;
    int cx;
    int cy;
    DWORD style;  // WS_*, DS_* bits
    std::string fontName;
    int fontPointSize;
    int fontWeight = 400;
    int fontCharset = 128;  // SHIFTJIS_CHARSET
    std::vector<DialogItem> items = {};
};

// A menu entry: a command (id != 0), a separator, or a popup with children.
struct MenuItem {
    enum class Type { Command, Separator, Popup };
    Type type;
    UINT id = 0;
    std::string text;
    bool checked = false;
    bool grayed = false;
    std::vector<MenuItem> children;

    static MenuItem Command(UINT id, std::string text, bool checked = false) {
        return MenuItem{Type::Command, id, std::move(text), checked, false, {}};
    }
    static MenuItem Separator() { return MenuItem{Type::Separator, 0, {}, false, false, {}}; }
    static MenuItem Popup(std::string text, std::vector<MenuItem> children) {
        return MenuItem{Type::Popup, 0, std::move(text), false, false, std::move(children)};
    }
};

struct MenuTemplate {
    std::vector<MenuItem> items;  // the menu bar's popups
};

// Toolbar resource: version, image size and the items' command ids in order,
// 0 standing for a separator. The images come from the bitmap with the same id,
// one image of `width` pixels per button (separators have none).
struct ToolBarTemplate {
    WORD version;
    WORD width;
    WORD height;
    std::vector<WORD> items = {};
};

// Bitmaps and icons are image files (BMP, PNG, ICO) given as bytes; each
// window layer reads them its own way (ImageDecodeQt.h, ImageDecodeWin32.h).
// An icon may hold several images of different sizes.
using ImageBytes = std::vector<unsigned char>;

// "BMP" or "PNG" when the bytes start as such a file does, else null.
const char* ImageFormatOf(const ImageBytes& image);

class ResourceRegistry {
public:
    static void AddString(UINT id, std::string cp932);
    static void AddDialog(UINT id, DialogTemplate tmpl);
    static void AddMenu(UINT id, MenuTemplate menu);
    static void AddToolBar(UINT id, ToolBarTemplate toolbar);
    static void AddBitmap(UINT id, ImageBytes image);
    static void AddIcon(UINT id, std::vector<ImageBytes> images);

    // Null when absent. A pointer stays valid until its id is added again
    // or Clear() runs.
    static const std::string* FindString(UINT id);
    static const DialogTemplate* FindDialog(UINT id);
    static const MenuTemplate* FindMenu(UINT id);
    static const ToolBarTemplate* FindToolBar(UINT id);
    static const ImageBytes* FindBitmap(UINT id);
    static const std::vector<ImageBytes>* FindIcon(UINT id);

    // Forgets everything (tests).
    static void Clear();
};

}  // namespace platform
