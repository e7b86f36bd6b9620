// The main window's side of the topic readers: check on choice, load at start.
#include "app/gui/main_window.h"

#include "app/gui/problem_report.h"
#include "app/paths.h"
#include "app/text_codec.h"
#include "content/topic_file.h"

using namespace kovima;

// Turns the state of the topic list into problem flags, facts.topicUsable and the caption. An
// empty list is settled first and returns early, since there is no choice to hand to the study;
// otherwise the chosen topic is checked and its verdict decides.
void TForm1::CheckTopicFile() {
    ProblemFlags& problems = state.problems;
    if (CbxTopic->count() == 0) {
        study.clearCheck();
        problems.NothingToStudy = true;
        problems.NoTopics = true;
        problems.TopicUnusable = true;
        facts.topicUsable = false;
        return;
    }

    study.choose(chosenTopic());
    const TopicCheck& check = study.check();

    // Both are lowered before the switch, so a topic that failed earlier does not taint this one;
    // the cases for too few questions and for a corrupt file raise TopicUnusable again.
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

    facts.topicUsable = !problems.TopicUnusable;
    if (problems.TopicUnusable) {
        LblTopic->setCaption(QStringLiteral("TOPIC"));
    } else {
        LblTopic->setCaption(
            topicCaption(study.checkedQuestions(), checkFoundFontCodes(check.counters)));
    }
}

// Loads the chosen topic into the study; false means that the load was refused, and the flags then
// say corrupt.
bool TForm1::LoadTopic() {
    study.choose(chosenTopic());
    LoadOptions options;
    // Search forms are asked for only when learning without the automatic advance.
    options.buildSearchForms = isLearning() && !study.session().autoAdvance();
    options.swopQA = study.session().swop();
    const StudyLoad load = study.load(options);
    if (load.refused) {
        // Replaced since its check by something that cannot be a topic: corrupt after all.
        study.refuseChecked();
        state.problems.CorruptTopic = true;
        state.problems.TopicUnusable = true;
        return false;
    }
    // Missing media does not fail the load: the lines are appended to the report's list, the flag
    // is lowered and the result is still true.
    if (!load.mediaProblems.isEmpty()) {
        state.problems.MediaFilesOk = false;
        Form10->ListBox->addItems(load.mediaProblems);
    }
    return true;
}

// From here the caption counts the questions actually loaded, where CheckTopicFile could only use
// the check's figures.
void TForm1::FinishTopicLoad() {
    study.session().topic().TotalQuestions = study.session().topic().NumberOfQuestions;
    LblTopic->setCaption(topicCaption(study.session().topic().NumberOfQuestions,
                                      study.session().topic().HasCustomFonts));
}
