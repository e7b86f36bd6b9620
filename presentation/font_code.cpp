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
    return {FontCodeSizes[static_cast<size_t>(size)], fontCodeFamily(family), align == 1};
}

int sizeSetting(const QString& text, int fallback) {
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    return ok && size > 0 ? size : fallback;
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
    c.mediaAlignment = c.media.centred ? QStringLiteral("center") : QStringLiteral("left");
    c.question = boxFont(code->questionSize, code->questionFont, code->questionAlign);
    c.questionAlign = c.question.centred ? QStringLiteral("Center") : QStringLiteral("Left");
    c.answer = boxFont(code->answerSize, code->answerFont, code->answerAlign);
    c.answerAlign = c.answer.centred ? QStringLiteral("Center") : QStringLiteral("Left");
    c.pictureMode =
        code->stretchPicture == 1 ? QStringLiteral("stretched") : QStringLiteral("normal");
    return c;
}

FontChoice defaultFonts(const FontSettings& s) {
    const QString arial = fontCodeFamily(0);
    FontChoice c;
    const bool centred = s.textBoxAlign == QLatin1String("center");
    c.media = {sizeSetting(s.textBoxSize, 10), arial, centred};
    c.mediaAlignment = centred ? QStringLiteral("center") : QStringLiteral("left");
    c.question = {sizeSetting(s.questionSize, 12), arial, false};
    c.answer = {sizeSetting(s.answerSize, 12), arial, false};
    c.pictureMode = s.pictureAspect.toUpper() == QLatin1String("STRETCHED")
                        ? QStringLiteral("stretched")
                        : QStringLiteral("normal");
    return c;
}

FontChoice chooseFonts(const QString& fontLine, bool swapQA, const FontSettings& settings) {
    std::optional<FontChoice> code = decodeFontCode(fontLine);
    if (!code)
        return defaultFonts(settings);
    if (swapQA) {
        std::swap(code->question, code->answer);
        std::swap(code->questionAlign, code->answerAlign);
    }
    return *code;
}

} // namespace kovima
