// Dialogs as the Qt layer lays them out: controls at 1.75 x 1.5 pixels per
// dialog unit, and statics that show icons and mnemonics as the system does.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "platform/qt/WndQt.h"
#include "tests/platform/qt/WindowHarnessQt.h"
#include "tests/platform/window/TestDialogs.h"

namespace {

using namespace testwin;
using windowtest::WithModalDialog;

class DialogQtTest : public ::testing::Test {
protected:
    // Gtest runs this before each test of the fixture, so the templates are registered by the time
    // a test calls DoModal.
    void SetUp() override { RegisterDialogs(); }
};

TEST_F(DialogQtTest, ValueDialogIsLaidOutFromItsDialogUnits) {
    int value = 440;
    CValueDlg dlg(&value);
    QSize size;
    QRect edit;
    Qt::Alignment alignment;
    // DoModal blocks until the dialog ends, so the widgets are read in the second callback while
    // it is open. That callback copies plain values into the locals above, which are compared
    // after the dialog is gone, and its close() lets DoModal return.
    WithModalDialog([&] { dlg.DoModal(); },
                    [&](QWidget& dialog) {
                        auto* box = dialog.findChild<QLineEdit*>();
                        ASSERT_NE(box, nullptr);
                        edit = box->geometry();
                        alignment = box->alignment();
                        size = dialog.size();
                        dialog.close();
                    });
    // Halves round up: 90 units across are 157.5 and become 158, 75 down are 112.5 and become 113.
    // The edit's 53 is likewise 30 units, or 52.5.
    EXPECT_EQ(size, QSize(158, 113));
    EXPECT_EQ(edit, QRect(42, 18, 53, 21));
    EXPECT_TRUE(alignment & Qt::AlignRight);
}

TEST_F(DialogQtTest, IconAndPrefixStylesShowAsTheSystemShowsThem) {
    int device = -1;
    CListDlg dlg(&device);
    QSize iconSize;
    QRgb iconPixel = 0;
    QString prefixed, plain;
    CString raw;
    WithModalDialog(
        [&] { dlg.DoModal(); },
        [&](QWidget& dialog) {
            for (QLabel* label : dialog.findChildren<QLabel*>()) {
                // The icon's label is recognised by having a pixmap; text labels return a null
                // one.
                if (!label->pixmap().isNull()) {
                    iconSize = label->size();
                    iconPixel = label->pixmap().toImage().pixel(5, 5);
                }
            }
            prefixed =
                qobject_cast<QLabel*>(platform::WidgetOf(*dlg.GetDlgItem(IDC_PREFIXED)))->text();
            plain = qobject_cast<QLabel*>(platform::WidgetOf(*dlg.GetDlgItem(IDC_PLAIN)))->text();
            // Reads the text through the dialog, which must still give the "&" characters that the
            // label on screen has turned into a mnemonic.
            dlg.GetDlgItemText(IDC_PREFIXED, raw);
            dialog.close();
        });
    EXPECT_EQ(iconSize, QSize(32, 32));  // an icon control takes the icon's size
    EXPECT_EQ(iconPixel, qRgb(255, 0, 0));
    EXPECT_EQ(prefixed, "Save & go");
    EXPECT_EQ(plain, "&Save && go");
    EXPECT_STREQ(raw, "&Save && go");
}

}  // namespace
