// The open topic without a window: sequences of edits walked back and forth through the undo
// history, the saved state they leave, and what the document tells its window.
#include "content/topic_limit.h"
#include "editor/topic_document.h"
#include "support/folder.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>

using namespace quillo;
using kovima::test::TopicRecord;
using kovima::test::WorkingFolder;

namespace {

using Edit = std::function<void(TopicDocument&)>;

Record typed(const TopicDocument& d, int row, const std::function<void(Record&)>& change) {
    Record r = d.topic().records[std::size_t(row)];
    change(r);
    return r;
}

Edit typeQuestion(int row, const char* text) {
    return [=](TopicDocument& d) {
        d.editRecord(row, typed(d, row, [&](Record& r) { r.question += QString::fromUtf8(text); }));
    };
}
Edit typeAnswer(int row, const char* text) {
    return [=](TopicDocument& d) {
        d.editRecord(row, typed(d, row, [&](Record& r) { r.answer += QString::fromUtf8(text); }));
    };
}
Edit typeLabel(int row, const char* text) {
    return [=](TopicDocument& d) {
        d.editRecord(row, typed(d, row, [&](Record& r) { r.label += QString::fromUtf8(text); }));
    };
}
Edit chooseMedia(int row, const char* name) {
    return [=](TopicDocument& d) {
        d.editRecord(row, typed(d, row, [&](Record& r) { r.media = QString::fromUtf8(name); }));
    };
}
Edit chooseFont(int row, const char* code) {
    return [=](TopicDocument& d) {
        d.editRecord(row, typed(d, row, [&](Record& r) { r.font = QString::fromUtf8(code); }));
    };
}
Edit add(int current) {
    return [=](TopicDocument& d) { d.addRecord(current); };
}
Edit remove(const QList<int>& rows) {
    return [=](TopicDocument& d) { d.removeRecords(rows, rows.value(0)); };
}
Edit move(int row, int by) {
    return [=](TopicDocument& d) { d.moveRecord(row, by); };
}
Edit renumber() {
    return [](TopicDocument& d) { d.renumber(0); };
}

// Three records labelled 3, 2, 1 (for Renumber to have work).
void writeTopic(WorkingFolder& folder) {
    folder.writeLines(QStringLiteral("subjects/S/T.txt"),
                      WorkingFolder::topicLines(
                          3, [](int i, TopicRecord& r) { r.label = QString::number(3 - i); }));
}

struct Sequence {
    const char* name;
    std::vector<std::vector<Edit>> steps; // the edits of each undo step, in order
};

class TopicDocumentSteps : public ::testing::TestWithParam<Sequence> {};

// Each step is one undo back to the topic before it, in order, and one redo forward again; back
// at the file's content the document is unchanged.
TEST_P(TopicDocumentSteps, UndoWalksBackEachStepInOrderAndRedoForward) {
    WorkingFolder folder;
    writeTopic(folder);
    TopicDocument d;
    d.open(QStringLiteral("S"), QStringLiteral("T"));
    ASSERT_FALSE(d.isModified());
    std::vector<Topic> states{d.topic()};
    for (const auto& step : GetParam().steps) {
        for (const Edit& edit : step)
            edit(d);
        ASSERT_NE(d.topic(), states.back()) << "step " << states.size();
        EXPECT_TRUE(d.isModified());
        states.push_back(d.topic());
    }
    for (std::size_t back = states.size() - 1; back > 0; --back) {
        d.undo();
        EXPECT_EQ(d.topic(), states[back - 1]) << "undoing step " << back;
        EXPECT_EQ(d.isModified(), back > 1);
    }
    d.undo(); // nothing more to take back
    EXPECT_EQ(d.topic(), states.front());
    for (std::size_t forward = 1; forward < states.size(); ++forward) {
        d.redo();
        EXPECT_EQ(d.topic(), states[forward]) << "redoing step " << forward;
        EXPECT_TRUE(d.isModified());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, TopicDocumentSteps,
    ::testing::Values(
        Sequence{"typing_in_one_box_is_one_step",
                 {{typeQuestion(0, "a"), typeQuestion(0, "b"), typeQuestion(0, "c")}}},
        Sequence{"each_box_its_own_step",
                 {{typeQuestion(0, "a"), typeQuestion(0, "b")},
                  {typeAnswer(0, "c")},
                  {typeLabel(0, "d"), typeLabel(0, "e")},
                  {typeQuestion(0, "f")}}},
        Sequence{"each_record_its_own_step",
                 {{typeQuestion(0, "a")}, {typeQuestion(1, "b")}, {typeQuestion(0, "c")}}},
        Sequence{"media_and_fonts_a_step_each",
                 {{typeQuestion(1, "a")},
                  {chooseMedia(1, "map.jpg")},
                  {chooseMedia(1, "other.jpg")},
                  {chooseFont(1, "0000000000")},
                  {typeQuestion(1, "b")}}},
        Sequence{"add_remove_move_renumber",
                 {{add(0)},
                  {typeQuestion(1, "new")},
                  {move(1, 1)},
                  {remove({0, 3})},
                  {renumber()},
                  {add(-1)}}},
        Sequence{"typing_after_a_move_is_a_new_step",
                 {{typeQuestion(0, "a")}, {move(0, 1)}, {typeQuestion(1, "b")}}},
        Sequence{"remove_all_then_add", {{remove({2, 0, 1})}, {add(-1)}, {typeAnswer(0, "x")}}}),
    [](const auto& info) { return std::string(info.param.name); });

// An edit that changes nothing, or cannot be made, is no step.
TEST(TopicDocument, EditsThatChangeNothingAreNoStep) {
    WorkingFolder folder;
    writeTopic(folder);
    TopicDocument d;
    d.open(QStringLiteral("S"), QStringLiteral("T"));
    const Topic opened = d.topic();
    d.editRecord(0, d.topic().records[0]);
    d.editRecord(7, Record{});
    EXPECT_EQ(d.moveRecord(0, -1), -1);
    EXPECT_EQ(d.moveRecord(2, 1), -1);
    EXPECT_EQ(d.removeRecords({5, -1}, 0), 0);
    EXPECT_EQ(d.topic(), opened);
    EXPECT_FALSE(d.isModified());
    typeQuestion(0, "x")(d);
    d.undo();
    d.undo();
    EXPECT_EQ(d.topic(), opened);
    EXPECT_FALSE(d.isModified());
}

TEST(TopicDocument, AFullTopicTakesNoMoreRecords) {
    WorkingFolder folder;
    folder.writeLines(QStringLiteral("subjects/S/Full.txt"),
                      WorkingFolder::topicLines(kovima::MaxQuestions));
    TopicDocument d;
    d.open(QStringLiteral("S"), QStringLiteral("Full"));
    EXPECT_EQ(d.addRecord(0), -1);
    EXPECT_EQ(d.count(), kovima::MaxQuestions);
    EXPECT_FALSE(d.isModified());
    d.removeRecords({0}, 0);
    EXPECT_EQ(d.addRecord(5), 6);
    EXPECT_EQ(d.topic().records[6].label, QString::number(kovima::MaxQuestions));
}

// A save moves "unchanged" to the file's new content: an undo past it is a change again, a redo
// back to it is not. A refused save changes nothing.
TEST(TopicDocument, ASaveIsWhereUnchangedLies) {
    WorkingFolder folder;
    writeTopic(folder);
    TopicDocument d;
    d.open(QStringLiteral("S"), QStringLiteral("T"));
    typeQuestion(0, " saved")(d);
    ASSERT_TRUE(d.save().saved);
    EXPECT_FALSE(d.isModified());
    EXPECT_EQ(readTopic(QStringLiteral("S"), QStringLiteral("T")), d.topic());
    const Topic saved = d.topic();

    d.undo();
    EXPECT_TRUE(d.isModified());
    d.redo();
    EXPECT_FALSE(d.isModified());
    EXPECT_EQ(d.topic(), saved);

    // A line Kovima would read as a mark cannot be saved: refused, still changed, file as it was.
    typeAnswer(1, "\n[Q7")(d);
    const SaveResult refused = d.save();
    EXPECT_FALSE(refused.saved);
    EXPECT_FALSE(refused.problems.empty());
    EXPECT_TRUE(d.isModified());
    EXPECT_EQ(readTopic(QStringLiteral("S"), QStringLiteral("T")), saved);
    EXPECT_FALSE(d.status().problems.empty());
}

// A topic that is no file's content (an import to be mended) is changed until it is saved,
// whatever is taken back.
TEST(TopicDocument, AnUnsavedTopicStaysChangedUntilSaved) {
    WorkingFolder folder;
    folder.mkdir(QStringLiteral("subjects/S"));
    Topic imported;
    for (int i = 1; i <= 2; ++i)
        imported.records.push_back({QString::number(i), DefaultMedia, DefaultFont,
                                    QStringLiteral("q"), QStringLiteral("a")});
    TopicDocument d;
    d.openUnsaved(QStringLiteral("S"), QStringLiteral("New"), imported);
    EXPECT_TRUE(d.isModified());
    typeQuestion(0, "x")(d);
    d.undo();
    EXPECT_EQ(d.topic(), imported);
    EXPECT_TRUE(d.isModified());
    d.redo();
    d.undo();
    EXPECT_TRUE(d.isModified());
    ASSERT_TRUE(d.save().saved);
    EXPECT_FALSE(d.isModified());
    EXPECT_EQ(readTopic(QStringLiteral("S"), QStringLiteral("New")), imported);
    typeQuestion(0, "y")(d);
    d.undo();
    EXPECT_FALSE(d.isModified());
}

// What the window is told: the row to choose after an edit of the records, the record typed in,
// and the state after each step.
TEST(TopicDocument, SaysWhatChangedAndWhichRowToChoose) {
    WorkingFolder folder;
    writeTopic(folder);
    TopicDocument d;
    QSignalSpy spy(&d, &TopicDocument::changed);
    const auto told = [&spy] {
        QStringList out;
        for (const QList<QVariant>& signal : std::as_const(spy)) {
            const auto what = signal[0].value<TopicChange>();
            const QString name = what == TopicChange::Topic    ? QStringLiteral("topic")
                                 : what == TopicChange::Record ? QStringLiteral("record")
                                 : what == TopicChange::Texts  ? QStringLiteral("texts")
                                                               : QStringLiteral("state");
            out << name + u' ' + QString::number(signal[1].toInt());
        }
        spy.clear();
        return out;
    };
    d.open(QStringLiteral("S"), QStringLiteral("T"));
    EXPECT_EQ(told(), QStringList{"topic 0"});
    d.addRecord(1);
    EXPECT_EQ(told(), (QStringList{"topic 2", "state -1"}));
    typeQuestion(2, "x")(d);
    EXPECT_EQ(told(), (QStringList{"record 2", "state -1"}));
    d.removeRecords({2, 3}, 2);
    EXPECT_EQ(told(), (QStringList{"topic 1", "state -1"}));
    d.undo();
    EXPECT_EQ(told(), (QStringList{"topic 2", "state -1"}));
    d.moveRecord(0, 1);
    EXPECT_EQ(told(), (QStringList{"topic 1", "state -1"}));
    // Decomposed letters are composed on saving, in place.
    typeAnswer(0, "e\u0301")(d);
    told();
    ASSERT_TRUE(d.save().saved);
    EXPECT_EQ(told(), (QStringList{"texts -1", "state -1"}));
    d.close();
    EXPECT_EQ(told(), QStringList{"topic -1"});
    EXPECT_FALSE(d.isOpen());
}

} // namespace
