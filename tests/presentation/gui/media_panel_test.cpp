// The media panel beside each question: pictures, texts, captions, the default picture, toggles.
#include "support/fixture.h"
#include "support/hostile.h"

#include "appearance/gui/customise_window.h"
#include "presentation/picture_loader.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QScrollBar>
#include <ostream>

using namespace kovima;
using namespace kovima::test;

namespace {

// One question of the test topic: its media name and font line.
struct Record {
    // Looked up in mediafiles whatever its letter case; the word MEDIA, in any case, stands for
    // the default picture.
    QString media;
    // "FONT" is not a font code, so a record that leaves this out takes its fonts, alignment and
    // aspect from the settings.
    QString font = QStringLiteral("FONT");
};

// The 19 lines of setup/config.ini with the three settings these tests vary.
QStringList settingsLines(const QString& border, const QString& aspect, const QString& align) {
    // The lines carry no keys, so a value is known by its position alone. Aspect is the tenth
    // line, border the eleventh and alignment the last, which is not the order of the parameters.
    return {QStringLiteral("Button Face"),
            QStringLiteral("Button Face"),
            QStringLiteral("Black"),
            QStringLiteral("10"),
            QStringLiteral("Green (light)"),
            QStringLiteral("Black"),
            QStringLiteral("Green"),
            QStringLiteral("Button Face"),
            QStringLiteral("default.jpg"),
            aspect,
            border,
            QStringLiteral("12"),
            QStringLiteral("Black"),
            QStringLiteral("Cream"),
            QStringLiteral("12"),
            QStringLiteral("Black"),
            QStringLiteral("Cream"),
            QStringLiteral("Navy"),
            align};
}

// JPEG is lossy, so tests check a colour channel against a threshold such as 200 instead of
// comparing exact colours.
QByteArray jpegBytes(QSize size, QColor colour) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpg").write(image);
    return bytes;
}

// Tests write their media files first, call startSession, which leaves question 1 on show, and
// then step on with next(). The three widget pointers are usable only after startSession has run
// to its end.
class MediaPanelTest : public ProgramTest {
  protected:
    // A working folder with one subject and topic of these questions, then a Learning Regular
    // session started on question 1.
    void startSession(const QList<Record>& records, const QString& border = "Green",
                      const QString& aspect = "Normal", const QString& align = "Left") {
        folder.addDefaultJpg();
        folder.addDefaultJpg("setup/pictures/default.jpg");
        folder.writeLines("setup/config.ini", settingsLines(border, aspect, align));
        folder.writeLines(
            "subjects/Science/Media.txt",
            WorkingFolder::topicLines(int(records.size()), [&](int i, TopicRecord& r) {
                // The callback counts questions from 1 and the list from 0.
                r.media = records[i - 1].media;
                r.font = records[i - 1].font;
            }));
        // Missing media are reported once at the start; the report, where there is one, is
        // closed with OK.
        ModalWatch watch;
        // The watch has to exist before this call and stay alive past the click on Start, because
        // an open modal report would otherwise hold up the test.
        startProgram();
        ASSERT_FALSE(program().ended());
        choose(find<QComboBox>("CbxMode"), "Learning");
        // "Regular" keeps the questions in file order, which is what lets a test match its records
        // to successive calls of next().
        choose(find<QComboBox>("CbxSequence"), "Regular");
        click(find<QPushButton>("BtnStartStop"));
        // The button's caption tells the state: "&Stop" while a session runs, "&Start" when none
        // does.
        ASSERT_EQ(find<QPushButton>("BtnStartStop")->text(), "&Stop");
        picture = find<PictureBox>("Image1");
        text = find<Memo>("MemoMedia");
        panel = find<Panel>("PnlPicture");
    }

    void next() {
        auto* b = find<QPushButton>("BtnNext");
        // A click on a disabled button does nothing, and the test would then check the previous
        // question a second time.
        ASSERT_TRUE(b->isEnabled());
        click(b);
    }

