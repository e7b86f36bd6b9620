// The 10-letter font code of a question and the fonts it chooses for the three text boxes.
#include "presentation/font_code.h"

#include <array>

namespace kovima {

namespace {

constexpr std::array<int, 5> Sizes = {8, 10, 12, 14, 18};

// The last letter allowed at each position; every position starts at 'A'.
constexpr std::array<char, 10> LastLetter = {'E', 'B', 'B', 'E', 'C', 'B', 'E', 'C', 'B', 'B'};

QString familyFor(int index) {
    switch (index) {
    case 0:
        return QStringLiteral("Arial");
    case 1:
        return QStringLiteral("Lucida Console");
    default:
        return QStringLiteral("SPIonic");
    }
}

int sizeSetting(const QString& text, int fallback) {
    bool ok = false;
    const int size = text.trimmed().toInt(&ok);
    return ok && size > 0 ? size : fallback;
}

} // namespace

bool isFontCode(const QString& line) {
    // Every letter of a code is ASCII, so counting UTF-16 units counts its characters: a line
    // holding a character of two units fails at that letter whatever the count.
    if (line.size() != static_cast<qsizetype>(LastLetter.size()))
        return false;
    for (size_t i = 0; i < LastLetter.size(); ++i) {
        const QChar c = line.at(static_cast<qsizetype>(i)).toUpper();
        if (c < QLatin1Char('A') || c > QLatin1Char(LastLetter[i]))
            return false;
    }
    return true;
}

std::optional<FontChoice> decodeFontCode(const QString& line) {
    if (!isFontCode(line))
        return std::nullopt;
    auto at = [&line](int position) { return line.at(position - 1).toUpper().toLatin1() - 'A'; };
    FontChoice c;
    c.fromCode = true;
    c.media = {Sizes[static_cast<size_t>(at(1))], familyFor(at(2)), at(3) == 1};
    c.mediaAlignment = at(3) == 1 ? QStringLiteral("center") : QStringLiteral("left");
    c.question = {Sizes[static_cast<size_t>(at(4))], familyFor(at(5)), at(6) == 1};
    c.questionAlign = at(6) == 1 ? QStringLiteral("Center") : QStringLiteral("Left");
    c.answer = {Sizes[static_cast<size_t>(at(7))], familyFor(at(8)), at(9) == 1};
    c.answerAlign = at(9) == 1 ? QStringLiteral("Center") : QStringLiteral("Left");
    c.pictureMode = at(10) == 1 ? QStringLiteral("stretched") : QStringLiteral("normal");
    return c;
}

FontChoice defaultFonts(const FontSettings& s) {
    const QString arial = QStringLiteral("Arial");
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
