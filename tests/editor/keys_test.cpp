// Quillo from the keyboard as editors are used: access keys that each reach one control, Tab out
// of a text box, Ctrl+S, and a choice of questions that Add and a new subject leave sensible.
#include "editor/gui/editor_window.h"
#include "editor/topic_store.h"
#include "editor_fixture.h"
#include "support/fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

using namespace quillo;
using kovima::test::click;
using kovima::test::keyToFocused;
using kovima::test::TopicRecord;
using kovima::test::WorkingFolder;
using quillo::test::chooseRow;
using quillo::test::EditorTest;

namespace {

// The letter after a single '&' of a caption, upper case; none when the caption has no access key.
QChar accessKey(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return caption[i + 1].toUpper();
    }
    return {};
}

// Every control of `window` that an Alt key reaches, by its access key: buttons and check boxes
// by their caption, text boxes by the label that names them.
QMap<QChar, QStringList> accessKeys(const QWidget* window) {
    QMap<QChar, QStringList> keys;
    for (const auto* button : window->findChildren<QAbstractButton*>()) {
        if (const QChar key = accessKey(button->text()); !key.isNull())
            keys[key] << button->text();
    }
    for (const auto* label : window->findChildren<QLabel*>()) {
        if (label->buddy() == nullptr)
            continue;
        if (const QChar key = accessKey(label->text()); !key.isNull())
            keys[key] << label->text();
    }
    return keys;
}

} // namespace

TEST_F(EditorTest, EveryAccessKeyOfTheWindowIsItsOwn) {
    folder.writeLines(QStringLiteral("subjects/S/T.txt"), WorkingFolder::topicLines(2));
    open();
    const auto keys = accessKeys(window.get());
    EXPECT_GE(keys.size(), 10); // the window's buttons and boxes have their keys at all
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        EXPECT_EQ(it->size(), 1) << "Alt+" << QString(it.key()).toStdString() << " is on "
                                 << it->join(QStringLiteral(", ")).toStdString();
    }
}

