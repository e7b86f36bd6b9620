// Fuzz target: the topic check and the topic load run together on arbitrary file bytes.
#include "app/app_state.h"
#include "content/topic_file.h"

#include <QByteArray>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool ok) {
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const kovima::TopicCheck check = kovima::checkTopic(bytes);
    const kovima::TopicVerdict verdict = kovima::topicVerdict(check);
    if (verdict == kovima::TopicVerdict::Usable)
        require(check.counters.questionLines >= 2 &&
                check.counters.questionLines <= kovima::MaxQuestions);

    // Media names are judged by their ending only, so nothing on disk is touched.
    kovima::LoadOptions plain;
    plain.buildSearchForms = true;
    plain.mediaExists = [](const QString& name) { return name.size() % 2 == 0; };
    static kovima::LoadedTopic topic;
    const kovima::LoadResult loaded = kovima::loadTopic(bytes, topic, plain);
    require(loaded.questions <= kovima::MaxQuestions);
    require(topic.NumberOfQuestions == loaded.questions);
    require(loaded.mediaProblems.size() <= loaded.questions);
    for (size_t r = 1; r <= loaded.questions; ++r) {
        require(topic.OriginalQuestion[r] == topic.QuestionArray[r].question);
        // Every separator becomes a blank, and a blank can never complete a new one.
        require(!topic.SearchQuestionText[r].contains(kovima::LineSeparator));
        require(!topic.SearchAnswerText[r].contains(kovima::LineSeparator));
    }

    static kovima::LoadedTopic swopped;
    kovima::LoadOptions swop = plain;
    swop.swopQA = true;
    const kovima::LoadResult again = kovima::loadTopic(bytes, swopped, swop);
    require(again.questions == loaded.questions);
    for (size_t r = 1; r <= loaded.questions; ++r) {
        require(swopped.QuestionArray[r].question == topic.QuestionArray[r].answer);
        require(swopped.OriginalAnswer[r] == topic.OriginalQuestion[r]);
        require(swopped.QuestionArray[r].label == topic.QuestionArray[r].label);
    }
    return 0;
}
