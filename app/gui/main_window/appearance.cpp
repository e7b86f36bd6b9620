// The main window's appearance: the settings file read into the controls at start-up, written
// back from them, and the statistics' contrast.
#include "app/gui/main_window.h"

#include "app/text_codec.h"
#include "appearance/colour_table.h"
#include "appearance/gui/appearance_settings.h"
#include "appearance/gui/customise_window.h"
#include "appearance/gui/picture_windows.h"
#include "appearance/picture_files.h"
#include "appearance/settings_file.h"

namespace S = kovima::settings;
using namespace kovima;
using namespace kovima::appearance;

namespace {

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
        if (!box->selectText(lines[line - 1], Qt::CaseInsensitive))
            continue;
        c.previewLine(line, false);
        const auto controls = appearance::lineControls(line, f, c);
        if (appearance::paintLine(controls.paint, box->currentText(), controls.main) &&
            controls.sizeSetting)
            display.*controls.sizeSetting = box->currentText();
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
    ApplyStatisticsContrast();
}

void TForm1::SaveAppearanceSettings() {
    QStringList lines;
    for (int line = 1; line <= S::ListCount; ++line) {
        const ComboBox* box = Form7->list(line);
        lines << (box->currentIndex() >= 0 ? box->currentText() : QString());
    }
    lines << state.display.MediaTextAlignment;
    appearance::writeSettingsFile(lines);
}

void TForm1::ApplyStatisticsContrast() {
    appearance::applyMainContrast(*this);
    // The customise window has the same colour as this one when the settings are read.
    Form7->applyTitleContrast(background(this));
}
