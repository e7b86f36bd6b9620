// The appearance settings file setup/config.ini: its 19 lines, their lists, parsing and writing.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace kovima::settings {

inline constexpr int LineCount = 19;
// Lines 1 to ListCount each have a list in the customise window; the last line, the media text
// alignment, has none.
inline constexpr int ListCount = LineCount - 1;

// Line numbers, 1-based as in the file.
enum Line : int {
    FormBackground = 1,
    OptionPanel,
    OptionsFont,
    TextBoxFontSize,
    TextBoxColour,
    TextBoxFont,
    KovimaFont,
    KovimaPanels,
    PictureDefault,
    PictureAspect,
    PictureBorder,
    QuestionSize,
    QuestionFont,
    QuestionBox,
    AnswerSize,
    AnswerFont,
    AnswerBox,
    StatisticsFont,
    TextBoxAlign
};

// What a line may hold.
enum class Values { Colours20, Colours19, Sizes, Pictures, Aspects, Alignment };

struct LineInfo {
    const char* caption; // the caption of its list in the customise window
    const char* list;    // the list's objectName ("" for line 19)
    Values values;
    const char* defaultValue;
};

// Lines 1 to 19 at indices 0 to 18.
const std::array<LineInfo, LineCount>& lineTable();
inline const LineInfo& info(int line) {
    return lineTable()[static_cast<size_t>(line - 1)];
}

// The fixed entries of a list: the colour names, the sizes or "Normal"/"Stretched". The picture
// list and line 19 have none.
QStringList entries(Values values);
// The index of the entry matching `text` without regard to case, or -1.
int match(Values values, const QString& text);

// The 19 lines of the file written when none exists.
QStringList defaultLines();

// The first 19 lines of a file's bytes (CR LF or LF, Windows-1252 or UTF-8 as detectEncoding
// finds); missing lines read as empty.
QStringList parse(const QByteArray& bytes);
// The file's bytes for these lines, each ended by CR LF, padded or cut to 19 lines: Windows-1252
// while every line fits it, else UTF-8 with a byte-order mark. nullopt when a line holds what no
// encoding can store (a lone surrogate half).
std::optional<QByteArray> serialise(const QStringList& lines);

// Line 19 as the program keeps it (its first 25 characters), and what it means.
QString alignmentText(const QString& line);
bool isLeft(const QString& alignment);   // "LEFT" upper-cased
bool isStretched(const QString& aspect); // "STRETCHED" upper-cased

} // namespace kovima::settings
