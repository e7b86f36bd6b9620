// The about window's texts: the introduction's shape and the version history's structure.
#include "companions/gui/about_window.h"

#include <QDate>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace kovima;

namespace {

TEST(AboutIntroduction, TwoParagraphsOfIndentedLines) {
    const QStringList& lines = about::introductionLines();
    // Fatal on a mismatch, since lines[5] is read next. The one empty line at index 5 separates
    // paragraphs of five and eight lines.
    ASSERT_EQ(lines.size(), 14);
    EXPECT_TRUE(lines[5].isEmpty());
    for (int i = 0; i < lines.size(); ++i) {
        if (i != 5) {
            EXPECT_TRUE(lines[i].startsWith(QLatin1Char(' ')) && lines[i].size() > 1) << i;
        }
    }
}

// One entry of the history: its date line and the lines after it.
struct Entry {
    QString date;
    QStringList body;
};

// Splits at empty lines: the first line after a gap becomes the date and the rest the body, so
// "A", "b", "", "C" gives A with one body line and C with none. startEntry begins as true, so
// result.back() is not reached while result is empty, and several empty lines in a row make no
// empty entries.
std::vector<Entry> entries(const QStringList& lines) {
    std::vector<Entry> result;
    bool startEntry = true;
    for (const QString& line : lines) {
        if (line.isEmpty()) {
            startEntry = true;
            continue;
        }
        if (startEntry)
            result.push_back({line, {}});
        else
            result.back().body << line;
        startEntry = false;
    }
    return result;
}

TEST(AboutHistory, EntriesBuildsAndLines) {
    const QStringList& lines = about::historyLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_FALSE(lines.first().isEmpty());
    EXPECT_FALSE(lines.last().isEmpty());
    for (const QString& line : lines)
        EXPECT_LE(line.size(), 97) << line.toStdString();

    const auto all = entries(lines);
    // Also protects all.size() - 2 below, which is unsigned and would wrap round for fewer than
    // two entries.
    ASSERT_EQ(all.size(), 28u);
    const QRegularExpression date(QStringLiteral(
        "^(0[1-9]|[12][0-9]|3[01]) (January|February|March|April|May|June|July|August|September|"
        "October|November|December) (19|20)[0-9]{2}$"));
    const QRegularExpression build(QStringLiteral("^(KOVIMA|QUILLO) \\[Build ([0-9]{4})\\]: \\S"));

    QStringList kovima, quillo;
    QDate newer;
    for (size_t i = 0; i < all.size(); ++i) {
        const Entry& e = all[i];
        SCOPED_TRACE(e.date.toStdString());
        EXPECT_TRUE(date.match(e.date).hasMatch());
        // The pattern lets 31 February through; only the conversion to a real date rejects it.
        const QDate when = QDate::fromString(e.date, QStringLiteral("dd MMMM yyyy"));
        EXPECT_TRUE(when.isValid());
        // newer is invalid in the first round, when there is nothing to compare with. The
        // comparison is strict, so two entries may not share a date.
        if (newer.isValid()) {
            EXPECT_LT(when, newer) << "newest first";
        }
        newer = when;
        ASSERT_FALSE(e.body.isEmpty());
        // Collects one entry's products, whereas kovima and quillo gather build numbers across the
        // whole history.
        QStringList products;
        for (const QString& line : e.body) {
            const auto m = build.match(line);
            if (!m.hasMatch()) {
                continue;
            }
            products << m.captured(1);
            (m.captured(1) == QLatin1String("KOVIMA") ? kovima : quillo) << m.captured(2);
        }
        if (i >= all.size() - 2) {
            // The two oldest entries: one plain sentence, no build paragraph.
            EXPECT_TRUE(products.isEmpty());
            EXPECT_EQ(e.body.size(), 1);
            EXPECT_TRUE(e.body.first().endsWith(QLatin1Char('.')));
        } else {
            EXPECT_TRUE(build.match(e.body.first()).hasMatch()) << "entry starts with a build";
            EXPECT_TRUE(products == QStringList{"KOVIMA"} || products == QStringList{"QUILLO"} ||
                        products == (QStringList{"KOVIMA", "QUILLO"}))
                << products.join(',').toStdString();
        }
    }
    // Labels run from 0022 and 0014 down to 0002, without gaps or repeats: 21 and 13, or 34 in the
    // 26 entries that have builds, so eight entries name both products. A new entry means raising
    // the entry count and the upper limit of each product it names.
    QStringList expectedKovima, expectedQuillo;
    for (int b = 22; b >= 2; --b)
        expectedKovima << QStringLiteral("%1").arg(b, 4, 10, QLatin1Char('0'));
    for (int b = 14; b >= 2; --b)
        expectedQuillo << QStringLiteral("%1").arg(b, 4, 10, QLatin1Char('0'));
    EXPECT_EQ(kovima, expectedKovima);
    EXPECT_EQ(quillo, expectedQuillo);
}

} // namespace
