// The 10-letter font code as readable choices: sizes, fonts, alignments and picture stretch.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace quillo {

// Each field is an index into the matching list below (0 = letter a).
struct FontCodeChoices {
    int mediaSize = 1;  // 8, 10, 12, 14, 18 points
    int mediaFont = 0;  // Arial, Lucida Console
    int mediaAlign = 0; // left, centre
    int questionSize = 2;
    int questionFont = 0; // Arial, Lucida Console, SPIonic
    int questionAlign = 0;
    int answerSize = 2;
    int answerFont = 0;
    int answerAlign = 0;
    int stretchPicture = 0; // whole and proportional, stretched

    bool operator==(const FontCodeChoices&) const = default;
};

// What a person reads in the lists of choices.
const QStringList& sizeChoices();      // "8 pt" ... "18 pt"
const QStringList& mediaFontChoices(); // "Arial", "Lucida Console"
const QStringList& textFontChoices();  // "Arial", "Lucida Console", "SPIonic (Greek)"
const QStringList& alignChoices();     // "Left", "Centred"
const QStringList& pictureChoices();   // "Whole picture", "Stretched picture"

// The code in lower-case letters, e.g. "eaadcbbaab". Out-of-range choices are clamped.
QString encodeFontCode(const FontCodeChoices& choices);

// The choices of a valid code (exactly 10 letters, each allowed at its place, any case);
// nullopt for "FONT", "RESERVED" and anything else.
std::optional<FontCodeChoices> decodeFontCode(const QString& line);

} // namespace quillo
