// The main window's own state beside the study: what the question display and media panel
// remember, the appearance settings in memory, and the start-up's findings.
#pragma once

#include "base/kovima_folder.h"

#include <QString>
#include <cstdint>

namespace kovima {

// What the question display and media panel remember, and the in-memory appearance settings.
struct DisplayState {
    QString LastMediaFile;
    QString PictureMode;
    QString MediaTextAlignment;
    QString DefaultPictureName = KovimaFolder::fileName(KovimaFolder::DefaultPicture);
    QString TextBoxSizeSetting;
    QString QuestionSizeSetting;
    QString AnswerSizeSetting;
    QString TextBoxAlignSetting;
    QString PictureAspectSetting;
    // Font choices decoded from the last valid font code.
    std::uint8_t QuestionFontSize = 0;
    std::uint8_t AnswerFontSize = 0;
    QString QuestionFontName;
    QString AnswerFontName;
    QString QuestionAlign;
    QString AnswerAlign;
};

// The main window's state besides the study session (which owns the loaded topic).
struct KovimaState {
    DisplayState display;
    bool DiskNotWritable = false;
    bool activationDone = false;
};

} // namespace kovima
