// Quillo's window driven as a person would: names typed into dialogs, records edited, saved.
#include "base/seams.h"
#include "base/text_codec.h"
#include "content/topic_file.h"
#include "editor/gui/editor_window.h"
#include "editor/imports/gui/import_dialog.h"
#include "editor/topic_store.h"
#include "editor_fixture.h"
#include "support/fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <gtest/gtest.h>

using namespace quillo;
using kovima::test::click;
using kovima::test::WorkingFolder;
using quillo::test::chooseRow;
using quillo::test::EditorTest;
using quillo::test::itemTexts;

namespace {

// Types text key by key; letters beyond ASCII arrive as a keyboard layout would send them.
void typeInto(QPlainTextEdit* edit, const QString& text) {
    // Focus comes first, as a person would click into the box before typing. The keys are still
    // sent to the box by pointer, so this helper does not show that the window moves the focus
    // there itself.
    edit->setFocus();
    // The first key replaces the selection, so the text given becomes the whole content of the box
    // and is not added to the old one. An empty text sends no key and leaves the old content in
    // place.
    edit->selectAll();
    // The loop goes by UTF-16 unit, one key event for each QChar. Text passed here should
    // therefore stay within the Basic Multilingual Plane; a character made of a surrogate pair
    // would arrive as two events.
    for (const QChar c : text) {
        // A line break has to be the Return key, which opens a new line in the box. The char
        // overload of keyClick takes ASCII only, so é or € goes through sendKeyEvent with its text
        // and no key code of its own.
        if (c == u'\n')
            QTest::keyClick(edit, Qt::Key_Return);
        else if (c.unicode() < 128)
            QTest::keyClick(edit, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Clicks a check box or radio button on its box, where a person aims (its caption may not reach
// the middle of its row).
void tick(QAbstractButton* option) {
    // A failed ASSERT leaves this helper only, not the test that called it: the null pointer is
    // not used below, but the calling test runs on with the option unticked.
    ASSERT_NE(option, nullptr);
    // The point is 8 pixels from the left edge at half the height, so (8, 10) for a button 20
    // pixels high. This expects a left-to-right layout, where the box stands before its caption.
    QTest::mouseClick(option, Qt::LeftButton, Qt::NoModifier, QPoint(8, option->height() / 2));
}

// Ticks (or unticks) a row of a check list as a person does with the keyboard: the row is
// clicked, then Space pressed.
void tickItem(QListWidget* list, const QString& text) {
    // The row has to be chosen first, because Space acts on the list's current item. The key
    // toggles the tick, so a second call with the same text takes it away again.
    chooseRow(list, text);
    QTest::keyClick(list, Qt::Key_Space);
}

} // namespace

// The keyboard way to a new subject: Return goes to the widget that has the focus, and the subject
// in the list afterwards shows that the button was really pressed.
TEST_F(EditorTest, EnterPressesTheFocusedButton) {
    open();
    // The name is prepared before the button is pressed, because the dialog that asks for it comes
    // up while the press is still being handled. The same order holds for the other prepared
    // answers in these tests.
    thenName(QStringLiteral("Languages"));
    auto* newSubject = find<QPushButton>("BtnNewSubject");
    newSubject->setFocus(Qt::TabFocusReason);
    // The key below goes to the focused widget, so a wrong focus would make the rest of the test
    // say nothing about this button. The window's focusWidget() also works when the window is not
    // the active one.
    ASSERT_EQ(window->focusWidget(), newSubject);
    kovima::test::keyToFocused(window.get(), Qt::Key_Return);
    ASSERT_TRUE(allAnswered());
    EXPECT_EQ(itemTexts(find<QListWidget>("LstSubjects")),
              QStringList{QStringLiteral("Languages")});
}

// The whole way from an empty folder to a file: subject, topic, two records, one with fonts of its
// own, then a save whose result is compared line by line.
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
    // A new topic has no record, so there is nothing to remove and nothing to type into. The boxes
    // are used below only after a record has been added.
    EXPECT_FALSE(find<QPushButton>("BtnRemoveRecord")->isEnabled());
    EXPECT_FALSE(find<QPlainTextEdit>("MemoQuestion")->isEnabled());

    // Adding a record also chooses it, which is why the typing below needs no row to be picked:
    // the first two texts land in record 1, and after the second click the next two land in record
    // 2.
    click(find<QPushButton>("BtnAddRecord"));
    typeInto(find<QPlainTextEdit>("MemoQuestion"), QStringLiteral("Le café"));
    // The answer holds an empty line on purpose. It must come back as an empty line between
    // "coffee" and "(masculine)" in the file compared at the end, not be dropped or end the
    // answer.
    typeInto(find<QPlainTextEdit>("MemoAnswer"), QStringLiteral("coffee\n\n(masculine)"));
    click(find<QPushButton>("BtnAddRecord"));
    typeInto(find<QPlainTextEdit>("MemoQuestion"), QStringLiteral("Un euro"));
    typeInto(find<QPlainTextEdit>("MemoAnswer"), QStringLiteral("1 €"));
    // A record without fonts of its own shows this text and is saved with the bare word FONT.
    // Record 1 stays that way, while record 2 gets a code below, so the file shows both cases.
    EXPECT_EQ(find<QLabel>("LblFontLine")->text(), QStringLiteral("Kovima's settings apply"));
    find<QCheckBox>("ChkOwnFonts")->click();
    kovima::test::choose(find<QComboBox>("CbxQuestionSize"), QStringLiteral("18 pt"));
    kovima::test::choose(find<QComboBox>("CbxQuestionAlign"), QStringLiteral("Centred"));
    kovima::test::choose(find<QComboBox>("CbxPicture"), QStringLiteral("Stretched picture"));
    // The label shows the code exactly as it is stored: the same ten letters stand on the font
    // line of record 2 in the file. A change to how the choices are coded has to be made in both
    // expectations.
    EXPECT_EQ(find<QLabel>("LblFontLine")->text(), QStringLiteral("Code baaeabcaab"));
    EXPECT_EQ(find<QLabel>("LblTopicName")->text(),
              QStringLiteral("Languages / French  (not saved)"));
    // A row is the record's label, two spaces and the first line of its question. Other tests find
    // rows by this text, so a change of the format breaks their chooseRow calls as well.
    EXPECT_EQ(itemTexts(find<QListWidget>("LstRecords")),
              (QStringList{QStringLiteral("1  Le café"), QStringLiteral("2  Un euro")}));

    click(find<QPushButton>("BtnSave"));
    // Both é and € exist in Windows-1252, so this topic needs no Unicode and the save raises no
    // message. The sentence about fonts is there because record 2 has a code of its own.
    EXPECT_EQ(find<QLabel>("LblVerdict")->text(),
              QStringLiteral("Kovima can study this topic: 2 questions. Some have their own "
                             "fonts. Saved as Windows text."));
    EXPECT_EQ(find<QLabel>("LblTopicName")->text(), QStringLiteral("Languages / French"));
    EXPECT_TRUE(errorBoxes.isEmpty());
    // Each record is a [Q line with its number, a media line, a font line, the question, [A and
    // the answer; [[qend closes the file. The words MEDIA and FONT stand where a record has made
    // no choice.
    EXPECT_EQ(
        kovima::readTextLines(folder.path() + QStringLiteral("/subjects/Languages/French.txt"))
            .lines,
        (QStringList{"[Q1", "MEDIA", "FONT", "Le café", "[A", "coffee", "", "(masculine)", "[Q2",
                     "MEDIA", "baaeabcaab", "Un euro", "[A", "1 €", "[[qend"}));
}

// The encoding of a topic changes on saving when a character demands it: Alpha has no place in
// Windows-1252, so the file becomes UTF-8 and the person hears of it once.
TEST_F(EditorTest, TextWindows1252CannotHoldIsSavedInUtf8AndThePersonIsTold) {
    folder.writeLines(QStringLiteral("subjects/Greek/Letters.txt"), WorkingFolder::topicLines(2));
    open();
    EXPECT_EQ(find<QLabel>("LblVerdict")->text(),
              QStringLiteral("Kovima can study this topic: 2 questions. Saved as Windows text."));
    chooseRow(find<QListWidget>("LstRecords"), QStringLiteral("2  Question 2"));
    typeInto(find<QPlainTextEdit>("MemoAnswer"), QStringLiteral("\u03B1lpha"));
    // The button is prepared before the save because the message comes up during it. The later
    // save in this test prepares none, as no message is expected there.
    thenPress(QMessageBox::Ok);
    click(find<QPushButton>("BtnSave"));
    ASSERT_TRUE(allAnswered());
    // An entry of seen is the name of the box, a colon and its text. The message names the
    // question by its number, shows the character and gives its code point, so that a look-alike
    // letter can be told apart.
    EXPECT_EQ(seen, QStringList{QStringLiteral(
                        "MsgInfo: Question 2: The answer holds the character \"\u03B1\", which a "
                        "topic saved as Windows text cannot hold. \"Letters\" is saved as "
                        "Unicode text instead, which Kovima reads as well.\n\"\u03B1\": U+03B1")});
    EXPECT_EQ(find<QLabel>("LblVerdict")->text(),
              QStringLiteral("Kovima can study this topic: 2 questions. Saved as Unicode text."));
    // Green marks a topic that can be studied, even though its encoding has just changed. A topic
    // over the limit is shown in red in the test of the long topic further down.
    EXPECT_EQ(find<QLabel>("LblVerdict")->palette().color(QPalette::WindowText),
              QColor(0, 0x70, 0));
    EXPECT_EQ(find<QLabel>("LblTopicName")->text(), QStringLiteral("Greek / Letters"));
    const QByteArray bytes = folder.readBytes(QStringLiteral("subjects/Greek/Letters.txt"));
    // The topic that has turned from Windows text into UTF-8 begins with the byte-order mark EF BB
    // BF, directly before the first [Q1. A UTF-8 topic that came without the mark is treated
    // differently in the next test.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF[Q1\r\n")) << bytes.left(20).toHex().toStdString();
    // Alpha, U+03B1, is the two bytes CE B1. The surrounding marks show that the answer was
    // replaced as a whole, and that the last line of the file ends with CR LF too.
    EXPECT_TRUE(bytes.contains("\r\n[A\r\n\xCE\xB1lpha\r\n[[qend\r\n"));

    // From now on the topic is UTF-8: the next save says nothing more.
    typeInto(find<QPlainTextEdit>("MemoQuestion"), QStringLiteral("\u0392\u03AE\u03C4\u03B1?"));
    click(find<QPushButton>("BtnSave"));
    // Still the one message of the first save. The count is compared, not the text, because seen
    // gathers the boxes of the whole test and is not emptied between saves.
    EXPECT_EQ(seen.size(), 1);
    EXPECT_TRUE(folder.readBytes(QStringLiteral("subjects/Greek/Letters.txt"))
                    .startsWith("\xEF\xBB\xBF[Q1\r\n"));
    EXPECT_EQ(readTopic(QStringLiteral("Greek"), QStringLiteral("Letters")).records[1].question,
              QStringLiteral("\u0392\u03AE\u03C4\u03B1?"));
}

// A topic written in UTF-8 by a text editor opens with every script and is saved as it came:
// UTF-8, without a byte-order mark, every other line unchanged.
TEST_F(EditorTest, AUtf8TopicRoundTripsThroughTheWindow) {
    // Four scripts, two of them written from right to left. The last question holds Hebrew and
    // Arabic with an empty line between, so it also tests a question of several lines.
    const QStringList lines = {
        "[Q1",
        "MEDIA",
        "FONT",
        QStringLiteral("\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439\u0442\u0435"),
        "[A",
        "Hello",
        "[Q2",
        "MEDIA",
        "FONT",
        QStringLiteral("\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1"),
        "[A",
        "Good morning",
        "[Q3",
        "MEDIA",
        "FONT",
        QStringLiteral("\u3053\u3093\u306b\u3061\u306f"),
        "[A",
        "Good afternoon",
        "[Q4",
        "MEDIA",
        "FONT",
        QStringLiteral("\u05e9\u05dc\u05d5\u05dd"),
        "",
        QStringLiteral("\u0645\u0631\u062d\u0628\u0627"),
        "[A",
        "Peace, hello",
        "[[qend"};
    // The input is made by the same encoder as the expected bytes at the end. The final comparison
    // therefore covers line ends and the absence of a byte-order mark as well as the text.
    folder.writeBytes(QStringLiteral("subjects/Phrases/Hello.txt"),
                      kovima::encodeLines(lines, kovima::TextEncoding::Utf8).value());
    open();
    EXPECT_EQ(find<QLabel>("LblVerdict")->text(),
              QStringLiteral("Kovima can study this topic: 4 questions. Saved as Unicode text."));
    // A question of several lines appears in the list by its first line: row 4 shows the Hebrew
    // word and not the Arabic one below it. The full text is checked in the question box after the
    // row is chosen.
    EXPECT_EQ(
        itemTexts(find<QListWidget>("LstRecords")),
        (QStringList{
            QStringLiteral(
                "1  \u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439\u0442\u0435"),
            QStringLiteral("2  \u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1"),
            QStringLiteral("3  \u3053\u3093\u306b\u3061\u306f"),
            QStringLiteral("4  \u05e9\u05dc\u05d5\u05dd")}));
    chooseRow(find<QListWidget>("LstRecords"), QStringLiteral("4  \u05e9\u05dc\u05d5\u05dd"));
    EXPECT_EQ(find<QPlainTextEdit>("MemoQuestion")->toPlainText(),
              QStringLiteral("\u05e9\u05dc\u05d5\u05dd\n\n\u0645\u0631\u062d\u0628\u0627"));
    // The new answer would fit Windows-1252 by itself, à included. The topic must stay UTF-8 all
    // the same, for the sake of the other records and because it was UTF-8 when opened.
    typeInto(find<QPlainTextEdit>("MemoAnswer"), QStringLiteral("Peace (\u00e0 la fin)"));
    click(find<QPushButton>("BtnSave"));
    EXPECT_TRUE(seen.isEmpty()) << seen.join('|').toStdString();
    // The expected file is the input with one line replaced, at index 25, so any other line that
    // the save touched would show up. The text looked up must match the list above exactly:
    // without a match indexOf gives -1, which is no valid position.
    QStringList expected = lines;
    expected[expected.indexOf(QStringLiteral("Peace, hello"))] =
        QStringLiteral("Peace (\u00e0 la fin)");
    EXPECT_EQ(folder.readBytes(QStringLiteral("subjects/Phrases/Hello.txt")),
              kovima::encodeLines(expected, kovima::TextEncoding::Utf8).value());
}

// A listed problem names its question by at most 40 characters, never half of one.
TEST_F(EditorTest, AProblemNamesItsQuestionByWholeCharacters) {
    // Both characters lie beyond U+FFFF and take two QChars each, so counting QChars and counting
    // characters give different results at the limit.
    const QString emoji = QStringLiteral("\U0001F600");
    const QString clef = QStringLiteral("\U0001D11E");
    // This question is 38 + 1 + 2 = 41 characters, one too many. It is shortened to 38 letters,
    // the emoji and the ellipsis, which makes 40: the ellipsis counts towards the limit, and the
    // emoji is kept whole.
    const QString cut = QString(38, QLatin1Char('x')) + emoji + QStringLiteral("yz");
    // Here 39 letters and the clef make exactly 40 characters, so nothing is cut, although the
    // string is 41 QChars long. A limit counted in QChars would shorten it and fail the test.
    const QString whole = QString(39, QLatin1Char('x')) + clef;
    const QStringList lines = QStringList{"[Q1", "MEDIA", "FONT", cut, "[A", "a ~[) b"} +
                              QStringList{"[Q2", "MEDIA", "FONT", whole, "[A", "c ~[) d", "[[qend"};
    folder.writeBytes(QStringLiteral("subjects/S/Pairs.txt"),
                      kovima::encodeLines(lines, kovima::TextEncoding::Utf8).value());
    open();
    const QString says =
        QStringLiteral(": The answer holds \"~[)\", which Kovima uses to break lines.");
    EXPECT_EQ(itemTexts(find<QListWidget>("LstProblems")),
              (QStringList{QStringLiteral("Question 1 (") + QString(38, QLatin1Char('x')) + emoji +
                               QChar(0x2026) + QStringLiteral(")") + says,
                           QStringLiteral("Question 2 (") + whole + QStringLiteral(")") + says}));
}

// Moving, removing and renumbering are followed together, since each works on the order the one
// before it left. The three records start with the labels 1, 2 and 3.
TEST_F(EditorTest, RecordsMoveAndAreRemovedInTheSavedFile) {
    folder.writeLines(QStringLiteral("subjects/S/T.txt"), WorkingFolder::topicLines(3));
    open();
    auto* records = find<QListWidget>("LstRecords");
    // Opening chooses the first record, which cannot go further up. The same holds at the other
    // end for the last one, checked after the next choice.
    EXPECT_FALSE(find<QPushButton>("BtnMoveUp")->isEnabled());
    chooseRow(records, QStringLiteral("3  Question 3"));
    EXPECT_FALSE(find<QPushButton>("BtnMoveDown")->isEnabled());
    click(find<QPushButton>("BtnMoveUp"));
    // The second click needs no new choice because the moved record stays chosen. The order goes
    // from 1, 2, 3 over 1, 3, 2 to 3, 1, 2.
    click(find<QPushButton>("BtnMoveUp"));
    // A label travels with its record, so this row is still found by "2" although it now stands
    // last. Removing it leaves 3, 1, and Renumber then turns those labels into 1, 2.
    chooseRow(records, QStringLiteral("2  Question 2"));
    click(find<QPushButton>("BtnRemoveRecord"));
    click(find<QPushButton>("BtnRenumber"));
    EXPECT_EQ(itemTexts(records),
              (QStringList{QStringLiteral("1  Question 3"), QStringLiteral("2  Question 1")}));
    click(find<QPushButton>("BtnSave"));
    // The file is parsed again, not the window's lists. Label, question and answer are compared
    // separately to show that they moved as one record: the second has the new label 2 but still
    // the answer of the old first.
    const Topic saved =
        parse(kovima::readTextLines(folder.path() + QStringLiteral("/subjects/S/T.txt")).lines);
    ASSERT_EQ(saved.records.size(), 2u);
    EXPECT_EQ(saved.records[0].question, QStringLiteral("Question 3"));
    EXPECT_EQ(saved.records[0].answer, QStringLiteral("Answer 3"));
    EXPECT_EQ(saved.records[1].label, QStringLiteral("2"));
    EXPECT_EQ(saved.records[1].answer, QStringLiteral("Answer 1"));
}

// The same button is pressed twice, answered with No and then with Yes. After No the file must
// still be there; after Yes the file and its row are gone.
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
    // The topic that is left is not opened in place of the deleted one. The window goes to its
    // state without a topic, so nothing can be typed into Other by mistake.
    EXPECT_EQ(find<QLabel>("LblTopicName")->text(), QStringLiteral("No topic open"));
}

// Choosing another topic with changes pending asks first. Cancel must keep the open topic and its
// changes; Save must write them before the other topic takes its place.
TEST_F(EditorTest, UnsavedChangesAreNotLostWhenAnotherTopicIsChosen) {
    folder.writeLines(QStringLiteral("subjects/S/A.txt"), WorkingFolder::topicLines(2));
    folder.writeLines(QStringLiteral("subjects/S/B.txt"), WorkingFolder::topicLines(3));
    open();
    typeInto(find<QPlainTextEdit>("MemoQuestion"), QStringLiteral("Changed"));
    thenPress(QMessageBox::Cancel);
    chooseRow(find<QListWidget>("LstTopics"), QStringLiteral("B"));
    ASSERT_TRUE(allAnswered());
    EXPECT_EQ(find<QLabel>("LblTopicName")->text(), QStringLiteral("S / A  (not saved)"));
    // The click has already moved the list to B, so Cancel has to move it back to A. Otherwise the
    // list would point to one topic while the boxes edit another.
    EXPECT_EQ(find<QListWidget>("LstTopics")->currentItem()->text(), QStringLiteral("A"));

    thenPress(QMessageBox::Save);
    chooseRow(find<QListWidget>("LstTopics"), QStringLiteral("B"));
    ASSERT_TRUE(allAnswered());
    EXPECT_EQ(find<QLabel>("LblTopicName")->text(), QStringLiteral("S / B"));
    EXPECT_EQ(find<QListWidget>("LstRecords")->count(), 3);
    // Topic A is read from the disk because the window shows B by now. This is what tells a save
    // before the switch from a switch that merely dropped the question.
    EXPECT_EQ(readTopic(QStringLiteral("S"), QStringLiteral("A")).records[0].question,
              QStringLiteral("Changed"));
}

// Two topics of different subjects become one new topic. The sources have 2 and 3 records, so that
// their shares can be told apart in the result.
TEST_F(EditorTest, CombiningTwoTopicsMakesACombinedTopicsSubject) {
    folder.writeLines(QStringLiteral("subjects/Maths/Sums.txt"), WorkingFolder::topicLines(2));
    folder.writeLines(QStringLiteral("subjects/Physics/Units.txt"), WorkingFolder::topicLines(3));
    open();
    thenAnswer([](QWidget* dialog) {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("LstChoose"));
        // An ASSERT in here ends the lambda, not the test. The pointer is checked because
        // everything after it uses the list.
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
    // The raw bytes go through the check that gives Kovima's verdict, independently of the
    // editor's own parser, which is used for the contents just below.
    EXPECT_EQ(kovima::topicVerdict(kovima::checkTopic(bytes)), kovima::TopicVerdict::Usable);
    const Topic combined =
        parse(kovima::readTextLines(folder.path() +
                                    QStringLiteral("/subjects/COMBINED TOPICS/Revision.txt"))
                  .lines);
    ASSERT_EQ(combined.records.size(), 5u);
    // The records are numbered through: Sums gives labels 1 and 2, Units 3 to 5. The last record
    // is therefore labelled 5, although its question is still "Question 3" of Units.
    EXPECT_EQ(combined.records[4].label, QStringLiteral("5"));
    EXPECT_EQ(combined.records[4].question, QStringLiteral("Question 3"));
}

TEST_F(EditorTest, ImportAsksForSubjectAndTopicAndRemembersTheFolder) {
    // The subject highlighted (here the one Combine writes to) is not offered: the file's name is.
    folder.writeLines(QStringLiteral("subjects/COMBINED TOPICS/Mixed.txt"),
                      WorkingFolder::topicLines(2));
    folder.mkdir(QStringLiteral("subjects/Geography"));
    // The three rows cover a comma inside quotes, doubled quotes that stand for one, and a row
    // with a single field. The last has no answer and is skipped, which leaves 2 questions.
    folder.writeBytes(QStringLiteral("decks/capitals.csv"),
                      "\"France, capital\",Paris\r\n\"Say \"\"Rome\"\"\",Italy\r\nlonely\r\n");
    open();
    EXPECT_EQ(find<QListWidget>("LstSubjects")->currentItem()->text(),
              QStringLiteral("COMBINED TOPICS"));
    const QString decks = folder.path() + QStringLiteral("/decks");
    // The second argument is the folder the file dialog is expected to start in: the current one
    // for the first import, the folder of the deck for the second.
    thenOpenFile(decks + QStringLiteral("/capitals.csv"), QDir::currentPath());
    thenAnswer([](QWidget* w) {
        auto* dialog = qobject_cast<ImportDialog*>(w);
        ASSERT_NE(dialog, nullptr) << w->objectName().toStdString();
        EXPECT_EQ(dialog->CbxImportSubject->currentText(), QStringLiteral("capitals"));
        EXPECT_EQ(dialog->EdtImportTopic->text(), QStringLiteral("capitals"));
        EXPECT_EQ(dialog->LblImportSummary->text(),
                  QStringLiteral("2 questions go into the topic \"capitals\" of the new subject "
                                 "\"capitals\". 1 row without a question or an answer is "
                                 "skipped."));
        // Choose the existing subject by typing its name, and name the topic.
        QLineEdit* subject = dialog->CbxImportSubject->lineEdit();
        // Typing over the proposal is enough to pick an existing subject. The summary follows at
        // once and no longer says "new subject", which tells the person that nothing new will be
        // created.
        subject->selectAll();
        QTest::keyClicks(subject, QStringLiteral("Geography"));
        EXPECT_TRUE(dialog->LblImportSummary->text().startsWith(
            QStringLiteral("2 questions go into the topic \"capitals\" of the subject "
                           "\"Geography\".")));
        dialog->EdtImportTopic->selectAll();
        QTest::keyClicks(dialog->EdtImportTopic, QStringLiteral("Capitals"));
        EXPECT_FALSE(dialog->LblImportProblem->isVisible());
        click(dialog->BtnImportOk);
    });
    thenPress(QMessageBox::Ok);
    click(find<QPushButton>("BtnImport"));
    ASSERT_TRUE(allAnswered());
    // One import leaves three entries: the file dialog, the import dialog and the closing message.
    // That is why the message is read from index 2.
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[2], QStringLiteral("MsgInfo: subjects/Geography/Capitals.txt: 2 questions\n"
                                      "1 row without a question or an answer was skipped."));
    EXPECT_EQ(itemTexts(find<QListWidget>("LstSubjects")),
              (QStringList{QStringLiteral("COMBINED TOPICS"), QStringLiteral("Geography")}));
    EXPECT_EQ(itemTexts(find<QListWidget>("LstTopics")), QStringList{QStringLiteral("Capitals")});
    EXPECT_EQ(find<QLabel>("LblTopicName")->text(), QStringLiteral("Geography / Capitals"));
    EXPECT_EQ(
        itemTexts(find<QListWidget>("LstRecords")),
        (QStringList{QStringLiteral("1  France, capital"), QStringLiteral("2  Say \"Rome\"")}));
    EXPECT_EQ(
        kovima::readTextLines(folder.path() + QStringLiteral("/subjects/Geography/Capitals.txt"))
            .lines,
        (QStringList{"[Q1", "MEDIA", "FONT", "France, capital", "[A", "Paris", "[Q2", "MEDIA",
                     "FONT", "Say \"Rome\"", "[A", "Italy", "[[qend"}));

    // The next import starts in the folder of the last one; Cancel writes nothing.
    thenOpenFile(decks + QStringLiteral("/capitals.csv"), decks);
    thenAnswer([](QWidget* w) {
        auto* dialog = qobject_cast<ImportDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->CbxImportSubject->currentText(), QStringLiteral("capitals"));
        // Offered into Geography, the name is made unique there.
        QLineEdit* subject = dialog->CbxImportSubject->lineEdit();
        subject->selectAll();
        QTest::keyClicks(subject, QStringLiteral("Geography"));
        // The proposal "capitals" differs from the existing "Capitals" only in case, yet it counts
        // as taken. Names are compared without regard to case, so the import cannot land on the
        // existing topic.
        EXPECT_EQ(dialog->EdtImportTopic->text(), QStringLiteral("capitals 2"));
        click(dialog->BtnImportCancel);
    });
    click(find<QPushButton>("BtnImport"));
    ASSERT_TRUE(allAnswered());
    EXPECT_EQ(itemTexts(find<QListWidget>("LstTopics")), QStringList{QStringLiteral("Capitals")});
}

// The import dialog is followed through its choices, header row, question column, answer column
// and extra columns, with the preview checked after each; then the saved topic must match the last
// preview.
TEST_F(EditorTest, TheImportDialogShowsTheRowsAndTakesTheChosenColumns) {
    folder.mkdir(QStringLiteral("subjects/German"));
    // The example of the second animal is left empty on purpose: its answer must later be the bare
    // word, without an empty line after it.
    folder.writeBytes(QStringLiteral("animals.csv"),
                      "Word,Meaning,Gender,Example\nHund,dog,m,Der Hund bellt.\n"
                      "Katze,cat,f,\n");
    open();
    thenOpenFile(folder.path() + QStringLiteral("/animals.csv"), {});
    thenAnswer([](QWidget* w) {
        auto* dialog = qobject_cast<ImportDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        QTableWidget* table = dialog->TblImportPreview;
        // The headings are read afresh at each call, because they change with the header box and
        // with the part each column plays.
        auto headers = [table] {
            QStringList h;
            for (int c = 0; c < table->columnCount(); ++c)
                h << table->horizontalHeaderItem(c)->text();
            return h;
        };
        QLineEdit* subject = dialog->CbxImportSubject->lineEdit();
        subject->selectAll();
        QTest::keyClicks(subject, QStringLiteral("German"));
        // The header row is found, named as such, and is not a question.
        EXPECT_TRUE(dialog->ChkImportHeader->isChecked());
        EXPECT_EQ(dialog->LblImportHeaderNote->text(),
                  QStringLiteral("(it looks like column names, not like a question)"));
        EXPECT_EQ(headers(),
                  (QStringList{"Word\n(question)", "Meaning\n(answer)", "Gender", "Example"}));
        // The file has three lines, and the first is taken as column names, so two rows remain.
        // Once the header is overridden the same table has three rows, and numbered names replace
        // the column names.
        EXPECT_EQ(table->rowCount(), 2);
        EXPECT_EQ(table->item(0, 3)->text(), QStringLiteral("Der Hund bellt."));
        // Overridden, the first row is data again.
        tick(dialog->ChkImportHeader);
        EXPECT_EQ(table->rowCount(), 3);
        EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("Word"));
        EXPECT_EQ(headers().constFirst(), QStringLiteral("Column 1\n(question)"));
        EXPECT_TRUE(dialog->LblImportSummary->text().startsWith(QStringLiteral("3 questions")));
        tick(dialog->ChkImportHeader);

        // The question from the second column: for a moment both are the same column.
        dialog->CbxImportQuestion->setFocus();
        // Down moves the question from column 1 to column 2, where the answer still is. The dialog
        // allows this state in passing, so that the two can be swapped, but keeps its OK button
        // disabled until they differ again.
        QTest::keyClick(dialog->CbxImportQuestion, Qt::Key_Down);
        EXPECT_EQ(dialog->CbxImportQuestion->currentText(), QStringLiteral("2: Meaning"));
        EXPECT_TRUE(dialog->LblImportProblem->isVisible());
        EXPECT_EQ(
            dialog->LblImportProblem->text(),
            QStringLiteral("Please choose different columns for the question and the answer."));
        EXPECT_FALSE(dialog->BtnImportOk->isEnabled());
        dialog->CbxImportAnswer->setFocus();
        QTest::keyClick(dialog->CbxImportAnswer, Qt::Key_Up);
        EXPECT_EQ(dialog->CbxImportAnswer->currentText(), QStringLiteral("1: Word"));
        EXPECT_TRUE(dialog->BtnImportOk->isEnabled());
        // The other columns are offered one by one; only the example is taken.
        EXPECT_EQ(itemTexts(dialog->LstImportExtra), (QStringList{"3: Gender", "4: Example"}));
        // The sample record is the first data row with the columns swapped: "dog" is now asked and
        // "Hund" is the answer. The row of names plays no part in it.
        EXPECT_EQ(dialog->LblImportRecordQuestion->text(), QStringLiteral("dog"));
        EXPECT_EQ(dialog->LblImportRecordAnswer->text(), QStringLiteral("Hund"));
        tickItem(dialog->LstImportExtra, QStringLiteral("4: Example"));
        EXPECT_EQ(headers(), (QStringList{"Word\n(answer)", "Meaning\n(question)", "Gender",
                                          "Example\n(added to the answer)"}));
        EXPECT_EQ(dialog->LblImportRecordAnswer->text(), QStringLiteral("Hund\nDer Hund bellt."));
        // Ticked twice, a column is left out again.
        tickItem(dialog->LstImportExtra, QStringLiteral("3: Gender"));
        // Extra columns are added in the order of the file, not of the ticks: Gender was ticked
        // after Example, yet "m" stands before the sentence.
        EXPECT_EQ(dialog->LblImportRecordAnswer->text(),
                  QStringLiteral("Hund\nm\nDer Hund bellt."));
        tickItem(dialog->LstImportExtra, QStringLiteral("3: Gender"));
        EXPECT_EQ(dialog->LblImportRecordAnswer->text(), QStringLiteral("Hund\nDer Hund bellt."));
        click(dialog->BtnImportOk);
    });
    thenPress(QMessageBox::Ok);
    click(find<QPushButton>("BtnImport"));
    ASSERT_TRUE(allAnswered());
    EXPECT_EQ(seen.constLast(),
              QStringLiteral("MsgInfo: subjects/German/animals.txt: 2 questions\n"
                             "The first row was read as column names: Word, Meaning, Gender, "
                             "Example."));
    const Topic saved = readTopic(QStringLiteral("German"), QStringLiteral("animals"));
    ASSERT_EQ(saved.records.size(), 2u);
    EXPECT_EQ(saved.records[0].question, QStringLiteral("dog"));
    EXPECT_EQ(saved.records[0].answer, QStringLiteral("Hund\nDer Hund bellt."));
    // The example column is chosen, but this row has nothing in it. An empty field adds no line,
    // so the answer ends with the word itself.
    EXPECT_EQ(saved.records[1].answer, QStringLiteral("Katze"));
}

