// Fuzz target: the topic check and the topic load run together on arbitrary file bytes, in
// either encoding.
#include "base/text_codec.h"
#include "content/loaded_topic.h"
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

    // The texts of a UTF-8 topic are whole characters, whatever the bytes were.
    if (kovima::isUtf8(topic.encoding)) {
        for (size_t r = 1; r <= loaded.questions; ++r) {
            for (const QString* text : {&topic.QuestionArray[r].label,
                                        &topic.QuestionArray[r].media, &topic.QuestionArray[r].font,
                                        &topic.OriginalQuestion[r], &topic.OriginalAnswer[r]})
                require(!kovima::firstUnencodable(*text, kovima::TextEncoding::Utf8));
        }
    }

    // A byte-order mark in front changes what the check counts in no way, and a file that is
    // UTF-8 already loads the same with one.
    const QByteArray marked = QByteArray("\xEF\xBB\xBF") + bytes;
    if (!bytes.startsWith("\xEF\xBB\xBF")) {
        const kovima::TopicCheck again = kovima::checkTopic(marked);
        require(again.counters.questionLines == check.counters.questionLines);
        require(again.counters.answerLines == check.counters.answerLines);
        require(again.counters.defaultFontLines == check.counters.defaultFontLines);
        require(again.counters.nonEmptyLines == check.counters.nonEmptyLines);
        require(again.counters.endMarkSeen == check.counters.endMarkSeen);
        require(again.firstLineEmpty == check.firstLineEmpty);
    }
    if (topic.encoding == kovima::TextEncoding::Utf8) {
        static kovima::LoadedTopic withMark;
        const kovima::LoadResult same = kovima::loadTopic(marked, withMark, plain);
        require(same.questions == loaded.questions);
        require(withMark.encoding == kovima::TextEncoding::Utf8WithBom);
        for (size_t r = 1; r <= loaded.questions; ++r) {
            require(withMark.QuestionArray[r].label == topic.QuestionArray[r].label);
            require(withMark.OriginalQuestion[r] == topic.OriginalQuestion[r]);
            require(withMark.SearchAnswerText[r] == topic.SearchAnswerText[r]);
        }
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
