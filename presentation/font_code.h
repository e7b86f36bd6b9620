// The 10-letter font code of a question and the fonts it chooses for the three text boxes.
#pragma once

#include <QString>
#include <array>
#include <optional>

namespace kovima {

// How a text box sets out its lines.
enum class TextAlign { Left, Center };
// How a picture fills its box: whole and in proportion, or stretched to the box's shape.
enum class PictureAspect { Normal, Stretched };

// Size, family and alignment of one text box.
struct BoxFont {
    int pointSize = 12;
    QString family;
    TextAlign align = TextAlign::Left;

    bool centred() const { return align == TextAlign::Center; }
    bool operator==(const BoxFont&) const = default;
};

// Everything a font line decides for one question.
struct FontChoice {
    BoxFont media; // the media text box
    BoxFont question;
    BoxFont answer;
    PictureAspect picture = PictureAspect::Normal; // the media picture's
    bool fromCode = false;                         // false: the appearance settings apply

    bool operator==(const FontChoice&) const = default;
};

// The appearance settings used when a question carries no valid code, read from the settings file
// once. A size of 0 or less is one the file does not name.
struct FontSettings {
    int textBoxSize = 0;
    int questionSize = 0;
    int answerSize = 0;
    TextAlign textBoxAlign = TextAlign::Left;
    PictureAspect pictureAspect = PictureAspect::Normal;
};

// The ten letters of a code, each as the index of its choice (0 = letter a). Kovima decodes it
// into fonts; Quillo shows and edits the choices.
struct FontCode {
    int mediaSize = 1;  // FontCodeSizes
    int mediaFont = 0;  // fontCodeFamily 0 or 1
    int mediaAlign = 0; // left, centred
    int questionSize = 2;
    int questionFont = 0; // fontCodeFamily 0, 1 or 2
    int questionAlign = 0;
    int answerSize = 2;
    int answerFont = 0;
    int answerAlign = 0;
    int stretchPicture = 0; // whole and proportional, stretched

    bool operator==(const FontCode&) const = default;
};

// The point sizes a size letter chooses, a to e.
inline constexpr std::array<int, 5> FontCodeSizes = {8, 10, 12, 14, 18};
// The family a font letter chooses: Arial, Lucida Console, SPIonic.
QString fontCodeFamily(int index);

// The choices of a valid code (exactly 10 letters, each allowed at its place, any case);
// nullopt for "FONT", "RESERVED" and anything else.
std::optional<FontCode> readFontCode(const QString& line);

// The code in lower-case letters, e.g. "eaadcbbaab". Out-of-range choices are clamped.
QString writeFontCode(const FontCode& code);

// True when `line` is exactly 10 letters, each allowed at its position (any case).
bool isFontCode(const QString& line);

// Decodes a valid code; nullopt for anything else ("FONT", "RESERVED", wrong length or letter).
std::optional<FontChoice> decodeFontCode(const QString& line);

// The fonts of the appearance settings. A size the settings do not name falls back to the default
// settings file's size for that box (10 for the media text, 12 for question and answer).
FontChoice defaultFonts(const FontSettings& settings);

// The whole choice for a question's font line. With `swapQA` (questions and answers exchanged at
// load) a code's question and answer values change places, so each box keeps the look meant for
// the text it now shows; the settings' defaults are not exchanged.
FontChoice chooseFonts(const QString& fontLine, bool swapQA, const FontSettings& settings);

} // namespace kovima
