// The problem report's verdict: which rows the raised problems call for, whose texts it shows, and
// whether the file list shows.
#include "session/problem_verdict.h"

#include <gtest/gtest.h>

using namespace kovima;

namespace {

using R = ProblemRow;

// Checks problemVerdict() against a table: each case holds the raised flags, whether the subject
// list is empty, and the rows, description and file list expected from them. flags() builds the
// input, cases() keeps the table, and the parameterized test runs once for each index into it. The
// table also fixes which problem wins when several are raised together.
struct Case {
    const char* name;
    ProblemFlags flags;
    bool noSubjects;
    std::vector<ProblemRow> rows;
    const char* description;
    bool fileList;
};

// Pointers to members let a case list just the flags it raises. MediaFilesOk works the other way
// round: true means no problem, so it has its own argument, and passing false raises the media
// problem.
ProblemFlags flags(std::initializer_list<bool ProblemFlags::*> set, bool mediaOk = true) {
    ProblemFlags p;
    for (bool ProblemFlags::*f : set)
        p.*f = true;
    p.MediaFilesOk = mediaOk;
    return p;
}

const std::vector<Case>& cases() {
    // When two rows are called for, the later one gives the description: corrupt with media shows
    // the media text and the file list, while media with editor shows the editor's text and no
    // list. Built once, so the range below and the tests index the same vector.
    static const std::vector<Case> c = {
        {"nothing", flags({}), false, {}, "", false},
        {"default picture alone counts, whatever else is raised",
         flags({&ProblemFlags::DefaultPictureMissing, &ProblemFlags::CorruptTopic,
                &ProblemFlags::EditorMissing},
               false),
         false,
         {R::DefaultPictureMissing},
         "The default picture file DEFAULT.JPG is missing.",
         false},
        {"no subjects",
         flags({&ProblemFlags::NothingToStudy}),
         true,
         {R::NoSubjects},
         "No sub-folders were found in the Subjects folder.",
         false},
        {"no topics",
         flags({&ProblemFlags::NothingToStudy, &ProblemFlags::NoTopics}),
         false,
         {R::NoTopics},
         "No Topics have been created for this Subject.",
         false},
        {"an empty subject list wins over no topics",
         flags({&ProblemFlags::NothingToStudy, &ProblemFlags::NoTopics}),
         true,
         {R::NoSubjects},
         "No sub-folders were found in the Subjects folder.",
         false},
        {"too few questions",
         flags({&ProblemFlags::NothingToStudy}),
         false,
         {R::TooFewQuestions},
         "This Topic has less than 2 questions (must be 2 or more).",
         false},
        {"corrupt",
         flags({&ProblemFlags::CorruptTopic}),
         false,
         {R::CorruptTopic},
         "Corrupt or invalid Topic file. This Topic cannot be loaded.",
         false},
        {"nothing to study hides corrupt",
         flags({&ProblemFlags::NothingToStudy, &ProblemFlags::CorruptTopic}),
         false,
         {R::TooFewQuestions},
         "This Topic has less than 2 questions (must be 2 or more).",
         false},
        {"corrupt then media: the media texts and the list",
         flags({&ProblemFlags::CorruptTopic}, false),
         false,
         {R::CorruptTopic, R::MediaFiles},
         "Media files not found / invalid  ---->",
         true},
        {"media then editor: the editor's texts, no list",
         flags({&ProblemFlags::EditorMissing}, false),
         false,
         {R::MediaFiles, R::EditorMissing},
         "The executable file < Quillo.exe > cannot be found.",
         false},
    };
    return c;
}

class Verdict : public ::testing::TestWithParam<size_t> {};

TEST_P(Verdict, RowsTextsAndFileList) {
    const Case& c = cases()[GetParam()];
    // The parameter is only an index, so the trace puts the case's name into a failure message.
    SCOPED_TRACE(c.name);
    const ProblemVerdict v = problemVerdict(c.flags, c.noSubjects);
    EXPECT_EQ(v.rows, c.rows);
    EXPECT_EQ(v.description, QString::fromLatin1(c.description));
    EXPECT_EQ(v.fileList, c.fileList);
    // Of all the problems, only the missing default picture ends the program.
    EXPECT_EQ(v.endsProgram(), c.flags.DefaultPictureMissing);
    for (ProblemRow r : c.rows)
        EXPECT_TRUE(v.has(r));
}

// The end is exclusive: ten cases give the indexes 0 to 9. The explicit size_t is needed because 0
// and size() differ in type.
INSTANTIATE_TEST_SUITE_P(Cases, Verdict, ::testing::Range<size_t>(0, cases().size()));

} // namespace
