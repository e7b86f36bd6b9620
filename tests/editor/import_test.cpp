// Flashcard exports: quoted fields, separators, header lines, HTML, header rows, columns and the
// cutting of large decks, fed as text.
#include "editor/imports/flashcard_import.h"
#include "editor/imports/import_plan.h"
#include "support/fixture.h"

#include <gtest/gtest.h>

using namespace quillo;

namespace {

// Takes export text through the import without any window. readExport splits the text into rows
// and notes what its header lines say, an ImportPlan holds the choices a person would make, and
// buildImport joins the two into topics of records; planProblem then tells whether the result can
// be carried out. The helpers here make a plan, run those steps with the file's own defaults and
// flatten the outcome to strings, so that most tests are tables of text in and text out. Only
// tests that depend on existing subjects set up a working folder.
ImportPlan planFor(int question = 0, int answer = 1) {
    ImportPlan plan;
    plan.subject = QStringLiteral("S");
    plan.topic = QStringLiteral("Deck");
    plan.questionColumn = question;
    plan.answerColumn = answer;
    return plan;
}

// The parts of a split deck run together here in order, so this shows neither where a deck was
// divided nor its labels; tests that care look at the topics themselves.
QStringList pairs(const ImportBuild& build) {
    QStringList out;
    for (const PlannedTopic& part : build.topics) {
        for (const Record& rec : part.topic.records)
            out << rec.question + QStringLiteral(" | ") + rec.answer;
    }
    return out;
}

// The records of a text read with the file's own defaults for header row and HTML.
ImportBuild readWithDefaults(const char* text, ImportPlan plan = planFor()) {
    const ExportFile file = readExport(QString::fromUtf8(text));
    // HTML is settled first, because the header row is then judged with that same setting. The
    // plan is a copy, so the caller's stays as it was.
    plan.html = file.html;
    plan.headerRow = firstRowIsHeader(file, plan.html);
    return buildImport(file, plan);
}

// Numbers run from 1 and a single argument fills both places: deckOf(2) is "q1,a1" and "q2,a2",
// each on its own line. A question therefore tells which row it came from.
QString deckOf(int rows) {
    QString text;
    for (int i = 1; i <= rows; ++i)
        text += QStringLiteral("q%1,a%1\n").arg(i);
    return text;
}

} // namespace

