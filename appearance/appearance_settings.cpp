// Reading, applying and saving the appearance settings file.
#include "appearance/appearance_settings.h"

#include "app/main_window.h"
#include "app/text_codec.h"
#include "appearance/colour_table.h"
#include "appearance/customise_window.h"
#include "appearance/picture_files.h"
#include "appearance/picture_windows.h"
#include "appearance/settings_file.h"

using namespace kovima;
namespace S = kovima::settings;

namespace kovima::appearance {

void setPointSize(QWidget* w, int points) {
    QFont font = w->font();
    font.setPointSize(points);
    w->setFont(font);
}

// Ties a settings line to its kind of paint, the main window's controls, their counterparts in the
// preview and, for the three text sizes, the DisplayState field that remembers the entry.
// applyFile and copyPreviewToMain both work from this one mapping, so a control added here takes
// part in loading and in applying. A line without a case, such as the picture name, gives empty
// lists.
LineControls lineControls(int line, TForm1& f, TForm7& c) {
    using W = std::vector<QWidget*>;
    switch (line) {
    case S::FormBackground:
        return {Paint::Background, W{&f}, W{&c}};
    case S::OptionPanel:
        return {Paint::Background, W{f.Panel1, f.CheckBox1}, W{c.OptionPanel}};
    case S::OptionsFont:
        // The two lists need not match in length: five controls of the main window take their text
        // colour from two preview labels, because copyPreviewToMain reads just the first preview
        // control.
        return {Paint::TextColour, W{f.Label6, f.LblTopic, f.Label3, f.Label4, f.CheckBox1},
                W{c.LblSubject, c.LblTopic}};
    case S::TextBoxFontSize:
        return {Paint::TextSize, W{f.MemoMedia}, W{c.MemoMedia}, &DisplayState::TextBoxSizeSetting};
    case S::TextBoxColour:
        return {Paint::Background, W{f.MemoMedia}, W{c.MemoMedia}};
    case S::TextBoxFont:
        return {Paint::TextColour, W{f.MemoMedia}, W{c.MemoMedia}};
    case S::KovimaFont:
        return {Paint::TextColour, W{f.PnlQuestion, f.PnlAnswer}, W{c.PnlQuestion, c.PnlAnswer}};
    case S::KovimaPanels:
        return {Paint::Background, W{f.PnlQuestion, f.PnlAnswer}, W{c.PnlQuestion, c.PnlAnswer}};
    case S::PictureBorder:
        return {Paint::Background, W{f.PnlPicture}, W{c.PnlPicture}};
    case S::QuestionSize:
        return {Paint::TextSize, W{f.MemoQuestion}, W{c.MemoQuestion},
                &DisplayState::QuestionSizeSetting};
    case S::QuestionFont:
        return {Paint::TextColour, W{f.MemoQuestion}, W{c.MemoQuestion}};
    case S::QuestionBox:
        return {Paint::Background, W{f.MemoQuestion}, W{c.MemoQuestion}};
    case S::AnswerSize:
        return {Paint::TextSize, W{f.MemoAnswer}, W{c.MemoAnswer},
                &DisplayState::AnswerSizeSetting};
    case S::AnswerFont:
        return {Paint::TextColour, W{f.MemoAnswer}, W{c.MemoAnswer}};
    case S::AnswerBox:
        return {Paint::Background, W{f.MemoAnswer}, W{c.MemoAnswer}};
    case S::StatisticsFont:
        return {Paint::TextColour, W{f.Label7, f.Label8, f.Label9, f.Label10},
                W{c.Label7, c.Label8}};
    default:
        return {};
    }
}

// Looks the entry up before it touches a widget, so an unknown name changes nothing and gives
// false. The kind of paint picks the table: "12" is a size for TextSize, but for Background it
// names no colour and is refused.
bool paintLine(Paint paint, const QString& entry, const std::vector<QWidget*>& controls) {
    if (paint == Paint::TextSize) {
        const auto size = colours::sizeNamed(entry);
        if (!size)
            return false;
        for (QWidget* w : controls)
            setPointSize(w, *size);
        return true;
    }
    const auto colour = colours::colourNamed(entry);
    if (!colour || paint == Paint::Nothing)
        return false;
    for (QWidget* w : controls) {
        if (paint == Paint::Background)
            setBackground(w, *colour);
        else
            setTextColour(w, *colour);
    }
    return true;
}

// Copies what the preview really shows for one line, read from its widgets and not from the lists,
// onto the main window's controls.
void copyPreviewToMain(int line, TForm1& f, TForm7& c) {
    const LineControls controls = lineControls(line, f, c);
    // Lines that paint nothing have no preview control, and front() on an empty vector would be
    // undefined.
    if (controls.preview.empty())
        return;
    // Controls painted together in the preview always share their look; the first speaks for all.
    const QWidget* model = controls.preview.front();
    for (QWidget* w : controls.main) {
        switch (controls.paint) {
        case Paint::Background:
            setBackground(w, background(model));
            break;
        case Paint::TextColour:
            setTextColour(w, textColour(model));
            break;
        case Paint::TextSize:
            setPointSize(w, pointSize(model->font()));
            break;
        case Paint::Nothing:
            break;
        }
    }
    if (controls.sizeSetting)
        f.state.display.*controls.sizeSetting = QString::number(pointSize(model->font()));
}

// Works from the window's present background, so it has to run after FormBackground has been
// painted.
void applyMainContrast(TForm1& f) {
    const QColor text = colours::textOn(background(&f), colours::Black);
    // "Swop Q & A" stands on the window's colour as the values do, and needs the same rule.
    for (QWidget* w : std::initializer_list<QWidget*>{f.LblCorrect, f.LblIncorrect, f.LblAttempted,
                                                      f.LblPercentage, f.ChkSwopQA})
        setTextColour(w, text);
    for (int i = 1; i <= 11; ++i)
        f.Shape[static_cast<size_t>(i)]->setLineColour(text);
}

} // namespace kovima::appearance

