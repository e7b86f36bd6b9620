// Kovima's results file as Quillo shows it: sessions by subject and topic, chart points, and
// the topic of missed questions.
#include "editor/results_history.h"

#include "app/text_codec.h"

#include <QSet>
#include <algorithm>
#include <map>
#include <numeric>

namespace quillo {
namespace {

using kovima::ResultsRecord;

bool lessWithoutCase(const QString& a, const QString& b) {
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

ResultsHistory failed(const QString& problem) {
    ResultsHistory history;
    history.problem = problem;
    return history;
}

} // namespace

ResultsHistory historyFrom(kovima::ResultsReading reading) {
    ResultsHistory history;
    const size_t n = reading.records.size();
    std::vector<qint64> ms(n);
    for (size_t i = 0; i < n; ++i)
        ms[i] = reading.records[i].ended.toMSecsSinceEpoch();
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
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
    case kovima::ReadFailure::System:
        break;
    }
    return failed(QStringLiteral("%1 cannot be read: %2.").arg(path, file.reason));
}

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
    for (int i = int(history.records.size()) - 1; i >= 0; --i) {
        const ResultsRecord& r = history.records[size_t(i)];
        if (r.topic == topic && r.subject == subject)
            rows.push_back(i);
    }
    return rows;
}

std::vector<TopicSessions> subjectSessions(const ResultsHistory& history, const QString& subject) {
    std::vector<TopicSessions> groups;
    std::map<QString, size_t> groupOf;
    for (int i = int(history.records.size()) - 1; i >= 0; --i) {
        const ResultsRecord& r = history.records[size_t(i)];
        if (r.subject != subject)
            continue;
        const auto [it, added] = groupOf.try_emplace(r.topic, groups.size());
        if (added)
            groups.push_back({r.topic, {}});
        groups[it->second].sessions.push_back(i);
    }
    return groups;
}

std::vector<ChartLine> chartLines(const ResultsHistory& history, const QString& subject,
                                  const QString& topic) {
    const QString practice = QStringLiteral("Practice");
    const QString test = QStringLiteral("Test");
    auto linesOf = [&](const std::vector<int>& latestFirst, const QString& prefix, bool always) {
        std::vector<ChartLine> lines = {{prefix + practice, practice, {}},
                                        {prefix + test, test, {}}};
        // Oldest first, so that each line runs forward in time.
        std::for_each(latestFirst.rbegin(), latestFirst.rend(), [&](int i) {
            const ResultsRecord& r = history.records[size_t(i)];
            lines[r.mode == practice ? 0 : 1].points.append(
                QPointF(double(history.endedMs[size_t(i)]), r.percentage));
        });
        if (!always)
            std::erase_if(lines, [](const ChartLine& l) { return l.points.isEmpty(); });
        return lines;
    };
    if (!topic.isEmpty())
        return linesOf(topicSessions(history, subject, topic), QString(), true);
    std::vector<ChartLine> all;
    for (const TopicSessions& group : subjectSessions(history, subject)) {
        for (ChartLine& line : linesOf(group.sessions, group.topic + QStringLiteral(": "), false))
            all.push_back(std::move(line));
    }
    return all;
}

MissedQuestions missedQuestions(const std::vector<const ResultsRecord*>& sessions,
                                const TopicReader& read) {
    struct Part {
        QString subject;
        QString topic;
        QStringList fields; // the label columns of its sessions
    };
    std::vector<Part> parts;
    for (const ResultsRecord* r : sessions) {
        auto it = std::find_if(parts.begin(), parts.end(), [r](const Part& p) {
            return p.subject == r->subject && p.topic == r->topic;
        });
        if (it == parts.end())
            it = parts.insert(parts.end(), Part{r->subject, r->topic, {}});
        it->fields << r->incorrectLabels;
    }

    MissedQuestions missed;
    std::vector<Topic> found;
    for (const Part& part : parts) {
        if (std::all_of(part.fields.begin(), part.fields.end(),
                        [](const QString& f) { return f.trimmed().isEmpty(); }))
            continue;
        const std::optional<Topic> topic = read(part.subject, part.topic);
        if (!topic) {
            missed.missingTopics << part.subject + QStringLiteral(" / ") + part.topic;
            continue;
        }
        QStringList known;
        for (const Record& record : topic->records)
            known << record.label.simplified();
        QStringList wanted; // each label once, in the order first missed
        QSet<QString> wantedSet;
        for (const QString& field : part.fields) {
            for (const QString& label : kovima::splitIncorrectLabels(field, known)) {
                if (!wantedSet.contains(label)) {
                    wantedSet.insert(label);
                    wanted << label;
                }
            }
        }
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

} // namespace quillo