// A deck over the limit of 1000 goes two ways, split into several topics or cut to the first
// thousand. Both runs use the same file and subject, so the second also meets the topics the first
// has written.
TEST_F(EditorTest, ALargeDeckIsSplitOrCutToTheFirstThousand) {
    folder.mkdir(QStringLiteral("subjects/Words"));
    QByteArray rows;
    for (int i = 1; i <= 2500; ++i)
        rows += QStringLiteral("w%1,a%1\n").arg(i).toUtf8();
    folder.writeBytes(QStringLiteral("big.csv"), rows);
    folder.writeLines(QStringLiteral("subjects/Words/big 2.txt"), WorkingFolder::topicLines(2));
    open();
    const QString csv = folder.path() + QStringLiteral("/big.csv");
    // The split run comes first. Its parts are renamed to "Part", so the plain name "big" is still
    // free when the second run wants it.
    for (const bool split : {true, false}) {
        SCOPED_TRACE(split);
        thenOpenFile(csv, {});
        thenAnswer([split](QWidget* w) {
            auto* dialog = qobject_cast<ImportDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            QLineEdit* subject = dialog->CbxImportSubject->lineEdit();
            subject->selectAll();
            QTest::keyClicks(subject, QStringLiteral("Words"));
            EXPECT_TRUE(dialog->GrpImportLarge->isVisible());
            EXPECT_TRUE(dialog->RbnImportSplit->isChecked());
            if (split) {
                // "big 2" exists: no part may overwrite it.
                EXPECT_EQ(dialog->EdtImportTopic->text(), QStringLiteral("big 3"));
                // 2500 questions need three topics of at most 1000. 2500 / 3 is 833 with 1 left
                // over, which goes to the first part: 834 + 833 + 833. The deck is shared out
                // evenly, not filled up as 1000, 1000 and 500.
                EXPECT_EQ(dialog->LblImportSummary->text(),
                          QStringLiteral("2500 questions go into 3 topics of the subject "
                                         "\"Words\": big 3 1 (834), big 3 2 (833), big 3 3 "
                                         "(833)."));
                dialog->EdtImportTopic->selectAll();
                QTest::keyClicks(dialog->EdtImportTopic, QStringLiteral("Part"));
            } else {
                // Kept as one topic, the deck needs no numbered parts, so the existing "big 2" is
                // no longer in the way and the proposal is simply "big".
                tick(dialog->RbnImportKeep);
                EXPECT_EQ(dialog->LblImportSummary->text(),
                          QStringLiteral("The first 1000 of 2500 questions go into the topic "
                                         "\"big\" of the subject \"Words\"; 1500 rows are left "
                                         "out."));
            }
            click(dialog->BtnImportOk);
        });
        thenPress(QMessageBox::Ok);
        click(find<QPushButton>("BtnImport"));
        ASSERT_TRUE(allAnswered());
    }
    // Two runs with three entries each: the file dialog, the import dialog and the message. The
    // messages are therefore at index 2 and 5.
    ASSERT_EQ(seen.size(), 6);
    EXPECT_EQ(seen[2], QStringLiteral("MsgInfo: subjects/Words/Part 1.txt: 834 questions\n"
                                      "subjects/Words/Part 2.txt: 833 questions\n"
                                      "subjects/Words/Part 3.txt: 833 questions"));
    EXPECT_EQ(seen[5], QStringLiteral("MsgInfo: subjects/Words/big.txt: 1000 questions\n"
                                      "1500 rows after the first 1000 were left out."));
    // The topics are sorted without regard to case; by character code the capital P would come
    // before the small b.
    EXPECT_EQ(itemTexts(find<QListWidget>("LstTopics")),
              (QStringList{"big", "big 2", "Part 1", "Part 2", "Part 3"}));
    EXPECT_EQ(readTopic(QStringLiteral("Words"), QStringLiteral("Part 3")).records.back().question,
              QStringLiteral("w2500"));
    EXPECT_EQ(find<QListWidget>("LstRecords")->count(), 1000);
}