namespace {

// Applies the lines of a settings file to both windows and to the display state. Line n stands at
// lines[n - 1], so the caller must pass a full set of lines. Form7 must exist already, as its
// lists decide which entries are valid.
void applyFile(TForm1& f, const QStringList& lines) {
    TForm7& c = *f.Form7;
    auto& display = f.state.display;
    // A size line naming no known size leaves the default branch at the default file's sizes.
    display.TextBoxSizeSetting = QString::fromLatin1(S::info(S::TextBoxFontSize).defaultValue);
    display.QuestionSizeSetting = QString::fromLatin1(S::info(S::QuestionSize).defaultValue);
    display.AnswerSizeSetting = QString::fromLatin1(S::info(S::AnswerSize).defaultValue);

    for (int line = 1; line <= S::ListCount; ++line) {
        if (line == S::PictureDefault || line == S::PictureAspect)
            continue;
        ComboBox* box = c.list(line);
        // An entry the list does not hold is skipped before any painting, so both windows keep the
        // look they have for that line.
        if (!box->selectText(lines[line - 1], Qt::CaseInsensitive))
            continue;
        c.previewLine(line, false);
        const auto controls = appearance::lineControls(line, f, c);
        // The entry is taken back from the list, so "navy" in the file is handled as "Navy". A
        // size is remembered only after it has been painted.
        if (appearance::paintLine(controls.paint, box->currentText(), controls.main) &&
            controls.sizeSetting)
            display.*controls.sizeSetting = box->currentText();
    }

    // A missing or unreadable picture falls back to default.jpg without a message.
    display.DefaultPictureName = lines[S::PictureDefault - 1];
    // The optional is tested before it is dereferenced, and the preview follows only when the main
    // window could show the picture. Otherwise the name already stored is replaced, so the state
    // names the default picture.
    const auto picture = pictures::inLibrary(display.DefaultPictureName);
    if (picture && pictures::show(f.Image1, *picture))
        pictures::show(c.Image1, *picture);
    else
        display.DefaultPictureName = pictures::DefaultName;

    c.CbxPictureAspect->selectText(lines[S::PictureAspect - 1], Qt::CaseInsensitive);
    display.PictureMode = c.CbxPictureAspect->currentText();
    const bool stretched = S::isStretched(display.PictureMode);
    f.Image1->setStretched(stretched);
    display.PictureAspectSetting =
        stretched ? QStringLiteral("stretched") : QStringLiteral("normal");

    display.MediaTextAlignment = S::alignmentText(lines[S::TextBoxAlign - 1]);
    const bool left = S::isLeft(display.MediaTextAlignment);
    f.MemoMedia->setCentred(!left);
    c.MemoMedia->setCentred(!left);
    display.TextBoxAlignSetting = left ? QStringLiteral("left") : QStringLiteral("center");
}

// Writes the default lines and brings the state and the lists into line with them, without
// painting.
void writeDefaultFile(TForm1& f) {
    appearance::writeSettingsFile(S::defaultLines());
    auto& display = f.state.display;
    // applyFile takes these three defaults from S::info; here they are literals, so a default
    // changed there must be changed here as well.
    display.TextBoxSizeSetting = QStringLiteral("10");
    display.PictureAspectSetting = QStringLiteral("normal");
    display.QuestionSizeSetting = QStringLiteral("12");
    display.AnswerSizeSetting = QStringLiteral("12");
    // Both windows were built with this look already; only the lists learn it.
    for (int line = 1; line <= S::ListCount; ++line) {
        if (line != S::PictureDefault && line != S::PictureAspect)
            f.Form7->list(line)->selectText(QString::fromLatin1(S::info(line).defaultValue));
    }
    display.MediaTextAlignment = QStringLiteral("Left");
}

} // namespace

void TForm1::LoadAppearanceSettings() {
    // Only a missing file gets the default one: a file that cannot be read, or is a named pipe,
    // a device or a link to nothing, is reported and left as it is.
    const FileRead file = appearance::readSettingsBytes();
    if (file.failure == ReadFailure::Missing)
        writeDefaultFile(*this);
    else
        applyFile(*this, appearance::settingsLines(file));
    // Comes last on both paths, because the contrast is worked out from the window colour that
    // applyFile may just have painted.
    ApplyStatisticsContrast();
}

void TForm1::SaveAppearanceSettings() {
    QStringList lines;
    for (int line = 1; line <= S::ListCount; ++line) {
        const ComboBox* box = Form7->list(line);
        // A list without a selection still adds an empty line; leaving it out would move each
        // later entry up by one, and applyFile would read it as another setting.
        lines << (box->currentIndex() >= 0 ? box->currentText() : QString());
    }
    // The alignment has no list, so it comes from the state and follows the list lines, where
    // applyFile reads it back as TextBoxAlign.
    lines << state.display.MediaTextAlignment;
    appearance::writeSettingsFile(lines);
}

void TForm1::ApplyStatisticsContrast() {
    appearance::applyMainContrast(*this);
    // The customise window has the same colour as this one when the settings are read.
    Form7->applyTitleContrast(background(this));
}
