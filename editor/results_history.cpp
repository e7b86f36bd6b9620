// Kovima's results file as Quillo shows it: sessions by subject and topic, chart points, and
// the topic of missed questions.
#include "editor/results_history.h"

#include "base/text_codec.h"

#include <QSet>
#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>
#include <utility>

namespace quillo {
namespace {

using kovima::ResultsRecord;

// Orders the names in the subject and topic lists. Names that differ in case alone tie in the
// first comparison, and the exact comparison then decides: "Maths" comes before "maths". Without
// that second step their order would depend on the iteration order of the QSet they come from,
// which is not fixed.
bool lessWithoutCase(const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

// The records stay empty and `missing` stays false, so the window can show the reason instead of
// saying that nothing has been recorded.
ResultsHistory failed(const QString& problem) {
    ResultsHistory history;
    history.problem = problem;
    return history;
}

} // namespace

// Takes the parsed file by value and moves its records out in sorted order. endedMs is filled in
// the same loop, so position i means the same session in both lists. The functions below rely on
// the order: a smaller index is a session that ended no later.
ResultsHistory historyFrom(kovima::ResultsReading reading) {
    ResultsHistory history;
    const size_t n = reading.records.size();
    // The end times are converted once, so the sort compares plain numbers and moves indices, not
    // whole records.
    std::vector<qint64> ms(n);
    for (size_t i = 0; i < n; ++i)
        ms[i] = reading.records[i].ended.toMSecsSinceEpoch();
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    // Stable, so sessions with the same end time keep the order they were parsed in: end times 30,
    // 10, 30 give the indices 1, 0, 2.
    std::stable_sort(order.begin(), order.end(),
                     [&ms](size_t a, size_t b) { return ms[a] < ms[b]; });
    history.records.reserve(n);
    history.endedMs.reserve(n);
    for (const size_t i : order) {
        history.records.push_back(std::move(reading.records[i]));
        history.endedMs.push_back(ms[i]);
    }
    history.unreadableLines = std::move(reading.unreadableLines);
    return history;
}

// Turns the result of the read into a history in each case, so the caller has something to show. A
// missing file is kept apart from a problem, because the window words the two differently.
ResultsHistory readResultsFile(const QString& path) {
    const kovima::FileRead file = kovima::readFile(path, MaxResultsBytes);
    switch (file.failure) {
    case kovima::ReadFailure::None:
        return historyFrom(kovima::parseResults(file.bytes));
    case kovima::ReadFailure::Missing: {
        ResultsHistory history;
        history.missing = true;
        return history;
    }
    case kovima::ReadFailure::NotRegular:
        return failed(
            QStringLiteral("%1 is not a regular file, so Quillo does not read it.").arg(path));
    case kovima::ReadFailure::TooLarge:
        return failed(QStringLiteral("%1 is too large to show (at most %2 MB).")
                          .arg(path)
                          .arg(MaxResultsBytes / (1024LL * 1024)));
    // Leaves the switch for the return below it, which adds the reason reported by the read.
    case kovima::ReadFailure::System:
        break;
    }
    // One arg call fills both places, so a "%2" within the path itself is not mistaken for the
    // place of the reason.
    return failed(QStringLiteral("%1 cannot be read: %2.").arg(path, file.reason));
}

// Names are compared exactly, so two spellings that differ in case stay two entries. The session
// lookups below also compare exactly; merging the spellings here would offer a name under which
// some sessions are not found.
QStringList recordedSubjects(const ResultsHistory& history) {
    QSet<QString> seen;
    for (const ResultsRecord& r : history.records)
        seen.insert(r.subject);
    QStringList names(seen.begin(), seen.end());
    std::sort(names.begin(), names.end(), lessWithoutCase);
    return names;
}

QStringList recordedTopics(const ResultsHistory& history, const QString& subject) {
    QSet<QString> seen;
    for (const ResultsRecord& r : history.records) {
        if (r.subject == subject)
            seen.insert(r.topic);
    }
    QStringList names(seen.begin(), seen.end());
    std::sort(names.begin(), names.end(), lessWithoutCase);
    return names;
}

std::vector<int> topicSessions(const ResultsHistory& history, const QString& subject,
                               const QString& topic) {
    std::vector<int> rows;
    // The index is an int so that it can run down to -1: an empty history starts there and the
    // loop body is skipped. Going backwards through records kept oldest first gives the latest
    // session first.
    for (int i = int(history.records.size()) - 1; i >= 0; --i) {
        const ResultsRecord& r = history.records[size_t(i)];
        if (r.topic == topic && r.subject == subject)
            rows.push_back(i);
    }
    return rows;
}

// Groups the sessions in one backward pass. With records 0, 1 and 2 of topics A, B and A, it meets
// 2 first, so the result is A with 2 and 0, then B with 1.
std::vector<TopicSessions> subjectSessions(const ResultsHistory& history, const QString& subject) {
    std::vector<TopicSessions> groups;
    std::map<QString, size_t> groupOf;
    for (int i = int(history.records.size()) - 1; i >= 0; --i) {
        const ResultsRecord& r = history.records[size_t(i)];
        if (r.subject != subject)
            continue;
        // For a new topic, groups.size() is the place the push_back below is about to fill; for a
        // known one try_emplace keeps the stored place. Places are stored rather than pointers
        // because groups may move its elements as it grows.
        const auto [it, added] = groupOf.try_emplace(r.topic, groups.size());
        if (added)
            groups.push_back({r.topic, {}});
        groups[it->second].sessions.push_back(i);
    }
    return groups;
}

// Brings both cases into the same form, a list of topics with their sessions, and builds a
// Practice and a Test line from each. A single topic is just a list of one.
std::vector<ChartLine> chartLines(const ResultsHistory& history, const QString& subject,
                                  const QString& topic) {
    const QString practice = QStringLiteral("Practice");
    const QString test = QStringLiteral("Test");
    std::vector<TopicSessions> groups;
    if (!topic.isEmpty())
        groups.push_back({topic, topicSessions(history, subject, topic)});
    else
        groups = subjectSessions(history, subject);
    std::vector<int> shown;
    for (const TopicSessions& group : groups)
        shown.insert(shown.end(), group.sessions.begin(), group.sessions.end());
    // Numbered across the groups together, so that the lines of a subject share one scale. If
    // topic A has sessions 4 and 9 and topic B has 7, A's points stand at 1 and 3 and B's at 2.
    const std::map<int, int> number = sessionNumbers(shown);

    std::vector<ChartLine> all;
    for (const TopicSessions& group : groups) {
        const QString prefix = topic.isEmpty() ? group.topic + QStringLiteral(": ") : QString();
        // The order matters: place 0 is Practice and place 1 is Test, as the choice by mode below
        // expects.
        std::vector<ChartLine> lines = {{prefix + practice, practice, {}, {}},
                                        {prefix + test, test, {}, {}}};
        // Oldest first, so that each line runs forward.
        std::for_each(group.sessions.rbegin(), group.sessions.rend(), [&](int i) {
            const ResultsRecord& r = history.records[size_t(i)];
            // A mode other than "Practice" goes to the Test line. Points and sessions are appended
            // together, so entry k of one belongs to entry k of the other.
            ChartLine& line = lines[r.mode == practice ? 0 : 1];
            line.points.append(QPointF(number.at(i), r.percentage));
            line.sessions.push_back(i);
        });
        if (!topic.isEmpty())
            return lines; // a topic always has both lines
        for (ChartLine& line : lines) {
            if (!line.points.isEmpty())
                all.push_back(std::move(line));
        }
    }
    return all;
}

// Takes a copy because it sorts it: 7, 2, 5 gives 2 -> 1, 5 -> 2, 7 -> 3. The indices should be
// distinct, as a repeated one keeps its first number and leaves a gap after it.
std::map<int, int> sessionNumbers(std::vector<int> sessions) {
    // The records are kept oldest first: their indices are in the order the sessions ended.
    std::sort(sessions.begin(), sessions.end());
    std::map<int, int> number;
    for (size_t n = 0; n < sessions.size(); ++n)
        number.emplace(sessions[n], int(n) + 1);
    return number;
}

// Tries 1, 2, 5, 10, 20, 50 and so on until 12 steps cover the sessions. For 30 sessions, 12 and
// 24 are too few and 60 is enough, so the step is 5. Zero sessions give 1.
int sessionTickStep(int sessions) {
    constexpr int MostTicks = 12;
    constexpr int Largest = 1'000'000'000;
    for (int power = 1; power < Largest; power *= 10) {
        for (const int factor : {1, 2, 5}) {
            // Multiplied in 64 bits: 12 * 5 * 100,000,000 is 6,000,000,000, which does not fit in
            // a 32-bit int. The returned factor * power is at most 500,000,000 and does.
            if (qint64(sessions) <= qint64(MostTicks) * factor * power)
                return factor * power;
        }
    }
    return Largest;
}

// Works in two passes. The first gathers what was missed under each subject and topic; the second
// reads each such topic once, picks its missed questions and notes what can no longer be found.
MissedQuestions missedQuestions(const std::vector<const ResultsRecord*>& sessions,
                                const TopicReader& read) {
    struct Part {
        QString subject;
        QString topic;
        QStringList fields; // the label columns of its sessions
        QStringList labels; // the labels a due session names this topic for, each whole
    };
    // A vector searched from the front, not a map, because the order in which topics are first met
    // decides their order in the result.
    std::vector<Part> parts;
    const auto partOf = [&parts](const QString& subject, const QString& topic) {
        auto it = std::find_if(parts.begin(), parts.end(), [&](const Part& p) {
            return p.subject == subject && p.topic == topic;
        });
        if (it == parts.end())
            it = parts.insert(parts.end(), Part{subject, topic, {}, {}});
        // Good until the next new part is inserted, as that may move the vector's elements; the
        // callers use it at once.
        return it;
    };
    for (const ResultsRecord* r : sessions) {
        // A due session's questions are found in their own topics, by their labels there.
        if (!r->incorrectSources.empty()) {
            for (const kovima::MissedSource& source : r->incorrectSources)
                partOf(source.subject, source.topic)->labels << source.label.simplified();
            // The session's own label column is passed over here, or its labels would also be
            // looked up under the session's own topic.
            continue;
        }
        // Kept unsplit for now: splitting uses the labels the topic has, and the topic has not
        // been read yet.
        partOf(r->subject, r->topic)->fields << r->incorrectLabels;
    }

    MissedQuestions missed;
    std::vector<Topic> found;
    for (const Part& part : parts) {
        // Parts without any miss are dropped before the read, so a deleted topic in which nothing
        // was marked incorrect is not reported as missing.
        if (part.labels.isEmpty() &&
            std::all_of(part.fields.begin(), part.fields.end(),
                        [](const QString& f) { return f.trimmed().isEmpty(); }))
            continue;
        const std::optional<Topic> topic = read(part.subject, part.topic);
        if (!topic) {
            missed.missingTopics << part.subject + QStringLiteral(" / ") + part.topic;
            continue;
        }
        // Labels are simplified wherever they are compared, so a label with a doubled or trailing
        // space still matches.
        QStringList known;
        for (const Record& record : topic->records)
            known << record.label.simplified();
        QStringList wanted; // each label once, in the order first missed
        QSet<QString> wantedSet;
        const auto want = [&](const QString& label) {
            if (!wantedSet.contains(label)) {
                wantedSet.insert(label);
                wanted << label;
            }
        };
        for (const QString& field : part.fields) {
            for (const QString& label : kovima::splitIncorrectLabels(field, known))
                want(label);
        }
        for (const QString& label : part.labels)
            want(label);
        // Walks the topic, not the wanted list, which gives the topic's own order: misses of 7 and
        // then 2 come out as 2, 7 if the topic has them so. Records that share a wanted label are
        // each taken.
        Topic chosen;
        QSet<QString> met;
        for (const Record& record : topic->records) {
            const QString label = record.label.simplified();
            if (wantedSet.contains(label)) {
                chosen.records.push_back(record);
                met.insert(label);
            }
        }
        for (const QString& label : wanted) {
            if (!met.contains(label))
                missed.notFound << part.topic + QStringLiteral(": ") + label;
        }
        found.push_back(std::move(chosen));
    }
    missed.topic = combine(found);
    return missed;
}

namespace {

// A due session's misses, each in its own topic, those of one topic together.
SessionMisses missesBySource(const ResultsRecord& session, const TopicReader& read) {
    // Collects the misses in the order they were marked, counting repeats, and groups them by
    // topic at the end. Entry i of orderOf tells which topic entry i of out.missed belongs to.
    SessionMisses out;
    out.bySource = true;
    // Each topic read once; its place among the topics is the order it was first met.
    struct Read {
        int order = 0;
        std::optional<Topic> topic;
    };
    std::map<std::pair<QString, QString>, Read> topics;
    std::map<std::tuple<QString, QString, QString>, size_t> found; // into out.missed
    std::vector<int> orderOf;                                      // per out.missed entry
    for (const kovima::MissedSource& source : session.incorrectSources) {
        const QString label = source.label.simplified();
        // The stored number is the place the new entry will get in out.missed. The key includes
        // subject and topic, since label 3 of one topic is a different question from label 3 of
        // another.
        const auto [at, added] =
            found.try_emplace({source.subject, source.topic, label}, out.missed.size());
        if (added) {
            auto topic = topics.find({source.subject, source.topic});
            if (topic == topics.end())
                topic = topics
                            .emplace(std::pair(source.subject, source.topic),
                                     Read{int(topics.size()), read(source.subject, source.topic)})
                            .first;
            MissedText m;
            m.label = label;
            m.subject = source.subject;
            m.topic = source.topic;
            m.topicGone = !topic->second.topic;
            if (topic->second.topic) {
                for (const Record& record : topic->second.topic->records) {
                    if (record.label.simplified() == label) {
                        m.question = record.question;
                        break;
                    }
                }
            }
            out.missed.push_back(std::move(m));
            orderOf.push_back(topic->second.order);
        }
        // Counts the first mark as well as repeats, since a new entry starts with times at 0.
        ++out.missed[at->second].times;
    }
    // Those of one topic together, the topics in the order first met.
    std::vector<size_t> order(out.missed.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // For misses T1/3, T2/5, T1/4 orderOf is 0, 1, 0 and the sorted order 0, 2, 1, so T1/4 moves
    // up behind T1/3. The sort must be stable to keep the marking order within a topic. The places
    // stored in `found` no longer hold after this.
    std::stable_sort(order.begin(), order.end(),
                     [&orderOf](size_t a, size_t b) { return orderOf[a] < orderOf[b]; });
    std::vector<MissedText> sorted;
    sorted.reserve(order.size());
    for (const size_t i : order)
        sorted.push_back(std::move(out.missed[i]));
    out.missed = std::move(sorted);
    return out;
}

// One line per question: its line breaks become spaces, a long text is cut short.
QString missedLine(const MissedText& m, bool topicGone) {
    QString line = QStringLiteral("%1: ").arg(m.label);
    // A miss without text has two possible causes, which topicGone tells apart: the whole topic is
    // gone, or just this label.
    if (m.question) {
        constexpr int Longest = 120;
        QString text = m.question->simplified();
        // 119 characters and the ellipsis make 120, the longest text shown.
        if (text.size() > Longest)
            text = text.left(Longest - 1) + QChar(0x2026);
        line += text;
    } else if (topicGone) {
        line += QStringLiteral("(text unknown)");
    } else {
        line += QStringLiteral("(no longer in the topic)");
    }
    if (m.times > 1)
        line += QStringLiteral(" (marked incorrect %1 times)").arg(m.times);
    return line;
}

} // namespace

SessionMisses sessionMisses(const ResultsRecord& session, const TopicReader& read) {
    if (!session.incorrectSources.empty())
        return missesBySource(session, read);
    SessionMisses out;
    // Returns before the topic is read. questionsNow then stays 0, which describeMisses does not
    // report because it stops at an empty list.
    if (session.incorrectLabels.trimmed().isEmpty())
        return out;
    const std::optional<Topic> topic = read(session.subject, session.topic);
    // Filled in step with the topic's records, so a label's place here is also its record's place.
    // It stays empty when the topic is gone.
    QStringList known;
    if (topic) {
        out.questionsNow = int(topic->records.size());
        for (const Record& record : topic->records)
            known << record.label.simplified();
    } else {
        out.topicGone = true;
    }
    for (const QString& label : kovima::splitIncorrectLabels(session.incorrectLabels, known)) {
        auto it = std::find_if(out.missed.begin(), out.missed.end(),
                               [&](const MissedText& m) { return m.label == label; });
        if (it == out.missed.end()) {
            MissedText m;
            m.label = label;
            it = out.missed.insert(out.missed.end(), std::move(m));
            // A place of 0 or more means `known` has entries, so the topic was read and can be
            // used here. With repeated labels the first record gives the text.
            if (const qsizetype at = known.indexOf(label); at >= 0)
                it->question = topic->records[size_t(at)].question;
        }
        ++it->times;
    }
    return out;
}

// The bySource form repeats a heading per topic and uses each miss's own topicGone; the other form
// has one topic and puts at most one remark above the questions.
QStringList describeMisses(const ResultsRecord& session, const SessionMisses& misses) {
    QStringList lines;
    if (misses.missed.empty())
        return lines;
    if (misses.bySource) {
        // Under a heading per topic, as the topics have them today.
        QString heading;
        for (const MissedText& m : misses.missed) {
            const QString where = QStringLiteral("%1 / %2").arg(m.subject, m.topic);
            // Relies on the misses of one topic standing together, as missesBySource leaves them;
            // otherwise a heading would appear twice. `where` contains " / ", so it differs from
            // the empty heading at the start.
            if (where != heading) {
                heading = where;
                lines << (m.topicGone ? QStringLiteral("%1: the topic no longer exists, so only "
                                                       "the labels are known.")
                                      : QStringLiteral("%1:"))
                             .arg(where);
            }
            lines << QStringLiteral("    ") + missedLine(m, m.topicGone);
        }
        return lines;
    }
    // The second remark compares the number of questions alone, so a topic edited without changing
    // its count gets no remark.
    if (misses.topicGone)
        lines << QStringLiteral("The topic \"%1\" no longer exists, so only the labels are known.")
                     .arg(session.topic);
    else if (misses.questionsNow != session.questions)
        lines << QStringLiteral("The topic \"%1\" has changed since: it had %2 questions, now %3. "
                                "The texts are today's.")
                     .arg(session.topic)
                     .arg(session.questions)
                     .arg(misses.questionsNow);
    for (const MissedText& m : misses.missed)
        lines << missedLine(m, misses.topicGone);
    return lines;
}

} // namespace quillo
