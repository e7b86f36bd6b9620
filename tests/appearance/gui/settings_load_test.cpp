// Reading setup/config.ini at start-up: each line's effect on both windows, the default file,
// unmatched lines, and files that cannot be read or written.
#include "appearance_fixture.h"

#include "appearance/colour_table.h"

#include <QFileInfo>
#include <ostream>

using namespace kovima;
using namespace kovima::test;
namespace S = kovima::settings;

namespace {

// Drives the whole program from a prepared settings file and checks what reaches the screen. A
// test first puts its file, folder or picture in place, then calls startProgram(), because the
// settings take effect during start-up. After that it compares the widgets of the main form and of
// the customise window with the values held behind them, the look and the font settings. Tests
// that save go on through the customise window and read the file again. The fixture adds nothing
// to AppearanceTest but is the common base of the parameterised fixtures below.
class SettingsLoad : public AppearanceTest {};

TEST_F(SettingsLoad, FirstStartWritesTheDefaultFileAndKeepsTheBuiltLook) {
    startProgram();
    // The file is compared byte for byte, so line ends and encoding count as well as the words.
    // The value() call throws if the defaults could not be encoded, which fails the test.
    EXPECT_EQ(folder.readBytes("setup/config.ini"), S::serialise(S::defaultLines()).value());
    QWidget& f = form();
    EXPECT_EQ(background(&f), buttonFace());
    EXPECT_EQ(textColour(find<Panel>("PnlQuestion")), colours::Green);
    EXPECT_EQ(background(find<Memo>("MemoMedia")), colours::GreenLight);
    EXPECT_EQ(background(find<Memo>("MemoQuestion")), cream());
    EXPECT_EQ(background(find<Memo>("MemoAnswer")), cream());
    EXPECT_EQ(textColour(find<Label>("Label7")), colours::Navy);
    EXPECT_EQ(background(find<Panel>("PnlPicture")), colours::Green);
    const FontSettings& fonts = studyOf(f).fontSettings();
    EXPECT_EQ(fonts.textBoxSize, 10);
    EXPECT_EQ(fonts.questionSize, 12);
    EXPECT_EQ(fonts.answerSize, 12);
    EXPECT_EQ(fonts.textBoxAlign, TextAlign::Left);
    EXPECT_EQ(fonts.pictureAspect, PictureAspect::Normal);
    // The look must be equal as a whole, so a default line that failed to match its list would
    // show up here even where no widget above reveals it.
    EXPECT_EQ(lookOf(f), S::defaultLook());
    // The customise window's lists know the defaults (the two picture lists wait for its opening).
    TForm7& c = customise();
    EXPECT_EQ(c.CbxFormBackground->currentText(), "Button Face");
    EXPECT_EQ(c.CbxTextBoxColour->currentText(), "Green (light)");
    EXPECT_EQ(c.CbxStatisticsFont->currentText(), "Navy");
    EXPECT_EQ(c.CbxQuestionSize->currentText(), "12");
}

// The parameter is the text written to the form background line.
class FormBackgroundLine : public SettingsLoad,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(FormBackgroundLine, NavyInAnyCaseTurnsBothWindowsNavyWithWhiteContrast) {
    writeSettings(with(defaults(), S::FormBackground, QString::fromLatin1(GetParam())));
    startProgram();
    QWidget& f = form();
    TForm7& c = customise();
    EXPECT_EQ(background(&f), colours::Navy);
    EXPECT_EQ(background(&c), colours::Navy);
    // The list shows its own spelling, not the file's: "NAVY" in the file still selects the entry
    // "Navy".
    EXPECT_EQ(c.CbxFormBackground->currentText(), "Navy");
    for (QWidget* w : {static_cast<QWidget*>(find<Label>("LblCorrect")),
                       static_cast<QWidget*>(find<Label>("LblIncorrect")),
                       static_cast<QWidget*>(find<Label>("LblAttempted")),
                       static_cast<QWidget*>(find<Label>("LblPercentage"))})
        EXPECT_EQ(textColour(w), colours::White) << w->objectName().toStdString();
    // The shapes are numbered from 1, so the loop runs from Shape1 to Shape11 inclusive.
    for (int i = 1; i <= 11; ++i)
        EXPECT_EQ(shape(i)->lineColour(), colours::White) << "Shape" << i;
    // The casts give the braced list one element type. Without them a list mixing labels and a
    // check box has no single type to deduce and does not compile.
    for (QWidget* w : {static_cast<QWidget*>(c.Label25), static_cast<QWidget*>(c.CheckBox1),
                       static_cast<QWidget*>(c.LblCorrect), static_cast<QWidget*>(c.LblIncorrect)})
        EXPECT_EQ(textColour(w), colours::White) << w->objectName().toStdString();
}
INSTANTIATE_TEST_SUITE_P(Spellings, FormBackgroundLine, ::testing::Values("Navy", "navy", "NAVY"));

// An unmatched colour is skipped without ending the load. The bad line comes first in the file and
// a good one, the picture border, comes later, so stopping at the first failure would leave that
// border green.
TEST_F(SettingsLoad, UnknownColourChangesNothingAndLeavesTheListEmpty) {
    QStringList lines = with(defaults(), S::FormBackground, "Dark blue");
    lines = with(lines, S::PictureBorder, "Red");
    writeSettings(lines);
    startProgram();
    EXPECT_EQ(background(&form()), buttonFace());
    EXPECT_EQ(background(&customise()), buttonFace());
    // Index -1 is Qt's value for no selection. The list stays blank and does not pretend that the
    // default was chosen.
    EXPECT_EQ(customise().CbxFormBackground->currentIndex(), -1);
    EXPECT_EQ(textColour(find<Label>("LblCorrect")), colours::Black);
    // Label25 stays navy and LblCorrect black, so the white contrast colours are applied only when
    // a dark background has really been matched.
    EXPECT_EQ(textColour(customise().Label25), colours::Navy);
    // The other lines were read all the same.
    EXPECT_EQ(background(find<Panel>("PnlPicture")), colours::Red);
    EXPECT_EQ(background(customise().PnlPicture), colours::Red);
}

// Missing lines act as empty ones. An empty colour or size matches nothing and leaves the built
// look, but an empty alignment is simply not "Left", and so it centres the text.
TEST_F(SettingsLoad, ATenLineFileLeavesTheLaterLooksAsBuiltAndCentresTheMediaText) {
    QStringList lines = with(defaults(), S::KovimaFont, "Red");
    writeSettings(lines.mid(0, 10));
    startProgram();
    QWidget& f = form();
    EXPECT_EQ(textColour(find<Panel>("PnlQuestion")), colours::Red); // the first ten lines count
    EXPECT_EQ(background(find<Panel>("PnlPicture")), colours::Green);
    EXPECT_EQ(background(find<Memo>("MemoQuestion")), cream());
    EXPECT_EQ(background(find<Memo>("MemoAnswer")), cream());
    EXPECT_EQ(textColour(find<Label>("Label7")), colours::Navy);
    EXPECT_TRUE(find<Memo>("MemoMedia")->isCentred());
    EXPECT_TRUE(customise().MemoMedia->isCentred());
    EXPECT_EQ(studyOf(f).fontSettings().textBoxAlign, TextAlign::Center);
    // The border is still drawn green, yet nothing is selected, because the list follows the file
    // and not the colour on screen.
    EXPECT_EQ(customise().CbxPictureBorder->currentIndex(), -1);
    EXPECT_EQ(studyOf(f).fontSettings().questionSize, 12);
}

// The size 13 is not in the list of sizes, while 14 and 18 are. One file therefore shows both
// outcomes side by side.
TEST_F(SettingsLoad, SizeLinesSetBothWindowsAndUnknownSizesKeepTheDefaultBranch) {
    QStringList lines = with(defaults(), S::TextBoxFontSize, "14");
    lines = with(lines, S::QuestionSize, "13");
    lines = with(lines, S::AnswerSize, "18");
    writeSettings(lines);
    startProgram();
    const FontSettings& fonts = studyOf(form()).fontSettings();
    EXPECT_EQ(fonts.textBoxSize, 14);
    // The size in use and the size remembered differ on purpose. "13" leaves the look at 0,
    // meaning no match, while the font settings fall back to 12.
    EXPECT_EQ(fonts.questionSize, 12);
    EXPECT_EQ(fonts.answerSize, 18);
    EXPECT_EQ(lookOf(form()).questionSize, 0);
    EXPECT_EQ(find<Memo>("MemoMedia")->font().pointSize(), 14);
    EXPECT_EQ(customise().MemoMedia->font().pointSize(), 14);
    EXPECT_EQ(find<Memo>("MemoAnswer")->font().pointSize(), 18);
    EXPECT_EQ(customise().MemoAnswer->font().pointSize(), 18);
    EXPECT_EQ(customise().CbxQuestionSize->currentIndex(), -1);
}

TEST_F(SettingsLoad, PictureLineShowsAnExistingPictureInBothWindows) {
    // The picture has to exist before start-up, or the program would fall back to default.jpg. Its
    // plain red makes it easy to tell from another picture.
    writePicture("setup/pictures/sunset.bmp", colours::Red);
    writeSettings(with(defaults(), S::PictureDefault, "sunset.bmp"));
    startProgram();
    EXPECT_EQ(defaultPictureOf(form()), "sunset.bmp");
    EXPECT_EQ(shownColour(find<PictureBox>("Image1")), colours::Red);
    EXPECT_EQ(shownColour(customise().Image1), colours::Red);
}

class MissingPicture : public SettingsLoad, public ::testing::WithParamInterface<const char*> {};

// Each bad name must lead to the same quiet result: the default picture is used and no error box
// appears.
TEST_P(MissingPicture, FallsBackToDefaultJpgWithoutAMessage) {
    // Written for every parameter, though only the "broken.jpg" case names it. There the file is
    // found but cannot be decoded.
    folder.writeBytes("setup/pictures/broken.jpg", "not a picture");
    writeSettings(with(defaults(), S::PictureDefault, QString::fromLatin1(GetParam())));
    startProgram();
    EXPECT_EQ(defaultPictureOf(form()), "default.jpg");
    EXPECT_TRUE(log.errorBoxes.isEmpty());
}
// Four different failures: a file that is absent, one that is not a picture, a name that climbs
// out of the pictures folder, and an empty line.
INSTANTIATE_TEST_SUITE_P(Names, MissingPicture,
                         ::testing::Values("sunset.jpg", "broken.jpg", "../default.jpg", ""));

struct AspectCase {
    const char* line;
    // What is drawn. This is kept apart from the aspect because an unknown word draws like Normal
    // but is remembered as Unset.
    bool stretched;
    S::Aspect aspect;
};

// GoogleTest finds this overload through the argument's namespace and uses it to name the
// parameter in its output. Without it a struct is printed as raw bytes.
void PrintTo(const AspectCase& c, std::ostream* os) {
    *os << "line \"" << c.line << "\"" << (c.stretched ? ", stretched, " : ", not stretched, ")
        << "aspect " << static_cast<int>(c.aspect);
}

class AspectLine : public SettingsLoad, public ::testing::WithParamInterface<AspectCase> {};

TEST_P(AspectLine, DecidesHowTheMainPictureIsDrawn) {
    writeSettings(with(defaults(), S::PictureAspect, QString::fromLatin1(GetParam().line)));
    startProgram();
    EXPECT_EQ(find<PictureBox>("Image1")->isStretched(), GetParam().stretched);
    EXPECT_EQ(studyOf(form()).fontSettings().pictureAspect,
              GetParam().stretched ? PictureAspect::Stretched : PictureAspect::Normal);
    EXPECT_EQ(lookOf(form()).pictureAspect, GetParam().aspect);
}
// "Stretch" is a near miss: only the whole word counts, so the picture is not stretched and the
// look holds Unset, not Normal.
INSTANTIATE_TEST_SUITE_P(Values, AspectLine,
                         ::testing::Values(AspectCase{"Stretched", true, S::Aspect::Stretched},
                                           AspectCase{"STRETCHED", true, S::Aspect::Stretched},
                                           AspectCase{"normal", false, S::Aspect::Normal},
                                           AspectCase{"Stretch", false, S::Aspect::Unset}));

struct AlignCase {
    const char* line;
    // Two outcomes are enough here, as every text other than "left" means centred.
    bool left;
};

void PrintTo(const AlignCase& c, std::ostream* os) {
    *os << "line \"" << c.line << "\"" << (c.left ? ", left" : ", centred");
}

class AlignmentLine : public SettingsLoad, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(AlignmentLine, LeftInAnyCaseLeftJustifiesAndAnythingElseCentres) {
    writeSettings(with(defaults(), S::TextBoxAlign, QString::fromLatin1(GetParam().line)));
    startProgram();
    EXPECT_EQ(find<Memo>("MemoMedia")->isCentred(), !GetParam().left);
    EXPECT_EQ(customise().MemoMedia->isCentred(), !GetParam().left);
    EXPECT_EQ(studyOf(form()).fontSettings().textBoxAlign,
              GetParam().left ? TextAlign::Left : TextAlign::Center);
    // Unlike colours and sizes, the alignment is kept as the file spells it: "LEFT" stays "LEFT"
    // and is not turned into "Left".
    EXPECT_EQ(lookOf(form()).textBoxAlign, QString::fromLatin1(GetParam().line));
}
INSTANTIATE_TEST_SUITE_P(Values, AlignmentLine,
                         ::testing::Values(AlignCase{"Left", true}, AlignCase{"left", true},
                                           AlignCase{"LEFT", true}, AlignCase{"center", false},
                                           AlignCase{"Centre", false}));

// The limit is applied on reading, so of 30 characters the look holds 25, and a later save writes
// those 25 and not the original 30.
TEST_F(SettingsLoad, AlignmentKeepsOnlyItsFirstTwentyFiveCharacters) {
    writeSettings(with(defaults(), S::TextBoxAlign, QString(30, QLatin1Char('c'))));
    startProgram();
    EXPECT_EQ(lookOf(form()).textBoxAlign, QString(25, QLatin1Char('c')));
    // Saved again as kept.
    inCustomise([](TForm7& c) {
        // The tests that save click CheckBox1 first and BtnApply second.
        click(c.CheckBox1);
        click(c.BtnApply);
    });
    EXPECT_EQ(settingsLines(), with(defaults(), S::TextBoxAlign, QString(25, QLatin1Char('c'))));
}

// A save writes the look, not the text that was read. "Dark blue" matched no colour, so its line
// comes back empty, while "Centre" survives because the alignment is kept as text.
TEST_F(SettingsLoad, SavingAfterAnUnmatchedLineWritesThatLineEmpty) {
    QStringList lines = with(defaults(), S::OptionsFont, "Dark blue");
    lines = with(lines, S::TextBoxAlign, "Centre");
    writeSettings(lines);
    startProgram();
    inCustomise([](TForm7& c) {
        click(c.CheckBox1);
        click(c.BtnApply);
    });
    EXPECT_EQ(settingsLines(),
              with(with(defaults(), S::OptionsFont, ""), S::TextBoxAlign, "Centre"));
}

TEST_F(SettingsLoad, ASettingsFileThatCannotBeReadShowsTheErrorBoxAndLosesNothing) {
    // A folder with the file's name makes opening fail without relying on file permissions, which
    // a privileged account may ignore.
    folder.mkdir("setup/config.ini");
    startProgram();
    // This has to be an ASSERT, because first() on an empty list is not allowed.
    ASSERT_EQ(log.errorBoxes.size(), 1);
    EXPECT_TRUE(log.errorBoxes.first().contains("config.ini"));
    // The folder must still be there: the failed read may not end with default settings written in
    // its place.
    EXPECT_TRUE(QFileInfo(folder.path() + "/setup/config.ini").isDir());
    EXPECT_EQ(background(&form()), buttonFace());
}

TEST_F(SettingsLoad, ASaveOverAReadOnlyFileShowsTheErrorBoxAndLosesNothing) {
    // A red border makes the file differ from the defaults, so a rewrite with default lines could
    // not pass as the old content.
    writeSettings(with(defaults(), S::PictureBorder, "Red"));
    const QByteArray before = folder.readBytes("setup/config.ini");
    startProgram();
    // The lock comes after start-up, so the load itself succeeds and the single error box expected
    // below belongs to the save.
    ReadOnly readOnly(folder.path() + "/setup/config.ini");
    // Some accounts and file systems can write in spite of the flag. The save would then succeed
    // and the test would prove nothing, so it is skipped.
    if (!readOnly.effective())
        GTEST_SKIP() << "this file system cannot make the file read-only";
    inCustomise([](TForm7& c) {
        choose(c.CbxFormBackground, "Navy");
        click(c.CheckBox1);
        click(c.BtnApply);
    });
    ASSERT_EQ(log.errorBoxes.size(), 1);
    EXPECT_TRUE(log.errorBoxes.first().contains("config.ini"));
    // Compares all the bytes, so a file emptied or half written before the failure would be
    // noticed.
    EXPECT_EQ(folder.readBytes("setup/config.ini"), before);
    EXPECT_EQ(background(&form()), colours::Navy); // applied all the same
    EXPECT_FALSE(customise().isVisible());
}

TEST_F(SettingsLoad, AFolderSpelledSetupIsUsed) {
    folder.writeLines("Setup/Config.INI", with(defaults(), S::FormBackground, "Teal"));
    startProgram();
    EXPECT_EQ(background(&form()), QColor(0x00, 0x80, 0x80));
    // A lower-case folder beside "Setup" would mean that start-up made its own and did not use the
    // one it found. The check needs a file system that tells the two spellings apart.
    EXPECT_FALSE(QFileInfo::exists(folder.path() + "/setup"));
}

} // namespace
