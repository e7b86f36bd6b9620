// The edit window's media: the preview beside the choice, and pictures brought in from anywhere.
#include "base/controls/widgets.h"
#include "base/text_codec.h"
#include "editor/gui/editor_window.h"
#include "editor/topic_store.h"
#include "editor_fixture.h"
#include "presentation/font_code.h"
#include "support/fixture.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace quillo;
using kovima::test::click;
using kovima::test::keyToFocused;
using kovima::test::TopicRecord;
using kovima::test::WorkingFolder;
using quillo::test::chooseRow;
using quillo::test::EditorTest;

namespace {

// A picture of two halves, left red and right blue, in a file format ("JPG", "BMP").
QByteArray picture(QSize size, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

// The font line of a question with its own fonts and its picture stretched.
QString stretchedFont() {
    kovima::FontCode code;
    code.stretchPicture = 1;
    return kovima::writeFontCode(code);
}

// The window back in charge of the keys after a modal window closed (offscreen, it is not given
// back by itself).
void activate(QWidget* window) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
}

} // namespace

TEST_F(EditorTest, TheMediaPreviewShowsTheChosenFileAsKovimaDrawsIt) {
    folder.writeBytes(QStringLiteral("mediafiles/wide.jpg"), picture({880, 520}, "JPG"));
    folder.writeBytes(QStringLiteral("mediafiles/tall.bmp"), picture({100, 200}, "BMP"));
    folder.writeBytes(QStringLiteral("mediafiles/noise.jpg"), "This is not a picture at all.\r\n");
    folder.writeBytes(QStringLiteral("mediafiles/notes.txt"), "first line\r\nsecond line\r\n");
    {
        // Larger than any picture is read: refused without reading it.
        QFile huge(folder.path() + QStringLiteral("/mediafiles/huge.jpg"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        huge.write("\xFF\xD8\xFF", 3);
        ASSERT_TRUE(huge.resize(kovima::MaxPictureFileBytes + 1));
    }
    // A named pipe is no picture, and reading it must not wait for a writer.
    ASSERT_EQ(
        ::mkfifo(
            QFile::encodeName(folder.path() + QStringLiteral("/mediafiles/pipe.jpg")).constData(),
            0600),
        0);
    struct Case {
        const char* media;
        QString font;
        QRect drawn; // where the picture is drawn in the 220 x 130 preview; none when empty
        const char* text;
    };
    const Case cases[] = {
        {"wide.jpg", QStringLiteral("FONT"), QRect(0, 0, 220, 130), ""},
        // Whole and centred, as Kovima draws a picture unless told to stretch it.
        {"tall.bmp", QStringLiteral("FONT"), QRect(77, 0, 65, 130), ""},
        {"tall.bmp", stretchedFont(), QRect(0, 0, 220, 130), ""},
        {"noise.jpg",
         QStringLiteral("FONT"),
         {},
         "Cannot show \"noise.jpg\": it is neither a JPEG nor a BMP picture."},
        {"huge.jpg",
         QStringLiteral("FONT"),
         {},
         "Cannot show \"huge.jpg\": it is too large to show."},
        {"pipe.jpg",
         QStringLiteral("FONT"),
         {},
         "Cannot show \"pipe.jpg\": there is no such file in mediafiles."},
        {"gone.jpg",
         QStringLiteral("FONT"),
         {},
         "Cannot show \"gone.jpg\": there is no such file in mediafiles."},
        {"NOTES.TXT", QStringLiteral("FONT"), {}, "first line\nsecond line"},
        {"MEDIA", QStringLiteral("FONT"), {}, "No media chosen."},
    };
    const int n = int(std::size(cases));
    folder.writeLines(QStringLiteral("subjects/S/T.txt"),
                      WorkingFolder::topicLines(n, [&](int i, TopicRecord& r) {
                          r.media = QString::fromUtf8(cases[i - 1].media);
                          r.font = cases[i - 1].font;
                      }));
    open();
    auto* records = find<QListWidget>("LstRecords");
    auto* preview = find<kovima::PictureBox>("ImgMediaPreview");
    auto* text = find<QLabel>("LblMediaPreview");
    for (int i = n - 1; i >= 0; --i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.media);
        chooseRow(records, QStringLiteral("%1  Question %1").arg(i + 1));
        EXPECT_EQ(preview->size(), QSize(220, 130));
        // The picture, or in its place the text.
        EXPECT_EQ(preview->isVisible(), !c.drawn.isEmpty());
        EXPECT_EQ(text->isVisible(), c.drawn.isEmpty());
        EXPECT_EQ(preview->image().isNull(), c.drawn.isEmpty());
        EXPECT_EQ(preview->targetRect(), c.drawn);
        EXPECT_EQ(text->text(), QString::fromUtf8(c.text));
    }
    // Stretching is a font choice: unticking the question's own fonts shows the picture whole.
    chooseRow(records, QStringLiteral("3  Question 3"));
    auto* ownFonts = find<QCheckBox>("ChkOwnFonts");
    QTest::mouseClick(ownFonts, Qt::LeftButton, Qt::NoModifier, QPoint(8, ownFonts->height() / 2));
    ASSERT_FALSE(ownFonts->isChecked());
    EXPECT_EQ(preview->targetRect(), QRect(77, 0, 65, 130));
}

TEST_F(EditorTest, APictureFromAnywhereIsCopiedIntoMediafilesAndItsChoiceUndone) {
    folder.writeLines(QStringLiteral("subjects/Animals/Pets.txt"), WorkingFolder::topicLines(2));
    const QByteArray cat = picture({440, 260}, "JPG");
    folder.writeBytes(QStringLiteral("photos/cat.jpeg"), cat);
    const QString photos = folder.path() + QStringLiteral("/photos");
    QuilloWindow& w = open();
    auto* media = find<QComboBox>("CbxMedia");
    auto* preview = find<kovima::PictureBox>("ImgMediaPreview");
    chooseRow(find<QListWidget>("LstRecords"), QStringLiteral("2  Question 2"));
    EXPECT_EQ(media->currentText(), QStringLiteral("(no media)"));

    thenOpenFile(photos + QStringLiteral("/cat.jpeg"), {});
    click(find<QPushButton>("BtnPictureFromFile"));
    ASSERT_TRUE(allAnswered());
    // Copied under a name Kovima lists, chosen for the question and shown.
    EXPECT_EQ(folder.readBytes(QStringLiteral("mediafiles/cat.jpg")), cat);
    EXPECT_EQ(media->currentText(), QStringLiteral("cat.jpg"));
    EXPECT_EQ(preview->targetRect(), QRect(0, 0, 220, 130));
    EXPECT_EQ(w.topic().records[1].media, QStringLiteral("cat.jpg"));
    EXPECT_EQ(w.topic().records[0].media, QStringLiteral("MEDIA"));
    EXPECT_TRUE(w.isModified());

    // Undone like any other media choice; the file stays for other questions.
    activate(&w);
    keyToFocused(&w, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(w.topic().records[1].media, QStringLiteral("MEDIA"));
    EXPECT_EQ(media->currentText(), QStringLiteral("(no media)"));
    EXPECT_TRUE(preview->image().isNull());
    EXPECT_FALSE(w.isModified());
    EXPECT_TRUE(QFile::exists(folder.path() + QStringLiteral("/mediafiles/cat.jpg")));
    keyToFocused(&w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(media->currentText(), QStringLiteral("cat.jpg"));
    keyToFocused(&w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(readTopic(QStringLiteral("Animals"), QStringLiteral("Pets")).records[1].media,
              QStringLiteral("cat.jpg"));

    // The next picture is looked for where the last one was found.
    thenAnswer([photos](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->directory().absolutePath(), QDir(photos).absolutePath());
        files->reject();
    });
    click(find<QPushButton>("BtnPictureFromFile"));
    ASSERT_TRUE(allAnswered());
}

// A name mediafiles holds already: the same bytes are used as they are, other bytes replace the
// file only when the person agrees.
TEST_F(EditorTest, APictureOfATakenNameIsReusedOrReplacedOnlyWhenAgreed) {
    folder.writeLines(QStringLiteral("subjects/S/T.txt"), WorkingFolder::topicLines(1));
    const QByteArray red = picture({40, 20}, "BMP");
    const QByteArray large = picture({80, 20}, "BMP");
    folder.writeBytes(QStringLiteral("mediafiles/Flag.BMP"), red);
    folder.writeBytes(QStringLiteral("elsewhere/same/flag.bmp"), red);
    folder.writeBytes(QStringLiteral("elsewhere/other/flag.bmp"), large);
    QuilloWindow& w = open();
    auto* media = find<QComboBox>("CbxMedia");
    auto choose = [&](const char* from) {
        thenOpenFile(folder.path() + QStringLiteral("/elsewhere/") + QString::fromUtf8(from), {});
    };
    auto bring = [&] { click(find<QPushButton>("BtnPictureFromFile")); };

    choose("same/flag.bmp"); // nothing asked
    bring();
    ASSERT_TRUE(allAnswered());
    EXPECT_EQ(seen.size(), 1);
    EXPECT_EQ(media->currentText(), QStringLiteral("Flag.BMP")); // as spelt in mediafiles
    EXPECT_EQ(w.topic().records[0].media, QStringLiteral("Flag.BMP"));
    EXPECT_EQ(QDir(folder.path() + QStringLiteral("/mediafiles")).entryList(QDir::Files),
              QStringList{QStringLiteral("Flag.BMP")});

    choose("other/flag.bmp");
    thenPress(QMessageBox::No);
    bring();
    ASSERT_TRUE(allAnswered());
    EXPECT_EQ(seen.constLast(),
              QStringLiteral("MsgConfirm: mediafiles holds another picture called \"Flag.BMP\". "
                             "Replace it with \"flag.bmp\"? Every question that shows it will "
                             "show the new one."));
    EXPECT_EQ(folder.readBytes(QStringLiteral("mediafiles/Flag.BMP")), red);

    choose("other/flag.bmp");
    thenPress(QMessageBox::Yes);
    bring();
    ASSERT_TRUE(allAnswered());
    EXPECT_EQ(folder.readBytes(QStringLiteral("mediafiles/Flag.BMP")), large);
    EXPECT_EQ(QDir(folder.path() + QStringLiteral("/mediafiles")).entryList(QDir::Files),
              QStringList{QStringLiteral("Flag.BMP")});
    // The preview shows the new picture, smaller than the box and so not enlarged.
    EXPECT_EQ(find<kovima::PictureBox>("ImgMediaPreview")->targetRect(), QRect(70, 55, 80, 20));
}

TEST_F(EditorTest, AFileKovimaCannotShowIsNotBroughtIn) {
    folder.writeLines(QStringLiteral("subjects/S/T.txt"), WorkingFolder::topicLines(1));
    folder.writeBytes(QStringLiteral("elsewhere/broken.jpg"), "\xFF\xD8\xFF but nothing more");
    folder.writeBytes(QStringLiteral("elsewhere/photo.png"), picture({40, 20}, "PNG"));
    QuilloWindow& w = open();
    const std::pair<const char*, const char*> cases[] = {
        {"broken.jpg", "it is damaged."},
        {"photo.png", "it is neither a JPEG nor a BMP picture."},
    };
    for (const auto& [name, why] : cases) {
        SCOPED_TRACE(name);
        thenOpenFile(folder.path() + QStringLiteral("/elsewhere/") + QString::fromUtf8(name), {});
        thenPress(QMessageBox::Ok);
        click(find<QPushButton>("BtnPictureFromFile"));
        ASSERT_TRUE(allAnswered());
        EXPECT_EQ(seen.constLast(), QStringLiteral("MsgInfo: Kovima cannot show \"%1\": %2 It was "
                                                   "not copied.")
                                        .arg(QString::fromUtf8(name), QString::fromUtf8(why)));
    }
    EXPECT_FALSE(QDir(folder.path() + QStringLiteral("/mediafiles")).exists());
    EXPECT_EQ(w.topic().records[0].media, QStringLiteral("MEDIA"));
    EXPECT_FALSE(w.isModified());
}

namespace quillo::test {
namespace {

// The topic Quillo opens by itself at start-up: its first record's media line is shown, and an
// edit of its question keeps it (the media list was once refilled after the record was shown,
// left on "(no media)", and the next keystroke wrote that into the record).
TEST_F(EditorTest, TheFirstRecordOpenedAtStartUpKeepsItsMediaLine) {
    folder.writeBytes(QStringLiteral("mediafiles/flag.jpg"), QByteArrayLiteral("\xFF\xD8\xFF"));
    folder.writeLines(QStringLiteral("subjects/Geography/Flags.txt"),
                      WorkingFolder::topicLines(2, [](int i, kovima::test::TopicRecord& r) {
                          if (i == 1)
                              r.media = QStringLiteral("flag.jpg");
                      }));
    open();
    ASSERT_EQ(find<QListWidget>("LstRecords")->currentRow(), 0);
    EXPECT_EQ(find<QComboBox>("CbxMedia")->currentText(), QStringLiteral("flag.jpg"));
    auto* question = find<QPlainTextEdit>("MemoQuestion");
    question->setFocus();
    QTest::keyClick(question, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(question, QStringLiteral("?"));
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(readTopic(QStringLiteral("Geography"), QStringLiteral("Flags")).records[0].media,
              QStringLiteral("flag.jpg"));
}

} // namespace
} // namespace quillo::test