    // What the toolkit delivers for a right click (QTest's mouse clicks do not synthesise it).
    void rightClick(QWidget* w) {
        QContextMenuEvent e(QContextMenuEvent::Mouse, w->rect().center(),
                            w->mapToGlobal(w->rect().center()));
        // sendEvent delivers at once, so the panel has already reacted when this returns, and the
        // event may live on the stack.
        QApplication::sendEvent(w, &e);
    }

    // The panel shows a caption only: neither the picture nor the text.
    void expectCaptionOnly(const QString& caption, int points) {
        // The caption is the panel's own text, while picture and memo are separate widgets; all
        // three have to agree, and a shown picture or text goes with an empty caption.
        EXPECT_EQ(panel->text(), caption);
        EXPECT_EQ(panel->font().pointSize(), points) << caption.toStdString();
        EXPECT_FALSE(picture->isVisible()) << caption.toStdString();
        EXPECT_FALSE(text->isVisible()) << caption.toStdString();
    }

    // Borrowed from the running program's window and not deleted here.
    PictureBox* picture = nullptr;
    Memo* text = nullptr;
    Panel* panel = nullptr;
};

// ---- Pictures

TEST_F(MediaPanelTest, PhotoStretchedByItsFontCodeAndToggledByClicks) {
    // 880 by 520 is exactly twice the 440 by 260 box, so decoding for the box halves it; the
    // second picture, 300 by 200, already fits and must keep its size.
    folder.writeBytes("mediafiles/photo.jpg", jpegBytes({880, 520}, Qt::red));
    folder.writeBytes("mediafiles/Other.JPG", jpegBytes({300, 200}, Qt::blue));
    startSession({{"photo.jpg", "aaaaaaaaab"}, {"other.jpg", "aaaaaaaaab"}});

    EXPECT_TRUE(picture->isVisible());
    EXPECT_FALSE(text->isVisible());
    EXPECT_EQ(panel->text(), "");
    EXPECT_TRUE(picture->isStretched());
    EXPECT_EQ(picture->image().size(), QSize(440, 260)) << "decoded for the box";
    EXPECT_EQ(QColor(picture->image().pixel(10, 10)).red() > 200, true);

    // Left and right click both flip the same state: stretched, proportional, stretched,
    // proportional. It ends on proportional so that the stretch seen after next() can only come
    // from the new question's code.
    clickAt(picture);
    EXPECT_TRUE(picture->isProportional());
    rightClick(picture);
    EXPECT_TRUE(picture->isStretched());
    rightClick(picture);
    EXPECT_TRUE(picture->isProportional());

    // The next picture (found whatever its letter case) is drawn by the font code again.
    next();
    EXPECT_TRUE(picture->isVisible());
    EXPECT_TRUE(picture->isStretched());
    EXPECT_EQ(picture->image().size(), QSize(300, 200));
}

TEST_F(MediaPanelTest, QuestionsSharingAPictureDoNotReloadIt) {
    folder.writeBytes("mediafiles/photo.jpg", jpegBytes({880, 520}, Qt::red));
    folder.writeLines("mediafiles/notes.txt", {"Some notes"});
    startSession({{"photo.jpg", "aaaaaaaaaa"},
                  {"photo.jpg", "aaaaaaaaaa"},
                  {"notes.txt", "aaaaaaaaaa"},
                  {"photo.jpg", "aaaaaaaaaa"}});
    EXPECT_TRUE(picture->isProportional());
    clickAt(picture);
    ASSERT_TRUE(picture->isStretched());
    // The cache key identifies the pixel data. Decoding the file again would give a new key, so an
    // equal key later proves that the same image was kept.
    const qint64 shown = picture->image().cacheKey();

    // Not read again: the file may even be gone, and the learner's stretch stays.
    QFile::remove(folder.path() + "/mediafiles/photo.jpg");
    // This question's code ends in "a", which asks for the whole picture, yet the learner's
    // stretch survives because an unchanged name leaves the box alone.
    next();
    EXPECT_TRUE(picture->isVisible());
    EXPECT_TRUE(picture->isStretched());
    EXPECT_EQ(picture->image().cacheKey(), shown);
    EXPECT_EQ(panel->text(), "");

    // A text in between, then the picture's name again: it is looked for anew.
    next();
    EXPECT_TRUE(text->isVisible());
    EXPECT_FALSE(picture->isVisible());
    // The file comes back in green, so the pixel check below tells a fresh read from the red image
    // shown before. The fresh load also drops the learner's stretch and follows the code again.
    folder.writeBytes("mediafiles/photo.jpg", jpegBytes({880, 520}, Qt::green));
    next();
    EXPECT_FALSE(text->isVisible());
    EXPECT_TRUE(picture->isVisible());
    EXPECT_TRUE(picture->isProportional());
    EXPECT_GT(QColor(picture->image().pixel(10, 10)).green(), 200);
}

