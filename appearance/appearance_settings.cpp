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

void applyMainContrast(TForm1& f) {
    const QColor text = colours::isDark(background(&f)) ? colours::White : colours::Black;
    // "Swop Q & A" stands on the window's colour as the values do, and needs the same rule.
    for (QWidget* w : std::initializer_list<QWidget*>{f.LblCorrect, f.LblIncorrect, f.LblAttempted,
                                                      f.LblPercentage, f.ChkSwopQA})
        setTextColour(w, text);
    for (int i = 1; i <= 11; ++i)
        f.Shape[static_cast<size_t>(i)]->setLineColour(text);
}

} // namespace kovima::appearance

namespace {

// What one line's entry paints in the main window.
void applyToMain(TForm1& f, int line, const QColor& colour) {
    switch (line) {
    case S::FormBackground:
        setBackground(&f, colour);
        break;
    case S::OptionPanel:
        setBackground(f.Panel1, colour);
        setBackground(f.CheckBox1, colour);
        break;
    case S::OptionsFont:
        for (QWidget* w :
             std::initializer_list<QWidget*>{f.Label6, f.LblTopic, f.Label3, f.Label4, f.CheckBox1})
            setTextColour(w, colour);
        break;
    case S::TextBoxColour:
        setBackground(f.MemoMedia, colour);
        break;
    case S::TextBoxFont:
        setTextColour(f.MemoMedia, colour);
        break;
    case S::KovimaFont:
        setTextColour(f.PnlQuestion, colour);
        setTextColour(f.PnlAnswer, colour);
        break;
    case S::KovimaPanels:
        setBackground(f.PnlQuestion, colour);
        setBackground(f.PnlAnswer, colour);
        break;
    case S::PictureBorder:
        setBackground(f.PnlPicture, colour);
        break;
    case S::QuestionFont:
        setTextColour(f.MemoQuestion, colour);
        break;
    case S::QuestionBox:
        setBackground(f.MemoQuestion, colour);
        break;
    case S::AnswerFont:
        setTextColour(f.MemoAnswer, colour);
        break;
    case S::AnswerBox:
        setBackground(f.MemoAnswer, colour);
        break;
    case S::StatisticsFont:
        for (QWidget* w : std::initializer_list<QWidget*>{f.Label7, f.Label8, f.Label9, f.Label10})
            setTextColour(w, colour);
        break;
    default:
        break;
    }
}

// A size line: the main window's text box and the setting the default font branch reads.
void applySizeToMain(TForm1& f, int line, int size) {
    auto& display = f.state.display;
    const QString text = QString::number(size);
    if (line == S::TextBoxFontSize) {
        appearance::setPointSize(f.MemoMedia, size);
        display.TextBoxSizeSetting = text;
    } else if (line == S::QuestionSize) {
        appearance::setPointSize(f.MemoQuestion, size);
        display.QuestionSizeSetting = text;
    } else if (line == S::AnswerSize) {
        appearance::setPointSize(f.MemoAnswer, size);
        display.AnswerSizeSetting = text;
    }
}

void applyFile(TForm1& f, const QStringList& lines) {
    TForm7& c = *f.Form7;
    auto& display = f.state.display;
    // A size line naming no known size leaves the default branch at the default file's sizes.
    display.TextBoxSizeSetting = QString::fromLatin1(S::info(S::TextBoxFontSize).defaultValue);
    display.QuestionSizeSetting = QString::fromLatin1(S::info(S::QuestionSize).defaultValue);
    display.AnswerSizeSetting = QString::fromLatin1(S::info(S::AnswerSize).defaultValue);

    for (int line = 1; line <= 18; ++line) {
        if (line == S::PictureDefault || line == S::PictureAspect)
            continue;
        ComboBox* box = c.list(line);
        if (!box->selectText(lines[line - 1], Qt::CaseInsensitive))
            continue;
        c.previewLine(line, false);
        if (const auto size = colours::sizeNamed(box->currentText()))
            applySizeToMain(f, line, *size);
        else if (const auto colour = colours::colourNamed(box->currentText()))
            applyToMain(f, line, *colour);
    }

    // A missing or unreadable picture falls back to default.jpg without a message.
    display.DefaultPictureName = lines[S::PictureDefault - 1];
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

void writeDefaultFile(TForm1& f) {
    appearance::writeSettingsFile(S::defaultLines());
    auto& display = f.state.display;
    display.TextBoxSizeSetting = QStringLiteral("10");
    display.PictureAspectSetting = QStringLiteral("normal");
    display.QuestionSizeSetting = QStringLiteral("12");
    display.AnswerSizeSetting = QStringLiteral("12");
    // Both windows were built with this look already; only the lists learn it.
    for (int line = 1; line <= 18; ++line) {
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
    ApplyStatisticsContrast();
}

void TForm1::SaveAppearanceSettings() {
    QStringList lines;
    for (int line = 1; line <= 18; ++line) {
        const ComboBox* box = Form7->list(line);
        lines << (box->currentIndex() >= 0 ? box->currentText() : QString());
    }
    lines << state.display.MediaTextAlignment;
    appearance::writeSettingsFile(lines);
}

void TForm1::ApplyStatisticsContrast() {
    appearance::applyMainContrast(*this);
    TForm7& c = *Form7;
    const bool dark = colours::isDark(background(this));
    setTextColour(c.Label25, dark ? colours::White : colours::Navy);
    for (QWidget* w : std::initializer_list<QWidget*>{c.CheckBox1, c.LblCorrect, c.LblIncorrect})
        setTextColour(w, dark ? colours::White : colours::Black);
}
