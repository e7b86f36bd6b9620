// Quillo's window driven as a person would: names typed into dialogs, records edited, saved.
#include "app/seams.h"
#include "app/text_codec.h"
#include "content/topic_file.h"
#include "editor/editor_window.h"
#include "editor/topic_store.h"
#include "support/fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <gtest/gtest.h>

using namespace quillo;
using kovima::test::click;
using kovima::test::WorkingFolder;

namespace {

class EditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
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
            QTimer::singleShot(0, window.get(), [this] { poll(400); });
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
    bool allAnswered() const { return m_answers.empty(); }

    std::unique_ptr<QuilloWindow> window;
    QStringList seen; // objectName: text of every modal window answered
    QStringList errorBoxes;
    WorkingFolder folder;

  private:
    void poll(int triesLeft) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && !m_answers.empty()) {
            auto answer = std::move(m_answers.front());
            m_answers.pop_front();
            const auto* box = qobject_cast<QMessageBox*>(modal);
            seen << modal->objectName() + QStringLiteral(": ") + (box ? box->text() : QString());
            answer(modal);
        }
        if (!m_answers.empty() && triesLeft > 0)
            QTimer::singleShot(5, window.get(), [this, triesLeft] { poll(triesLeft - 1); });
    }
    std::deque<std::function<void(QWidget*)>> m_answers;
};

