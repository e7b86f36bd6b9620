// The main window's side of the topic readers: check on choice, load at start.
#include "app/main_window.h"

#include "app/paths.h"
#include "app/problem_report.h"
#include "app/text_codec.h"
#include "content/topic_file.h"

using namespace kovima;

// Clears the counters and the question count first, so the early return for an empty topic list
// leaves no numbers from the topic checked before.
void TForm1::CheckTopicFile() {
    state.check = TopicCheckCounters{};
    state.topic.NumberOfQuestions = 0;
    ProblemFlags& problems = state.problems;
    if (CbxTopic->count() == 0) {
        problems.NothingToStudy = true;
        problems.NoTopics = true;
        problems.TopicUnusable = true;
        return;
    }

    const TopicCheck check = checkTopic(readFileBytes(paths::actual(topicPath())));
    state.check = check.counters;
    // The count is stored whatever the verdict. An empty first line makes it 0, which topicVerdict
    // reports as too few questions if the structure rule holds.
    state.topic.NumberOfQuestions = checkedQuestionCount(check);

    problems.NoTopics = false;
    problems.TopicUnusable = false;
    switch (topicVerdict(check)) {
    case TopicVerdict::Usable:
        problems.CorruptTopic = false;
        problems.NothingToStudy = false;
        break;
    case TopicVerdict::TooFewQuestions:
        problems.CorruptTopic = false;
        problems.NothingToStudy = true;
        problems.TopicUnusable = true;
        break;
    case TopicVerdict::Corrupt:
        problems.CorruptTopic = true;
        problems.TopicUnusable = true;
        break;
    }

    if (problems.TopicUnusable) {
        LblTopic->setCaption(QStringLiteral("TOPIC"));
        ChkSwopQA->setEnabled(false);
    } else {
        ChkSwopQA->setEnabled(true);
        LblTopic->setCaption(
            topicCaption(state.topic.NumberOfQuestions, checkFoundFontCodes(state.check)));
    }
}

void TForm1::LoadTopic() {
    const QByteArray bytes = readFileBytes(paths::actual(topicPath()));
    LoadOptions options;
    // When this is false, the load leaves the search tables as they were, so they must not be read
    // as this topic's texts.
    options.buildSearchForms = isLearning() && !state.AutoAdvanceArmed;
    options.swopQA = ChkSwopQA->isChecked();
    // No mediaExists is set, so names with a picture, text or sound ending are looked up in the
    // working folder's mediafiles folder.
    const LoadResult result = loadTopic(bytes, state.topic, options);
    if (!result.mediaProblems.isEmpty()) {
        state.problems.MediaFilesOk = false;
        Form10->ListBox->addItems(result.mediaProblems);
    }
}

void TForm1::FinishTopicLoad() {
    // Needs the count LoadTopic stored. The star now comes from HasCustomFonts, which a
    // ten-character font line sets, not from the check's comparison of line counts.
    state.topic.TotalQuestions = state.topic.NumberOfQuestions;
    LblTopic->setCaption(topicCaption(state.topic.NumberOfQuestions, state.topic.HasCustomFonts));
}
