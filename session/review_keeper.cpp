// The main window's reviews: the one store it keeps, the card each mark is, and the DUE FOR REVIEW
// subject built from the due cards found again in their topic files.
#include "session/review_keeper.h"

#include "app/paths.h"
#include "app/text_codec.h"
#include "content/catalogue_listing.h"
#include "content/topic_file.h"

#include <QHash>
#include <map>

namespace kovima {

namespace {

// A joined text of a topic as a card keeps it: its lines joined by line breaks.
QString cardText(const QString& joined) {
    QString text = joined;
    return text.replace(LineSeparator, QStringLiteral("\n"));
}

// What a record is known by: both texts in their identity form.
QString identityKey(const QString& question, const QString& answer) {
    return cardIdentityText(question) + QChar(0) + cardIdentityText(answer);
}

} // namespace

CardText cardOfRow(const LoadedTopic& topic, std::uint16_t row, bool swopped,
                   const QString& subject, const QString& topicName) {
    const QString& shownQuestion = topic.OriginalQuestion[row];
    const QString& shownAnswer = topic.OriginalAnswer[row];
    CardText card;
    card.question = cardText(swopped ? shownAnswer : shownQuestion);
    card.answer = cardText(swopped ? shownQuestion : shownAnswer);
    card.swopped = swopped;
    card.subject = subject;
    card.topic = topicName;
    card.label = topic.QuestionArray[row].label;
    return card;
}

std::vector<DueTopic>
dueTopics(const std::vector<DueCard>& due,
          const std::function<std::optional<DueCard>(const QString& subject)>& nextDue) {
    QStringList subjects;
    for (const DueCard& card : due) {
        if (!subjects.contains(card.stored.text.subject))
            subjects << card.stored.text.subject;
    }
    sortNames(subjects);

    std::vector<DueTopic> topics;
    auto add = [&](const QString& name, const QString& subject) {
        DueTopic topic{name, {}};
        for (const DueCard& card : due) {
            if (topic.cards.size() == MaxDueCards)
                break;
            if (subject.isEmpty() || card.stored.text.subject == subject)
                topic.cards.push_back(card);
        }
        // Practice needs two questions to draw from: a review a little early does no harm.
        if (topic.cards.size() == 1) {
            if (std::optional<DueCard> next = nextDue(subject))
                topic.cards.push_back(std::move(*next));
        }
        if (topic.cards.size() >= MinDueCards)
            topics.push_back(std::move(topic));
    };
    add(AllSubjectsTopic, QString());
    for (const QString& subject : subjects)
        add(subject, subject);
    return topics;
}

QByteArray dueTopicBytes(const DueTopic& topic) {
    QStringList lines;
    for (const DueCard& card : topic.cards) {
        const QuestionRow& record = card.record;
        const bool swopped = card.stored.text.swopped;
        lines << QStringLiteral("[Q") + record.label << record.media << record.font;
        lines << (swopped ? record.answer : record.question).split(LineSeparator);
        lines << QStringLiteral("[A");
        lines << (swopped ? record.question : record.answer).split(LineSeparator);
    }
    lines << TopicEndMark;
    // Every character of a topic fits in UTF-8.
    return *encodeLines(lines, TextEncoding::Utf8WithBom);
}

std::optional<QByteArray> readSubjectTopic(const QString& subject, const QString& topic) {
    const auto path = paths::resolve(QStringLiteral("subjects/%1/%2.txt").arg(subject, topic));
    if (!path)
        return std::nullopt;
    FileRead file = readFile(*path, MaxTopicFileBytes);
    if (!file.ok())
        return std::nullopt;
    return std::move(file.bytes);
}

// Each topic file read once, as its records by identity.
struct RecordFinder::Topics {
    TopicFileReader read;
    std::map<std::pair<QString, QString>, QHash<QString, QuestionRow>> records;
    LoadedTopic scratch; // reused: a loaded topic is large
};

RecordFinder::RecordFinder(TopicFileReader read) : m_topics(std::make_unique<Topics>()) {
    m_topics->read = std::move(read);
}

RecordFinder::~RecordFinder() = default;

std::optional<QuestionRow> RecordFinder::find(const CardText& card) {
    const std::pair<QString, QString> where{card.subject, card.topic};
    auto it = m_topics->records.find(where);
    if (it == m_topics->records.end()) {
        QHash<QString, QuestionRow> records;
        if (const std::optional<QByteArray> bytes = m_topics->read(card.subject, card.topic)) {
            LoadedTopic& loaded = m_topics->scratch;
            LoadOptions options;
            options.mediaExists = [](const QString&) { return true; };
            const LoadResult result = loadTopic(*bytes, loaded, options);
            for (std::uint16_t r = 1; r <= result.questions; ++r) {
                const QuestionRow& row = loaded.QuestionArray[r];
                // The first of equal records stands for them all.
                records.insert(identityKey(cardText(row.question), cardText(row.answer)), row);
            }
        }
        it = m_topics->records.emplace(where, std::move(records)).first;
    }
    const auto found = it->second.constFind(identityKey(card.question, card.answer));
    if (found == it->second.constEnd())
        return std::nullopt;
    QuestionRow row = *found;
    row.mark.clear();
    return row;
}

QString ReviewKeeper::open(const QString& workingFolder) {
    ReviewStore::Opening opening = ReviewStore::open(workingFolder);
    m_store = std::move(opening.store);
    return opening.message;
}

QString ReviewKeeper::recordMark(const CardText& card, bool correct, const QString& mode,
                                 const QDateTime& at) {
    if (!m_store || !m_store->isRecording())
        return {};
    return m_store->record(card, correct ? Rating::Good : Rating::Again, at, mode).failure;
}

CardText ReviewKeeper::cardOfMark(const LoadedTopic& topic, std::uint16_t row, bool swop,
                                  const QString& subject, const QString& topicName) const {
    if (subject == DueSubjectName) {
        const DueTopic* due = dueTopic(topicName);
        if (due && row >= 1 && row <= due->cards.size()) {
            CardText card = due->cards[row - 1].stored.text;
            card.label = due->cards[row - 1].record.label;
            // Swop Q & A turns the card as it is shown.
            card.swopped = card.swopped != swop;
            return card;
        }
    }
    return cardOfRow(topic, row, swop, subject, topicName);
}

void ReviewKeeper::recompute(const QDate& studyDay, const TopicFileReader& read) {
    m_due.clear();
    if (!m_store)
        return;
    RecordFinder finder(read);
    auto found = [&finder](StoredCard stored) -> std::optional<DueCard> {
        std::optional<QuestionRow> record = finder.find(stored.text);
        if (!record)
            return std::nullopt;
        return DueCard{std::move(stored), std::move(*record)};
    };
    std::vector<DueCard> due;
    for (StoredCard& stored : m_store->dueCards(studyDay)) {
        if (std::optional<DueCard> card = found(std::move(stored)))
            due.push_back(std::move(*card));
    }
    m_due = dueTopics(due, [&](const QString& subject) -> std::optional<DueCard> {
        std::optional<StoredCard> next = m_store->nextDue(studyDay, subject);
        return next ? found(std::move(*next)) : std::nullopt;
    });
}

QStringList ReviewKeeper::dueTopicNames() const {
    QStringList names;
    for (const DueTopic& topic : m_due)
        names << topic.name;
    return names;
}

const DueTopic* ReviewKeeper::dueTopic(const QString& name) const {
    for (const DueTopic& topic : m_due) {
        if (topic.name == name)
            return &topic;
    }
    return nullptr;
}

} // namespace kovima