// ---- Texts

TEST_F(MediaPanelTest, TextAlignedByFontCodeOrSettingsAndDecoded) {
    // The byte E9 is not valid UTF-8 here and must be read as a single-byte é. The next file
    // starts with a UTF-8 byte order mark, which must select UTF-8 and not appear in the text.
    folder.writeBytes("mediafiles/left.txt", QByteArray("Caf\xE9 au lait\r\nsecond line\r\n"));
    folder.writeBytes("mediafiles/centre.txt",
                      QByteArray("\xEF\xBB\xBF\xCE\xB1\xCE\xB2\xCE\xB3\n"));
    folder.writeLines("mediafiles/settings.txt", {"By the settings"});
    // The settings say Center, so the first text proves that a code's third letter "a" overrides
    // them, and the third text, with "FONT", that they apply when there is no code.
    startSession(
        {{"left.txt", "aaaaaaaaaa"}, {"CENTRE.TXT", "aabaaaaaaa"}, {"settings.txt", "FONT"}},
        "Green", "Normal", "Center");

    struct Step {
        QStringList lines;
        bool centred;
    };
    const Step steps[] = {{{QString::fromUtf8("Café au lait"), "second line"}, false},
                          {{QString::fromUtf8("αβγ")}, true},
                          {{"By the settings"}, true}};
    bool first = true;
    for (const Step& s : steps) {
        // startSession already shows the first question, so stepping begins with the second.
        if (!first)
            next();
        first = false;
        EXPECT_TRUE(text->isVisible());
        EXPECT_FALSE(picture->isVisible());
        EXPECT_EQ(text->lines(), s.lines);
        EXPECT_EQ(text->isCentred(), s.centred) << s.lines.first().toStdString();
        // A new text starts at its top, whatever was scrolled before.
        EXPECT_EQ(text->verticalScrollBar()->value(), 0);
    }
}

TEST_F(MediaPanelTest, ClickOnTextSwitchesAlignmentAndMovesTheFocus) {
    folder.writeLines("mediafiles/notes.txt", {"one", "two"});
    startSession({{"notes.txt"}, {"MEDIA"}}, "Green", "Normal", "Left");
    ASSERT_TRUE(text->isVisible());
    EXPECT_FALSE(text->isCentred());

    // Clicks go to the viewport, because a scrolling text widget receives its mouse input there
    // and not on its outer frame.
    clickAt(text->viewport());
    EXPECT_TRUE(text->isCentred());
    EXPECT_EQ(QApplication::focusWidget(), find<QPushButton>("BtnNext"));
    clickAt(text->viewport());
    EXPECT_FALSE(text->isCentred());
    EXPECT_EQ(QApplication::focusWidget(), find<QPushButton>("BtnNext"));
}

