// The search over the loaded topic: the pattern rule, the first-character rule and the label texts.
#include "companions/search.h"

#include <algorithm>

namespace kovima::search {

// Compares search text with a topic's questions and answers, and supplies the first-character rule
// and label texts for the search box. findMatches puts the pattern through caseKey, which uses
// this function unless the topic is UTF-8, and tests each question number against both texts.
QString upperAsciiLetters(const QString& text) {
    QString result = text;
    for (QChar& c : result) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    }
    return result;
}

QString caseKey(const QString& text, TextEncoding topicEncoding) {
    return isUtf8(topicEncoding) ? text.toCaseFolded() : upperAsciiLetters(text);
}

std::vector<std::uint16_t> findMatches(const std::vector<QString>& questionTexts,
                                       const std::vector<QString>& answerTexts, int count,
                                       const QString& text, TextEncoding topicEncoding) {
    std::vector<std::uint16_t> matches;
    // Every text contains the empty string, so without this test an empty search would match every
    // question.
    if (text.isEmpty())
        return matches;
    const QString pattern = caseKey(text, topicEncoding);
    // In a UTF-8 topic Qt compares by the same simple case folding as it goes, so no folded
    // copy of every text is made.
    const auto holds = [&](const QString& t) {
        return isUtf8(topicEncoding) ? t.contains(pattern, Qt::CaseInsensitive)
                                     : caseKey(t, topicEncoding).contains(pattern);
    };
    // Index 0 is unused, hence the minus one. A count of 50 with tables of 41 and 51 entries gives
    // 40; an empty table gives -1 and the loop does not run.
    const int last = std::min({count, static_cast<int>(questionTexts.size()) - 1,
                               static_cast<int>(answerTexts.size()) - 1});
    for (int q = 1; q <= last; ++q) {
        const auto qi = static_cast<size_t>(q);
        if (holds(questionTexts[qi]) || holds(answerTexts[qi]))
            matches.push_back(static_cast<std::uint16_t>(q));
    }
    return matches;
}

bool acceptsFirstCharacter(char32_t c) {
    if ((c >= U'0' && c <= U'9') || QChar::isLetter(c))
        return true;
    static constexpr char32_t others[] = U"!#$%&(),-.@[]^_{}~";
    // The end is moved back by one to leave out the literal's closing zero, which would otherwise
    // make the null character acceptable.
    return std::find(std::begin(others), std::end(others) - 1, c) != std::end(others) - 1;
}

QString acceptedStart(const QString& typed) {
    const QList<uint> characters = typed.toUcs4();
    const auto first = std::find_if(characters.cbegin(), characters.cend(),
                                    [](uint c) { return acceptsFirstCharacter(c); });
    // Counted in whole code points, so no surrogate pair is split. If nothing is acceptable, all
    // characters are skipped and the result is empty.
    const qsizetype skipped = first - characters.cbegin();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()) + skipped,
                             characters.size() - skipped);
}

LabelPlace promptLabel() {
    return {QStringLiteral("Enter a word / phrase ..."), 45};
}

// More digits make the text wider, so the left edge moves out: 9 gives 44, 10 gives 40 and 100
// gives 37. Zero takes the plural form at 44.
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
