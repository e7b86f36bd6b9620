// A flashcard package imported through Quillo's window: the dialog's topics, subject and history
// box, the report, and a bad package refused with its reason.
#include "anki/package_builder.h"
#include "editor/imports/gui/package_import_dialog.h"
#include "editor/topic_store.h"
#include "editor_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace quillo::test {
namespace {

using anki::test::basicType;
using anki::test::Layout;
using anki::test::PackageBuilder;

// Drives the import of flashcard packages from the editor's Import button and checks the dialog,
// the closing message and what ends up on disk. A test first puts a package in its folder, opens
// the window and queues answers in the order the prompts will come: the file chooser, the import
// dialog if one is expected, then the message box. The queue has to be filled before BtnImport is
// clicked, because the prompts run inside that click. Afterwards seen.back() is the last message,
// and topics() and subjects() tell what was written.
PackageImportDialog* packageDialog(QWidget* w) {
    auto* dialog = qobject_cast<PackageImportDialog*>(w);
    // The failure is recorded but does not stop the caller, which still receives null for a widget
    // of another type.
    EXPECT_NE(dialog, nullptr) << w->objectName().toStdString();
    return dialog;
}

// Two decks, one reviewed card.
void writeTwoDecks(const QString& path) {
    PackageBuilder p(Layout::Latest);
    // Ids tie the parts together: card 1 joins note 1000 to deck 10, card 2 joins note 1001 to
    // deck 11, and both notes use note type 100. Each deck therefore ends up with one question.
    p.deck({10, QStringLiteral("French::Words")}).deck({11, QStringLiteral("Geography")});
    p.noteType(basicType(100));
    p.note({1000, 100, {QStringLiteral("le chat"), QStringLiteral("the cat")}});
    p.note({1001, 100, {QStringLiteral("Capital of Peru?"), QStringLiteral("Lima")}});
    p.card({1, 1000, 10, 0}).card({2, 1001, 11, 0});
    // The review belongs to card 1, so the dialog has exactly one review to announce.
    p.review({1, QDateTime(QDate(2026, 3, 1), QTime(9, 0)).toMSecsSinceEpoch(), 3, 0});
    p.write(path);
}

// Follows one import through every choice in the dialog. The order matters: the topic name is
// typed first, so the later texts must carry the "Trip - " prefix.
TEST_F(EditorTest, APackageBecomesATopicPerDeckWithoutItsHistoryWhenUnticked) {
    const QString package = folder.path() + QStringLiteral("/exports/travel.apkg");
    QDir().mkpath(folder.path() + QStringLiteral("/exports"));
    writeTwoDecks(package);
    open();
    thenOpenFile(package, {});
    thenAnswer([](QWidget* w) {
        PackageImportDialog* dialog = packageDialog(w);
        ASSERT_NE(dialog, nullptr);
        // The proposed subject is the package's file name without its ending: travel.apkg gives
        // "travel".
        EXPECT_EQ(dialog->CbxImportSubject->currentText(), QStringLiteral("travel"));
        // The deck separator "::" becomes " - " in a topic name, and the number in brackets is the
        // topic's count of questions.
        EXPECT_EQ(
            itemTexts(dialog->LstImportTopics),
            (QStringList{QStringLiteral("French - Words (1)"), QStringLiteral("Geography (1)")}));
        EXPECT_EQ(dialog->LblImportRecordQuestion->text(), QStringLiteral("le chat"));
        EXPECT_EQ(dialog->LblImportRecordAnswer->text(), QStringLiteral("the cat"));
        EXPECT_TRUE(dialog->ChkImportHistory->isChecked());
        EXPECT_TRUE(dialog->LblImportSummary->text().contains(
            QStringLiteral("1 review of their history is added to the review schedule.")))
            << dialog->LblImportSummary->text().toStdString();
        // A topic name typed: the decks become its parts once the typing pauses.
        QTest::keyClicks(dialog->EdtImportTopic, QStringLiteral("Trip"));
        // The list follows the typing after a delay, so the comparison is retried until it holds
        // or times out; a plain comparison here could still see the old names.
        QTRY_COMPARE(itemTexts(dialog->LstImportTopics),
                     (QStringList{QStringLiteral("Trip - French - Words (1)"),
                                  QStringLiteral("Trip - Geography (1)")}));
        // A check box reacts to clicks on its box and label, not on empty space to their right.
        // Aiming 8 pixels from the left edge hits the box even when the widget is stretched wide.
        QTest::mouseClick(dialog->ChkImportHistory, Qt::LeftButton, {},
                          QPoint(8, dialog->ChkImportHistory->height() / 2));
        EXPECT_FALSE(dialog->ChkImportHistory->isChecked());
        EXPECT_TRUE(dialog->LblImportSummary->text().contains(
            QStringLiteral("Their review history is left out.")));
        // Decks of one card each: written once the learner asks for them.
        EXPECT_TRUE(dialog->LblImportSmall->text().startsWith(
            QStringLiteral("Too small to study: \"Trip - French - Words\" (1 question), \"Trip - "
                           "Geography\" (1 question).")))
            << dialog->LblImportSmall->text().toStdString();
        // Both topics have one question, so nothing would be written and Import stays disabled
        // until the small topics are asked for.
        EXPECT_FALSE(dialog->BtnImportOk->isEnabled());
        QTest::mouseClick(dialog->ChkImportSmall, Qt::LeftButton, {},
                          QPoint(8, dialog->ChkImportSmall->height() / 2));
        EXPECT_TRUE(dialog->BtnImportOk->isEnabled());
        click(dialog->BtnImportOk);
    });
    // Answers the report that follows the import; it must be queued before the click that starts
    // everything.
    thenPress(QMessageBox::Ok);
    click(find<QPushButton>("BtnImport"));
    ASSERT_TRUE(allAnswered());
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(seen.back().contains(
        QStringLiteral("subjects/travel/Trip - French - Words.txt: 1 question\n")))
        << seen.back().toStdString();
    EXPECT_EQ(
        topics(QStringLiteral("travel")),
        (QStringList{QStringLiteral("Trip - French - Words"), QStringLiteral("Trip - Geography")}));
    // After the import the editor goes to the first of the new topics.
    EXPECT_EQ(find<QListWidget>("LstTopics")->currentItem()->text(),
              QStringLiteral("Trip - French - Words"));
    // With the history unticked the review database is not even created, although the package
    // holds a review.
    EXPECT_FALSE(QFileInfo::exists(folder.path() + QStringLiteral("/setup/reviews.db")));
}

// A card a topic file cannot hold as written: its topic is kept open, unsaved, to be mended, as
// an export's is, rather than only reported as not written.
TEST_F(EditorTest, APackageTopicThatCannotBeSavedAsWrittenIsKeptOpenToBeMended) {
    // Uses the other package layout, so the import is exercised with both.
    PackageBuilder p(Layout::Legacy);
    p.deck({10, QStringLiteral("Marks")});
    p.noteType(basicType(100));
    p.note({1000, 100, {QStringLiteral("a ~[) b"), QStringLiteral("c")}});
    p.card({1, 1000, 10, 0});
    p.write(folder.path() + QStringLiteral("/marks.apkg"));
    open();
    thenOpenFile(folder.path() + QStringLiteral("/marks.apkg"), {});
    thenAnswer([](QWidget* w) {
        PackageImportDialog* dialog = packageDialog(w);
        ASSERT_NE(dialog, nullptr);
        // One card: written because the learner asks for it.
        QTest::mouseClick(dialog->ChkImportSmall, Qt::LeftButton, {},
                          QPoint(8, dialog->ChkImportSmall->height() / 2));
        click(dialog->BtnImportOk);
    });
    thenPress(QMessageBox::Ok);
    click(find<QPushButton>("BtnImport"));
    ASSERT_TRUE(allAnswered());
    ASSERT_FALSE(seen.isEmpty());
    // The import does not fail as a whole: the report says which topic is open and what the
    // learner has to do with it.
    EXPECT_TRUE(seen.back().contains(QStringLiteral(
        "\"Marks\" is open, not saved: mend the places listed under the questions and save it.")))
        << seen.back().toStdString();
    // The editor shows the text exactly as the package had it, while the check below shows that no
    // topic file was written.
    EXPECT_EQ(find<QPlainTextEdit>("MemoQuestion")->toPlainText(), QStringLiteral("a ~[) b"));
    EXPECT_TRUE(topics(QStringLiteral("marks")).isEmpty());
}

// The topic kept open to be mended is no file's content: taking back every edit made to it leaves
// it unsaved, and closing still asks to save it.
TEST_F(EditorTest, AMendedTopicStaysUnsavedWhenItsEditsAreTakenBack) {
    PackageBuilder p(Layout::Legacy);
    p.deck({10, QStringLiteral("Marks")});
    p.noteType(basicType(100));
    p.note({1000, 100, {QStringLiteral("a ~[) b"), QStringLiteral("c")}});
    // A second card brings the topic to two questions, enough to be studied, so Import is enabled
    // without ticking the box for small topics.
    p.note({1001, 100, {QStringLiteral("d"), QStringLiteral("e")}});
    p.card({1, 1000, 10, 0}).card({2, 1001, 10, 0});
    p.write(folder.path() + QStringLiteral("/marks.apkg"));
    QuilloWindow& w = open();
    thenOpenFile(folder.path() + QStringLiteral("/marks.apkg"), {});
    thenAnswer([](QWidget* w) { click(packageDialog(w)->BtnImportOk); });
    thenPress(QMessageBox::Ok);
    click(find<QPushButton>("BtnImport"));
    ASSERT_TRUE(allAnswered());
    auto* name = find<QLabel>("LblTopicName");
    const QString unsaved = QStringLiteral("marks / Marks  (not saved)");
    // The rest of the test is about leaving this state and coming back to it, so it stops here if
    // the topic did not start out unsaved.
    ASSERT_EQ(name->text(), unsaved);
    // A copy, not a reference: it must keep the imported content while the window's topic is
    // edited.
    const Topic imported = w.topic();

    auto* answer = find<QPlainTextEdit>("MemoAnswer");
    answer->setFocus();
    QTest::keyClicks(answer, QStringLiteral("!"));
    // Proves that the key reached the topic. Without this, the comparison after the undo would
    // pass even if nothing had been typed.
    ASSERT_NE(w.topic(), imported);
    kovima::test::keyToFocused(&w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.topic(), imported);
    // The content equals the import again, but no file holds it, so being back at the start of the
    // undo history must not count as saved.
    EXPECT_TRUE(w.isModified());
    EXPECT_EQ(name->text(), unsaved);
    EXPECT_TRUE(w.windowTitle().startsWith(u'*')) << w.windowTitle().toStdString();
    // Redo and undo once more: reaching the starting point a second time must not clear the
    // unsaved mark either.
    kovima::test::keyToFocused(&w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    kovima::test::keyToFocused(&w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(name->text(), unsaved);

    // Cancel refuses the closing, so the window must still be visible and the subject still
    // without topics.
    thenPress(QMessageBox::Cancel);
    w.close();
    ASSERT_TRUE(allAnswered());
    EXPECT_EQ(seen.back(), QStringLiteral("MsgUnsaved: Save the changes to \"Marks\"?"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(topics(QStringLiteral("marks")).isEmpty());
}

// A package of one card, with its sound: a topic Kovima cannot study. The dialog says so and
// writes it only when asked; its counts say "1 question"; its preview shows the question as
// Kovima shows it, the sound heard and not read.
TEST_F(EditorTest, APackageTooSmallToStudyIsNamedAndWrittenOnlyWhenAsked) {
    PackageBuilder p(Layout::Latest);
    p.deck({1, QStringLiteral("Default")}).noteType(basicType(100));
    p.note({1000, 100, {QStringLiteral("Bonjour [sound:foo.wav]"), QStringLiteral("Hello")}});
    p.card({1, 1000, 1, 0});
    // The name matches the sound mark in the question, which lets the import pair the two.
    p.media(QStringLiteral("foo.wav"), QByteArrayLiteral("RIFF not really a sound"));
    p.write(folder.path() + QStringLiteral("/media.apkg"));

    struct Case {
        const char* how;
        bool tick;    // the learner asks for it
        bool written; // ... and it is written
    };
    const Case cases[] = {{"left unticked, then cancelled", false, false}, {"ticked", true, true}};
    // Both cases share one folder, so their order matters: the cancelled import goes first and
    // must leave no subject, which could not be checked after the ticked one has written "media".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        open();
        // Drops the messages of the previous round, so that seen.back() can only come from this
        // one.
        seen.clear();
        thenOpenFile(folder.path() + QStringLiteral("/media.apkg"), {});
        thenAnswer([&c](QWidget* w) {
            PackageImportDialog* dialog = packageDialog(w);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(itemTexts(dialog->LstImportTopics),
                      QStringList{QStringLiteral("Default (1)")});
            EXPECT_EQ(dialog->LblImportRecordQuestion->text(), QStringLiteral("Bonjour"));
            EXPECT_EQ(dialog->LblImportRecordAnswer->text(), QStringLiteral("Hello"));
            EXPECT_TRUE(dialog->LblImportSummary->text().startsWith(QStringLiteral(
                "1 question goes into the topic \"Default\" of the new subject \"media\". "
                "1 sound goes into mediafiles.")))
                << dialog->LblImportSummary->text().toStdString();
            // Looked up by object name, so a renamed widget shows up as null and stops the answer
            // here.
            auto* tooSmall = dialog->findChild<QLabel*>(QStringLiteral("LblImportSmall"));
            auto* keep = dialog->findChild<QCheckBox*>(QStringLiteral("ChkImportSmall"));
            ASSERT_NE(tooSmall, nullptr);
            ASSERT_NE(keep, nullptr);
            EXPECT_TRUE(tooSmall->isVisible());
            EXPECT_EQ(tooSmall->text(),
                      QStringLiteral("Too small to study: \"Default\" (1 question). Kovima studies "
                                     "a topic of at least 2 questions; this one cannot be studied "
                                     "until more are added."));
            EXPECT_TRUE(keep->isVisible());
            EXPECT_FALSE(keep->isChecked());
            EXPECT_FALSE(dialog->BtnImportOk->isEnabled());
            // Import does nothing until the learner asks: the dialog stays.
            click(dialog->BtnImportOk);
            EXPECT_TRUE(dialog->isVisible());
            // Cancelling ends the dialog with no report, which is why the message box below gets
            // an answer only in the written case.
            if (!c.tick) {
                click(dialog->BtnImportCancel);
                return;
            }
            QTest::mouseClick(keep, Qt::LeftButton, {}, QPoint(8, keep->height() / 2));
            EXPECT_TRUE(keep->isChecked());
            EXPECT_TRUE(dialog->BtnImportOk->isEnabled());
            click(dialog->BtnImportOk);
        });
        if (c.written)
            thenPress(QMessageBox::Ok);
        click(find<QPushButton>("BtnImport"));
        ASSERT_TRUE(allAnswered());
        if (c.written) {
            ASSERT_FALSE(seen.isEmpty());
            EXPECT_TRUE(
                seen.back().contains(QStringLiteral("subjects/media/Default.txt: 1 question\n")))
                << seen.back().toStdString();
            EXPECT_EQ(topics(QStringLiteral("media")), QStringList{QStringLiteral("Default")});
            // Sounds go into a folder named after their topic, here mediafiles/Default.
            EXPECT_TRUE(
                QFileInfo::exists(folder.path() + QStringLiteral("/mediafiles/Default/foo.wav")));
        } else {
            // Cancelling leaves neither a subject nor a media folder behind.
            EXPECT_TRUE(subjects().isEmpty());
            EXPECT_FALSE(QFileInfo::exists(folder.path() + QStringLiteral("/mediafiles/Default")));
        }
    }
}

// The bytes begin as a ZIP archive does but hold no archive. No answer is queued for the import
// dialog, since the refusal must come before it: the file chooser is followed directly by the
// message.
TEST_F(EditorTest, ABrokenPackageIsRefusedWithItsReason) {
    folder.writeBytes(QStringLiteral("broken.apkg"),
                      QByteArrayLiteral("PK\x03\x04 and nothing more"));
    open();
    thenOpenFile(folder.path() + QStringLiteral("/broken.apkg"), {});
    thenPress(QMessageBox::Ok);
    click(find<QPushButton>("BtnImport"));
    ASSERT_TRUE(allAnswered());
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(seen.back().contains(QStringLiteral("broken.apkg")));
    // The message names the file and ends by assuring the learner that nothing was written, which
    // the last check confirms for subjects.
    EXPECT_TRUE(seen.back().endsWith(QStringLiteral("Nothing was written.")))
        << seen.back().toStdString();
    EXPECT_TRUE(subjects().isEmpty());
}

} // namespace
} // namespace quillo::test
