// The problem report's rows and texts for the problems raised.
#include "session/problem_verdict.h"

#include <algorithm>

namespace kovima {

namespace {

// Turns the problem flags into the list of report rows that apply and one pair of texts.
// problemVerdict tests the flags in reading order and calls add for each row, which looks up the
// texts in the table. Rows accumulate while texts are replaced, so the order of the calls decides
// which message is read.
struct RowTexts {
    ProblemRow row;
    const char* description;
    const char* action;
};

// The one table of what each row says.
constexpr RowTexts Texts[] = {
    {ProblemRow::DefaultPictureMissing, "The default picture file DEFAULT.JPG is missing.",
     "Copy DEFAULT.JPG to the same folder as KOVIMA.EXE."},
    {ProblemRow::NoSubjects, "No sub-folders were found in the Subjects folder.",
     "Use the Editor to create Subjects and Topics."},
    {ProblemRow::NoTopics, "No Topics have been created for this Subject.",
     "Use the Editor to create a new Topic, or select another Subject."},
    {ProblemRow::TooFewQuestions, "This Topic has less than 2 questions (must be 2 or more).",
     "Use Editor to add more questions, or select another Subject / Topic."},
    {ProblemRow::CorruptTopic, "Corrupt or invalid Topic file. This Topic cannot be loaded.",
     "Use Notepad to fix the Topic file, or select another Subject / Topic."},
    {ProblemRow::MediaFiles, "Media files not found / invalid  ---->",
     "Copy these files to \\Mediafiles sub-folder."},
    {ProblemRow::EditorMissing, "The executable file < Quillo.exe > cannot be found.",
     "Copy Quillo.exe to the same folder as Kovima.exe."},
};

// fileList is set anew for each row, so it always matches the texts. With failed media and a
// missing editor, both rows are listed, but the editor's texts win and fileList ends up false.
void add(ProblemVerdict& v, ProblemRow row) {
    v.rows.push_back(row);
    for (const RowTexts& t : Texts) {
        if (t.row == row) {
            v.description = QString::fromLatin1(t.description);
            v.action = QString::fromLatin1(t.action);
        }
    }
    v.fileList = row == ProblemRow::MediaFiles;
}

} // namespace

bool ProblemVerdict::has(ProblemRow row) const {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

ProblemVerdict problemVerdict(const ProblemFlags& p, bool subjectListEmpty) {
    ProblemVerdict v;
    // Returns at once, so this row stands alone and its texts cannot be replaced by a later one.
    if (p.DefaultPictureMissing) {
        add(v, ProblemRow::DefaultPictureMissing);
        return v;
    }
    // At most one of these four rows is added; a corrupt topic is reported only when
    // NothingToStudy is not set.
    if (p.NothingToStudy) {
        if (subjectListEmpty)
            add(v, ProblemRow::NoSubjects);
        else if (p.NoTopics)
            add(v, ProblemRow::NoTopics);
        else
            add(v, ProblemRow::TooFewQuestions);
    } else if (p.CorruptTopic) {
        add(v, ProblemRow::CorruptTopic);
    }
    // This flag is true when all is well, unlike the others, so default flags give an empty
    // verdict.
    if (!p.MediaFilesOk)
        add(v, ProblemRow::MediaFiles);
    if (p.EditorMissing)
        add(v, ProblemRow::EditorMissing);
    return v;
}

} // namespace kovima
