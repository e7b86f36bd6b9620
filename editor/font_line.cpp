// Building and reading the 10-letter font code from the editor's choices.
#include "editor/font_line.h"

#include <algorithm>
#include <array>

namespace quillo {
namespace {

// How many letters each of the ten places allows (a, b, c ...).
constexpr std::array<int, 10> Allowed = {5, 2, 2, 5, 3, 2, 5, 3, 2, 2};

std::array<int*, 10> fields(FontCodeChoices& c) {
    return {&c.mediaSize,     &c.mediaFont,  &c.mediaAlign, &c.questionSize, &c.questionFont,
            &c.questionAlign, &c.answerSize, &c.answerFont, &c.answerAlign,  &c.stretchPicture};
}

} // namespace

const QStringList& sizeChoices() {
    static const QStringList list = {QStringLiteral("8 pt"), QStringLiteral("10 pt"),
                                     QStringLiteral("12 pt"), QStringLiteral("14 pt"),
                                     QStringLiteral("18 pt")};
    return list;
}

const QStringList& mediaFontChoices() {
    static const QStringList list = {QStringLiteral("Arial"), QStringLiteral("Lucida Console")};
    return list;
}

const QStringList& textFontChoices() {
    static const QStringList list = {QStringLiteral("Arial"), QStringLiteral("Lucida Console"),
                                     QStringLiteral("SPIonic (Greek)")};
    return list;
}

const QStringList& alignChoices() {
    static const QStringList list = {QStringLiteral("Left"), QStringLiteral("Centred")};
    return list;
}

const QStringList& pictureChoices() {
    static const QStringList list = {QStringLiteral("Whole picture"),
                                     QStringLiteral("Stretched picture")};
    return list;
}

QString encodeFontCode(const FontCodeChoices& choices) {
    FontCodeChoices c = choices;
    QString code;
    const auto f = fields(c);
    for (std::size_t i = 0; i < f.size(); ++i)
        code += QChar(u'a' + std::clamp(*f[i], 0, Allowed[i] - 1));
    return code;
}

std::optional<FontCodeChoices> decodeFontCode(const QString& line) {
    // Every letter of a code is ASCII, so counting UTF-16 units counts its characters: a line
    // holding a character of two units fails at that letter whatever the count.
    if (line.size() != int(Allowed.size()))
        return std::nullopt;
    FontCodeChoices c;
    const auto f = fields(c);
    for (std::size_t i = 0; i < f.size(); ++i) {
        const int index = line[qsizetype(i)].toLower().unicode() - u'a';
        if (index < 0 || index >= Allowed[i])
            return std::nullopt;
        *f[i] = index;
    }
    return c;
}

} // namespace quillo
