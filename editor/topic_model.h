// The editor's picture of a topic: the records as written (content/topic_writer.h), combined.
#pragma once

#include "content/topic_writer.h"

#include <vector>

namespace quillo {

// The line Kovima reads as the end of a topic, compared exactly.
inline const QString& EndMark = kovima::TopicEndMark;
inline const QString& DefaultMedia = kovima::DefaultMediaLine;
inline const QString& DefaultFont = kovima::DefaultFontLine;

using Record = kovima::RecordText;
using Topic = kovima::TopicText;
// The encodings a topic file is written in (kovima::encodingName names them).
using TopicEncoding = kovima::TextEncoding;
using Field = kovima::RecordField;
using Problem = kovima::WriteProblem;

using kovima::encodingHolds;
using kovima::findProblem;
using kovima::findProblems;
using kovima::normalise;
using kovima::parse;
using kovima::saveEncoding;
using kovima::serialise;
using kovima::topicBytes;

// One topic made of the records of `parts`, in order, labelled 1, 2, 3 ...
Topic combine(const std::vector<Topic>& parts);

// Labels the records 1, 2, 3 ... in their present order.
void renumber(Topic& topic);

} // namespace quillo
