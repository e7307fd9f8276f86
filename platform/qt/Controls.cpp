/*
 * Implements the edit box and combo box calls on top of QLineEdit and QComboBox. Each call finds
 * its Qt widget through qobject_cast at the moment it runs, so a control without a widget, or with
 * one of another kind, does nothing or reports CB_ERR. Text is converted between code page 932 and
 * QString on the way in and out, and item data is kept in the combo box's own per-item storage.
 */
#include "platform/framework/Controls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVariant>

#include "platform/qt/Cp932.h"

IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)

namespace {

QComboBox* Combo(const CWnd* wnd) {
    return qobject_cast<QComboBox*>(wnd->Widget());
}

}  // namespace

// A negative end, or one past the text, means up to the end: with "abcde", SetSel(1, -1) sets end
// to 5 and selects 4 characters from position 1.
void CEdit::SetSel(int start, int end) {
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

void CEdit::ReplaceSel(LPCSTR text) {
    auto* edit = qobject_cast<QLineEdit*>(Widget());
    if (edit) edit->insert(platform::FromCp932(text ? text : ""));
}

void CComboBox::ResetContent() {
    if (QComboBox* c = Combo(this)) c->clear();
}

int CComboBox::AddString(LPCSTR text) {
    QComboBox* c = Combo(this);
    if (!c || !text) return CB_ERR;
    const int selected = c->currentIndex();
    c->addItem(platform::FromCp932(text));
    // Adding to an empty list selects nothing, unlike the toolkit's default.
    if (selected < 0) c->setCurrentIndex(-1);
    return c->count() - 1;
}

int CComboBox::GetCount() const {
    QComboBox* c = Combo(this);
    return c ? c->count() : CB_ERR;
}

int CComboBox::SetItemData(int index, DWORD_PTR data) {
    QComboBox* c = Combo(this);
    if (!c || index < 0 || index >= c->count()) return CB_ERR;
    c->setItemData(index, QVariant::fromValue<qulonglong>(data));
    return 0;
}

// An item that was never given data yields 0, because an empty QVariant converts to 0.
DWORD_PTR CComboBox::GetItemData(int index) const {
    QComboBox* c = Combo(this);
    if (!c || index < 0 || index >= c->count()) return static_cast<DWORD_PTR>(CB_ERR);
    return static_cast<DWORD_PTR>(c->itemData(index).toULongLong());
}

int CComboBox::GetCurSel() const {
    QComboBox* c = Combo(this);
    if (!c || c->currentIndex() < 0) return CB_ERR;
    return c->currentIndex();
}

// An index outside the list, -1 included, clears the selection and still returns CB_ERR.
int CComboBox::SetCurSel(int index) {
    QComboBox* c = Combo(this);
    if (!c) return CB_ERR;
    if (index < 0 || index >= c->count()) {
        c->setCurrentIndex(-1);
        return CB_ERR;
    }
    c->setCurrentIndex(index);
    return index;
}

int CComboBox::GetLBText(int index, CString& text) const {
    QComboBox* c = Combo(this);
    if (!c || index < 0 || index >= c->count()) return CB_ERR;
    text = CString(platform::ToCp932(c->itemText(index)));
    return text.GetLength();
}