// A double-click is one click; a press released off the control is none.
TEST_F(MediaPanelTest, PictureAndTextToggleOncePerDoubleClickAndNotForAPressReleasedElsewhere) {
    folder.writeBytes("mediafiles/photo.jpg", jpegBytes({880, 520}, Qt::red));
    folder.writeLines("mediafiles/notes.txt", {"one", "two"});
    startSession({{"photo.jpg", "aaaaaaaaaa"}, {"notes.txt", "aaaaaaaaaa"}});
    // Off both: the question box beside the media panel.
    QWidget* elsewhere = find<Memo>("MemoQuestion")->viewport();

    ASSERT_TRUE(picture->isProportional());
    // A double-click arrives as two presses and two releases. Counted as two clicks it would
    // toggle twice and end up proportional again.
    doubleClickAt(picture);
    EXPECT_TRUE(picture->isStretched());
    // The toggle needs the release on the same control; acting on the press alone would turn the
    // picture back here.
    pressAt(picture);
    releaseAt(elsewhere);
    EXPECT_TRUE(picture->isStretched());

    next();
    ASSERT_TRUE(text->isVisible());
    ASSERT_FALSE(text->isCentred());
    doubleClickAt(text->viewport());
    EXPECT_TRUE(text->isCentred());
    pressAt(text->viewport());
    releaseAt(elsewhere);
    EXPECT_TRUE(text->isCentred());
}

