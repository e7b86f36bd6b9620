// The main window's side of the topic readers: check on choice, load at start.
#include "app/gui/main_window.h"

#include "app/gui/problem_report.h"
#include "app/paths.h"
#include "app/text_codec.h"
#include "content/topic_file.h"

using namespace kovima;

namespace {

// A topic file's bytes. A file that is no regular file or larger than any topic comes back
// empty and refused; a missing or unreadable one throws the I/O error.
QByteArray readTopicFile(const QString& path, bool& refused) {
    FileRead file = readFile(path, MaxTopicFileBytes);
    refused = file.failure == ReadFailure::NotRegular || file.failure == ReadFailure::TooLarge;
    if (!file.ok() && !refused)
        throwReadFailure(path, file);
    return std::move(file.bytes);
}

// The chosen topic's bytes: a due topic's from the due cards, any other from its file.
QByteArray chosenTopicBytes(TForm1& f, bool& refused) {
    if (f.dueSubjectChosen()) {
        refused = false;
        const DueTopic* due = f.reviews.dueTopic(f.CbxTopic->currentText());
        return due ? dueTopicBytes(*due) : QByteArray();
    }
    return readTopicFile(paths::actual(f.topicPath()), refused);
}

} // namespace

void TForm1::CheckTopicFile() {
    state.check = TopicCheckCounters{};
    study.topic().NumberOfQuestions = 0;
    ProblemFlags& problems = state.problems;
    if (CbxTopic->count() == 0) {
        problems.NothingToStudy = true;
        problems.NoTopics = true;
        problems.TopicUnusable = true;
        facts.topicUsable = false;
        return;
    }

    bool refused = false;
    const QByteArray bytes = chosenTopicBytes(*this, refused);
    TopicCheck check = checkTopic(bytes);
    check.counters.fileRefused = refused;
    state.check = check.counters;
    study.topic().NumberOfQuestions = checkedQuestionCount(check);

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
            topicCaption(study.topic().NumberOfQuestions, checkFoundFontCodes(state.check)));
    }
}

bool TForm1::LoadTopic() {
    bool refused = false;
    const QByteArray bytes = chosenTopicBytes(*this, refused);
    if (refused) {
        // Replaced since its check by something that cannot be a topic: corrupt after all.
        state.check = TopicCheckCounters{};
        state.check.fileRefused = true;
        state.problems.CorruptTopic = true;
        state.problems.TopicUnusable = true;
        return false;
    }
    LoadOptions options;
    options.buildSearchForms = isLearning() && !study.autoAdvance();
    options.swopQA = study.swop();
    const LoadResult result = loadTopic(bytes, study.topic(), options);
    if (!result.mediaProblems.isEmpty()) {
        state.problems.MediaFilesOk = false;
        Form10->ListBox->addItems(result.mediaProblems);
    }
    return true;
}

void TForm1::FinishTopicLoad() {
    study.topic().TotalQuestions = study.topic().NumberOfQuestions;
    LblTopic->setCaption(
        topicCaption(study.topic().NumberOfQuestions, study.topic().HasCustomFonts));
}
