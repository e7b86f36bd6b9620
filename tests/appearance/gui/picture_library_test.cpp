// The default picture library: adding pictures (new, existing, from the library itself), the
// replace/use/cancel choice, failed copies, and deleting pictures with the rewrite of line 9.
#include "appearance_fixture.h"

#include "appearance/gui/picture_windows.h"

#include <QFileDialog>
#include <QListView>
#include <ostream>

using namespace kovima;
using namespace kovima::test;
namespace S = kovima::settings;

namespace {

const QColor RedColour(0xFF, 0x00, 0x00);
const QColor BlueColour(0x00, 0x00, 0xFF);
const QColor GreenColour(0x00, 0xFF, 0x00);

// Tests here write pictures into the working folder, start the program, then act inside
// inCustomise, which hands them the open window. pickInDialog swaps that window's file dialog for
// a fixed answer, so it is called inside inCustomise and before the key or click that opens the
// dialog. What the window shows is checked there, files and settings mostly after it.
class PictureLibrary : public AppearanceTest {
  protected:
    // The add dialog answers with this file (relative to the working folder), or cancels.
    void pickInDialog(const QString& relative) {
        // An empty name must become an empty path, which stands for a cancelled dialog. Without
        // this case the folder's own path would be returned as if it had been chosen.
        const QString full = relative.isEmpty() ? QString() : folder.path() + "/" + relative;
        // Each call answers anew: the capture is copied, never moved from.
        // NOLINTNEXTLINE(performance-no-automatic-move)
        customise().OpenPictureDialog = [full](QWidget*) { return full; };
    }
    // The result is relative to the working folder, the form that writePicture, folder.readBytes
    // and pickInDialog are given throughout.
    QString library(const QString& name) const { return "setup/pictures/" + name; }
    // Looks on the disk, not in the window's list, and is also true for a folder of that name.
    bool inLibrary(const QString& name) const {
        return QFileInfo::exists(folder.path() + "/" + library(name));
    }
};

// Covers three ways to open the dialog: Insert on the list, a right click on the list and a right
// click on the preview. Each pass adds a name the library does not hold yet, so no question about
// an existing file is answered here.
TEST_F(PictureLibrary, AddingFromAnotherFolderCopiesAppendsSelectsAndPreviews) {
    writePicture("elsewhere/sunset.bmp", BlueColour);
    writePicture("elsewhere/dawn.jpg", RedColour, "JPG");
    writePicture("elsewhere/dusk.bmp", GreenColour);
    startProgram();
    struct Case {
        const char* file;
        QColor colour;
        // Takes the window as an argument because the table is built before the window is open.
        std::function<void(TForm7&)> trigger;
    };
    const Case cases[] = {
        {"sunset.bmp", BlueColour, [](TForm7& c) { key(c.CbxPictureDefault, Qt::Key_Insert); }},
        {"dawn.jpg", RedColour, [](TForm7& c) { rightClick(c.CbxPictureDefault); }},
        {"dusk.bmp", GreenColour, [](TForm7& c) { rightClick(c.Image1); }},
    };
    const QColor mainBefore = shownColour(find<PictureBox>("Image1"));
    inCustomise([&](TForm7& c) {
        // The passes share one window, so the list grows by one each time. dawn.jpg has to follow
        // sunset.bmp, which shows that names are appended and not sorted in.
        for (const Case& t : cases) {
            SCOPED_TRACE(t.file);
            const QString name = QString::fromLatin1(t.file);
            pickInDialog("elsewhere/" + name);
            t.trigger(c);
            EXPECT_EQ(folder.readBytes(library(name)), folder.readBytes("elsewhere/" + name));
            EXPECT_EQ(c.CbxPictureDefault->itemText(c.CbxPictureDefault->count() - 1), name);
            EXPECT_EQ(c.CbxPictureDefault->currentText(), name);
            // JPG is lossy, so dawn.jpg may not come back as pure red and the colour is compared
            // loosely. The copied bytes above must match exactly.
            EXPECT_TRUE(closeTo(shownColour(c.Image1), t.colour));
        }
        click(c.BtnClose);
    });
    // Nothing reaches the main window without Apply.
    EXPECT_EQ(shownColour(find<PictureBox>("Image1")), mainBefore);
    EXPECT_EQ(defaultPictureOf(form()), "default.jpg");
}

TEST_F(PictureLibrary, CancellingTheDialogChangesNothing) {
    startProgram();
    inCustomise([this](TForm7& c) {
        // The empty argument becomes an empty QString, which pickInDialog turns into a cancelled
        // dialog.
        pickInDialog({});
        const int count = c.CbxPictureDefault->count();
        key(c.CbxPictureDefault, Qt::Key_Insert);
        EXPECT_EQ(c.CbxPictureDefault->count(), count);
        EXPECT_EQ(c.CbxPictureDefault->currentText(), "default.jpg");
    });
}

TEST_F(PictureLibrary, AFailedCopyShowsTheErrorAndLeavesListAndFolderAlone) {
    folder.mkdir("elsewhere/sunset.bmp"); // a folder where a picture is expected: unreadable
    startProgram();
    inCustomise([this](TForm7& c) {
        pickInDialog("elsewhere/sunset.bmp");
        const int count = c.CbxPictureDefault->count();
        key(c.CbxPictureDefault, Qt::Key_Insert);
        EXPECT_EQ(c.CbxPictureDefault->count(), count);
    });
    // Exactly one box: a silent failure and an error reported twice both fail here.
    EXPECT_EQ(log.errorBoxes.size(), 1);
    EXPECT_FALSE(inLibrary("sunset.bmp"));
}

// The values index the name table in PrintTo, so a new answer needs its name at the same position
// there.
enum class Answer { Replace, UseExisting, Cancel, Escape, CloseBox, EnterOnUseExisting };

struct ExistingCase {
    Answer answer;
    bool replaced;  // the library file now holds the new picture
    bool previewed; // the name is selected and its file previewed
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ExistingCase. Without it a failing case would be reported as raw bytes.
void PrintTo(const ExistingCase& c, std::ostream* os) {
    // For example, Escape has the value 3 and picks the fourth name; {Escape, false, false} prints
    // as "Escape, kept, not previewed".
    static const char* const answers[] = {"Replace", "UseExisting", "Cancel",
                                          "Escape",  "CloseBox",    "EnterOnUseExisting"};
    *os << answers[static_cast<int>(c.answer)] << (c.replaced ? ", replaced" : ", kept")
        << (c.previewed ? ", previewed" : ", not previewed");
}

class ExistingName : public PictureLibrary, public ::testing::WithParamInterface<ExistingCase> {};

TEST_P(ExistingName, AskWhatToDoAndDoIt) {
    // Both files share a name but differ in colour, so bytes and preview tell which one won. The
    // library file is written before the start, so its name is listed once already when the dialog
    // answers.
    writePicture(library("sunset.bmp"), RedColour);
    writePicture("elsewhere/sunset.bmp", BlueColour);
    const QByteArray oldBytes = folder.readBytes(library("sunset.bmp"));
    const QByteArray newBytes = folder.readBytes("elsewhere/sunset.bmp");
    startProgram();
    const Answer choice = GetParam().answer;
    inCustomise([&](TForm7& c) {
        pickInDialog("elsewhere/sunset.bmp");
        // The handler must be in place before the key press below: the question opens during that
        // press, and the checks after it expect it to be answered.
        answer([choice](QWidget* w) {
            auto* asked = qobject_cast<TForm15*>(w);
            // A failed ASSERT leaves just this lambda, not the test. It also keeps the lines below
            // from using a null pointer when another window opened.
            ASSERT_NE(asked, nullptr);
            EXPECT_EQ(asked->Panel1->text(), "sunset.bmp");
            EXPECT_EQ(asked->Label1->text(), "This file already exists in \\setup\\pictures");
            EXPECT_EQ(shownColour(asked->Image1), BlueColour); // the new picture
            switch (choice) {
            case Answer::Replace:
                click(asked->BtnReplace);
                break;
            case Answer::UseExisting:
                click(asked->BtnUseExisting);
                break;
            case Answer::Cancel:
                click(asked->BtnCancel);
                break;
            case Answer::Escape:
                // Sent to the Replace button itself, so Escape must cancel even from there and not
                // count as a press.
                key(asked->BtnReplace, Qt::Key_Escape);
                break;
            case Answer::CloseBox:
                asked->close();
                break;
            case Answer::EnterOnUseExisting:
                // Moves the focus off whatever button had it at first, so Return must press the
                // focused button. A Return that went to Replace would change the bytes and fail
                // the case.
                asked->BtnUseExisting->setFocus(Qt::TabFocusReason);
                keyToFocused(asked, Qt::Key_Return);
                break;
            }
        });
        key(c.CbxPictureDefault, Qt::Key_Insert);
        // Proves that the question opened. The three cancelling cases expect nothing to change, so
        // they would pass without it even if no window had come up.
        EXPECT_EQ(lastModalName(), "TForm15");
        EXPECT_EQ(folder.readBytes(library("sunset.bmp")),
                  GetParam().replaced ? newBytes : oldBytes);
        // Counted by hand because findText stops at the first match and would not notice a second
        // entry.
        int entries = 0;
        for (int i = 0; i < c.CbxPictureDefault->count(); ++i)
            entries += c.CbxPictureDefault->itemText(i) == "sunset.bmp" ? 1 : 0;
        EXPECT_EQ(entries, 1); // never appended a second time
        if (GetParam().previewed) {
            EXPECT_EQ(c.CbxPictureDefault->currentText(), "sunset.bmp");
            EXPECT_EQ(shownColour(c.Image1), GetParam().replaced ? BlueColour : RedColour);
        } else {
            EXPECT_EQ(c.CbxPictureDefault->currentText(), "default.jpg");
            // The preview should still be that of default.jpg, whose colour is not set here, so
            // the test just rules out both sunset pictures.
            EXPECT_NE(shownColour(c.Image1), RedColour);
            EXPECT_NE(shownColour(c.Image1), BlueColour);
        }
    });
}
// Cancel, Escape and the close box must all end alike: old file kept, selection unchanged. Use
// existing also keeps the file but selects it, hence false, true.
INSTANTIATE_TEST_SUITE_P(Answers, ExistingName,
                         ::testing::Values(ExistingCase{Answer::Replace, true, true},
                                           ExistingCase{Answer::UseExisting, false, true},
                                           ExistingCase{Answer::Cancel, false, false},
                                           ExistingCase{Answer::Escape, false, false},
                                           ExistingCase{Answer::CloseBox, false, false},
                                           ExistingCase{Answer::EnterOnUseExisting, false, true}));

TEST_F(PictureLibrary, ReplacingAReadOnlyPictureOverwritesItAndClearsTheMark) {
    writePicture(library("sunset.bmp"), RedColour);
    writePicture("elsewhere/sunset.bmp", BlueColour);
    const QString existing = folder.path() + "/" + library("sunset.bmp");
    // Done after the picture is written, since these permissions take away the owner's right to
    // write.
    QFile::setPermissions(existing, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    startProgram();
    inCustomise([&](TForm7& c) {
        pickInDialog("elsewhere/sunset.bmp");
        answer([](QWidget* w) { click(w->findChild<QPushButton*>("BtnReplace")); });
        key(c.CbxPictureDefault, Qt::Key_Insert);
        EXPECT_EQ(shownColour(c.Image1), BlueColour);
    });
    EXPECT_TRUE(log.errorBoxes.isEmpty());
    EXPECT_EQ(folder.readBytes(library("sunset.bmp")), folder.readBytes("elsewhere/sunset.bmp"));
    EXPECT_TRUE(QFile::permissions(existing) & QFileDevice::WriteOwner);
}

TEST_F(PictureLibrary, AReplaceThatCannotReadTheNewFileKeepsTheOldPicture) {
    writePicture(library("sunset.bmp"), RedColour);
    const QByteArray oldBytes = folder.readBytes(library("sunset.bmp"));
    startProgram();
    inCustomise([&](TForm7& c) {
        // The dialog's choice vanished before it could be copied.
        customise().OpenPictureDialog = [this](QWidget*) {
            return folder.path() + "/elsewhere/sunset.bmp";
        };
        // A folder now stands at the path the dialog returns, so the name exists but cannot be
        // read as a picture.
        folder.mkdir("elsewhere/sunset.bmp");
        answer([](QWidget* w) { click(w->findChild<QPushButton*>("BtnReplace")); });
        key(c.CbxPictureDefault, Qt::Key_Insert);
    });
    EXPECT_EQ(log.errorBoxes.size(), 1);
    EXPECT_EQ(folder.readBytes(library("sunset.bmp")), oldBytes);
    // Hidden files are counted as well, so a half-written copy left beside the pictures would push
    // the count above 2.
    EXPECT_EQ(QDir(folder.path() + "/setup/pictures").entryList(QDir::Files | QDir::Hidden).size(),
              2);
}

TEST_F(PictureLibrary, PickingAFileOfTheLibraryItselfCopiesNothingButSelectsIt) {
    writePicture(library("sunset.bmp"), RedColour);
    const QByteArray bytes = folder.readBytes(library("sunset.bmp"));
    startProgram();
    inCustomise([&](TForm7& c) {
        pickInDialog(library("sunset.bmp"));
        // Replace is the hardest answer here, as source and target are one file. Clearing the
        // target before reading the source would destroy the picture; the byte comparison at the
        // end rules that out.
        answer([](QWidget* w) { click(w->findChild<QPushButton*>("BtnReplace")); });
        key(c.CbxPictureDefault, Qt::Key_Insert);
        EXPECT_EQ(lastModalName(), "TForm15");
        EXPECT_EQ(c.CbxPictureDefault->currentText(), "sunset.bmp");
        EXPECT_EQ(shownColour(c.Image1), RedColour);
    });
    EXPECT_TRUE(log.errorBoxes.isEmpty());
    EXPECT_EQ(folder.readBytes(library("sunset.bmp")), bytes);
}

TEST_F(PictureLibrary, DeletingTheDefaultPictureRewritesLineNineAndShowsDefaultJpg) {
    writePicture(library("sunset.bmp"), RedColour);
    QStringList lines = with(defaults(), S::PictureDefault, "sunset.bmp");
    // This and the next setting get values of their own, so that a rewrite which reset the other
    // lines to defaults would show in the comparison below.
    lines = with(lines, S::FormBackground, "Teal");
    lines = with(lines, S::TextBoxAlign, "center");
    writeSettings(lines);
    startProgram();
    ASSERT_EQ(shownColour(find<PictureBox>("Image1")), RedColour);
    // Filled inside the window's callback, while the preview exists, and compared with the main
    // window after it has closed.
    QColor previewAfter;
    inCustomise([&](TForm7& c) {
        ASSERT_EQ(c.CbxPictureDefault->currentText(), "sunset.bmp");
        answer([](QWidget* w) {
            auto* confirm = qobject_cast<TForm11*>(w);
            ASSERT_NE(confirm, nullptr);
            EXPECT_EQ(confirm->Panel1->text(), "sunset.bmp");
            EXPECT_EQ(confirm->Label2->text(), "ARE YOU SURE ?");
            click(confirm->BtnOk);
        });
        key(c.CbxPictureDefault, Qt::Key_Delete);
        EXPECT_EQ(lastModalName(), "TForm11");
        EXPECT_EQ(c.CbxPictureDefault->findText("sunset.bmp"), -1);
        EXPECT_EQ(c.CbxPictureDefault->currentText(), "default.jpg");
        previewAfter = shownColour(c.Image1);
        // Closed without Apply: unlike a newly added picture, a deletion must reach the settings
        // and the main window at once.
        click(c.BtnClose);
    });
    EXPECT_FALSE(inLibrary("sunset.bmp"));
    EXPECT_EQ(settingsLines(), with(lines, S::PictureDefault, "default.jpg"));
    EXPECT_EQ(defaultPictureOf(form()), "default.jpg");
    // A default QColor is invalid and also differs from red, so the next check alone would pass if
    // the preview had never been read.
    EXPECT_TRUE(previewAfter.isValid());
    EXPECT_NE(previewAfter, RedColour);
    EXPECT_TRUE(closeTo(shownColour(find<PictureBox>("Image1")), previewAfter));
    EXPECT_EQ(background(&form()), QColor(0x00, 0x80, 0x80)); // the rest of the look stays
}

TEST_F(PictureLibrary, DeletingTheDefaultNamedInOtherLetterCaseRewritesLineNineAsWell) {
    // The settings name the picture as the learner typed it; the folder holds it as sunset.bmp.
    writePicture(library("sunset.bmp"), RedColour);
    writePicture(library("dusk.bmp"), BlueColour);
    const QStringList lines = with(defaults(), S::PictureDefault, "Sunset.BMP");
    writeSettings(lines);
    startProgram();
    // Makes sure the picture was found despite the different spelling; otherwise the deletion
    // below would prove nothing about letter case.
    ASSERT_EQ(shownColour(find<PictureBox>("Image1")), RedColour);
    inCustomise([&](TForm7& c) {
        choose(c.CbxPictureDefault, "sunset.bmp");
        answer([](QWidget* w) { click(w->findChild<QPushButton*>("BtnOk")); });
        key(c.CbxPictureDefault, Qt::Key_Delete);
        EXPECT_EQ(lastModalName(), "TForm11");
    });
    EXPECT_FALSE(inLibrary("sunset.bmp"));
    EXPECT_EQ(settingsLines(), with(lines, S::PictureDefault, "default.jpg"));
    EXPECT_EQ(defaultPictureOf(form()), "default.jpg");
    EXPECT_NE(shownColour(find<PictureBox>("Image1")), RedColour);
}

// Counterpart of the test before: there no file had the exact spelling of the settings, here one
// does, and it alone counts as the default. The two files can exist side by side only on a
// case-sensitive file system.
TEST_F(PictureLibrary, DeletingAnotherSpellingOfTheDefaultsNameLeavesLineNine) {
    // Two files whose names differ only in case: the settings' own spelling is the default.
    writePicture(library("Sunset.BMP"), RedColour);
    writePicture(library("sunset.bmp"), BlueColour);
    writeSettings(with(defaults(), S::PictureDefault, "Sunset.BMP"));
    startProgram();
    ASSERT_EQ(shownColour(find<PictureBox>("Image1")), RedColour);
    // Read after the start, so that anything the start itself writes is not mistaken for an effect
    // of the deletion.
    const QByteArray saved = folder.readBytes("setup/config.ini");
    inCustomise([&](TForm7& c) {
        choose(c.CbxPictureDefault, "sunset.bmp");
        answer([](QWidget* w) { click(w->findChild<QPushButton*>("BtnOk")); });
        key(c.CbxPictureDefault, Qt::Key_Delete);
    });
    EXPECT_FALSE(inLibrary("sunset.bmp"));
    EXPECT_TRUE(inLibrary("Sunset.BMP"));
    EXPECT_EQ(folder.readBytes("setup/config.ini"), saved);
    EXPECT_EQ(defaultPictureOf(form()), "Sunset.BMP");
    EXPECT_EQ(shownColour(find<PictureBox>("Image1")), RedColour);
}

TEST_F(PictureLibrary, DeletingAnotherPictureRemovesOnlyTheFileAndItsEntry) {
    writePicture(library("sunset.bmp"), RedColour);
    writePicture(library("dusk.bmp"), BlueColour);
    writeSettings(with(defaults(), S::PictureDefault, "sunset.bmp"));
    startProgram();
    const QByteArray saved = folder.readBytes("setup/config.ini");
    inCustomise([&](TForm7& c) {
        choose(c.CbxPictureDefault, "dusk.bmp");
        answer([](QWidget* w) { click(w->findChild<QPushButton*>("BtnOk")); });
        key(c.CbxPictureDefault, Qt::Key_Delete);
        EXPECT_EQ(c.CbxPictureDefault->findText("dusk.bmp"), -1);
        EXPECT_NE(c.CbxPictureDefault->findText("sunset.bmp"), -1);
        // The list falls back to default.jpg although the saved default is sunset.bmp. The
        // selection in this window and the default in use are separate, as the checks after
        // closing confirm.
        EXPECT_EQ(c.CbxPictureDefault->currentText(), "default.jpg");
    });
    EXPECT_FALSE(inLibrary("dusk.bmp"));
    EXPECT_TRUE(inLibrary("sunset.bmp"));
    EXPECT_EQ(folder.readBytes("setup/config.ini"), saved);
    EXPECT_EQ(defaultPictureOf(form()), "sunset.bmp");
    EXPECT_EQ(shownColour(find<PictureBox>("Image1")), RedColour);
}

TEST_F(PictureLibrary, CancellingTheDeletionChangesNothing) {
    writePicture(library("dusk.bmp"), BlueColour);
    startProgram();
    inCustomise([&](TForm7& c) {
        choose(c.CbxPictureDefault, "dusk.bmp");
        // Escape goes to the OK button, so it must cancel even there and not confirm the deletion.
        answer([](QWidget* w) { key(w->findChild<QPushButton*>("BtnOk"), Qt::Key_Escape); });
        key(c.CbxPictureDefault, Qt::Key_Delete);
        EXPECT_EQ(lastModalName(), "TForm11");
        EXPECT_EQ(c.CbxPictureDefault->currentText(), "dusk.bmp");
    });
    EXPECT_TRUE(inLibrary("dusk.bmp"));
}

TEST_F(PictureLibrary, EnterPressesTheFocusedButtonOfTheDeleteQuestion) {
    writePicture(library("dusk.bmp"), BlueColour);
    startProgram();
    // The order matters: Cancel keeps dusk.bmp, so the second pass can still choose it and delete
    // it with OK.
    for (const char* name : {"BtnCancel", "BtnOk"}) {
        SCOPED_TRACE(name);
        inCustomise([&](TForm7& c) {
            choose(c.CbxPictureDefault, "dusk.bmp");
            answer([name](QWidget* w) {
                w->findChild<QPushButton*>(QString::fromLatin1(name))->setFocus(Qt::TabFocusReason);
                keyToFocused(w, Qt::Key_Return);
            });
            key(c.CbxPictureDefault, Qt::Key_Delete);
            EXPECT_EQ(lastModalName(), "TForm11");
        });
        // Expects the file to exist after BtnCancel and to be gone after BtnOk. The std::string
        // makes this a comparison of text, not of pointers.
        EXPECT_EQ(inLibrary("dusk.bmp"), std::string(name) == "BtnCancel");
    }
}

TEST_F(PictureLibrary, DeleteOnDefaultJpgInAnyCaseOpensNothing) {
    // The two names differ only in case, so this test too needs a case-sensitive file system to
    // have two entries to choose.
    folder.addDefaultJpg(library("default.jpg"));
    folder.addDefaultJpg(library("DEFAULT.JPG"));
    startProgram();
    inCustomise([&](TForm7& c) {
        for (const char* name : {"default.jpg", "DEFAULT.JPG"}) {
            SCOPED_TRACE(name);
            choose(c.CbxPictureDefault, QString::fromLatin1(name));
            QString opened;
            closeAnyModalOver(&c, &opened);
            key(c.CbxPictureDefault, Qt::Key_Delete);
            // Gives a window that opens late time to appear before the name is checked; opened
            // must still be empty afterwards.
            QTest::qWait(100);
            EXPECT_TRUE(opened.isEmpty()) << opened.toStdString();
            EXPECT_TRUE(inLibrary(QString::fromLatin1(name)));
        }
    });
}

TEST_F(PictureLibrary, TheRealDialogOffersPicturesWithAPreviewAndLeavesTheCurrentFolder) {
    writePicture("elsewhere/sunset.bmp", BlueColour);
    startProgram();
    const QString before = QDir::currentPath();
    const QString chosen = folder.path() + "/elsewhere/sunset.bmp";
    bool previewShown = false;
    inCustomise([&](TForm7& c) {
        // Puts the real dialog function in place of a fixed answer, so the handler below has to
        // work the dialog itself.
        c.OpenPictureDialog = runOpenPictureDialog;
        answer([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Add a New Picture");
            EXPECT_EQ(dialog->nameFilters().size(), 3);
            EXPECT_EQ(dialog->selectedNameFilter(), dialog->nameFilters().first());
            EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
            dialog->setDirectory(folder.path() + "/elsewhere");
            // Click the file in the dialog's list once the folder has been read.
            auto* view = dialog->findChild<QListView*>("listView");
            // The view is found by the object name Qt gives it in its own dialog; a native system
            // dialog would have no such child.
            ASSERT_NE(view, nullptr);
            QAbstractItemModel* model = view->model();
            QModelIndex item;
            // Qt fills the file model in the background, so the lookup is repeated for up to 3
            // seconds. While there is no match, value(0) on the empty list gives an invalid index
            // and the wait goes on.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    item = model
                               ->match(model->index(0, 0, view->rootIndex()), Qt::DisplayRole,
                                       "sunset.bmp", 1, Qt::MatchExactly)
                               .value(0);
                    return item.isValid();
                },
                3000));
            // The click is aimed at the item's rectangle in the viewport, so the item has to be
            // scrolled into view first.
            view->scrollTo(item);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                              view->visualRect(item).center());
            auto* preview = dialog->findChild<QLabel*>("PicturePreview");
            ASSERT_NE(preview, nullptr);
            // The null check comes first because an empty pixmap has no centre pixel to read. BMP
            // keeps colours exactly, so plain equality with blue is enough.
            previewShown =
                !preview->pixmap().isNull() && preview->pixmap().toImage().pixelColor(
                                                   preview->pixmap().rect().center()) == BlueColour;
            // Called by name because accept is protected in QFileDialog.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        key(c.CbxPictureDefault, Qt::Key_Insert);
        EXPECT_EQ(c.CbxPictureDefault->currentText(), "sunset.bmp");
    });
    EXPECT_TRUE(previewShown);
    EXPECT_TRUE(inLibrary("sunset.bmp"));
    // Browsing to another folder must not move the process's current folder, which relative paths
    // depend on.
    EXPECT_EQ(QDir::currentPath(), before);
}

} // namespace