// A break goes in after 128 unbroken characters only if more follow, so 128 stay as they are, 129
// get one break before the last, and 300 become 128, 128 and 44. A space or tab starts the count
// again.
TEST(BreakOpportunities, OnlyRunsWithoutABlankLongerThan128CharactersGetZeroWidthSpaces) {
    // U+200B has no width: the layout may wrap at it, but the reader sees nothing.
    const QChar zwsp(0x200B);
    const QString word128(128, QLatin1Char('w'));
    struct Case {
        const char* what;
        QString line;
        QString shown;
    };
    const Case cases[] = {
        {"ordinary text", "The river rises in the hills.", "The river rises in the hills."},
        {"empty", "", ""},
        {"a run of exactly 128", word128, word128},
        {"128 and one", word128 + "x", word128 + zwsp + "x"},
        {"blanks end a run", word128 + " " + word128 + "\t" + word128,
         word128 + " " + word128 + "\t" + word128},
        {"three runs' worth", QString(300, QLatin1Char('y')),
         QString(128, QLatin1Char('y')) + zwsp + QString(128, QLatin1Char('y')) + zwsp +
             QString(44, QLatin1Char('y'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(withBreakOpportunities(c.line), c.shown);
    }
}

TEST_F(MediaPanelTest, ATextOfOneEndlessWordIsShownAndWrapsWithoutHanging) {
    // A pasted blob at the size bound: laid out by Qt as it stands, it would take minutes.
    const QByteArray blob(MaxMediaTextBytes, 'b');
    folder.writeBytes("mediafiles/blob.txt", blob);
    // Set up before the session starts, because question 1 holds the blob and is laid out during
    // startSession.
    HangGuard guard("ATextOfOneEndlessWord", std::chrono::seconds(20));
    startSession({{"blob.txt"}, {"MEDIA"}});
    EXPECT_TRUE(text->isVisible());
    // lines() gives the text as it was in the file, without the added breaks; toPlainText()
    // includes them, which is why they are removed before the comparison below.
    EXPECT_EQ(text->lines(), QStringList{QString::fromLatin1(blob)});
    // Only invisible break opportunities were added to what it shows.
    EXPECT_EQ(text->toPlainText().remove(QChar(0x200B)), QString::fromLatin1(blob));
    EXPECT_EQ(panel->text(), "");
}

// ---- Captions for missing, unusable and broken media

TEST_F(MediaPanelTest, ACutShortPictureShowsWhatItHolds) {
    const QByteArray whole = jpegBytes({880, 520}, Qt::red);
    // Keeps the first 70 percent of the bytes. The rows are stored from the top down, so the pixel
    // at (10, 10) is among those that can still be decoded.
    folder.writeBytes("mediafiles/cut.jpg", whole.left(whole.size() * 7 / 10));
    startSession({{"cut.jpg"}, {"MEDIA"}});
    EXPECT_TRUE(picture->isVisible());
    EXPECT_EQ(panel->text(), "");
    EXPECT_GT(QColor(picture->image().pixel(10, 10)).red(), 200);
}

// The caption shrinks as the name grows: 13 characters still get 18 points, the 19 of name19 get
// 16 and the 51 of name51 get 8. "Invalid" covers a name of an unusable kind or a file that cannot
// be decoded, "not found" a usable name without a file.
TEST_F(MediaPanelTest, CaptionsSizedByTheNameAndNothingElseShown) {
    const QString name19 = QStringLiteral("abcdefghijklmno.jpg");
    const QString name51 = QString(47, QLatin1Char('x')) + QStringLiteral(".bmp");
    // This file does exist, one level above mediafiles, so the "not found" caption for
    // "../secret.txt" shows that a name does not lead out of that folder.
    folder.writeLines("secret.txt", {"not for the learner"});
    // Unlike the picture cut at 70 percent, these 300 bytes hold too little to show, so the result
    // is a caption.
    folder.writeBytes("mediafiles/broken.jpg", jpegBytes({100, 100}, Qt::red).left(300));
    folder.writeBytes("mediafiles/fake.bmp", QByteArray("Just text pretending to be a picture"));
    // Diagram.gif is not written anywhere, yet its caption is "invalid": the kind of name is
    // judged before the file is looked for. The empty name is treated the same way.
    const QList<Record> records = {{"Diagram.gif"}, {name19},     {name51}, {"../secret.txt"},
                                   {"broken.jpg"},  {"fake.bmp"}, {""},     {"Map.jpg"}};
    startSession(records);

    struct Expected {
        QString caption;
        int points;
    };
    // In the order of the records above, since both lists are walked by one index.
    const Expected expected[] = {
        {"< DIAGRAM.GIF >  invalid", 18},
        {"< ABCDEFGHIJKLMNO.JPG >  not found", 16},
        {"< " + name51.toUpper() + " >  not found", 8},
        {"< ../SECRET.TXT >  not found", 18},
        {"< BROKEN.JPG >  invalid", 18},
        {"< FAKE.BMP >  invalid", 18},
        {"<  >  invalid", 18},
        {"< MAP.JPG >  not found", 18},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        if (i > 0)
            next();
        expectCaptionOnly(expected[i].caption, expected[i].points);
        EXPECT_EQ(textColour(panel), QColor(Qt::white)) << "on Green";
    }
}

// A border colour by its settings name, and whether the caption on it is white; otherwise it is
// black.
struct BorderCase {
    const char* border;
    bool white;
};

// GoogleTest finds this by the argument's type, so it must stay in the same namespace as
// BorderCase; without it a failure would print the struct as raw bytes.
void PrintTo(const BorderCase& c, std::ostream* os) {
    *os << "border " << c.border << (c.white ? ", white" : ", not white");
}

// WithParamInterface adds the parameter to a fixture that already is a test; TestWithParam would
// bring in a second Test base.
class CaptionColourTest : public MediaPanelTest,
                          public ::testing::WithParamInterface<BorderCase> {};

TEST_P(CaptionColourTest, WhiteOnDarkBordersBlackOtherwise) {
    // Map.jpg has no file, so the panel shows a caption, the thing whose colour is checked.
    startSession({{"Map.jpg"}, {"MEDIA"}}, GetParam().border);
    expectCaptionOnly("< MAP.JPG >  not found", 18);
    EXPECT_EQ(textColour(panel), GetParam().white ? QColor(Qt::white) : QColor(Qt::black));
}

INSTANTIATE_TEST_SUITE_P(
    Borders, CaptionColourTest,
    ::testing::Values(BorderCase{"Navy", true}, BorderCase{"Teal", true},
                      BorderCase{"Cream", false}, BorderCase{"Button Face", false},
                      BorderCase{"Yellow", false}),
    [](const ::testing::TestParamInfo<BorderCase>& info) {
        // Test names may hold only letters, digits and underscores, so "Button Face" becomes
        // "ButtonFace".
        return QString::fromLatin1(info.param.border).remove(QLatin1Char(' ')).toStdString();
    });

// ---- The default picture

TEST_F(MediaPanelTest, NoMediaShowsTheDefaultPictureAsTheCustomiseWindowSays) {
    folder.writeBytes("mediafiles/photo.jpg", jpegBytes({880, 520}, Qt::red));
    startSession({{"media"}, {"photo.jpg", "aaaaaaaaaa"}, {"MeDiA"}, {"photo.jpg"}, {"MEDIA"}},
                 "Green", "Stretched", "Left");
    // The expected size comes from the same loader with the same 440 by 260 box, so the test does
    // not depend on the dimensions of the default picture.
    const QSize defaultSize =
        loadPicture(folder.path() + "/setup/pictures/default.jpg", {440, 260}).image.size();
    // A failed load would give an empty size, and the comparisons below could then match a box
    // with nothing in it.
    ASSERT_FALSE(defaultSize.isEmpty());

    EXPECT_TRUE(picture->isVisible());
    EXPECT_EQ(panel->text(), "");
    EXPECT_EQ(picture->image().size(), defaultSize);
    EXPECT_TRUE(picture->isStretched());

    next(); // the question's own picture follows its font code: not stretched
    EXPECT_TRUE(picture->isProportional());
    EXPECT_EQ(picture->image().size(), QSize(440, 260));

    next();
    EXPECT_EQ(picture->image().size(), defaultSize);
    EXPECT_TRUE(picture->isStretched());

    // A missing default picture leaves the box empty, without a message.
    next();
    // Removed while photo.jpg is on show, so the next question has to load the default picture
    // anew instead of keeping the one already in the box.
    QFile::remove(folder.path() + "/setup/pictures/default.jpg");
    next();
    // The box stays visible though its image is null, whereas a question's own missing picture
    // hides it and shows a caption.
    EXPECT_TRUE(picture->isVisible());
    EXPECT_TRUE(picture->image().isNull());
    EXPECT_EQ(panel->text(), "");
}

TEST_F(MediaPanelTest, BrokenDefaultPictureAtTheStopIsNamedInvalid) {
    folder.writeBytes("mediafiles/photo.jpg", jpegBytes({880, 520}, Qt::red));
    startSession({{"photo.jpg"}, {"photo.jpg"}});
    // Overwritten only now, so the session starts with a good default picture and the broken one
    // is first met at the stop. The file begins like a JPEG but cannot be decoded, and unlike a
    // missing default it does get a caption.
    folder.writeBytes("setup/pictures/default.jpg", QByteArray("\xFF\xD8\xFF\xE0 broken", 12));
    click(find<QPushButton>("BtnStartStop"));
    ASSERT_EQ(find<QPushButton>("BtnStartStop")->text(), "&Start");
    expectCaptionOnly("< DEFAULT.JPG >  invalid", 18);
}

TEST_F(MediaPanelTest, StopShowsTheDefaultPictureWithTheAspect) {
    folder.writeLines("mediafiles/notes.txt", {"notes"});
    // Starts on a text, so the stop has to change from memo to picture; the aspect must then come
    // from the settings, as no question is on show.
    startSession({{"notes.txt"}, {"MEDIA"}}, "Green", "Stretched", "Left");
    ASSERT_TRUE(text->isVisible());
    click(find<QPushButton>("BtnStartStop"));
    EXPECT_FALSE(text->isVisible());
    EXPECT_TRUE(picture->isVisible());
    EXPECT_FALSE(picture->image().isNull());
    EXPECT_TRUE(picture->isStretched());
    // The customise window must offer the same aspect that the picture is drawn with.
    EXPECT_EQ(windowNamed<TForm7>("TForm7")->CbxPictureAspect->currentText(), "Stretched");
}

} // namespace
