// The appearance settings file setup/config.ini: its 19 lines, their lists, parsing and writing.
#include "appearance/settings_file.h"

#include "app/text_codec.h"
#include "appearance/colour_table.h"

namespace kovima::settings {

const std::array<LineInfo, LineCount>& lineTable() {
    static const std::array<LineInfo, LineCount> table = {{
        {"FORM BACKGROUND", "CbxFormBackground", Values::Colours20, "Button Face"},
        {"OPTION PANEL", "CbxOptionPanel", Values::Colours20, "Button Face"},
        {"OPTIONS FONT", "CbxOptionsFont", Values::Colours19, "Black"},
        {"TEXTBOX FONT SIZE", "CbxTextBoxFontSize", Values::Sizes, "10"},
        {"TEXTBOX COLOUR", "CbxTextBoxColour", Values::Colours19, "Green (light)"},
        {"TEXTBOX FONT", "CbxTextBoxFont", Values::Colours19, "Black"},
        {"KOVIMA FONT", "CbxKovimaFont", Values::Colours19, "Green"},
        {"KOVIMA PANELS", "CbxKovimaPanels", Values::Colours20, "Button Face"},
        {"PICTURE DEFAULT", "CbxPictureDefault", Values::Pictures, "default.jpg"},
        {"PICTURE ASPECT", "CbxPictureAspect", Values::Aspects, "Normal"},
        {"PICTURE BORDER", "CbxPictureBorder", Values::Colours20, "Green"},
        {"QUESTION SIZE", "CbxQuestionSize", Values::Sizes, "12"},
        {"QUESTION FONT", "CbxQuestionFont", Values::Colours19, "Black"},
        {"QUESTION BOX", "CbxQuestionBox", Values::Colours19, "Cream"},
        {"ANSWER SIZE", "CbxAnswerSize", Values::Sizes, "12"},
        {"ANSWER FONT", "CbxAnswerFont", Values::Colours19, "Black"},
        {"ANSWER BOX", "CbxAnswerBox", Values::Colours19, "Cream"},
        {"STATISTICS FONT", "CbxStatisticsFont", Values::Colours19, "Navy"},
        {"", "", Values::Alignment, "Left"},
    }};
    return table;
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
    case Values::Pictures:
    case Values::Alignment:
        break;
    }
    return {};
}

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

QStringList parse(const QByteArray& bytes) {
    QStringList lines;
    const TextEncoding encoding = detectEncoding(bytes);
    LineSplitter splitter(skipUtf8Bom(bytes));
    while (lines.size() < LineCount && !splitter.atEnd())
        lines << decodeText(splitter.nextBytes(), encoding);
    while (lines.size() < LineCount)
        lines << QString();
    return lines;
}

std::optional<QByteArray> serialise(const QStringList& lines) {
    QStringList fixed = lines.mid(0, LineCount);
    while (fixed.size() < LineCount)
        fixed << QString();
    // Windows-1252 as the older program wrote it, unless a picture name needs more.
    return encodeLines(fixed, encodingForSave(TextEncoding::Windows1252, fixed));
}

QString alignmentText(const QString& line) {
    return firstCharacters(line, 25).toString();
}

bool isLeft(const QString& alignment) {
    return alignment.toUpper() == QLatin1String("LEFT");
}

bool isStretched(const QString& aspect) {
    return aspect.toUpper() == QLatin1String("STRETCHED");
}

} // namespace kovima::settings
