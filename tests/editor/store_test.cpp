// Subjects and topics on disk: saving atomically, refusing what cannot be written, names and case.
#include "app/io_error.h"
#include "app/text_codec.h"
#include "content/catalogue_listing.h"
#include "editor/topic_store.h"
#include "support/fixture.h"

#include <QDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace quillo;
using kovima::test::WorkingFolder;

namespace {

Topic topicOf(int n, const QString& word = QStringLiteral("Question")) {
    Topic t;
    for (int i = 1; i <= n; ++i) {
        Record r;
        r.label = QString::number(i);
        r.question = word + QStringLiteral(" %1").arg(i);
        r.answer = QStringLiteral("Answer %1").arg(i);
        t.records.push_back(r);
    }
    return t;
}

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

} // namespace

TEST(SaveTopic, WritesAFileKovimaCanStudyAndReportsTheVerdict) {
    WorkingFolder folder;
    ASSERT_FALSE(createSubject(QStringLiteral("Maths")));
    const SaveResult result =
        saveTopic(QStringLiteral("Maths"), QStringLiteral("Sums"), topicOf(2));
    EXPECT_TRUE(result.saved);
    EXPECT_EQ(result.message, QStringLiteral("Kovima can study this topic: 2 questions."));
    EXPECT_EQ(
        folder.readBytes(QStringLiteral("subjects/Maths/Sums.txt")),
        kovima::toCp1252(kovima::test::WorkingFolder::topicLines(2).join(QStringLiteral("\r\n")) +
                         QStringLiteral("\r\n"))
            .value());
}

TEST(SaveTopic, RefusesACharacterWindows1252CannotHoldAndWritesNothing) {
    WorkingFolder folder;
    folder.writeLines(QStringLiteral("subjects/Greek/Letters.txt"), WorkingFolder::topicLines(2));
    const QByteArray before = folder.readBytes(QStringLiteral("subjects/Greek/Letters.txt"));

    Topic changed = topicOf(2);
    changed.records[1].answer = QStringLiteral("alpha is \u03B1");
    for (const QString& name : {QStringLiteral("Letters"), QStringLiteral("New one")}) {
        const SaveResult result = saveTopic(QStringLiteral("Greek"), name, changed);
        EXPECT_FALSE(result.saved);
        EXPECT_TRUE(result.message.contains(QStringLiteral("\"\u03B1\" (U+03B1)")))
            << result.message.toStdString();
        EXPECT_TRUE(result.message.contains(QStringLiteral("Question 2")));
        EXPECT_TRUE(result.message.endsWith(QStringLiteral("Nothing was saved.")));
    }
    EXPECT_EQ(folder.readBytes(QStringLiteral("subjects/Greek/Letters.txt")), before);
    EXPECT_EQ(entries(folder.path() + QStringLiteral("/subjects/Greek")),
              QStringList{QStringLiteral("Letters.txt")});
}

TEST(SaveTopic, ComposesDecomposedLettersAndListsEveryOtherCharacterAtOnce) {
    WorkingFolder folder;
    ASSERT_FALSE(createSubject(QStringLiteral("French")));
    Topic t = topicOf(3);
    t.records[0].question = QStringLiteral("cafe\u0301");
    EXPECT_TRUE(saveTopic(QStringLiteral("French"), QStringLiteral("Words"), t).saved);
    EXPECT_EQ(readTopic(QStringLiteral("French"), QStringLiteral("Words")).records[0].question,
              QStringLiteral("caf\u00E9"));
    EXPECT_TRUE(
        folder.readBytes(QStringLiteral("subjects/French/Words.txt")).contains("caf\xE9\r\n"));

    t.records[1].answer = QStringLiteral("Wi\u2011Fi \u2212 1");
    t.records[2].question = QStringLiteral("\u2011");
    const QByteArray before = folder.readBytes(QStringLiteral("subjects/French/Words.txt"));
    const SaveResult refused = saveTopic(QStringLiteral("French"), QStringLiteral("Words"), t);
    EXPECT_FALSE(refused.saved);
    EXPECT_EQ(refused.problems.size(), 3u);
    EXPECT_EQ(refused.message,
              QStringLiteral(
                  "3 problems keep this topic from being saved:\n"
                  "Question 2: The answer holds the character \"\u2011\" (U+2011), which a topic "
                  "file (Windows-1252) cannot hold.\n"
                  "Question 2: The answer holds the character \"\u2212\" (U+2212), which a topic "
                  "file (Windows-1252) cannot hold.\n"
                  "Question 3: The question holds the character \"\u2011\" (U+2011), which a "
                  "topic file (Windows-1252) cannot hold.\n"
                  "Nothing was saved."));
    EXPECT_EQ(folder.readBytes(QStringLiteral("subjects/French/Words.txt")), before);
}

