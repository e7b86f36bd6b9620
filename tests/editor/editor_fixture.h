// Quillo's main window in a temporary working folder, with modal windows answered in order.
#pragma once

#include "base/seams.h"
#include "editor/gui/editor_window.h"
#include "support/fixture.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace quillo::test {

using kovima::test::click;
using kovima::test::ModalAnswerer;
using kovima::test::WorkingFolder;

class EditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Quillo's own preferences (the last import folder) and those Qt's file dialogs keep
        // (QtProject.conf: the folders visited) go to a folder of this test, never to the home
        // folder's, so that no test starts where an earlier one left off.
        for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            QSettings::setPath(format, QSettings::UserScope, m_preferences.path());
            QSettings::setPath(format, QSettings::SystemScope, m_preferences.path());
        }
        kovima::seams::resetAll();
        kovima::seams::setErrorBox([this](const QString& text) { errorBoxes << text; });
    }
    void TearDown() override {
        m_modals.expectAllUsed();
        window.reset();
        kovima::seams::resetAll();
    }

    QuilloWindow& open() {
        window = std::make_unique<QuilloWindow>();
        window->show();
        return *window;
    }

    template <class T> T* find(const char* name) {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Queues answers to the modal windows that open next, in order. Each answer gets the modal
    // window; the texts the person saw are kept in `seen`. An answer whose window does not open,
    // or a window left open, fails the test (see ModalAnswerer).
    void thenAnswer(std::function<void(QWidget*)> answer) {
        m_modals.then([this, answer = std::move(answer)](QWidget* modal) {
            const auto* box = qobject_cast<QMessageBox*>(modal);
            seen << modal->objectName() + QStringLiteral(": ") + (box ? box->text() : QString());
            answer(modal);
        });
    }
    // Types `name` into the name dialog and presses OK.
    void thenName(const QString& name) {
        thenAnswer([name](QWidget* w) {
            auto* dialog = qobject_cast<QInputDialog*>(w);
            ASSERT_NE(dialog, nullptr) << w->objectName().toStdString();
            auto* edit = dialog->findChild<QLineEdit*>();
            edit->selectAll();
            QTest::keyClicks(edit, name);
            dialog->accept();
        });
    }
    // Presses one button of a message box.
    void thenPress(QMessageBox::StandardButton which) {
        thenAnswer([which](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr) << w->objectName().toStdString();
            click(box->button(which));
        });
    }
    // Chooses `path` in the import's file dialog by typing it into the file name and pressing
    // Enter, after checking the folder it opened in (when `startFolder` is given).
    void thenOpenFile(const QString& path, const QString& startFolder) {
        thenAnswer([path, startFolder](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr) << w->objectName().toStdString();
            if (!startFolder.isEmpty()) {
                EXPECT_EQ(dialog->directory().absolutePath(), QDir(startFolder).absolutePath());
            }
            // Typed, not set: the dialog ignores a file chosen by selectFile() once its name box
            // has the focus, which it takes a moment after it opens.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(name, path);
            QTest::keyClick(name, Qt::Key_Return);
        });
    }
    bool allAnswered() const { return m_modals.allUsed(); }

    std::unique_ptr<QuilloWindow> window;
    QStringList seen; // objectName: text of every modal window answered
    QStringList errorBoxes;
    WorkingFolder folder;

  private:
    ModalAnswerer m_modals;
    QTemporaryDir m_preferences;
};

// The rows of a list, as shown.
inline QStringList itemTexts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Clicks the row of a list that shows `text`.
inline void chooseRow(QListWidget* list, const QString& text) {
    const auto items = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(items.first()).center());
}

} // namespace quillo::test