TEST(FlashcardImport, ReadsTheCommonExportShapes) {
    struct Case {
        const char* what;
        const char* text;
        QStringList expected;
        // Rows counted as skipped, which are fewer than those yielding no pair. In the case of
        // short and blank rows four lines yield none, the empty one, "lonely", ",," and ",,x", yet
        // the count is 2. "q2," is kept, with an empty answer.
        int skipped;
    };
    const Case cases[] = {
        {"quoted fields with commas and doubled quotes",
         "\"Capital of France, please\",Paris\r\n\"Say \"\"hi\"\"\",\"Hi, there\"\r\n",
         {"Capital of France, please | Paris", "Say \"hi\" | Hi, there"},
         0},
        {"line breaks inside quotes become question lines",
         "\"line one\r\nline two\",answer\n\"a\n\nc\",\"x\ny\"",
         {"line one\nline two | answer", "a\n\nc | x\ny"},
         0},
        {"tab separated, commas are text",
         "one, two\tthree, four\nfive\tsix\n",
         {"one, two | three, four", "five | six"},
         0},
        {"headers name the separator and are skipped",
         "#separator:tab\n#html:false\nq,1\ta,1\n",
         {"q,1 | a,1"},
         0},
        {"short rows, blank rows and empty pairs are skipped",
         "q1,a1,tag\n\nlonely\nq2,\n,,\n,,x\n",
         {"q1 | a1", "q2 | "},
         2},
        {"old Mac line ends", "q1,a1\rq2,a2", {"q1 | a1", "q2 | a2"}, 0},
        {"semicolons when a row has neither tab nor comma",
         "der Hund;the dog\ndie Katze;the cat, a pet\n",
         {"der Hund | the dog", "die Katze | the cat, a pet"},
         0},
        {"a row beginning with # after the headers is a question",
         "#separator:comma\n#1 rule,be kind\n",
         {"#1 rule | be kind"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportBuild build = readWithDefaults(c.text);
        EXPECT_EQ(pairs(build), c.expected);
        EXPECT_EQ(build.skippedRows, c.skipped);
        // These texts are far too short to be split, so there is one topic, or none if no pair was
        // found.
        ASSERT_LE(build.topics.size(), 1u);
        for (const PlannedTopic& part : build.topics) {
            for (std::size_t i = 0; i < part.topic.records.size(); ++i) {
                // Labels count the records kept and not the rows read: "q2" follows the dropped
                // "lonely" and still gets label 2.
                EXPECT_EQ(part.topic.records[i].label, QString::number(i + 1));
                EXPECT_EQ(part.topic.records[i].media, DefaultMedia);
                EXPECT_EQ(part.topic.records[i].font, DefaultFont);
            }
        }
    }
}

TEST(FlashcardImport, SeparatorIsDetectedFromTheHeaderOrTheFirstRowOnly) {
    // A separator line wins over whatever the rows hold, and may give a name in any letter case or
    // the character itself. Otherwise the first row decides: a tab inside quotes does not count,
    // so "a<tab>b",c is comma separated, and a comma goes before a semicolon, as in a;b,c. What
    // the second row uses makes no difference.
    const std::pair<const char*, QChar> cases[] = {
        {"\"a\tb\",c\nd\te", QLatin1Char(',')},
        {"a\tb\nc,d", QLatin1Char('\t')},
        {"a;b,c\nd;e", QLatin1Char(',')},
        {"#separator:Semicolon\na;b", QLatin1Char(';')},
        {"#separator:Pipe\na|b", QLatin1Char('|')},
        {"#separator:space\na b", QLatin1Char(' ')},
        {"#html:true\n#separator:Tab\na,b\tc", QLatin1Char('\t')},
        {"#separator:;\na;b", QLatin1Char(';')},
    };
    for (const auto& [text, separator] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(detectSeparator(QString::fromUtf8(text)), separator);
    }
}

TEST(FlashcardImport, DecodesUtf8AndFallsBackToWindows1252) {
    // Both characters are valid UTF-8 sequences, so the fallback is not used.
    EXPECT_EQ(decodeExport(QByteArray("caf\xC3\xA9,\xE2\x82\xAC")), QStringLiteral("café,€"));
    // The byte order mark is dropped and does not become part of the first field. The literal is
    // in two pieces because c, a and f are hex digits and would otherwise be taken into the \xBF
    // escape.
    EXPECT_EQ(decodeExport(QByteArray("\xEF\xBB\xBF"
                                      "caf\xC3\xA9,x")),
              QStringLiteral("café,x"));
    // A lone E9 before a comma is not valid UTF-8, so all the bytes are read as Windows-1252,
    // where E9 is é and 80 is the euro sign.
    EXPECT_EQ(decodeExport(QByteArray("caf\xE9,\x80")), QStringLiteral("café,€"));
}

TEST(FlashcardImport, TheFlashcardProgramsHeaderLinesAreHonoured) {
    const ExportFile file = readExport(QString::fromUtf8(
        "#separator:tab\n#html:true\n#guid column:1\n#notetype column:2\n#deck column:3\n"
        "#tags column:6\n#columns:Id\tType\tDeck\tFront\tBack\tTags\n"
        "abc\tBasic\tFrench\t<b>le chat</b>\tthe cat\tanimals\n"
        "abd\tBasic\tFrench\tle chien\tthe dog\tanimals\n"));
    EXPECT_EQ(file.separator, QLatin1Char('\t'));
    EXPECT_TRUE(file.htmlNamed);
    EXPECT_TRUE(file.html);
    // Only the two notes are rows; the lines beginning with # are taken out beforehand.
    EXPECT_EQ(file.rows.size(), 2);
    // Header lines count columns from 1 and the program from 0. Columns 1, 2, 3 and 6 have roles,
    // which are indexes 0, 1, 2 and 5, so 3 and 4 are left as text.
    EXPECT_EQ(textColumns(file), (QList<int>{3, 4}));
    ImportPlan plan = planFor(3, 4);
    plan.html = true;
    EXPECT_FALSE(firstRowIsHeader(file, true));
    EXPECT_EQ(columnTitles(file, plan),
              (QStringList{"Id", "Type", "Deck", "Front", "Back", "Tags"}));
    // Without a "#columns:" line the note's own columns keep their roles' names.
    const ExportFile unnamed = readExport(
        QStringLiteral("#separator:tab\n#notetype column:1\n#deck column:2\nBasic\tD\tq\ta\n"));
    // Columns without a role are numbered by their place in the file, so the third is "Column 3"
    // although it is the first with text.
    EXPECT_EQ(columnTitles(unnamed, planFor(2, 3)),
              (QStringList{"Note type", "Deck", "Column 3", "Column 4"}));
    plan.extraColumns = {0, 1, 2, 5}; // the note type, deck, id and tags are never added
    EXPECT_TRUE(extraChoices(file, plan).isEmpty());
    // The extra columns are still in the plan here, so buildImport has to leave them out by itself
    // and not rely on what extraChoices offered.
    EXPECT_EQ(pairs(buildImport(file, plan)),
              (QStringList{"le chat | the cat", "le chien | the dog"}));
}

TEST(FlashcardImport, HtmlFieldsBecomeTextWithTheirLineBreaks) {
    // Block tags and <br> side by side make one line break between them, while two <br> in a row
    // leave an empty line. Line breaks in the source are mere blanks. Anything that is not a tag
    // or a known entity stays as written, and so do numbers that are no character: 0, the
    // surrogate D800, and 1114112, one past the last code point 10FFFF.
    const std::pair<const char*, const char*> cases[] = {
        {"<b>der</b> Hund", "der Hund"},
        {"one<br>two<br/>three<BR />four", "one\ntwo\nthree\nfour"},
        {"<div>first</div><div>second</div>", "first\nsecond"},
        {"line<br><br>after a gap", "line\n\nafter a gap"},
        {"<div>a<br></div><div>b</div>", "a\nb"},
        {"caf&eacute; &amp; cr&egrave;me &lt;3&gt; &quot;x&quot;", "café & crème <3> \"x\""},
        {"&#233;t&#xE9; &euro;5 &ndash; &hellip;", "été €5 – …"},
        {"word&nbsp; ", "word"},
        {"  many   blanks\n and\tbreaks  ", "many blanks and breaks"},
        {"<img src=\"cat.jpg\">cat", "cat"},
        {"<style>b{color:red}</style>text<script>x()</script>", "text"},
        {"a < b and c > d, AT&T; &bogus;", "a < b and c > d, AT&T; &bogus;"},
        {"<ul><li>one</li><li>two</li></ul>", "one\ntwo"},
        {"<span style=\"color: rgb(0, 0, 0);\">plain</span>", "plain"},
        {"&#0; &#xD800; &#1114112;", "&#0; &#xD800; &#1114112;"},
    };
    for (const auto& [html, text] : cases) {
        SCOPED_TRACE(html);
        EXPECT_EQ(htmlToText(QString::fromUtf8(html)), QString::fromUtf8(text));
    }
    // A field of a million '<' or '&' is text, read in one pass (not one pass per character).
    for (const char c : {'<', '&'}) {
        const QString field(1'000'000, QLatin1Char(c));
        EXPECT_EQ(htmlToText(field), field);
    }
}

TEST(FlashcardImport, HtmlIsFoundInFieldsUnlessTheFileSaysOtherwise) {
    // A tag or an entity is enough, but a bare <, > or & is not. An "#html:" line overrules the
    // fields both ways: tags with "false" stay text, and a plain row with "true" counts as HTML.
    const std::pair<const char*, bool> cases[] = {
        {"q,<b>bold</b>\n", true},       {"q,a<br>b\n", true},
        {"q,a&nbsp;b\n", true},          {"a < b,c > d\n", false},
        {"x,fish & chips\n", false},     {"#html:false\nq,<b>bold</b>\n", false},
        {"#html:true\nq,plain\n", true},
    };
    for (const auto& [text, html] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(readExport(QString::fromUtf8(text)).html, html);
    }
    // With HTML switched off, the tags stay as they were written.
    EXPECT_EQ(pairs(buildImport(readExport(QStringLiteral("q,<b>a</b>")), planFor())),
              QStringList{"q | <b>a</b>"});
}

TEST(FlashcardImport, AHeaderRowIsFoundWhereItIsPlain) {
    // Column words alone do not make a header. The refused cases include a file with no row below
    // the first, a first row that comes again, the same title twice, an empty title and a cell as
    // long as a sentence. In the "apple" and "english" files the column words are ordinary
    // vocabulary, as the rows around them show.
    const std::pair<const char*, bool> cases[] = {
        // Column words above values that are not.
        {"korean,english\n\xEC\x82\xAC\xEA\xB3\xBC,apple\n\xEB\xAC\xBC,water\n", true},
        {"Word,German explanation\ncasa,Haus\nporta,T\xC3\xBCr\nfinestra,Fenster\n", true},
        {"Front\tBack\tExample\nla casa\tthe house\tLa casa \xC3\xA8 grande.\n", true},
        {"Question,Answer\n2+2,4\n3+3,6\n", true},
        {"Word\tMeaning\tGender\nWort eins\tword one\tn\nWort zwei\tword two\tm\n", true},
        // Unlike the rest of its column: Latin letters above Korean, a word above numbers.
        {"Vokabel,Zahl\neins,1\nzwei,2\ndrei,3\n", true},
        {"Hangeul,Sinn\n\xEC\x82\xAC\xEA\xB3\xBC,Apfel\n\xEB\xAC\xBC,Wasser\n", true},
        // Plain rows of questions.
        {"der Hund,the dog\ndie Katze,the cat\n", false},
        {"What is the capital of France?,Paris\nWhat is 2+2?,4\n", false},
        {"apple,Apfel\nword,Wort\nmeaning,Bedeutung\n", false},
        {"english,englisch\ngerman,deutsch\nfrench,franz\xC3\xB6sisch\n", false},
        {"korean,english\n", false},
        {"Front,Back\nFront,Back\nq,a\n", false},
        {"Front,Front\nq,a\n", false},
        {",Back\nq,a\n", false},
        {"A rather long first question that goes on,answer\nq,a\n", false},
    };
    for (const auto& [text, header] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(firstRowIsHeader(readExport(QString::fromUtf8(text)), false), header);
    }
    // A "#columns:" line names the columns: a first row repeating them is a header.
    EXPECT_TRUE(firstRowIsHeader(readExport(QStringLiteral("#columns:Q,A\nq,a\nx,y\n")), false));
    // Only the first row is compared with the names: the same "q,a" further down is a question.
    EXPECT_FALSE(firstRowIsHeader(readExport(QStringLiteral("#columns:Q,A\nx,y\nq,a\n")), false));
}

TEST(ImportPlanning, TheHeaderRowNamesTheColumnsAndIsNoQuestion) {
    const ExportFile file = readExport(QStringLiteral("Word,Meaning,Gender\nHund,dog,m\n"));
    ImportPlan plan = planFor();
    // The choice lives in the plan and not in the file, so it can be switched either way without
    // reading the text again.
    plan.headerRow = true;
    EXPECT_EQ(columnTitles(file, plan), (QStringList{"Word", "Meaning", "Gender"}));
    EXPECT_EQ(pairs(buildImport(file, plan)), QStringList{"Hund | dog"});
    // The same row now becomes a question, and the titles fall back to numbers counted from 1.
    plan.headerRow = false;
    EXPECT_EQ(columnTitles(file, plan), (QStringList{"Column 1", "Column 2", "Column 3"}));
    EXPECT_EQ(pairs(buildImport(file, plan)), (QStringList{"Word | Meaning", "Hund | dog"}));
}

TEST(ImportPlanning, ColumnsAreChosenAndTheOthersAddedToTheAnswer) {
    // The rows are uneven on purpose: Katze has an empty fourth field and Maus has only two
    // fields.
    const ExportFile file =
        readExport(QStringLiteral("Hund\tdog\tm\tDer Hund bellt.\nKatze\tcat\tf\t\nMaus\tmouse\n"));
    struct Case {
        int question, answer;
        QList<int> extra; // as ticked, in any order
        // The columns on offer are those that are neither question nor answer. They do not depend
        // on what is ticked, and a row as short as that of Maus does not shorten the list.
        QList<int> choices;
        QStringList expected;
        int skipped;
    };
    // Extras follow the answer in column order, each on its own line, so {3, 2} still puts "m"
    // before the sentence. An empty or absent field adds no line: Katze gets only "f". In the last
    // case Katze is kept with an empty question, while Maus, which does not reach column 3, is the
    // one row skipped.
    const Case cases[] = {
        {0, 1, {}, {2, 3}, {"Hund | dog", "Katze | cat", "Maus | mouse"}, 0},
        {1, 0, {}, {2, 3}, {"dog | Hund", "cat | Katze", "mouse | Maus"}, 0},
        {0,
         1,
         {3, 2},
         {2, 3},
         {"Hund | dog\nm\nDer Hund bellt.", "Katze | cat\nf", "Maus | mouse"},
         0},
        {0, 1, {3}, {2, 3}, {"Hund | dog\nDer Hund bellt.", "Katze | cat", "Maus | mouse"}, 0},
        // A ticked column that became the question's is not added again.
        {3, 0, {1, 3}, {1, 2}, {"Der Hund bellt. | Hund\ndog", " | Katze\ncat"}, 1},
    };
    for (const Case& c : cases) {
        ImportPlan plan = planFor(c.question, c.answer);
        plan.extraColumns = c.extra;
        EXPECT_EQ(extraChoices(file, plan), c.choices);
        const ImportBuild build = buildImport(file, plan);
        EXPECT_EQ(pairs(build), c.expected);
        EXPECT_EQ(build.skippedRows, c.skipped);
    }
}

TEST(ImportPlanning, LargeDecksAreSplitIntoNearlyEqualPartsOrCut) {
    struct Case {
        int rows;
        bool split;
        QList<int> sizes;
        QStringList names;
        int leftOut;
    };
    // A topic takes up to 1000 records, so 1001 rows need two parts and 2500 need three. The rows
    // that do not divide evenly go to the first parts: 2500 is 3 times 833 with 1 over, giving
    // 834, 833, 833. Names are numbered only when there are several parts. Without splitting, the
    // first 1000 rows stay and 1500 are left out.
    const Case cases[] = {
        {1000, true, {1000}, {"Deck"}, 0},
        {1001, true, {501, 500}, {"Deck 1", "Deck 2"}, 0},
        {2500, true, {834, 833, 833}, {"Deck 1", "Deck 2", "Deck 3"}, 0},
        {3000, true, {1000, 1000, 1000}, {"Deck 1", "Deck 2", "Deck 3"}, 0},
        {2500, false, {1000}, {"Deck"}, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        ImportPlan plan = planFor();
        plan.splitLargeDeck = c.split;
        const ImportBuild build = buildImport(readExport(deckOf(c.rows)), plan);
        // Counts every pair found in the file, including those left out of the topics.
        EXPECT_EQ(build.questions, c.rows);
        EXPECT_EQ(build.leftOut, c.leftOut);
        QList<int> sizes;
        QStringList names;
        for (const PlannedTopic& part : build.topics) {
            sizes << int(part.topic.records.size());
            names << part.name;
            // Labels start again at 1 in each part: the second part of 1001 rows ends with label
            // 500, not 1001.
            EXPECT_EQ(part.topic.records.back().label, QString::number(part.topic.records.size()));
            EXPECT_FALSE(findProblem(part.topic));
        }
        EXPECT_EQ(sizes, c.sizes);
        EXPECT_EQ(names, c.names);
        // Nothing is lost or repeated: the parts hold the rows in order.
        EXPECT_EQ(build.topics.back().topic.records.back().question,
                  c.split ? QStringLiteral("q%1").arg(c.rows) : QStringLiteral("q1000"));
    }
}

TEST(ImportPlanning, ImportedTextsAreComposed) {
    // Here é is an e followed by a combining accent, and ü is made likewise. They look the same as
    // the single characters but compare unequal, so a typed answer could fail to match.
    const ImportBuild build =
        buildImport(readExport(QString::fromUtf8("cafe\xCC\x81,Mu\xCC\x88nchen\n")), planFor());
    EXPECT_EQ(pairs(build), QStringList{QStringLiteral("caf\u00E9 | M\u00FCnchen")});
}

TEST(ImportPlanning, APlanThatCannotBeCarriedOutSaysWhy) {
    // planProblem is given no path, so it finds the existing topic through this working folder,
    // which has to last until the checks are done.
    const kovima::test::WorkingFolder folder;
    folder.writeLines(QStringLiteral("subjects/S/Taken.txt"),
                      kovima::test::WorkingFolder::topicLines(2));
    const ExportFile file = readExport(QStringLiteral("q,a\nq2,a2\n"));
    struct Case {
        const char* what;
        QString subject, topic;
        int question, answer;
        QString problem;
    };
    // A column beyond the rows is no error in itself: with answer column 4 in rows of two fields
    // the build comes out empty, and that is what is reported. In the last case the message gives
    // the topic as typed, "TAKEN", but the subject as spelt on disk, "S".
    const Case cases[] = {
        {"fine", "S", "Deck", 0, 1, {}},
        {"no subject", "", "Deck", 0, 1, "Subject: Please enter a name."},
        {"slash in the topic", "S", "a/b", 0, 1, "Topic: A name may not hold the character \"/\"."},
        {"same column twice", "S", "Deck", 1, 1,
         "Please choose different columns for the question and the answer."},
        {"a column no row reaches", "S", "Deck", 0, 4,
         "No question and answer pairs were found in these columns."},
        {"a topic that exists, in other letter case", "s", "TAKEN", 0, 1,
         R"(A topic called "TAKEN" exists already in "S".)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportPlan plan = planFor(c.question, c.answer);
        plan.subject = c.subject;
        plan.topic = c.topic;
        const auto problem = planProblem(plan, buildImport(file, plan));
        // No problem becomes an empty string, to compare with the {} of the first case.
        EXPECT_EQ(problem.value_or(QString()), c.problem);
    }
}

TEST(ImportPlanning, TheSubjectOfferedIsTheDecksOrTheFilesName) {
    const kovima::test::WorkingFolder folder;
    // It has to exist for "GEOGRAPHY.csv" to be offered in the spelling already in use.
    folder.mkdir(QStringLiteral("subjects/Geography"));
    struct Case {
        const char* what;
        const char* text;
        const char* path;
        // What deckName should give: the outermost deck, or nothing when there is no deck or more
        // than one.
        const char* deck;
        const char* subject;
    };
    // The deck's name is tried first, then the file's name without its ending, then the fixed
    // "Imported". "Korean::Verbs" offers "Korean". The deck "a/b" is still reported as the deck,
    // but the slash bars it as a subject, so "words" is offered.
    const Case cases[] = {
        {"a deck line, nested decks", "#separator:tab\n#deck:Korean::Verbs\n\uAC00\tgo\n",
         "/tmp/export.txt", "Korean", "Korean"},
        {"one deck in the deck column",
         "#separator:tab\n#deck column:1\nFran\u00E7ais\tchat\tcat\nFran\u00E7ais\tchien\tdog\n",
         "/tmp/export.txt", "Fran\u00E7ais", "Fran\u00E7ais"},
        {"several decks: the file's name", "#deck column:1\nA,q,a\nB,q,a\n", "/x/Verbs 2.csv", "",
         "Verbs 2"},
        {"no deck: the file's name", "q,a\n", "/x/capitals.csv", "", "capitals"},
        {"a subject there already, as spelt there", "q,a\n", "/x/GEOGRAPHY.csv", "", "Geography"},
        {"a deck name that cannot name a subject: the file's", "#deck:a/b\nq,a\n", "/x/words.csv",
         "a/b", "words"},
        {"the combined topics' subject is never offered", "q,a\n", "/x/Combined Topics.csv", "",
         "Imported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExportFile file = readExport(QString::fromUtf8(c.text));
        EXPECT_EQ(deckName(file), QString::fromUtf8(c.deck));
        // The path serves only for its name; no such file has to exist, since the text was read
        // from the case.
        EXPECT_EQ(suggestedSubject(file, QString::fromUtf8(c.path)), QString::fromUtf8(c.subject));
    }
}

TEST(ImportPlanning, TheSubjectIsNeverTheCombinedTopicsByDefault) {
    EXPECT_EQ(defaultSubject(QStringLiteral("French")), QStringLiteral("French"));
    // Letter case makes no difference to the reserved name, and an empty name gets the same
    // replacement.
    EXPECT_EQ(defaultSubject(QStringLiteral("COMBINED TOPICS")), ImportSubject);
    EXPECT_EQ(defaultSubject(QStringLiteral("Combined Topics")), ImportSubject);
    EXPECT_EQ(defaultSubject(QString()), ImportSubject);
}
