// Quillo's main window in a temporary working folder, with modal windows answered in order.
#pragma once

#include "app/seams.h"
#include "editor/editor_window.h"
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
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace quillo::test {

using kovima::test::click;
using kovima::test::WorkingFolder;

class EditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Quillo's own preferences (the last import folder) go to a folder of this test.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_preferences.path());
        kovima::seams::resetAll();
        kovima::seams::setErrorBox([this](const QString& text) { errorBoxes << text; });
    }
    void TearDown() override {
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
    // window; the texts the person saw are kept in `seen`.
    void thenAnswer(std::function<void(QWidget*)> answer) {
        m_answers.push_back(std::move(answer));
        if (m_answers.size() == 1)
            QTimer::singleShot(0, window.get(), [this] { poll(PollTries); });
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
    // Chooses `path` in the import's file dialog, after checking the folder it opened in (when
    // `startFolder` is given).
    void thenOpenFile(const QString& path, const QString& startFolder) {
        thenAnswer([path, startFolder](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr) << w->objectName().toStdString();
            if (!startFolder.isEmpty()) {
                EXPECT_EQ(dialog->directory().absolutePath(), QDir(startFolder).absolutePath());
            }
            dialog->selectFile(path);
            static_cast<QDialog*>(dialog)->accept(); // as the Open button does
        });
    }
    bool allAnswered() const { return m_answers.empty(); }

    std::unique_ptr<QuilloWindow> window;
    QStringList seen; // objectName: text of every modal window answered
    QStringList errorBoxes;
    WorkingFolder folder;

  private:
    // Looks for the next modal window every 5 ms for at least 10 s: a loaded machine (the
    // sanitizer build beside other builds) can take seconds to open one.
    static constexpr int PollTries = 2000;
    void poll(int triesLeft) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && !m_answers.empty()) {
            auto answer = std::move(m_answers.front());
            m_answers.pop_front();
            const auto* box = qobject_cast<QMessageBox*>(modal);
            seen << modal->objectName() + QStringLiteral(": ") + (box ? box->text() : QString());
            answer(modal);
            triesLeft = PollTries; // the next window gets the whole wait, however slow this one was
        }
        if (!m_answers.empty() && triesLeft > 0)
            QTimer::singleShot(5, window.get(), [this, triesLeft] { poll(triesLeft - 1); });
    }
    std::deque<std::function<void(QWidget*)>> m_answers;
    QTemporaryDir m_preferences;
};

// Clicks the row of a list that shows `text`.
inline void chooseRow(QListWidget* list, const QString& text) {
    const auto items = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(items.first()).center());
}

} // namespace quillo::test
