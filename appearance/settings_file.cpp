// The appearance settings file setup/config.ini: its 19 lines, their lists, parsing and writing.
#include "appearance/settings_file.h"

#include "appearance/colour_table.h"
#include "base/text_codec.h"

namespace kovima::settings {

// Turns the text lines of the settings file into a Look and back, driven by one table that gives
// each line its kind of values, its default and its member in Look. Reading runs from parse
// through lookOf to setLine, which checks a text against its line's list; writing runs from
// linesOf through lineText to serialise. Line numbers count from 1 while the table and the string
// lists count from 0, so the rows must stay in file order. The table is built on the first call
// and stays constant; the other functions keep no state.
const std::array<LineInfo, LineCount>& lineTable() {
    using P = Paint;
    using V = Values;
    using L = Look;
    // clang-format off
    static const std::array<LineInfo, LineCount> table = {{
        {"FORM BACKGROUND",   "CbxFormBackground",  V::Colours20, "Button Face",   P::Background, &L::formBackground},
        {"OPTION PANEL",      "CbxOptionPanel",     V::Colours20, "Button Face",   P::Background, &L::optionPanel},
        {"OPTIONS FONT",      "CbxOptionsFont",     V::Colours19, "Black",         P::TextColour, &L::optionsFont},
        {"TEXTBOX FONT SIZE", "CbxTextBoxFontSize", V::Sizes,     "10",            P::TextSize,   &L::textBoxFontSize},
        {"TEXTBOX COLOUR",    "CbxTextBoxColour",   V::Colours19, "Green (light)", P::Background, &L::textBoxColour},
        {"TEXTBOX FONT",      "CbxTextBoxFont",     V::Colours19, "Black",         P::TextColour, &L::textBoxFont},
        {"KOVIMA FONT",       "CbxKovimaFont",      V::Colours19, "Green",         P::TextColour, &L::kovimaFont},
        {"KOVIMA PANELS",     "CbxKovimaPanels",    V::Colours20, "Button Face",   P::Background, &L::kovimaPanels},
        {"PICTURE DEFAULT",   "CbxPictureDefault",  V::Pictures,  "default.jpg",   P::Nothing,    &L::pictureDefault},
        {"PICTURE ASPECT",    "CbxPictureAspect",   V::Aspects,   "Normal",        P::Nothing,    &L::pictureAspect},
        {"PICTURE BORDER",    "CbxPictureBorder",   V::Colours20, "Green",         P::Background, &L::pictureBorder},
        {"QUESTION SIZE",     "CbxQuestionSize",    V::Sizes,     "12",            P::TextSize,   &L::questionSize},
        {"QUESTION FONT",     "CbxQuestionFont",    V::Colours19, "Black",         P::TextColour, &L::questionFont},
        {"QUESTION BOX",      "CbxQuestionBox",     V::Colours19, "Cream",         P::Background, &L::questionBox},
        {"ANSWER SIZE",       "CbxAnswerSize",      V::Sizes,     "12",            P::TextSize,   &L::answerSize},
        {"ANSWER FONT",       "CbxAnswerFont",      V::Colours19, "Black",         P::TextColour, &L::answerFont},
        {"ANSWER BOX",        "CbxAnswerBox",       V::Colours19, "Cream",         P::Background, &L::answerBox},
        {"STATISTICS FONT",   "CbxStatisticsFont",  V::Colours19, "Navy",          P::TextColour, &L::statisticsFont},
        {"",                  "",                   V::Alignment, "Left",          P::Nothing,    &L::textBoxAlign},
    }};
    // clang-format on
    return table;
}

bool Look::left() const {
    return isLeft(textBoxAlign);
}

QStringList entries(Values values) {
    switch (values) {
    case Values::Colours20:
        return colours::allNames();
    case Values::Colours19:
        return colours::namesWithoutButtonFace();
    case Values::Sizes:
        return colours::sizeNames();
    case Values::Aspects:
        return {QStringLiteral("Normal"), QStringLiteral("Stretched")};
    // No fixed list exists for these two, so match finds nothing for them and setLine has to treat
    // them separately.
    case Values::Pictures:
    case Values::Alignment:
        break;
    }
    return {};
}

// Spaces are not trimmed, so "normal" finds entry 0 of the aspects but "normal " gives -1. The
// first of several equal entries would win.
int match(Values values, const QString& text) {
    const QStringList list = entries(values);
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QStringList defaultLines() {
    QStringList lines;
    for (const LineInfo& line : lineTable())
        lines << QString::fromLatin1(line.defaultValue);
    return lines;
}

Look defaultLook() {
    // The defaults pass through the same matching as a file's lines, so a default that is not in
    // its list would come out unset.
    return lookOf(defaultLines());
}

QString lineText(const Look& look, int line) {
    const Field& field = info(line).field;
    if (const auto* text = std::get_if<QString Look::*>(&field))
        return look.*(*text);
    // Size 0 means unset and is written as an empty line rather than "0".
    if (const auto* size = std::get_if<int Look::*>(&field))
        return look.*(*size) > 0 ? QString::number(look.*(*size)) : QString();
    // Only the aspect member is left at this point; std::get would throw for a field of another
    // type.
    switch (look.*std::get<Aspect Look::*>(field)) {
    case Aspect::Normal:
        return QStringLiteral("Normal");
    case Aspect::Stretched:
        return QStringLiteral("Stretched");
    case Aspect::Unset:
        break;
    }
    return {};
}

void setLine(Look& look, int line, const QString& text) {
    const LineInfo& row = info(line);
    // The index fits the list fetched next because match searches the same entries.
    const int index = match(row.values, text);
    const QStringList list = entries(row.values);
    if (const auto* size = std::get_if<int Look::*>(&row.field)) {
        look.*(*size) = index >= 0 ? list[index].toInt() : 0;
        return;
    }
    if (const auto* aspect = std::get_if<Aspect Look::*>(&row.field)) {
        // This relies on the order in entries: 0 is "Normal" and 1 is "Stretched". Reordering that
        // list would swap the two aspects.
        look.*(*aspect) = index == 0   ? Aspect::Normal
                          : index == 1 ? Aspect::Stretched
                                       : Aspect::Unset;
        return;
    }
    QString& value = look.*std::get<QString Look::*>(row.field);
    // Pictures and the alignment must be caught before the last branch: their lists are empty, so
    // index is always -1 there and the text would be lost.
    if (row.values == Values::Pictures)
        value = text;
    else if (row.values == Values::Alignment)
        value = alignmentText(text);
    else
        value = index >= 0 ? list[index] : QString();
}

Look lookOf(const QStringList& lines) {
    Look look;
    // A list of 17 lines still sets all 19 members: value() yields an empty string past the end
    // instead of failing.
    for (int line = 1; line <= LineCount; ++line)
        setLine(look, line, lines.value(line - 1));
    return look;
}

QStringList linesOf(const Look& look) {
    QStringList lines;
    for (int line = 1; line <= LineCount; ++line)
        lines << lineText(look, line);
    return lines;
}

QStringList parse(const QByteArray& bytes) {
    QStringList lines;
    // The encoding is judged from the whole input, byte-order mark included, before the splitter
    // skips that mark; each line is then decoded the same way.
    const TextEncoding encoding = detectEncoding(bytes);
    LineSplitter splitter(skipUtf8Bom(bytes));
    // Stops after 19 lines, so anything further down in the file is ignored and is gone after the
    // next save.
    while (lines.size() < LineCount && !splitter.atEnd())
        lines << decodeText(splitter.nextBytes(), encoding);
    while (lines.size() < LineCount)
        lines << QString();
    return lines;
}

std::optional<QByteArray> serialise(const QStringList& lines) {
    // Of 21 lines the last two are dropped, and 17 lines gain two empty ones. The encoding is
    // chosen from this fixed list, so a dropped line cannot affect it.
    QStringList fixed = lines.mid(0, LineCount);
    while (fixed.size() < LineCount)
        fixed << QString();
    // Windows-1252 as the older program wrote it, unless a picture name needs more.
    return encodeLines(fixed, encodingForSave(TextEncoding::Windows1252, fixed));
}

QString alignmentText(const QString& line) {
    return firstCharacters(line, 25).toString();
}

// The whole text has to match: "left" counts, "Left " with a trailing space does not.
bool isLeft(const QString& alignment) {
    return alignment.toUpper() == QLatin1String("LEFT");
}

bool isStretched(const QString& aspect) {
    return aspect.toUpper() == QLatin1String("STRETCHED");
}

} // namespace kovima::settings
