// The search over the loaded topic: the pattern rule, the first-character rule and the label texts.
#include "companions/search.h"

#include <algorithm>

namespace kovima::search {

QString upperAsciiLetters(const QString& text) {
    QString result = text;
    for (QChar& c : result) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    }
    return result;
}

std::vector<std::uint16_t> findMatches(const std::vector<QString>& questionTexts,
                                       const std::vector<QString>& answerTexts, int count,
                                       const QString& text) {
    std::vector<std::uint16_t> matches;
    if (text.isEmpty())
        return matches;
    const QString pattern = upperAsciiLetters(text);
    const int last = std::min({count, static_cast<int>(questionTexts.size()) - 1,
                               static_cast<int>(answerTexts.size()) - 1});
    for (int q = 1; q <= last; ++q) {
        const auto qi = static_cast<size_t>(q);
        if (upperAsciiLetters(questionTexts[qi]).contains(pattern) ||
            upperAsciiLetters(answerTexts[qi]).contains(pattern))
            matches.push_back(static_cast<std::uint16_t>(q));
    }
    return matches;
}

bool acceptsFirstCharacter(QChar c) {
    const char16_t u = c.unicode();
    if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
        return true;
    static constexpr char16_t others[] = u"!#$%&(),-.@[]^_{}~";
    return std::find(std::begin(others), std::end(others) - 1, u) != std::end(others) - 1;
}

LabelPlace promptLabel() {
    return {QStringLiteral("Enter a word / phrase ..."), 45};
}

LabelPlace resultLabel(int matches) {
    if (matches == 1)
        return {QStringLiteral("Kovima found 1 question"), 46};
    const QString text = QStringLiteral("Kovima found %1 questions").arg(matches);
    if (matches < 10)
        return {text, 44};
    if (matches < 100)
        return {text, 40};
    return {text, 37};
}

QString foundTitle(int position, int count) {
    return QStringLiteral("Found  %1/%2").arg(position).arg(count);
}

} // namespace kovima::search
