// The 10-letter font code of a question and the fonts it chooses for the three text boxes.
#pragma once

#include <QString>
#include <optional>

namespace kovima {

// Size, family and alignment of one text box.
struct BoxFont {
    int pointSize = 12;
    QString family;
    bool centred = false;

    bool operator==(const BoxFont&) const = default;
};

// Everything a font line decides for one question.
struct FontChoice {
    BoxFont media;          // the media text box (its alignment is mediaAlignment)
    QString mediaAlignment; // "left" or "center"
    BoxFont question;
    BoxFont answer;
    QString questionAlign; // "Left" or "Center" (only meaningful for a code)
    QString answerAlign;
    QString pictureMode;   // "normal" or "stretched"
    bool fromCode = false; // false: the appearance settings apply

    bool operator==(const FontChoice&) const = default;
};

// The appearance settings used when a question carries no valid code.
struct FontSettings {
    QString textBoxSize;
    QString questionSize;
    QString answerSize;
    QString textBoxAlign;
    QString pictureAspect;
};

// True when `line` is exactly 10 letters, each allowed at its position (any case).
bool isFontCode(const QString& line);

// Decodes a valid code; nullopt for anything else ("FONT", "RESERVED", wrong length or letter).
std::optional<FontChoice> decodeFontCode(const QString& line);

// The fonts of the appearance settings. A size setting that holds no number falls back to the
// default settings file's size for that box (10 for the media text, 12 for question and answer).
FontChoice defaultFonts(const FontSettings& settings);

// The whole choice for a question's font line. With `swapQA` (questions and answers exchanged at
// load) a code's question and answer values change places, so each box keeps the look meant for
// the text it now shows; the settings' defaults are not exchanged.
FontChoice chooseFonts(const QString& fontLine, bool swapQA, const FontSettings& settings);

} // namespace kovima