QStringList itemTexts(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// Types text key by key; letters beyond ASCII arrive as a keyboard layout would send them.
void typeInto(QPlainTextEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    for (const QChar c : text) {
        if (c == u'\n')
            QTest::keyClick(edit, Qt::Key_Return);
        else if (c.unicode() < 128)
            QTest::keyClick(edit, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void chooseRow(QListWidget* list, const QString& text) {
    const auto items = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(items.first()).center());
}

} // namespace

TEST_F(EditorTest, WritingAFirstTopicGivesAFileKovimaCanStudy) {
    open();
    thenName(QStringLiteral("Languages"));
    click(find<QPushButton>("BtnNewSubject"));
    thenName(QStringLiteral("French"));
    click(find<QPushButton>("BtnNewTopic"));
    ASSERT_TRUE(allAnswered());
    EXPECT_EQ(itemTexts(find<QListWidget>("LstSubjects")),
              QStringList{QStringLiteral("Languages")});
    EXPECT_EQ(itemTexts(find<QListWidget>("LstTopics")), QStringList{QStringLiteral("French")});
    EXPECT_EQ(find<QLabel>("LblTopicName")->text(), QStringLiteral("Languages / French"));
    EXPECT_FALSE(find<QPushButton>("BtnRemoveRecord")->isEnabled());
    EXPECT_FALSE(find<QPlainTextEdit>("MemoQuestion")->isEnabled());

    click(find<QPushButton>("BtnAddRecord"));
    typeInto(find<QPlainTextEdit>("MemoQuestion"), QStringLiteral("Le café"));
    typeInto(find<QPlainTextEdit>("MemoAnswer"), QStringLiteral("coffee\n\n(masculine)"));
    click(find<QPushButton>("BtnAddRecord"));
    typeInto(find<QPlainTextEdit>("MemoQuestion"), QStringLiteral("Un euro"));
    typeInto(find<QPlainTextEdit>("MemoAnswer"), QStringLiteral("1 €"));
    find<QCheckBox>("ChkOwnFonts")->click();
    kovima::test::choose(find<QComboBox>("CbxQuestionSize"), QStringLiteral("18 pt"));
    kovima::test::choose(find<QComboBox>("CbxQuestionAlign"), QStringLiteral("Centred"));
    kovima::test::choose(find<QComboBox>("CbxPicture"), QStringLiteral("Stretched picture"));
    EXPECT_EQ(find<QLabel>("LblFontLine")->text(), QStringLiteral("Font line: baaeabcaab"));
    EXPECT_EQ(find<QLabel>("LblTopicName")->text(),
              QStringLiteral("Languages / French  (not saved)"));
    EXPECT_EQ(itemTexts(find<QListWidget>("LstRecords")),
              (QStringList{QStringLiteral("1  Le café"), QStringLiteral("2  Un euro")}));

    click(find<QPushButton>("BtnSave"));
    EXPECT_EQ(
        find<QLabel>("LblVerdict")->text(),
        QStringLiteral("Kovima can study this topic: 2 questions. Some have their own fonts."));
    EXPECT_EQ(find<QLabel>("LblTopicName")->text(), QStringLiteral("Languages / French"));
    EXPECT_TRUE(errorBoxes.isEmpty());
    EXPECT_EQ(
        kovima::readCp1252Lines(folder.path() + QStringLiteral("/subjects/Languages/French.txt")),
        (QStringList{"[Q1", "MEDIA", "FONT", "Le café", "[A", "coffee", "", "(masculine)", "[Q2",
                     "MEDIA", "baaeabcaab", "Un euro", "[A", "1 €", "[[qend"}));
}

TEST_F(EditorTest, RefusesTextWindows1252CannotHoldAndKeepsTheFile) {
    folder.writeLines(QStringLiteral("subjects/Greek/Letters.txt"), WorkingFolder::topicLines(2));
    const QByteArray before = folder.readBytes(QStringLiteral("subjects/Greek/Letters.txt"));
    open();
    EXPECT_EQ(itemTexts(find<QListWidget>("LstRecords")),
              (QStringList{QStringLiteral("1  Question 1"), QStringLiteral("2  Question 2")}));
    chooseRow(find<QListWidget>("LstRecords"), QStringLiteral("2  Question 2"));
    typeInto(find<QPlainTextEdit>("MemoAnswer"), QStringLiteral("\u03B1lpha"));
    thenPress(QMessageBox::Ok);
    click(find<QPushButton>("BtnSave"));
    ASSERT_TRUE(allAnswered());
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(
        seen[0].startsWith(QStringLiteral("MsgInfo: Question 2: The answer holds the character "
                                          "\"\u03B1\" (U+03B1)")))
        << seen[0].toStdString();
    EXPECT_EQ(find<QLabel>("LblVerdict")->palette().color(QPalette::WindowText),
              QColor(0xB0, 0, 0));
    EXPECT_EQ(find<QLabel>("LblTopicName")->text(), QStringLiteral("Greek / Letters  (not saved)"));
    EXPECT_EQ(folder.readBytes(QStringLiteral("subjects/Greek/Letters.txt")), before);
}

TEST_F(EditorTest, RecordsMoveAndAreRemovedInTheSavedFile) {
    folder.writeLines(QStringLiteral("subjects/S/T.txt"), WorkingFolder::topicLines(3));
    open();
    auto* records = find<QListWidget>("LstRecords");
    EXPECT_FALSE(find<QPushButton>("BtnMoveUp")->isEnabled());
    chooseRow(records, QStringLiteral("3  Question 3"));
    EXPECT_FALSE(find<QPushButton>("BtnMoveDown")->isEnabled());
    click(find<QPushButton>("BtnMoveUp"));
    click(find<QPushButton>("BtnMoveUp"));
    chooseRow(records, QStringLiteral("2  Question 2"));
    click(find<QPushButton>("BtnRemoveRecord"));
    click(find<QPushButton>("BtnRenumber"));
    EXPECT_EQ(itemTexts(records),
              (QStringList{QStringLiteral("1  Question 3"), QStringLiteral("2  Question 1")}));
    click(find<QPushButton>("BtnSave"));
    const Topic saved =
        parse(kovima::readCp1252Lines(folder.path() + QStringLiteral("/subjects/S/T.txt")));
    ASSERT_EQ(saved.records.size(), 2u);
    EXPECT_EQ(saved.records[0].question, QStringLiteral("Question 3"));
    EXPECT_EQ(saved.records[0].answer, QStringLiteral("Answer 3"));
    EXPECT_EQ(saved.records[1].label, QStringLiteral("2"));
    EXPECT_EQ(saved.records[1].answer, QStringLiteral("Answer 1"));
}

TEST_F(EditorTest, DeletingATopicAsksFirst) {
    folder.writeLines(QStringLiteral("subjects/S/Keep.txt"), WorkingFolder::topicLines(2));
    folder.writeLines(QStringLiteral("subjects/S/Other.txt"), WorkingFolder::topicLines(2));
    open();
    auto* topics = find<QListWidget>("LstTopics");
    chooseRow(topics, QStringLiteral("Keep"));
    thenPress(QMessageBox::No);
    click(find<QPushButton>("BtnDeleteTopic"));
    ASSERT_TRUE(allAnswered());
    EXPECT_EQ(seen, QStringList{QStringLiteral(
                        "MsgConfirm: Delete the topic \"Keep\" of \"S\"? This cannot be undone.")});
    EXPECT_TRUE(QFile::exists(folder.path() + QStringLiteral("/subjects/S/Keep.txt")));

    thenPress(QMessageBox::Yes);
    click(find<QPushButton>("BtnDeleteTopic"));
    ASSERT_TRUE(allAnswered());
    EXPECT_FALSE(QFile::exists(folder.path() + QStringLiteral("/subjects/S/Keep.txt")));
    EXPECT_EQ(itemTexts(topics), QStringList{QStringLiteral("Other")});
    EXPECT_EQ(find<QLabel>("LblTopicName")->text(), QStringLiteral("No topic open"));
}

TEST_F(EditorTest, UnsavedChangesAreNotLostWhenAnotherTopicIsChosen) {
    folder.writeLines(QStringLiteral("subjects/S/A.txt"), WorkingFolder::topicLines(2));
    folder.writeLines(QStringLiteral("subjects/S/B.txt"), WorkingFolder::topicLines(3));
    open();
    typeInto(find<QPlainTextEdit>("MemoQuestion"), QStringLiteral("Changed"));
    thenPress(QMessageBox::Cancel);
    chooseRow(find<QListWidget>("LstTopics"), QStringLiteral("B"));
    ASSERT_TRUE(allAnswered());
    EXPECT_EQ(find<QLabel>("LblTopicName")->text(), QStringLiteral("S / A  (not saved)"));
    EXPECT_EQ(find<QListWidget>("LstTopics")->currentItem()->text(), QStringLiteral("A"));

    thenPress(QMessageBox::Save);
    chooseRow(find<QListWidget>("LstTopics"), QStringLiteral("B"));
    ASSERT_TRUE(allAnswered());
    EXPECT_EQ(find<QLabel>("LblTopicName")->text(), QStringLiteral("S / B"));
    EXPECT_EQ(find<QListWidget>("LstRecords")->count(), 3);
    EXPECT_EQ(readTopic(QStringLiteral("S"), QStringLiteral("A")).records[0].question,
              QStringLiteral("Changed"));
}

TEST_F(EditorTest, CombiningTwoTopicsMakesACombinedTopicsSubject) {
    folder.writeLines(QStringLiteral("subjects/Maths/Sums.txt"), WorkingFolder::topicLines(2));
    folder.writeLines(QStringLiteral("subjects/Physics/Units.txt"), WorkingFolder::topicLines(3));
    open();
    thenAnswer([](QWidget* dialog) {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("LstChoose"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(itemTexts(list),
                  (QStringList{QStringLiteral("Maths / Sums"), QStringLiteral("Physics / Units")}));
        list->item(0)->setCheckState(Qt::Checked);
        list->item(1)->setCheckState(Qt::Checked);
        QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("EdtCombinedName")),
                         QStringLiteral("Revision"));
        click(dialog->findChild<QPushButton*>(QStringLiteral("BtnCombineOk")));
    });
    click(find<QPushButton>("BtnCombine"));
    ASSERT_TRUE(allAnswered());
    EXPECT_EQ(itemTexts(find<QListWidget>("LstSubjects")),
              (QStringList{QStringLiteral("COMBINED TOPICS"), QStringLiteral("Maths"),
                           QStringLiteral("Physics")}));
    EXPECT_EQ(find<QLabel>("LblTopicName")->text(), QStringLiteral("COMBINED TOPICS / Revision"));
    const QByteArray bytes =
        folder.readBytes(QStringLiteral("subjects/COMBINED TOPICS/Revision.txt"));
    EXPECT_EQ(kovima::topicVerdict(kovima::checkTopic(bytes)), kovima::TopicVerdict::Usable);
    const Topic combined = parse(kovima::readCp1252Lines(
        folder.path() + QStringLiteral("/subjects/COMBINED TOPICS/Revision.txt")));
    ASSERT_EQ(combined.records.size(), 5u);
    EXPECT_EQ(combined.records[4].label, QStringLiteral("5"));
    EXPECT_EQ(combined.records[4].question, QStringLiteral("Question 3"));
}

TEST_F(EditorTest, ImportingACsvFileMakesANewTopic) {
    folder.mkdir(QStringLiteral("subjects/Geography"));
    folder.writeBytes(QStringLiteral("capitals.csv"),
                      "\"France, capital\",Paris\r\n\"Say \"\"Rome\"\"\",Italy\r\nlonely\r\n");
    open();
    const QString csv = folder.path() + QStringLiteral("/capitals.csv");
    thenAnswer([csv](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(csv);
        static_cast<QDialog*>(dialog)->accept(); // as the Open button does
    });
    thenName(QStringLiteral("Capitals"));
    thenPress(QMessageBox::Ok);
    click(find<QPushButton>("BtnImport"));
    ASSERT_TRUE(allAnswered());
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(
        seen[2],
        QStringLiteral(
            "MsgInfo: 2 question(s) imported. 1 row(s) with fewer than two fields were skipped."));
    EXPECT_EQ(itemTexts(find<QListWidget>("LstTopics")), QStringList{QStringLiteral("Capitals")});
    EXPECT_EQ(
        itemTexts(find<QListWidget>("LstRecords")),
        (QStringList{QStringLiteral("1  France, capital"), QStringLiteral("2  Say \"Rome\"")}));
    EXPECT_EQ(
        kovima::readCp1252Lines(folder.path() + QStringLiteral("/subjects/Geography/Capitals.txt")),
        (QStringList{"[Q1", "MEDIA", "FONT", "France, capital", "[A", "Paris", "[Q2", "MEDIA",
                     "FONT", "Say \"Rome\"", "[A", "Italy", "[[qend"}));
}

TEST_F(EditorTest, MediaIsChosenFromTheMediaFiles) {
    folder.writeLines(QStringLiteral("subjects/S/T.txt"), WorkingFolder::topicLines(2));
    folder.writeBytes(QStringLiteral("mediafiles/map.jpg"), "x");
    folder.writeBytes(QStringLiteral("mediafiles/notes.doc"), "x");
    open();
    auto* media = find<QComboBox>("CbxMedia");
    QStringList choices;
    for (int i = 0; i < media->count(); ++i)
        choices << media->itemText(i);
    EXPECT_EQ(choices, (QStringList{QStringLiteral("MEDIA"), QStringLiteral("map.jpg")}));
    kovima::test::choose(media, QStringLiteral("map.jpg"));
    click(find<QPushButton>("BtnSave"));
    EXPECT_EQ(readTopic(QStringLiteral("S"), QStringLiteral("T")).records[0].media,
              QStringLiteral("map.jpg"));
}