TEST(TopicStatusLine, SaysWhatASaveWouldSay) {
    Topic t = topicOf(2);
    EXPECT_EQ(topicStatus(t).text, QStringLiteral("Kovima can study this topic: 2 questions."));
    EXPECT_TRUE(topicStatus(t).good);
    t.records.pop_back();
    EXPECT_EQ(topicStatus(t).text,
              QStringLiteral("Kovima cannot study this topic yet: it needs at least 2 questions "
                             "(it has 1)."));
    EXPECT_FALSE(topicStatus(t).good);
    t.records[0].answer = QStringLiteral("\u03B1");
    EXPECT_EQ(topicStatus(t).text,
              QStringLiteral("Question 1: The answer holds the character \"\u03B1\" (U+03B1), "
                             "which a topic file (Windows-1252) cannot hold."));
    t.records[0].answer = QStringLiteral("\u03B1\u03B2");
    const TopicStatus two = topicStatus(t);
    EXPECT_FALSE(two.good);
    EXPECT_EQ(two.problems.size(), 2u);
    EXPECT_EQ(two.text, QStringLiteral("2 problems keep this topic from being saved; choose one in "
                                       "the list to go to it."));
}

TEST(SaveTopic, AnInterruptedWriteLeavesTheOldFileWhole) {
    WorkingFolder folder;
    folder.writeLines(QStringLiteral("subjects/History/Dates.txt"), WorkingFolder::topicLines(3));
    const QByteArray before = folder.readBytes(QStringLiteral("subjects/History/Dates.txt"));
    const Topic big = topicOf(400, QStringLiteral("A long question that makes the file large"));
    bool failed = false;
    {
        // The disk "fills up" after 4 KiB: the write of the new text fails half way.
        kovima::test::DiskFull limit(4096);
        try {
            saveTopic(QStringLiteral("History"), QStringLiteral("Dates"), big);
        } catch (const kovima::IoError& e) {
            failed = true;
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(folder.readBytes(QStringLiteral("subjects/History/Dates.txt")), before);
    EXPECT_EQ(entries(folder.path() + QStringLiteral("/subjects/History")),
              QStringList{QStringLiteral("Dates.txt")});
    // Once there is room again the same save goes through.
    EXPECT_TRUE(saveTopic(QStringLiteral("History"), QStringLiteral("Dates"), big).saved);
    EXPECT_EQ(readTopic(QStringLiteral("history"), QStringLiteral("DATES")), big);
}

TEST(SubjectsAndTopics, AreFoundWithoutRegardToCase) {
    WorkingFolder folder;
    folder.writeLines(QStringLiteral("Subjects/algebra/b.txt"), WorkingFolder::topicLines(2));
    folder.writeLines(QStringLiteral("Subjects/algebra/a.TXT"), WorkingFolder::topicLines(2));
    folder.writeBytes(QStringLiteral("Subjects/algebra/notes.doc"), "x");
    folder.mkdir(QStringLiteral("Subjects/Biology"));
    folder.writeBytes(QStringLiteral("MediaFiles/Cat.JPG"), "x");
    folder.writeBytes(QStringLiteral("MediaFiles/dog.png"), "x");
    folder.writeBytes(QStringLiteral("MediaFiles/about.txt"), "x");

    EXPECT_EQ(subjects(), (QStringList{QStringLiteral("algebra"), QStringLiteral("Biology")}));
    EXPECT_EQ(topics(QStringLiteral("ALGEBRA")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(mediaFiles(), (QStringList{QStringLiteral("about.txt"), QStringLiteral("Cat.JPG")}));

    // New subjects go into the existing "Subjects", never a second "subjects".
    ASSERT_FALSE(createSubject(QStringLiteral("Chemistry")));
    EXPECT_EQ(entries(folder.path()),
              (QStringList{QStringLiteral("MediaFiles"), QStringLiteral("Subjects")}));
    EXPECT_TRUE(QDir(folder.path() + QStringLiteral("/Subjects/Chemistry")).exists());

    const auto clash = createSubject(QStringLiteral("BIOLOGY"));
    ASSERT_TRUE(clash);
    EXPECT_EQ(*clash, QStringLiteral("A subject called \"BIOLOGY\" exists already."));
    EXPECT_TRUE(createTopic(QStringLiteral("algebra"), QStringLiteral("A")));
}

TEST(SubjectsAndTopics, ListedInKovimasOrder) {
    WorkingFolder folder;
    for (const char* name : {"Zoologie", "Économie", "biologie"})
        folder.writeLines(QStringLiteral("subjects/%1/t.txt").arg(QString::fromUtf8(name)),
                          WorkingFolder::topicLines(2));
    for (const char* name : {"zèbre", "Étoile", "arbre"})
        folder.writeLines(QStringLiteral("subjects/Zoologie/%1.txt").arg(QString::fromUtf8(name)),
                          WorkingFolder::topicLines(2));
    const QStringList subjectOrder = {"biologie", "Économie", "Zoologie"};
    EXPECT_EQ(subjects(), subjectOrder);
    EXPECT_EQ(topics(QStringLiteral("Zoologie")), (QStringList{"arbre", "Étoile", "t", "zèbre"}));
    QStringList same = subjects();
    kovima::sortNames(same);
    EXPECT_EQ(same, subjectOrder);
}

TEST(SubjectsAndTopics, RenameAndDeleteChangeOnlyWhatWasAskedFor) {
    WorkingFolder folder;
    folder.writeLines(QStringLiteral("subjects/Maths/One.txt"), WorkingFolder::topicLines(2));
    folder.writeLines(QStringLiteral("subjects/Maths/Two.txt"), WorkingFolder::topicLines(3));
    const QByteArray two = folder.readBytes(QStringLiteral("subjects/Maths/Two.txt"));

    EXPECT_TRUE(renameTopic(QStringLiteral("Maths"), QStringLiteral("One"), QStringLiteral("two")));
    EXPECT_EQ(folder.readBytes(QStringLiteral("subjects/Maths/Two.txt")), two);
    EXPECT_FALSE(
        renameTopic(QStringLiteral("Maths"), QStringLiteral("One"), QStringLiteral("ONE")));
    EXPECT_EQ(topics(QStringLiteral("Maths")),
              (QStringList{QStringLiteral("ONE"), QStringLiteral("Two")}));

    EXPECT_FALSE(renameSubject(QStringLiteral("maths"), QStringLiteral("Mathematics")));
    EXPECT_EQ(subjects(), QStringList{QStringLiteral("Mathematics")});
    EXPECT_EQ(folder.readBytes(QStringLiteral("subjects/Mathematics/Two.txt")), two);

    EXPECT_FALSE(deleteTopic(QStringLiteral("Mathematics"), QStringLiteral("one")));
    EXPECT_EQ(topics(QStringLiteral("Mathematics")), QStringList{QStringLiteral("Two")});
    EXPECT_FALSE(deleteSubject(QStringLiteral("Mathematics")));
    EXPECT_TRUE(subjects().isEmpty());
    EXPECT_TRUE(deleteSubject(QStringLiteral("Mathematics")));
}

TEST(SubjectsAndTopics, NamesThatCannotBeFilesAreRefused) {
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"", "Please enter a name."},
        {"  ", "Please enter a name."},
        {" Maths", "A name may not begin or end with a blank."},
        {"Maths.", "A name may not end with a full stop."},
        {"..", "A name may not end with a full stop."},
        {"a/b", "A name may not hold the character \"/\"."},
        {"a\\b", "A name may not hold the character \"\\\"."},
        {"what?", "A name may not hold the character \"?\"."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nameProblem(QString::fromLatin1(c.name)).value_or(QString()),
                  QString::fromLatin1(c.message))
            << c.name;
    for (const char* fine : {"COMBINED TOPICS", "Français", "Unit 1 - Verbs"})
        EXPECT_FALSE(nameProblem(QString::fromUtf8(fine))) << fine;
}