TEST_F(EditorTest, AltKeysReachTheTextBoxesAndTheNewSubject) {
    folder.writeLines(QStringLiteral("subjects/S/T.txt"), WorkingFolder::topicLines(2));
    open();
    keyToFocused(window.get(), Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(window->focusWidget(), find<QPlainTextEdit>("MemoAnswer"));
    keyToFocused(window.get(), Qt::Key_Q, Qt::AltModifier);
    EXPECT_EQ(window->focusWidget(), find<QPlainTextEdit>("MemoQuestion"));
    keyToFocused(window.get(), Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(window->focusWidget(), find<QComboBox>("CbxMedia"));

    thenName(QStringLiteral("Geography"));
    keyToFocused(window.get(), Qt::Key_W, Qt::AltModifier);
    // An access key presses its button as a click shown on screen: the press comes a moment later.
    EXPECT_TRUE(QTest::qWaitFor([this] { return allAnswered(); }, 5000));
    EXPECT_TRUE(QDir(folder.path() + QStringLiteral("/subjects/Geography")).exists());
}

TEST_F(EditorTest, TabLeavesTheQuestionForTheAnswerWithoutTypingATab) {
    folder.writeLines(QStringLiteral("subjects/S/T.txt"), WorkingFolder::topicLines(2));
    open();
    auto* question = find<QPlainTextEdit>("MemoQuestion");
    const QString before = question->toPlainText();
    question->setFocus(Qt::TabFocusReason);
    keyToFocused(window.get(), Qt::Key_Tab);
    EXPECT_EQ(window->focusWidget(), find<QPlainTextEdit>("MemoAnswer"));
    EXPECT_EQ(question->toPlainText(), before);
    keyToFocused(window.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window->focusWidget(), question);
    EXPECT_FALSE(window->isModified());
}

TEST_F(EditorTest, CtrlSSavesFromWhereverTheFocusIs) {
    folder.writeLines(QStringLiteral("subjects/S/T.txt"), WorkingFolder::topicLines(2));
    open();
    auto* question = find<QPlainTextEdit>("MemoQuestion");
    question->setFocus(Qt::TabFocusReason);
    question->selectAll();
    QTest::keyClicks(question, QStringLiteral("Capital of Peru?"));
    ASSERT_TRUE(window->isModified());
    keyToFocused(window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(window->isModified());
    EXPECT_EQ(readTopic(QStringLiteral("S"), QStringLiteral("T")).records[0].question,
              QStringLiteral("Capital of Peru?"));
    EXPECT_EQ(window->focusWidget(), question); // typing goes on where it was
}

TEST_F(EditorTest, CtrlSWithNothingToSaveWritesNothing) {
    open(); // no subject, no topic: Save cannot be clicked, and the key does nothing either
    ASSERT_FALSE(find<QPushButton>("BtnSave")->isEnabled());
    keyToFocused(window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(errorBoxes.isEmpty());
    EXPECT_TRUE(seen.isEmpty());
}

TEST_F(EditorTest, AddLeavesOnlyTheNewQuestionChosen) {
    folder.writeLines(QStringLiteral("subjects/S/T.txt"), WorkingFolder::topicLines(3));
    open();
    auto* records = find<QListWidget>("LstRecords");
    QTest::mouseClick(records->viewport(), Qt::LeftButton, Qt::NoModifier,
                      records->visualItemRect(records->item(0)).center());
    QTest::mouseClick(records->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      records->visualItemRect(records->item(1)).center());
    ASSERT_EQ(records->selectedItems().size(), 2);

    click(find<QPushButton>("BtnAddRecord"));
    ASSERT_EQ(records->count(), 4);
    ASSERT_EQ(records->selectedItems().size(), 1);
    EXPECT_EQ(records->row(records->selectedItems().first()), 2);

    // Remove right after Add takes the new question only.
    click(find<QPushButton>("BtnRemoveRecord"));
    EXPECT_EQ(records->count(), 3);
    EXPECT_EQ(window->topic().records.size(), 3U);
}

TEST_F(EditorTest, MediaOffersNoMediaInWordsAndWritesTheFileWord) {
    folder.writeLines(QStringLiteral("subjects/S/T.txt"), WorkingFolder::topicLines(2));
    folder.writeBytes(QStringLiteral("mediafiles/map.jpg"), "x");
    open();
    auto* media = find<QComboBox>("CbxMedia");
    EXPECT_EQ(media->currentText(), QStringLiteral("(no media)"));
    kovima::test::choose(media, QStringLiteral("map.jpg"));
    kovima::test::choose(media, QStringLiteral("(no media)"));
    click(find<QPushButton>("BtnSave"));
    EXPECT_EQ(readTopic(QStringLiteral("S"), QStringLiteral("T")).records[0].media,
              QStringLiteral("MEDIA"));
}

// After a new subject is made the right pane has no topic: before, it kept showing (and
// editing) the topic of the subject left.
TEST_F(EditorTest, ANewSubjectLeavesNoTopicOfAnotherSubjectOpen) {
    folder.writeLines(QStringLiteral("subjects/S/T.txt"), WorkingFolder::topicLines(2));
    open();
    ASSERT_EQ(find<QLabel>("LblTopicName")->text(), QStringLiteral("S / T"));
    thenName(QStringLiteral("Geography"));
    click(find<QPushButton>("BtnNewSubject"));
    ASSERT_TRUE(allAnswered());
    EXPECT_EQ(find<QListWidget>("LstSubjects")->currentItem()->text(), QStringLiteral("Geography"));
    EXPECT_EQ(find<QLabel>("LblTopicName")->text(), QStringLiteral("No topic open"));
    EXPECT_EQ(find<QListWidget>("LstRecords")->count(), 0);
    EXPECT_FALSE(find<QPlainTextEdit>("MemoQuestion")->isEnabled());
}

// With unsaved changes the person is asked first; Cancel keeps the topic and its subject.
TEST_F(EditorTest, ANewSubjectAsksBeforeClosingUnsavedChanges) {
    folder.writeLines(QStringLiteral("subjects/S/T.txt"), WorkingFolder::topicLines(2));
    open();
    auto* question = find<QPlainTextEdit>("MemoQuestion");
    question->setFocus();
    QTest::keyClick(question, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(question, QStringLiteral(" more"));
    thenName(QStringLiteral("Geography"));
    thenPress(QMessageBox::Cancel);
    click(find<QPushButton>("BtnNewSubject"));
    ASSERT_TRUE(allAnswered());
    EXPECT_EQ(find<QLabel>("LblTopicName")->text(), QStringLiteral("S / T  (not saved)"));
    EXPECT_EQ(find<QListWidget>("LstSubjects")->currentItem()->text(), QStringLiteral("S"));
    EXPECT_TRUE(window->isModified());
    EXPECT_TRUE(question->toPlainText().endsWith(QStringLiteral(" more")));
}

// ---- Undo and redo ----

namespace {

struct EditCase {
    const char* name;
    std::function<void(QuilloWindow&)> edit; // done with the second question chosen
};

void clickRow(QListWidget* list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualItemRect(list->item(row)).center());
}

template <class T> T* child(QuilloWindow& w, const char* name) {
    return w.findChild<T*>(QString::fromLatin1(name));
}

void typeAtEnd(QWidget* box, const QString& text) {
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(box, text);
}

} // namespace

// Every kind of edit is one step back with Ctrl+Z, whatever has the focus, and one step forward
// again with Ctrl+Shift+Z; back at the file's content the topic no longer counts as changed.
TEST_F(EditorTest, CtrlZTakesBackEachKindOfEditAndCtrlShiftZMakesItAgain) {
    const EditCase cases[] = {
        {"add", [](QuilloWindow& w) { click(child<QPushButton>(w, "BtnAddRecord")); }},
        {"remove two",
         [](QuilloWindow& w) {
             clickRow(child<QListWidget>(w, "LstRecords"), 2, Qt::ShiftModifier);
             click(child<QPushButton>(w, "BtnRemoveRecord"));
         }},
        {"move down", [](QuilloWindow& w) { click(child<QPushButton>(w, "BtnMoveDown")); }},
        {"renumber", [](QuilloWindow& w) { click(child<QPushButton>(w, "BtnRenumber")); }},
        {"question typed",
         [](QuilloWindow& w) { typeAtEnd(child<QPlainTextEdit>(w, "MemoQuestion"), "abc"); }},
        {"label typed", [](QuilloWindow& w) { typeAtEnd(child<QLineEdit>(w, "EdtLabel"), "b"); }},
        {"media chosen",
         [](QuilloWindow& w) {
             kovima::test::choose(child<QComboBox>(w, "CbxMedia"), QStringLiteral("map.jpg"));
         }},
        {"own fonts",
         [](QuilloWindow& w) {
             auto* box = child<QCheckBox>(w, "ChkOwnFonts");
             QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
         }},
    };
    // Labels out of order, for Renumber to have something to do.
    folder.writeLines(QStringLiteral("subjects/S/T.txt"),
                      WorkingFolder::topicLines(
                          4, [](int i, TopicRecord& r) { r.label = QString::number(10 - i); }));
    folder.writeBytes(QStringLiteral("mediafiles/map.jpg"), "x");
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        QuilloWindow& w = open();
        clickRow(child<QListWidget>(w, "LstRecords"), 1);
        const Topic before = w.topic();
        c.edit(w);
        const Topic after = w.topic();
        ASSERT_NE(after, before);
        ASSERT_TRUE(w.isModified());
        // A list dropped down is a window of its own; the offscreen platform, unlike a desktop,
        // does not give the keys back to the window when it closes.
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&w] { return QApplication::activeWindow() == &w; }));

        keyToFocused(&w, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(w.topic(), before);
        EXPECT_FALSE(w.isModified());
        EXPECT_EQ(child<QLabel>(w, "LblTopicName")->text(), QStringLiteral("S / T"));
        EXPECT_EQ(child<QListWidget>(w, "LstRecords")->count(), int(before.records.size()));

        keyToFocused(&w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(w.topic(), after);
        EXPECT_TRUE(w.isModified());
        // What the boxes show is the question chosen, as it now stands.
        const int row = child<QListWidget>(w, "LstRecords")->currentRow();
        ASSERT_GE(row, 0);
        EXPECT_EQ(child<QPlainTextEdit>(w, "MemoQuestion")->toPlainText(),
                  after.records[std::size_t(row)].question);
    }
}

// Typing in one box is one step, however many keys; the next box typed in is the next step.
TEST_F(EditorTest, TypingInOneBoxIsOneStepBack) {
    folder.writeLines(QStringLiteral("subjects/S/T.txt"), WorkingFolder::topicLines(2));
    QuilloWindow& w = open();
    auto* question = find<QPlainTextEdit>("MemoQuestion");
    auto* answer = find<QPlainTextEdit>("MemoAnswer");
    const QString question0 = question->toPlainText();
    const QString answer0 = answer->toPlainText();
    typeAtEnd(question, QStringLiteral(" one two"));
    typeAtEnd(answer, QStringLiteral(" three"));

    kovima::test::key(answer, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(answer->toPlainText(), answer0);
    EXPECT_EQ(question->toPlainText(), question0 + QStringLiteral(" one two"));
    kovima::test::key(answer, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(question->toPlainText(), question0);
    EXPECT_FALSE(w.isModified());
    kovima::test::key(answer, Qt::Key_Z, Qt::ControlModifier); // nothing more to take back
    EXPECT_EQ(question->toPlainText(), question0);
}

// Typing in the boxes of one question and then of another are steps of their own: Ctrl+Z walks
// back through them in order, whichever box or row is typed in, and Ctrl+Shift+Z forward again.
TEST_F(EditorTest, TypingInTwoQuestionsIsUndoneQuestionByQuestion) {
    struct Typed {
        int row;
        const char* box;
        const char* text;
    };
    struct Sequence {
        const char* name;
        std::vector<Typed> typed;
    };
    const Sequence sequences[] = {
        {"questions of two rows", {{0, "MemoQuestion", " one"}, {1, "MemoQuestion", " two"}}},
        {"answers, the later row first", {{2, "MemoAnswer", " two"}, {0, "MemoAnswer", " one"}}},
        {"labels of two rows", {{0, "EdtLabel", "a"}, {1, "EdtLabel", "b"}}},
        {"back to the first row",
         {{0, "MemoQuestion", " one"}, {1, "MemoQuestion", " two"}, {0, "MemoQuestion", " three"}}},
        {"another box, then another row",
         {{1, "MemoQuestion", " one"}, {1, "MemoAnswer", " two"}, {2, "MemoAnswer", " three"}}},
    };
    folder.writeLines(QStringLiteral("subjects/S/T.txt"), WorkingFolder::topicLines(3));
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        QuilloWindow& w = open();
        auto* records = find<QListWidget>("LstRecords");
        std::vector<Topic> states{w.topic()};
        for (const Typed& t : sequence.typed) {
            clickRow(records, t.row);
            ASSERT_EQ(records->currentRow(), t.row);
            typeAtEnd(find<QWidget>(t.box), QString::fromUtf8(t.text));
            ASSERT_NE(w.topic(), states.back());
            states.push_back(w.topic());
        }
        for (std::size_t back = states.size() - 1; back > 0; --back) {
            keyToFocused(&w, Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(w.topic(), states[back - 1]) << "after undoing step " << back;
        }
        EXPECT_FALSE(w.isModified());
        keyToFocused(&w, Qt::Key_Z, Qt::ControlModifier); // nothing more to take back
        EXPECT_EQ(w.topic(), states.front());
        for (std::size_t forward = 1; forward < states.size(); ++forward) {
            keyToFocused(&w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(w.topic(), states[forward]) << "after redoing step " << forward;
        }
        EXPECT_TRUE(w.isModified());
        // Leave the file as it was for the next sequence.
        thenPress(QMessageBox::Discard);
        w.close();
        ASSERT_TRUE(allAnswered());
    }
}

// After a save the saved content is where "not changed" lies: an undo past it is a change to
// save again, a redo back to it is not.
TEST_F(EditorTest, UndoPastASaveIsAChangeAgain) {
    folder.writeLines(QStringLiteral("subjects/S/T.txt"), WorkingFolder::topicLines(2));
    QuilloWindow& w = open();
    auto* question = find<QPlainTextEdit>("MemoQuestion");
    typeAtEnd(question, QStringLiteral("!"));
    keyToFocused(&w, Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(w.isModified());
    const QString saved = question->toPlainText();

    keyToFocused(&w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(w.isModified());
    EXPECT_EQ(find<QLabel>("LblTopicName")->text(), QStringLiteral("S / T  (not saved)"));
    keyToFocused(&w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(w.isModified());
    EXPECT_EQ(question->toPlainText(), saved);
    EXPECT_EQ(readTopic(QStringLiteral("S"), QStringLiteral("T")).records[0].question, saved);
}
