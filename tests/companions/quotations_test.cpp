// The quotation collection: reading it, and what the shipped collection holds.
#include "companions/quotations.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace kovima;

namespace {

// Checks how tab-separated lines become quotations, first on small made-up input and then on the
// shipped collection. Blank lines are dropped, both line ends are accepted, and a line without a
// tab gives an empty author.
TEST(QuotationParse, TabSeparatesTextAndAuthorWithEitherLineEnd) {
    const auto q = quotations::parse("First words.\tAnne Author\r\nSecond words.\tBen Writer\n"
                                     "\r\nNo author here\n");
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].text, QStringLiteral("First words."));
    EXPECT_EQ(q[0].author, QStringLiteral("Anne Author"));
    EXPECT_EQ(q[1].text, QStringLiteral("Second words."));
    EXPECT_EQ(q[1].author, QStringLiteral("Ben Writer"));
    EXPECT_EQ(q[2].text, QStringLiteral("No author here"));
    EXPECT_TRUE(q[2].author.isEmpty());
}

TEST(QuotationParse, EmptyInputGivesNothing) {
    EXPECT_TRUE(quotations::parse(QByteArray()).empty());
    // Line ends alone do not produce entries with empty text.
    EXPECT_TRUE(quotations::parse("\r\n\n").empty());
}

// Accepts 0x20 (blank) to 0x7E (tilde). An empty string passes, so emptiness needs its own check.
bool isPrintableAscii(const QString& s) {
    for (const QChar c : s) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

TEST(QuotationCollection, FiveHundredDistinctEntriesWithinTheirLimits) {
    const auto& all = quotations::collection();
    ASSERT_EQ(all.size(), 500u);
    QSet<QString> texts;
    for (size_t i = 0; i < all.size(); ++i) {
        const auto& q = all[i];
        // Names the failing entry by its position counted from 1.
        SCOPED_TRACE(i + 1);
        EXPECT_FALSE(q.text.isEmpty());
        EXPECT_FALSE(q.author.isEmpty());
        EXPECT_LE(q.text.size(), 231);
        EXPECT_LE(q.author.size(), 40);
        EXPECT_TRUE(isPrintableAscii(q.text)) << q.text.toStdString();
        EXPECT_TRUE(isPrintableAscii(q.author)) << q.author.toStdString();
        // Must come before the insert below, or each text would be found as its own duplicate.
        EXPECT_FALSE(texts.contains(q.text)) << "duplicate: " << q.text.toStdString();
        texts.insert(q.text);
    }
}

} // namespace
