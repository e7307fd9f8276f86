// Qt's part of edit boxes and combo boxes: QLineEdit and QComboBox.
#include <QComboBox>
#include <QLineEdit>
#include <QVariant>

#include "platform/qt/Cp932Qt.h"
#include "platform/qt/WndQt.h"

namespace platform {

namespace {

// Null when the window has no widget or the widget is not a combo box; each caller tests for that
// before use.
QComboBox* Combo(const QtWindow* window) {
    return qobject_cast<QComboBox*>(window->Widget());
}

}  // namespace

// Positions count characters of the shown QString, not code page 932 bytes, so a double-byte
// character counts once.
void QtWindow::SetSelection(int start, int end) {
    auto* edit = qobject_cast<QLineEdit*>(Widget());
    if (!edit) return;
    if (start < 0) {
        edit->deselect();
        return;
    }
    const int length = static_cast<int>(edit->text().size());
    if (end < 0 || end > length) end = length;
    edit->setSelection(start, end - start);
}

// QLineEdit::insert replaces the selected text, or inserts at the cursor when nothing is selected,
// so an empty string deletes the selection.
void QtWindow::ReplaceSelection(const std::string& cp932) {
    auto* edit = qobject_cast<QLineEdit*>(Widget());
    if (edit) edit->insert(FromCp932(cp932));
}

void QtWindow::ResetItems() {
    if (QComboBox* c = Combo(this)) c->clear();
}

int QtWindow::AddItem(const std::string& cp932) {
    QComboBox* c = Combo(this);
    if (!c) return CB_ERR;
    // Read before addItem, because Qt makes the first item added to an empty list current and the
    // old state would be lost.
    const int selected = c->currentIndex();
    c->addItem(FromCp932(cp932));
    // Adding to an empty list selects nothing, unlike the toolkit's default.
    if (selected < 0) c->setCurrentIndex(-1);
    return c->count() - 1;
}

int QtWindow::ItemCount() const {
    QComboBox* c = Combo(this);
    return c ? c->count() : CB_ERR;
}

// Stored as qulonglong, which is wide enough for a DWORD_PTR, so ItemData gets the same value back
// through toULongLong.
int QtWindow::SetItemData(int index, DWORD_PTR data) {
    QComboBox* c = Combo(this);
    if (!c || index < 0 || index >= c->count()) return CB_ERR;
    c->setItemData(index, QVariant::fromValue<qulonglong>(data));
    return 0;
}

DWORD_PTR QtWindow::ItemData(int index) const {
    QComboBox* c = Combo(this);
    if (!c || index < 0 || index >= c->count()) return static_cast<DWORD_PTR>(CB_ERR);
    return static_cast<DWORD_PTR>(c->itemData(index).toULongLong());
}

int QtWindow::Selection() const {
    QComboBox* c = Combo(this);
    if (!c || c->currentIndex() < 0) return CB_ERR;
    return c->currentIndex();
}

int QtWindow::Select(int index) {
    QComboBox* c = Combo(this);
    if (!c) return CB_ERR;
    if (index < 0 || index >= c->count()) {
        c->setCurrentIndex(-1);
        return CB_ERR;
    }
    c->setCurrentIndex(index);
    return index;
}

// Returns the length in bytes, so a text of two double-byte characters gives 4. On CB_ERR the
// caller's string keeps its old content.
int QtWindow::ItemText(int index, std::string& cp932) const {
    QComboBox* c = Combo(this);
    if (!c || index < 0 || index >= c->count()) return CB_ERR;
    cp932 = ToCp932(c->itemText(index));
    return static_cast<int>(cp932.size());
}

}  // namespace platform
