#include "tests/ui/UiHarness.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QtTest/QTest>
#include <memory>

namespace uitest {

namespace {

std::shared_ptr<platform::WaveInScript>& ScriptHolder() {
    static std::shared_ptr<platform::WaveInScript> script = platform::WaveInScript::Install();
    return script;
}

}  // namespace

platform::WaveInScript& Script() {
    return *ScriptHolder();
}

void WithModalDialog(const std::function<void()>& open, const std::function<void(QWidget&)>& act) {
    bool acted = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (acted || dialog == nullptr || !dialog->isVisible()) return;
        acted = true;
        act(*dialog);
        QTimer::singleShot(2000, [guard = QPointer<QWidget>(dialog)] {
            QWidget* stillOpen = guard.data();
            if (stillOpen != nullptr && stillOpen->isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                QMetaObject::invokeMethod(stillOpen, "reject");
            }
        });
    });
    poll.start();
    open();
    poll.stop();
    EXPECT_TRUE(acted) << "no modal dialog was shown";
    Settle();
}

void ClickButton(QWidget& dialog, const QString& text) {
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
        if (b->text() == text) {
            b->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << text.toStdString();
}

QLineEdit& Edit(QWidget& dialog) {
    const auto edits = dialog.findChildren<QLineEdit*>();
    if (edits.size() != 1) {
        ADD_FAILURE() << "expected one edit box, found " << edits.size();
        std::abort();
    }
    return *edits.front();
}

QComboBox& Combo(QWidget& dialog) {
    const auto boxes = dialog.findChildren<QComboBox*>();
    if (boxes.size() != 1) {
        ADD_FAILURE() << "expected one combo box, found " << boxes.size();
        std::abort();
    }
    return *boxes.front();
}

void Type(QLineEdit& edit, const QString& keys) {
    edit.setFocus();
    edit.selectAll();
    QTest::keyClicks(&edit, keys);
}

void Paste(QLineEdit& edit, const QString& text) {
    QApplication::clipboard()->setText(text);
    edit.setFocus();
    edit.selectAll();
    edit.paste();
}

void Erase(QLineEdit& edit) {
    edit.setFocus();
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Backspace);
}

}  // namespace uitest
