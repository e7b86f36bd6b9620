// The 10-letter font code of a question and the fonts it chooses for the three text boxes.
#include "presentation/font_code.h"

#include <algorithm>

namespace kovima {

namespace {

// How many letters each of the ten places allows (a, b, c ...).
constexpr std::array<int, 10> Allowed = {5, 2, 2, 5, 3, 2, 5, 3, 2, 2};

std::array<int*, 10> fields(FontCode& c) {
    return {&c.mediaSize,     &c.mediaFont,  &c.mediaAlign, &c.questionSize, &c.questionFont,
            &c.questionAlign, &c.answerSize, &c.answerFont, &c.answerAlign,  &c.stretchPicture};
}

BoxFont boxFont(int size, int family, int align) {
    return {FontCodeSizes[static_cast<size_t>(size)], fontCodeFamily(family),
            align == 1 ? TextAlign::Center : TextAlign::Left};
}

int sizeSetting(int size, int fallback) {
    return size > 0 ? size : fallback;
}

} // namespace

QString fontCodeFamily(int index) {
    switch (index) {
    case 0:
        return QStringLiteral("Arial");
    case 1:
        return QStringLiteral("Lucida Console");
    default:
        return QStringLiteral("SPIonic");
    }
}

std::optional<FontCode> readFontCode(const QString& line) {
    // Every letter of a code is ASCII, so counting UTF-16 units counts its characters: a line
    // holding a character of two units fails at that letter whatever the count.
    if (line.size() != static_cast<qsizetype>(Allowed.size()))
        return std::nullopt;
    FontCode code;
    const auto f = fields(code);
    for (size_t i = 0; i < f.size(); ++i) {
        const int index = line.at(static_cast<qsizetype>(i)).toLower().unicode() - u'a';
        if (index < 0 || index >= Allowed[i])
            return std::nullopt;
        *f[i] = index;
    }
    return code;
}

QString writeFontCode(const FontCode& code) {
    FontCode c = code;
    QString text;
    const auto f = fields(c);
    for (size_t i = 0; i < f.size(); ++i)
        text += QChar(u'a' + std::clamp(*f[i], 0, Allowed[i] - 1));
    return text;
}

bool isFontCode(const QString& line) {
    return readFontCode(line).has_value();
}

std::optional<FontChoice> decodeFontCode(const QString& line) {
    const std::optional<FontCode> code = readFontCode(line);
    if (!code)
        return std::nullopt;
    FontChoice c;
    c.fromCode = true;
    c.media = boxFont(code->mediaSize, code->mediaFont, code->mediaAlign);
    c.question = boxFont(code->questionSize, code->questionFont, code->questionAlign);
    c.answer = boxFont(code->answerSize, code->answerFont, code->answerAlign);
    c.picture = code->stretchPicture == 1 ? PictureAspect::Stretched : PictureAspect::Normal;
    return c;
}

FontChoice defaultFonts(const FontSettings& s) {
    const QString arial = fontCodeFamily(0);
    FontChoice c;
    c.media = {sizeSetting(s.textBoxSize, 10), arial, s.textBoxAlign};
    c.question = {sizeSetting(s.questionSize, 12), arial, TextAlign::Left};
    c.answer = {sizeSetting(s.answerSize, 12), arial, TextAlign::Left};
    c.picture = s.pictureAspect;
    return c;
}

FontChoice chooseFonts(const QString& fontLine, bool swapQA, const FontSettings& settings) {
    std::optional<FontChoice> code = decodeFontCode(fontLine);
    if (!code)
        return defaultFonts(settings);
    if (swapQA)
        std::swap(code->question, code->answer);
    return *code;
}

} // namespace kovima
