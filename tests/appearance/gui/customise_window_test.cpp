// The customise window: choices change the preview only; Apply, Make Default, Default, Original,
// Close and Esc; the preview clicks.
#include "appearance_fixture.h"

#include "appearance/colour_table.h"
#include "appearance/gui/appearance_settings.h"

using namespace kovima;
using namespace kovima::test;
namespace S = kovima::settings;

namespace {

// Adds nothing to AppearanceTest but the suite name. SetUp prepares the folder without starting
// the program, so each test can write its own settings file or pictures before it calls
// startProgram.
class CustomiseWindow : public AppearanceTest {};

TEST_F(CustomiseWindow, OpensWithItsCaptionsAndTheSampleText) {
    startProgram();
    // The driver runs while the window is open, and inCustomise comes back after it has closed.
    // Checks of the window's own state therefore stand inside the driver, and checks of what it
    // left behind stand after the call.
    inCustomise([](TForm7& c) {
        EXPECT_EQ(c.windowTitle(), "Kovima");
        EXPECT_EQ(c.size(), QSize(727, 560));
        EXPECT_EQ(c.findChild<QLabel*>("LblFormBackground")->text(), "FORM BACKGROUND");
        EXPECT_EQ(c.findChild<QLabel*>("LblTextBoxFontSize")->text(), "TEXTBOX FONT SIZE");
        // The colour table has 20 names. Font lists such as this one use the shorter table without
        // Button Face, hence 19 entries and -1 from findText.
        EXPECT_EQ(c.CbxFormBackground->count(), 20);
        EXPECT_EQ(c.CbxOptionsFont->count(), 19);
        EXPECT_EQ(c.CbxOptionsFont->findText("Button Face"), -1);
        EXPECT_EQ(c.MemoMedia->lines().value(0), "PRIDE AND PREJUDICE");
        EXPECT_EQ(c.MemoMedia->lines().value(2), "Jane Austen");
        EXPECT_EQ(c.MemoMedia->lines().size(), 5);
        EXPECT_FALSE(c.CheckBox1->isChecked());
        EXPECT_EQ(c.CbxPictureDefault->currentText(), "default.jpg");
        EXPECT_EQ(c.CbxPictureAspect->currentText(), "Normal");
    });
    EXPECT_EQ(lastModalName(), "TForm7");
}

TEST_F(CustomiseWindow, FormBackgroundChoiceRepaintsThePreviewContrastOnly) {
    startProgram();
    inCustomise([this](TForm7& c) {
        // Navy counts as dark, so text on it turns white. Silver, chosen further down, does not,
        // so each text gets its own colour for light backgrounds: Navy for Label25, Black for the
        // others.
        choose(c.CbxFormBackground, "Navy");
        EXPECT_EQ(background(&c), colours::Navy);
        EXPECT_EQ(textColour(c.Label25), colours::White);
        EXPECT_EQ(textColour(c.CheckBox1), colours::White);
        EXPECT_EQ(textColour(c.LblCorrect), colours::White);
        EXPECT_EQ(textColour(c.LblIncorrect), colours::White);
        // Shape is indexed from 1 here. Shapes 1 to 11 follow the contrast with the background,
        // while 12 and 16 belong to the colour scale and keep their fills.
        for (int i = 1; i <= 11; ++i)
            EXPECT_EQ(c.Shape[i]->lineColour(), colours::White) << "Shape" << i;
        EXPECT_EQ(background(&form()), buttonFace()); // the main window waits for Apply
        choose(c.CbxFormBackground, "Silver");
        EXPECT_EQ(background(&c), colours::Silver);
        EXPECT_EQ(textColour(c.Label25), colours::Navy);
        EXPECT_EQ(textColour(c.CheckBox1), colours::Black);
        EXPECT_EQ(textColour(c.LblCorrect), colours::Black);
        EXPECT_EQ(c.Shape[6]->lineColour(), colours::Black);
        // The colour scale never changes.
        EXPECT_EQ(c.Shape[16]->fillColour(), colours::Red);
        EXPECT_EQ(c.Shape[12]->fillColour(), QColor(0x00, 0xFF, 0x00));
    });
}

// One row of the preview table: choosing `entry` in the list that belongs to settings line `line`
// must recolour the widget whose object name is `control`.
struct PreviewCase {
    int line;
    const char* entry;
    const char* control;
    bool textColour; // else the background
    QRgb expected;
};

TEST_F(CustomiseWindow, EachColourListPaintsItsPreviewControl) {
    // A list that paints two controls has a row for each, such as OptionsFont with LblSubject and
    // LblTopic. All rows run in one opening of the window, so earlier choices stay in force while
    // later ones are checked.
    const PreviewCase cases[] = {
        {S::OptionPanel, "Yellow", "OptionPanel", false, 0xFFFF00},
        {S::OptionsFont, "Red", "LblSubject", true, 0xFF0000},
        {S::OptionsFont, "Red", "LblTopic", true, 0xFF0000},
        {S::TextBoxColour, "Aqua", "MemoMedia", false, 0x00FFFF},
        {S::TextBoxFont, "Maroon", "MemoMedia", true, 0x800000},
        {S::KovimaFont, "Purple", "PnlQuestion", true, 0x800080},
        {S::KovimaFont, "Purple", "PnlAnswer", true, 0x800080},
        {S::KovimaPanels, "Lime", "PnlAnswer", false, 0x00FF00},
        {S::PictureBorder, "Olive", "PnlPicture", false, 0x808000},
        {S::QuestionFont, "Blue", "MemoQuestion", true, 0x0000FF},
        {S::QuestionBox, "White", "MemoQuestion", false, 0xFFFFFF},
        {S::AnswerFont, "Teal", "MemoAnswer", true, 0x008080},
        {S::AnswerBox, "Fuchsia", "MemoAnswer", false, 0xFF00FF},
        {S::StatisticsFont, "Gray", "Label7", true, 0x808080},
        {S::StatisticsFont, "Gray", "Label8", true, 0x808080},
    };
    startProgram();
    inCustomise([&](TForm7& c) {
        for (const PreviewCase& t : cases) {
            SCOPED_TRACE(t.control);
            choose(c.list(t.line), QString::fromLatin1(t.entry));
            auto* w = c.findChild<QWidget*>(QString::fromLatin1(t.control));
            // A failed ASSERT leaves only this driver; inCustomise then still closes the window,
            // so the test does not hang.
            ASSERT_NE(w, nullptr);
            const QColor shown = t.textColour ? textColour(w) : background(w);
            // rgb() carries the alpha in its top byte, so Yellow reads 0xFFFFFF00; the mask leaves
            // 0xFFFF00, the form used in the table.
            EXPECT_EQ(shown.rgb() & 0xFFFFFF, t.expected);
        }
    });
}

TEST_F(CustomiseWindow, CloseKeepsUnappliedChoicesForTheNextOpeningAndApplyTakesThem) {
    startProgram();
    // Taken after the start and compared at the end, to show that Apply with CheckBox1 unticked
    // leaves the settings file untouched byte for byte.
    const QByteArray saved = folder.readBytes("setup/config.ini");
    inCustomise([](TForm7& c) {
        choose(c.CbxPictureBorder, "Red");
        choose(c.CbxQuestionBox, "Yellow");
        // Ticked and then abandoned with Close: the colour choices survive to the next opening,
        // but the tick must not, or a later Apply would overwrite the saved settings unasked.
        c.CheckBox1->setChecked(true);
        click(c.BtnClose);
    });
    // Green and cream are the colours the main window started with, so neither choice has reached
    // it.
    EXPECT_EQ(background(find<Panel>("PnlPicture")), colours::Green);
    EXPECT_EQ(background(find<Memo>("MemoQuestion")), cream());
    inCustomise([](TForm7& c) {
        EXPECT_FALSE(c.CheckBox1->isChecked());
        EXPECT_EQ(c.CbxPictureBorder->currentText(), "Red");
        EXPECT_EQ(background(c.PnlPicture), colours::Red);
        EXPECT_EQ(background(c.MemoQuestion), colours::Yellow);
        click(c.BtnApply);
    });
    EXPECT_FALSE(customise().isVisible());
    EXPECT_EQ(background(find<Panel>("PnlPicture")), colours::Red);
    EXPECT_EQ(background(find<Memo>("MemoQuestion")), colours::Yellow);
    EXPECT_EQ(folder.readBytes("setup/config.ini"), saved);
}

TEST_F(CustomiseWindow, EscClosesWithoutApplyingAndBackspaceDoesNothingInAList) {
    startProgram();
    inCustomise([](TForm7& c) {
        choose(c.CbxKovimaPanels, "Red");
        c.CbxKovimaPanels->setFocus();
        key(c.CbxKovimaPanels, Qt::Key_Backspace);
        EXPECT_EQ(c.CbxKovimaPanels->currentText(), "Red");
        key(c.CbxKovimaPanels, Qt::Key_Escape);
        // This has to be checked inside the driver, because inCustomise closes a window that is
        // still open and would hide a dead Esc key.
        EXPECT_FALSE(c.isVisible());
    });
    EXPECT_EQ(background(find<Panel>("PnlQuestion")), buttonFace());
}

// The alignment chosen by clicking the sample belongs to the look being edited: Close drops it,
// and the next opening shows the sample as Apply would align it.
// The sample click chooses the media text alignment at once, as the main window's own state:
// a Close keeps it, the sample still shows it at the next opening, and the next Apply (here with
// Make Default, so line 19 shows it) uses it; the main window's text box follows only on Apply.
TEST_F(CustomiseWindow, TheSampleClickChoosesTheAlignmentAtOnceAndTheNextApplyUsesIt) {
    startProgram();
    inCustomise([](TForm7& c) {
        ASSERT_FALSE(c.MemoMedia->isCentred());
        // Two text boxes share the name MemoMedia: c.MemoMedia is the sample in this window, while
        // find<Memo>("MemoMedia") below is the one in the main window.
        clickText(c.MemoMedia);
        ASSERT_TRUE(c.MemoMedia->isCentred());
        click(c.BtnClose);
    });
    // Not applied: the look the window shows still aligns left.
    EXPECT_EQ(lookOf(form()).textBoxAlign, "Left");
    EXPECT_FALSE(find<Memo>("MemoMedia")->isCentred());
    inCustomise([](TForm7& c) {
        EXPECT_TRUE(c.MemoMedia->isCentred());
        // The tick makes Apply write the settings file, which is how the alignment chosen in the
        // earlier opening becomes visible in the saved lines.
        click(c.CheckBox1);
        click(c.BtnApply);
    });
    EXPECT_TRUE(find<Memo>("MemoMedia")->isCentred());
    // with() counts lines from 1 and changes a copy. Comparing the whole list also proves that no
    // other line changed.
    EXPECT_EQ(settingsLines(), with(defaults(), S::TextBoxAlign, "center"));
}

// Default reads the saved file into the window only, except the default picture's name, which
// it sets at once: a Close keeps that name.
TEST_F(CustomiseWindow, DefaultSetsTheDefaultPictureAtOnceAndNothingElseOfTheMainWindow) {
    writePicture("setup/pictures/sea.jpg", QColor(0, 0, 200), "JPG");
    QStringList saved = with(defaults(), S::PictureDefault, "sea.jpg");
    saved = with(saved, S::FormBackground, "Navy");
    startProgram();
    // Written after the start, so the running program has not read these lines; only the click on
    // BtnDefault can bring in sea.jpg and Navy.
    writeSettings(saved);
    inCustomise([](TForm7& c) {
        click(c.BtnDefault);
        EXPECT_EQ(c.CbxPictureDefault->currentText(), "sea.jpg");
        click(c.BtnClose);
    });
    // The picture name outlives the Close, while the Navy read from the same file never reaches
    // the main window.
    EXPECT_EQ(defaultPictureOf(form()), "sea.jpg");
    EXPECT_NE(background(&form()), colours::Navy);
}

TEST_F(CustomiseWindow, ApplyWithMakeDefaultSavesTheListsAndTheChosenAlignment) {
    startProgram();
    inCustomise([](TForm7& c) {
        choose(c.CbxFormBackground, "Navy");
        choose(c.CbxStatisticsFont, "Red");
        choose(c.CbxTextBoxFontSize, "18");
        clickText(c.MemoMedia); // left-justified sample becomes centred
        EXPECT_TRUE(c.MemoMedia->isCentred());
        // After the click on the sample the focus is on Apply, not in the text box that was
        // clicked.
        EXPECT_EQ(c.focusWidget(), c.BtnApply);
        click(c.CheckBox1);
        EXPECT_TRUE(c.CheckBox1->isChecked());
        click(c.BtnApply);
    });
    // Three list choices and the clicked alignment change four lines; every other line must be
    // saved with its default value.
    QStringList expected = with(defaults(), S::FormBackground, "Navy");
    expected = with(expected, S::StatisticsFont, "Red");
    expected = with(expected, S::TextBoxFontSize, "18");
    expected = with(expected, S::TextBoxAlign, "center");
    EXPECT_EQ(settingsLines(), expected);
    // The file has 19 lines and the last one is ended with CR LF too, so the count equals the
    // number of lines.
    EXPECT_EQ(folder.readBytes("setup/config.ini").count("\r\n"), 19);

    QWidget& f = form();
    EXPECT_EQ(background(&f), colours::Navy);
    // Navy is dark, so the main window's labels and shape lines turn white, just as the preview
    // showed them.
    EXPECT_EQ(textColour(find<Label>("LblPercentage")), colours::White);
    EXPECT_EQ(shape(11)->lineColour(), colours::White);
    for (QWidget* w : {static_cast<QWidget*>(find<Label>("Label7")),
                       static_cast<QWidget*>(find<Label>("Label8")),
                       static_cast<QWidget*>(find<Label>("Label9")),
                       static_cast<QWidget*>(find<Label>("Label10"))})
        EXPECT_EQ(textColour(w), colours::Red) << w->objectName().toStdString();
    // The size is held twice, in the text box's own font and in the study's font settings, and
    // Apply has to update both.
    EXPECT_EQ(find<Memo>("MemoMedia")->font().pointSize(), 18);
    EXPECT_EQ(studyOf(f).fontSettings().textBoxSize, 18);
    EXPECT_TRUE(find<Memo>("MemoMedia")->isCentred());
    EXPECT_EQ(studyOf(f).fontSettings().textBoxAlign, TextAlign::Center);
}

TEST_F(CustomiseWindow, ApplyWithoutChoicesKeepsTheLookAndTheStartUpAlignment) {
    writeSettings(with(defaults(), S::TextBoxAlign, "Left"));
    startProgram();
    inCustomise([](TForm7& c) {
        click(c.CheckBox1);
        click(c.BtnApply);
    });
    QWidget& f = form();
    EXPECT_FALSE(find<Memo>("MemoMedia")->isCentred());
    EXPECT_EQ(studyOf(f).fontSettings().textBoxAlign, TextAlign::Left);
    EXPECT_EQ(studyOf(f).fontSettings().textBoxSize, 10);
    EXPECT_EQ(studyOf(f).fontSettings().questionSize, 12);
    // This is the value of "Green (light)" in the colour table.
    EXPECT_EQ(background(find<Memo>("MemoMedia")), QColor(0xC0, 0xDC, 0xC0));
    // Nothing was chosen, so saving the window as it opened must reproduce the default lines
    // exactly, with the alignment still Left.
    EXPECT_EQ(settingsLines(), defaults());
}

TEST_F(CustomiseWindow, OriginalThenApplyGivesTheBuiltLookWithStretchedPictures) {
    QStringList lines = with(defaults(), S::FormBackground, "Teal");
    lines = with(lines, S::PictureBorder, "Red");
    lines = with(lines, S::QuestionBox, "Yellow");
    lines = with(lines, S::TextBoxAlign, "center");
    writeSettings(lines);
    startProgram();
    // Makes sure the look from the file is really in force; otherwise the checks after Original
    // could pass without Original having done anything.
    ASSERT_EQ(background(&form()), colours::Teal);
    inCustomise([](TForm7& c) {
        click(c.BtnOriginal);
        EXPECT_EQ(c.CbxFormBackground->currentText(), "Button Face");
        // Original selects Stretched, whereas the window opens with Normal under the default
        // settings, so Original and the default lines are not the same look.
        EXPECT_EQ(c.CbxPictureAspect->currentText(), "Stretched");
        EXPECT_TRUE(c.Image1->isStretched());
        EXPECT_EQ(textColour(c.Label25), colours::Navy);
        click(c.BtnApply);
    });
    QWidget& f = form();
    EXPECT_EQ(background(&f), buttonFace());
    EXPECT_EQ(textColour(find<Label>("LblCorrect")), colours::Black);
    EXPECT_EQ(background(find<Panel>("PnlPicture")), colours::Green);
    EXPECT_EQ(background(find<Memo>("MemoQuestion")), cream());
    EXPECT_TRUE(find<PictureBox>("Image1")->isStretched());
    // The aspect must agree in three places: the picture box, the study's font settings and the
    // look kept for the main window.
    EXPECT_EQ(studyOf(f).fontSettings().pictureAspect, PictureAspect::Stretched);
    EXPECT_EQ(lookOf(f).pictureAspect, S::Aspect::Stretched);
    // The sample alignment is shown left, but the shared alignment was not changed by Original.
    EXPECT_EQ(studyOf(f).fontSettings().textBoxAlign, TextAlign::Center);
    EXPECT_EQ(lookOf(f).textBoxAlign, "center");
}

TEST_F(CustomiseWindow, DefaultShowsTheSavedLookInThePreviewOnly) {
    QStringList lines = with(defaults(), S::PictureBorder, "Red");
    lines = with(lines, S::FormBackground, "Navy");
    writeSettings(lines);
    startProgram();
    // This Apply leaves the tick off, so the file keeps Red and Navy while the main window shows
    // Yellow and Silver. The second opening can then tell whether Default reads the file or the
    // current look.
    inCustomise([](TForm7& c) {
        choose(c.CbxPictureBorder, "Yellow");
        choose(c.CbxFormBackground, "Silver");
        click(c.BtnApply);
    });
    ASSERT_EQ(background(find<Panel>("PnlPicture")), colours::Yellow);
    inCustomise([this](TForm7& c) {
        click(c.BtnDefault);
        EXPECT_EQ(c.CbxPictureBorder->currentText(), "Red");
        EXPECT_EQ(background(c.PnlPicture), colours::Red);
        // Choosing Navy in the list would turn Label25 white. Default paints the background
        // without that contrast step, as the next check shows.
        EXPECT_EQ(background(&c), colours::Navy);
        // Line 1 paints the window alone: the title keeps its colour.
        EXPECT_EQ(textColour(c.Label25), colours::Navy);
        EXPECT_EQ(background(find<Panel>("PnlPicture")), colours::Yellow);
        click(c.BtnClose);
    });
    EXPECT_EQ(background(find<Panel>("PnlPicture")), colours::Yellow);
    EXPECT_EQ(background(&form()), colours::Silver);
}

TEST_F(CustomiseWindow, DefaultWithAnUnreadableFileShowsTheErrorAndKeepsThePreview) {
    startProgram();
    // A folder in place of the file makes reading fail whatever rights the account has. The swap
    // comes after the start, so the start itself still reads a normal file.
    QFile::remove(folder.path() + "/setup/config.ini");
    folder.mkdir("setup/config.ini");
    inCustomise([](TForm7& c) {
        choose(c.CbxPictureBorder, "Yellow");
        click(c.BtnDefault);
        EXPECT_EQ(background(c.PnlPicture), colours::Yellow);
        EXPECT_EQ(c.CbxPictureBorder->currentText(), "Yellow");
    });
    // Exactly one message: the failed read is reported once, and the choice made before it stays
    // in both the list and the preview.
    EXPECT_EQ(log.errorBoxes.size(), 1);
}

TEST_F(CustomiseWindow, PreviewPictureClickSwitchesTheAspectListBothWays) {
    startProgram();
    inCustomise([](TForm7& c) {
        ASSERT_FALSE(c.Image1->isStretched());
        click(c.Image1);
        EXPECT_TRUE(c.Image1->isStretched());
        EXPECT_EQ(c.CbxPictureAspect->currentText(), "Stretched");
        click(c.Image1);
        EXPECT_FALSE(c.Image1->isStretched());
        EXPECT_EQ(c.CbxPictureAspect->currentText(), "Normal");
        // A third click leaves the preview on Stretched before the Close. The next opening would
        // show Stretched if the aspect were kept like the colour choices are.
        click(c.Image1);
        click(c.BtnClose);
    });
    // Unapplied, the aspect is set afresh from the settings at the next opening.
    inCustomise([](TForm7& c) {
        EXPECT_EQ(c.CbxPictureAspect->currentText(), "Normal");
        EXPECT_FALSE(c.Image1->isStretched());
        click(c.Image1);
        click(c.BtnApply);
    });
    EXPECT_TRUE(find<PictureBox>("Image1")->isStretched());
    EXPECT_EQ(studyOf(form()).fontSettings().pictureAspect, PictureAspect::Stretched);
}

TEST_F(CustomiseWindow, ApplyKeepsThePreviousPictureWhenTheChosenOneCannotBeShown) {
    writePicture("setup/pictures/sunset.bmp", colours::Red);
    // The name ends in .jpg and appears in the list, but the content cannot be decoded, so the
    // failure comes only when the picture is loaded.
    folder.writeBytes("setup/pictures/broken.jpg", "not a picture");
    writeSettings(with(defaults(), S::PictureDefault, "sunset.bmp"));
    startProgram();
    inCustomise([](TForm7& c) {
        choose(c.CbxPictureDefault, "broken.jpg");
        click(c.BtnApply);
    });
    EXPECT_EQ(defaultPictureOf(form()), "sunset.bmp");
    // An exact comparison works because BMP stores the colour unchanged; a JPEG would need
    // closeTo.
    EXPECT_EQ(shownColour(find<PictureBox>("Image1")), colours::Red);

    // The default picture removed behind the program's back: the list opens without a choice.
    QFile::remove(folder.path() + "/setup/pictures/sunset.bmp");
    inCustomise([](TForm7& c) {
        // -1 means that no entry is selected. Apply must then keep both the old name and the
        // picture already on screen, although its file is gone.
        EXPECT_EQ(c.CbxPictureDefault->currentIndex(), -1);
        click(c.BtnApply);
    });
    EXPECT_EQ(defaultPictureOf(form()), "sunset.bmp");
    EXPECT_EQ(shownColour(find<PictureBox>("Image1")), colours::Red);
}

TEST_F(CustomiseWindow, ChoosingAnotherPictureShowsItAndApplyMakesItTheDefault) {
    writePicture("setup/pictures/sunset.bmp", colours::Red);
    startProgram();
    inCustomise([this](TForm7& c) {
        choose(c.CbxPictureDefault, "sunset.bmp");
        EXPECT_EQ(shownColour(c.Image1), colours::Red);
        // The main window must not show the new picture before Apply; only the preview has
        // changed.
        EXPECT_NE(shownColour(find<PictureBox>("Image1")), colours::Red);
        click(c.BtnApply);
    });
    EXPECT_EQ(defaultPictureOf(form()), "sunset.bmp");
    EXPECT_EQ(shownColour(find<PictureBox>("Image1")), colours::Red);
}

// A picture named in a script Windows-1252 cannot hold is saved in a UTF-8 settings file instead
// of an error, and is the default picture again at the next start.
TEST_F(CustomiseWindow, MakeDefaultWithAPictureNameInAnyScriptSavesAndComesBack) {
    const QString name = QStringLiteral("\u5bcc\u58eb\u5c71 \u0417\u0438\u043c\u0430.bmp");
    writePicture("setup/pictures/" + name, colours::Red);
    startProgram();
    inCustomise([&name](TForm7& c) {
        choose(c.CbxPictureDefault, name);
        click(c.CheckBox1);
        click(c.BtnApply);
    });
    EXPECT_TRUE(log.errorBoxes.isEmpty()) << log.errorBoxes.join('|').toStdString();
    const QByteArray written = folder.readBytes("setup/config.ini");
    // The three bytes are the UTF-8 mark, which tells the reader not to take the file for
    // Windows-1252. The literal is split after them because the B of "Button" is a hex digit and
    // would join the last escape.
    EXPECT_TRUE(written.startsWith("\xEF\xBB\xBF"
                                   "Button Face\r\n"));
    EXPECT_EQ(settingsLines(), with(defaults(), S::PictureDefault, name));

    // The restart makes the program read the file afresh, so the name has to survive both encoding
    // and decoding.
    restartProgram();
    EXPECT_EQ(defaultPictureOf(form()), name);
    EXPECT_EQ(shownColour(find<PictureBox>("Image1")), colours::Red);
    // Back to a name Windows-1252 holds: the file is Windows-1252 again.
    inCustomise([](TForm7& c) {
        choose(c.CbxPictureDefault, "default.jpg");
        click(c.CheckBox1);
        click(c.BtnApply);
    });
    // Comparing the bytes, not the parsed lines, proves that the UTF-8 mark is gone again.
    EXPECT_EQ(folder.readBytes("setup/config.ini"), S::serialise(defaults()).value());
}

// What the learner sees of the main window's look: every control's colours and text size.
QStringList mainLook(QWidget& f) {
    QStringList look;
    // The search goes through all levels of children. Two looks can be compared as plain lists
    // only while both runs create their widgets in the same order.
    for (QWidget* w : f.findChildren<QWidget*>()) {
        // Unnamed widgets and Qt's own helpers, whose names start with qt_, cannot be told apart
        // in a failure message and are left out.
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        look << QStringLiteral("%1 on %2 in %3, %4 pt")
                    .arg(w->objectName(), background(w).name(), textColour(w).name())
                    .arg(appearance::pointSize(w->font()));
    }
    // findChildren does not return the window itself, so its background is added separately, for
    // example "window #000080" for Navy.
    look << QStringLiteral("window %1").arg(background(&f).name());
    return look;
}

// A look read from the settings file and the same look chosen in the window and applied paint
// the main window alike: the two ways share one map from settings line to controls.
TEST_F(CustomiseWindow, ALookChosenAndAppliedPaintsTheMainWindowAsTheSameLookReadFromTheFile) {
    // The colours all differ from one another, and so do the three sizes, so a value painted on
    // the wrong control shows up. Alignment, default picture and picture aspect are not covered
    // here.
    const std::pair<int, const char*> choices[] = {
        {S::FormBackground, "Navy"},   {S::OptionPanel, "Yellow"},  {S::OptionsFont, "Red"},
        {S::TextBoxFontSize, "14"},    {S::TextBoxColour, "Aqua"},  {S::TextBoxFont, "Maroon"},
        {S::KovimaFont, "Purple"},     {S::KovimaPanels, "Silver"}, {S::PictureBorder, "Teal"},
        {S::QuestionSize, "18"},       {S::QuestionFont, "Blue"},   {S::QuestionBox, "White"},
        {S::AnswerSize, "8"},          {S::AnswerFont, "Olive"},    {S::AnswerBox, "Lime"},
        {S::StatisticsFont, "Fuchsia"}};
    QStringList lines = defaults();
    for (const auto& [line, value] : choices)
        lines = with(lines, line, QString::fromLatin1(value));
    writeSettings(lines);
    startProgram();
    const QStringList fromFile = mainLook(form());
    // Held by value, because the restart below replaces the program these settings come from.
    const FontSettings fileFonts = studyOf(form()).fontSettings();

    writeSettings(defaults());
    restartProgram();
    // The second run must start from a different look, or the final comparison would succeed
    // without the choices having any effect.
    ASSERT_NE(mainLook(form()), fromFile);
    inCustomise([&choices](TForm7& c) {
        for (const auto& [line, value] : choices)
            choose(c.list(line), QString::fromLatin1(value));
        click(c.BtnApply);
    });
    EXPECT_EQ(mainLook(form()), fromFile);
    const FontSettings& fonts = studyOf(form()).fontSettings();
    // mainLook sees only what the widgets show; the sizes in the study's own settings are compared
    // separately.
    EXPECT_EQ(fonts.textBoxSize, fileFonts.textBoxSize);
    EXPECT_EQ(fonts.questionSize, fileFonts.questionSize);
    EXPECT_EQ(fonts.answerSize, fileFonts.answerSize);
}

} // namespace