// The status line and the list of problems must follow each removal. The topic starts three
// records over the limit of 1000, goes to exactly 1000, which is allowed, and then to 997.
TEST_F(EditorTest, ManyQuestionsAreRemovedAtOnceAndTheStatusLineFollows) {
    folder.writeLines(QStringLiteral("subjects/S/Long.txt"), WorkingFolder::topicLines(1003));
    open();
    auto* records = find<QListWidget>("LstRecords");
    auto* verdict = find<QLabel>("LblVerdict");
    auto* problems = find<QListWidget>("LstProblems");
    EXPECT_EQ(verdict->text(),
              QStringLiteral("A topic holds at most 1000 questions; this one has 1003."));
    EXPECT_EQ(verdict->palette().color(QPalette::WindowText), QColor(0xB0, 0, 0));
    ASSERT_TRUE(problems->isVisible());
    ASSERT_EQ(problems->count(), 1);
    // The listed problem chooses the questions past the limit, ready to be removed.
    QTest::mouseClick(problems->viewport(), Qt::LeftButton, Qt::NoModifier,
                      problems->visualItemRect(problems->item(0)).center());
    // The click on the problem selects records 1001 to 1003 together. One press of the button
    // below then brings the topic back to the limit.
    EXPECT_EQ(records->selectedItems().size(), 3);
    click(find<QPushButton>("BtnRemoveRecord"));
    EXPECT_EQ(records->count(), 1000);
    EXPECT_EQ(
        verdict->text(),
        QStringLiteral("Kovima can study this topic: 1000 questions. Saved as Windows text."));
    EXPECT_EQ(verdict->palette().color(QPalette::WindowText), QColor(0x00, 0x70, 0x00));
    EXPECT_FALSE(problems->isVisible());

    // A range chosen with the mouse and Shift goes at once too.
    records->scrollToTop();
    chooseRow(records, QStringLiteral("2  Question 2"));
    // Index 3 is the fourth row. With row 2 chosen before it, the Shift click selects rows 2, 3
    // and 4.
    const QListWidgetItem* fourth = records->item(3);
    QTest::mouseClick(records->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      records->visualItemRect(fourth).center());
    EXPECT_EQ(records->selectedItems().size(), 3);
    click(find<QPushButton>("BtnRemoveRecord"));
    EXPECT_EQ(verdict->text(),
              QStringLiteral("Kovima can study this topic: 997 questions. Saved as Windows text."));
    // Removing does not renumber: the record after the gap keeps its label 5 although it is now
    // the second row. New labels come from the Renumber button.
    EXPECT_EQ(records->item(1)->text(), QStringLiteral("5  Question 5"));
    EXPECT_EQ(find<QLabel>("LblTopicName")->text(), QStringLiteral("S / Long  (not saved)"));
    click(find<QPushButton>("BtnSave"));
    const Topic saved = readTopic(QStringLiteral("S"), QStringLiteral("Long"));
    EXPECT_EQ(saved.records.size(), 997u);
    EXPECT_EQ(saved.records[1].question, QStringLiteral("Question 5"));
}

