// What the problem report says for the problems raised, and which of its rows apply: each row also
// names a state of the main window, which the main window draws.
#pragma once

#include <QString>
#include <vector>

namespace kovima {

// Problems the learner can fix; each opens the problem report window.
struct ProblemFlags {
    bool DefaultPictureMissing = false;
    bool NothingToStudy = false;
    bool NoTopics = false;
    bool CorruptTopic = false;
    bool TopicUnusable = false;
    bool EditorMissing = false;
    bool MediaFilesOk = true;
};

enum class ProblemRow {
    DefaultPictureMissing, // the program cannot go on
    NoSubjects,
    NoTopics,
    TooFewQuestions,
    CorruptTopic,
    MediaFiles, // the file list shows the media lines that failed
    EditorMissing
};

struct ProblemVerdict {
    std::vector<ProblemRow> rows; // every row that applies, in the order they are read
    // The texts of the last row that applies: a later row's texts replace an earlier one's.
    QString description;
    QString action;
    bool fileList = false;
    bool has(ProblemRow row) const;
    bool endsProgram() const { return has(ProblemRow::DefaultPictureMissing); }
};

// Reads the problem flags. `subjectListEmpty`: the subject list holds no subject.
ProblemVerdict problemVerdict(const ProblemFlags& problems, bool subjectListEmpty);

} // namespace kovima
