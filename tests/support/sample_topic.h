// Topics in memory for the writer's and the editor's tests: one record at a time, and a topic with
// the texts an author might write.
#pragma once

#include "content/topic_writer.h"

namespace kovima::test {

inline RecordText record(const QString& label, const QString& question, const QString& answer,
                         const QString& font = DefaultFontLine,
                         const QString& media = DefaultMediaLine) {
    RecordText r;
    r.label = label;
    r.media = media;
    r.font = font;
    r.question = question;
    r.answer = answer;
    return r;
}

// Accents, the euro sign, empty lines inside a question, a font code, an answer like the end mark.
inline TopicText sampleTopic() {
    TopicText t;
    t.records.push_back(
        record(QStringLiteral("1"), QStringLiteral("Café?"), QStringLiteral("€ 5")));
    t.records.push_back(record(QStringLiteral("2"), QStringLiteral("a\n\nc"),
                               QStringLiteral("first\nsecond\n"), QStringLiteral("eaadcbbaab"),
                               QStringLiteral("pic.jpg")));
    t.records.push_back(record(QStringLiteral("12"), QString(), QStringLiteral("[[QEND")));
    return t;
}

} // namespace kovima::test
