// The main window's appearance: the settings file read into the controls at start-up, a look
// chosen in the customise window applied and saved, and the statistics' contrast.
#include "app/gui/main_window.h"

#include "appearance/colour_table.h"
#include "appearance/gui/appearance_settings.h"
#include "appearance/gui/customise_window.h"
#include "appearance/gui/picture_windows.h"
#include "appearance/picture_files.h"
#include "appearance/settings_store.h"
#include "base/text_codec.h"

namespace S = kovima::settings;
using namespace kovima;
using namespace kovima::appearance;

namespace {

// The look's fonts, for the questions without a font code of their own: a size the look does not
// name is the default file's.
FontSettings fontSettingsOf(const S::Look& look) {
    const S::Look defaults = S::defaultLook();
    const auto size = [](int own, int fallback) { return own > 0 ? own : fallback; };
    return {size(look.textBoxFontSize, defaults.textBoxFontSize),
            size(look.questionSize, defaults.questionSize),
            size(look.answerSize, defaults.answerSize),
            look.left() ? TextAlign::Left : TextAlign::Center,
            look.stretched() ? PictureAspect::Stretched : PictureAspect::Normal};
}

// The statistics values, "Swop Q & A" and the scale marks stand on the window's colour: white on a
// dark one, otherwise black.
void applyStatisticsContrast(const QWidget* window, std::initializer_list<QWidget*> values,
                             const std::array<Shape*, 12>& marks) {
    const QColor text = colours::textOn(background(window), colours::Black);
    for (QWidget* w : values)
        setTextColour(w, text);
    for (size_t i = 1; i < marks.size(); ++i)
        marks[i]->setLineColour(text);
}

} // namespace

void TForm1::applyLook(const S::Look& look) {
    state.look = look;
    // The controls each colour and size line paints; the customise window's preview has its own
    // stand-ins for them.
    paintLook(look, [this](int line) -> std::vector<QWidget*> {
        switch (line) {
        case S::FormBackground:
            return {this};
        case S::OptionPanel:
            return {Panel1, CheckBox1};
        case S::OptionsFont:
            return {Label6, LblTopic, Label3, Label4, CheckBox1};
        case S::TextBoxFontSize:
        case S::TextBoxColour:
        case S::TextBoxFont:
            return {MemoMedia};
        case S::KovimaFont:
        case S::KovimaPanels:
            return {PnlQuestion, PnlAnswer};
        case S::PictureBorder:
            return {PnlPicture};
        case S::QuestionSize:
        case S::QuestionFont:
        case S::QuestionBox:
            return {MemoQuestion};
        case S::AnswerSize:
        case S::AnswerFont:
        case S::AnswerBox:
            return {MemoAnswer};
        case S::StatisticsFont:
            return {Label7, Label8, Label9, Label10};
        default:
            return {};
        }
    });
    applyStatisticsContrast(
        this, {LblCorrect, LblIncorrect, LblAttempted, LblPercentage, ChkSwopQA}, Shape);
    media->takeLook(look);
    study.setFontSettings(fontSettingsOf(look));
}

void TForm1::LoadAppearanceSettings() {
    // Only a missing file gets the default one: a file that cannot be read, or is a named pipe,
    // a device or a link to nothing, is reported and left as it is.
    const FileRead file = appearance::readSettingsBytes();
    if (file.failure == ReadFailure::Missing) {
        appearance::writeSettingsFile(S::defaultLines());
        // Both windows were built with this look already: only the settings and the lists learn it.
        const S::Look look = S::defaultLook();
        state.look = look;
        media->learnLook(look);
        study.setFontSettings(fontSettingsOf(look));
        Form7->takeLook(look, TForm7::Preview::AsBuilt);
    } else {
        const S::Look look = appearance::settingsLook(file);
        applyLook(look);
        Form7->takeLook(look, TForm7::Preview::Paint);
    }
    applyStatisticsContrast(
        this, {LblCorrect, LblIncorrect, LblAttempted, LblPercentage, ChkSwopQA}, Shape);
    // The customise window has the same colour as this one when the settings are read.
    Form7->applyTitleContrast(background(this));
}

void TForm1::BtnSetupClick() {
    const auto choice =
        Form7->edit({media->defaultPicture(), state.look.stretched(), media->alignmentLine(),
                     [this] {
                         // The default picture deleted from the library: default.jpg takes its
                         // place here and in the settings file, whose other lines stay as they
                         // were.
                         media->setDefaultPicture(pictures::DefaultName, true);
                         QStringList lines = appearance::readSettingsFile();
                         lines[S::PictureDefault - 1] = pictures::DefaultName;
                         appearance::writeSettingsFile(lines);
                     },
                     [this](const QString& alignment) { media->setAlignmentLine(alignment); },
                     [this](const QString& name) { media->setDefaultPicture(name, false); }});
    if (!choice)
        return;
    applyLook(choice->look);
    // Applied first: a failed save is reported, but the look stays.
    if (choice->makeDefault)
        appearance::writeSettingsFile(choice->look);
}
