// The appearance settings file setup/config.ini: its 19 lines, their lists, parsing and writing.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <variant>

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

// What a colour or size line paints in the main window and the customise window's preview. The
// picture lines and line 19 paint nothing: they have their own handling.
enum class Paint { Nothing, Background, TextColour, TextSize };

// Line 10: how the default picture fills its box; Unset when the file names neither.
enum class Aspect { Unset, Normal, Stretched };

// One look: the 19 lines as the program holds them. A list line holds its list's own spelling of
// the entry the file named, or nothing (empty, a size 0, Aspect::Unset) when the file named none:
// such a line paints nothing and is written back empty. The picture name and line 19 are kept as
// written (line 19 cut to 25 characters).
struct Look {
    QString formBackground;
    QString optionPanel;
    QString optionsFont;
    int textBoxFontSize = 0;
    QString textBoxColour;
    QString textBoxFont;
    QString kovimaFont;
    QString kovimaPanels;
    QString pictureDefault;
    Aspect pictureAspect = Aspect::Unset;
    QString pictureBorder;
    int questionSize = 0;
    QString questionFont;
    QString questionBox;
    int answerSize = 0;
    QString answerFont;
    QString answerBox;
    QString statisticsFont;
    QString textBoxAlign;

    bool operator==(const Look&) const = default;
    // Line 19 asks for left-aligned media text.
    bool left() const;
    bool stretched() const { return pictureAspect == Aspect::Stretched; }
};

// Where a line lives in a Look; the line's Values say how it is read and written.
using Field = std::variant<QString Look::*, int Look::*, Aspect Look::*>;

struct LineInfo {
    const char* caption; // the caption of its list in the customise window
    const char* list;    // the list's objectName ("" for line 19)
    Values values;
    const char* defaultValue;
    Paint paint;
    Field field;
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
// The look of that file.
Look defaultLook();

// A line as written to the file: the entry, the size, the aspect's word, or empty for none.
QString lineText(const Look& look, int line);
// Reads one line's text into the look: a list line takes its list's entry matching it without
// regard to case (none when nothing matches), the picture name stays as it is, line 19 keeps its
// first 25 characters.
void setLine(Look& look, int line, const QString& text);
// The look of 19 lines (missing lines read as empty), and the 19 lines of a look.
Look lookOf(const QStringList& lines);
QStringList linesOf(const Look& look);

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
