// What the main window and the customise window share of the appearance settings: which controls
// each settings line paints, painting one, and copying the preview onto the main window.
#include "appearance/gui/appearance_settings.h"

#include "app/gui/main_window.h"
#include "app/text_codec.h"
#include "appearance/colour_table.h"
#include "appearance/gui/customise_window.h"
#include "appearance/gui/picture_windows.h"
#include "appearance/picture_files.h"
#include "appearance/settings_file.h"

using namespace kovima;
namespace S = kovima::settings;

namespace kovima::appearance {

void setPointSize(QWidget* w, int points) {
    QFont font = w->font();
    font.setPointSize(points);
    w->setFont(font);
}

LineControls lineControls(int line, TForm1& f, TForm7& c) {
    using W = std::vector<QWidget*>;
    switch (line) {
    case S::FormBackground:
        return {Paint::Background, W{&f}, W{&c}};
    case S::OptionPanel:
        return {Paint::Background, W{f.Panel1, f.CheckBox1}, W{c.OptionPanel}};
    case S::OptionsFont:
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

void copyPreviewToMain(int line, TForm1& f, TForm7& c) {
    const LineControls controls = lineControls(line, f, c);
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