// Characters Windows-1252 cannot hold no longer stop a save (the topic becomes UTF-8); what no
// file can hold as written, a line read as a mark or the line separator, is listed at once.
TEST_F(EditorTest, EveryPlaceAFileCannotHoldIsListedAndEachCanBeReached) {
    folder.writeLines(QStringLiteral("subjects/Tech/Basics.txt"), WorkingFolder::topicLines(2));
    // The first row begins with a mark, the second holds the line separator, and the third has its
    // accent as a separate character, CC 81, in one field and the composed letter in the other.
    // Only the first two are problems.
    folder.writeBytes(QStringLiteral("terms.csv"),
                      "[a first,wireless network\nrouter,\"box ~[) cable\"\n"
                      "cafe\xCC\x81,caf\xC3\xA9\n");
    open();
    thenOpenFile(folder.path() + QStringLiteral("/terms.csv"), {});
    thenAnswer([](QWidget* w) {
        auto* dialog = qobject_cast<ImportDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        QLineEdit* subject = dialog->CbxImportSubject->lineEdit();
        subject->selectAll();
        QTest::keyClicks(subject, QStringLiteral("Tech"));
        EXPECT_EQ(dialog->LblImportSummary->text(),
                  QStringLiteral("3 questions go into the topic \"terms\" of the subject "
                                 "\"Tech\". 2 places cannot be saved as written; the topic opens "
                                 "unsaved so that you can mend them."));
        click(dialog->BtnImportOk);
    });
    thenPress(QMessageBox::Ok);
    click(find<QPushButton>("BtnImport"));
    ASSERT_TRUE(allAnswered());
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[2],
              QStringLiteral(
                  "MsgInfo: subjects/Tech/terms.txt was not written: 2 problems keep this topic "
                  "from being saved:\n"
                  "Question 1: A line of the question begins with \"[a\", which Kovima reads as "
                  "the start of a question or answer.\n"
                  "Question 2: The answer holds \"~[)\", which Kovima uses to break lines.\n"
                  "Nothing was saved.\n"
                  "\"terms\" is open, not saved: mend the places listed under the questions and "
                  "save it."));
    EXPECT_EQ(find<QLabel>("LblTopicName")->text(), QStringLiteral("Tech / terms  (not saved)"));
    // The open topic is not on disk yet: no other topic looks chosen.
    EXPECT_EQ(find<QListWidget>("LstTopics")->currentItem(), nullptr);
    auto* verdict = find<QLabel>("LblVerdict");
    // With several problems the line gives their number and points to the list. With one left it
    // names that problem itself, as checked after the first is mended.
    EXPECT_EQ(verdict->text(), QStringLiteral("2 problems keep this topic from being saved; "
                                              "choose one in the list to go to it."));
    auto* problems = find<QListWidget>("LstProblems");
    ASSERT_TRUE(problems->isVisible());
    EXPECT_EQ(itemTexts(problems),
              (QStringList{QStringLiteral("Question 1 ([a first): A line of the question begins "
                                          "with \"[a\", which Kovima reads as the start of a "
                                          "question or answer."),
                           QStringLiteral("Question 2 (router): The answer holds \"~[)\", which "
                                          "Kovima uses to break lines.")}));

    // The second place: its question is shown and the rest of the line chosen, ready to be
    // replaced.
    QTest::mouseClick(problems->viewport(), Qt::LeftButton, Qt::NoModifier,
                      problems->visualItemRect(problems->item(1)).center());
    auto* answer = find<QPlainTextEdit>("MemoAnswer");
    EXPECT_EQ(find<QListWidget>("LstRecords")->currentRow(), 1);
    EXPECT_EQ(window->focusWidget(), answer);
    // The selection runs from the place itself to the end of its line, leaving "box " before it
    // untouched. The keys that follow replace just this part, which gives "box - cable".
    EXPECT_EQ(answer->textCursor().selectedText(), QStringLiteral("~[) cable"));
    QTest::keyClicks(answer, QStringLiteral("- cable"));
    EXPECT_EQ(answer->toPlainText(), QStringLiteral("box - cable"));
    // The list is refreshed while typing, without a save. The remaining problem moves up to index
    // 0, where the next click looks for it.
    EXPECT_EQ(itemTexts(problems).size(), 1);
    EXPECT_TRUE(verdict->text().startsWith(QStringLiteral("Question 1: A line of the question")));

    QTest::mouseClick(problems->viewport(), Qt::LeftButton, Qt::NoModifier,
                      problems->visualItemRect(problems->item(0)).center());
    auto* question = find<QPlainTextEdit>("MemoQuestion");
    EXPECT_EQ(window->focusWidget(), question);
    EXPECT_EQ(question->textCursor().selectedText(), QStringLiteral("[a first"));
    QTest::keyClicks(question, QStringLiteral("Wi-Fi"));
    EXPECT_FALSE(problems->isVisible());
    // With both places mended the topic counts as Windows text: the accent was joined to its
    // letter on import, and é exists in Windows-1252.
    EXPECT_EQ(verdict->text(),
              QStringLiteral("Kovima can study this topic: 3 questions. Saved as Windows text."));

    click(find<QPushButton>("BtnSave"));
    EXPECT_EQ(find<QLabel>("LblTopicName")->text(), QStringLiteral("Tech / terms"));
    EXPECT_EQ(itemTexts(find<QListWidget>("LstTopics")),
              (QStringList{QStringLiteral("Basics"), QStringLiteral("terms")}));
    // The topic becomes a row of the list with its first save, and is chosen there. Until then the
    // list had no current row, as checked above.
    EXPECT_EQ(find<QListWidget>("LstTopics")->currentItem()->text(), QStringLiteral("terms"));
    // The decomposed accent was composed on import and written as the Windows-1252 letter.
    EXPECT_EQ(folder.readBytes(QStringLiteral("subjects/Tech/terms.txt")),
              kovima::encodeLines({"[Q1", "MEDIA", "FONT", "Wi-Fi", "[A", "wireless network", "[Q2",
                                   "MEDIA", "FONT", "router", "[A", "box - cable", "[Q3", "MEDIA",
                                   "FONT", QStringLiteral("caf\u00E9"), "[A",
                                   QStringLiteral("caf\u00E9"), "[[qend"},
                                  kovima::TextEncoding::Windows1252)
                  .value());
}

// The choices come from the media folder, and the chosen one is saved with the record that opening
// the topic has selected, the first.
TEST_F(EditorTest, MediaIsChosenFromTheMediaFiles) {
    folder.writeLines(QStringLiteral("subjects/S/T.txt"), WorkingFolder::topicLines(2));
    // Both files hold the same single byte, so they can be told apart by name only: the .jpg is
    // offered, the .doc is not.
    folder.writeBytes(QStringLiteral("mediafiles/map.jpg"), "x");
    folder.writeBytes(QStringLiteral("mediafiles/notes.doc"), "x");
    open();
    auto* media = find<QComboBox>("CbxMedia");
    QStringList choices;
    for (int i = 0; i < media->count(); ++i)
        choices << media->itemText(i);
    EXPECT_EQ(choices, (QStringList{QStringLiteral("(no media)"), QStringLiteral("map.jpg")}));
    kovima::test::choose(media, QStringLiteral("map.jpg"));
    click(find<QPushButton>("BtnSave"));
    // The record holds the bare file name, without the folder mediafiles in front of it.
    EXPECT_EQ(readTopic(QStringLiteral("S"), QStringLiteral("T")).records[0].media,
              QStringLiteral("map.jpg"));
}
