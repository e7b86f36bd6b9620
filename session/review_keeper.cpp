// The main window's reviews: the one store it keeps, the card each mark is, and the DUE FOR REVIEW
// subject built from the due cards found again in their topic files.
#include "session/review_keeper.h"

#include "app/kovima_folder.h"
#include "app/paths.h"
#include "app/text_codec.h"
#include "content/catalogue_listing.h"
#include "content/topic_file.h"

#include <QHash>
#include <QSet>
#include <map>

namespace kovima {

namespace {

// A joined text of a topic as a card keeps it: its lines joined by line breaks.
QString cardText(const QString& joined) {
    QString text = joined;
    return text.replace(LineSeparator, QStringLiteral("\n"));
}

// What a stored card is known by: both texts, already in their identity form.
QString storedKey(const CardText& card) {
    return card.question + QChar(0) + card.answer;
}

// Appends a joined text in its identity form: lines and runs of white space one blank, none at
// the ends. False when the text holds a character that NFC may change (a combining mark or
// anything from U+0300 on), left to the full form.
bool appendPlainIdentity(QString& out, QStringView joined) {
    bool blank = false;
    bool any = false;
    for (qsizetype i = 0; i < joined.size(); ++i) {
        const QChar c = joined[i];
        if (c.unicode() >= 0x300)
            return false;
        if (c == u'~' && joined.mid(i).startsWith(LineSeparator)) {
            i += LineSeparator.size() - 1;
            blank = true;
        } else if (c.isSpace()) {
            blank = true;
        } else {
            if (blank && any)
                out += QLatin1Char(' ');
            out += c;
            blank = false;
            any = true;
        }
    }
    return true;
}

// What a record of a topic file is known by, as storedKey knows its card.
QString recordKey(const QString& question, const QString& answer) {
    QString key;
    key.reserve(question.size() + answer.size() + 1);
    if (appendPlainIdentity(key, question)) {
        key += QChar(0);
        if (appendPlainIdentity(key, answer))
            return key;
    }
    return cardIdentityText(cardText(question)) + QChar(0) + cardIdentityText(cardText(answer));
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

std::vector<DueList>
dueLists(const std::vector<StoredCard>& due,
         const std::function<std::optional<StoredCard>(const QString& subject)>& nextDue) {
    QStringList subjects;
    for (const StoredCard& card : due) {
        if (!subjects.contains(card.text.subject))
            subjects << card.text.subject;
    }
    sortNames(subjects);

    std::vector<DueList> lists;
    auto add = [&](const QString& name, const QString& subject) {
        DueList list{name, {}, std::nullopt};
        for (const StoredCard& card : due) {
            if (subject.isEmpty() || card.text.subject == subject)
                list.due.push_back(card);
        }
        // Practice needs two questions to draw from: a review a little early does no harm.
        if (list.due.size() == 1)
            list.next = nextDue(subject);
        if (list.due.size() + (list.next ? 1 : 0) >= MinDueCards)
            lists.push_back(std::move(list));
    };
    add(AllSubjectsTopic, QString());
    for (const QString& subject : subjects)
        add(subject, subject);
    return lists;
}

DueTopic dueTopicOf(const DueList& list,
                    const std::function<std::optional<QuestionRow>(const StoredCard& card)>& find) {
    DueTopic topic{list.name, {}};
    for (const StoredCard& card : list.due) {
        if (topic.cards.size() == MaxDueCards)
            break;
        if (std::optional<QuestionRow> record = find(card))
            topic.cards.push_back({card, std::move(*record)});
    }
    if (topic.cards.size() == 1 && list.next) {
        if (std::optional<QuestionRow> record = find(*list.next))
            topic.cards.push_back({*list.next, std::move(*record)});
    }
    return topic;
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
    const auto path = paths::resolve(KovimaFolder::topicRelative(subject, topic));
    if (!path)
        return std::nullopt;
    FileRead file = readFile(*path, MaxTopicFileBytes);
    if (!file.ok())
        return std::nullopt;
    return std::move(file.bytes);
}

// Each topic file read once, keeping the records of the cards wanted from it.
struct RecordFinder::Topics {
    using Where = std::pair<QString, QString>; // subject, topic
    TopicFileReader read;
    std::map<Where, QSet<QString>> wanted;
    std::map<Where, QHash<QString, QuestionRow>> records;
    LoadedTopic scratch; // reused: a loaded topic is large
};

RecordFinder::RecordFinder(TopicFileReader read) : m_topics(std::make_unique<Topics>()) {
    m_topics->read = std::move(read);
}

RecordFinder::~RecordFinder() = default;

void RecordFinder::want(const CardText& card) {
    m_topics->wanted[{card.subject, card.topic}].insert(storedKey(card));
}

std::optional<QuestionRow> RecordFinder::find(const CardText& card) {
    const Topics::Where where{card.subject, card.topic};
    const QString key = storedKey(card);
    QSet<QString>& wanted = m_topics->wanted[where];
    auto it = m_topics->records.find(where);
    if (it == m_topics->records.end()) {
        wanted.insert(key);
        QHash<QString, QuestionRow> records;
        if (const std::optional<QByteArray> bytes = m_topics->read(card.subject, card.topic)) {
            LoadedTopic& loaded = m_topics->scratch;
            LoadOptions options;
            options.mediaExists = [](const QString&) { return true; };
            const LoadResult result = loadTopic(*bytes, loaded, options);
            for (std::uint16_t r = 1; r <= result.questions; ++r) {
                const QuestionRow& row = loaded.QuestionArray[r];
                const QString rowKey = recordKey(row.question, row.answer);
                // The first of equal records stands for them all.
                if (wanted.contains(rowKey) && !records.contains(rowKey))
                    records.insert(rowKey, row);
            }
        }
        it = m_topics->records.emplace(where, std::move(records)).first;
    }
    const auto found = it->second.constFind(key);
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
                                  const QString& subject, const QString& topicName) {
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
    m_lists.clear();
    m_topics.clear();
    m_finder = std::make_unique<RecordFinder>(read);
    if (!m_store)
        return;
    std::vector<DueList> lists = dueLists(m_store->dueCards(studyDay), [&](const QString& subject) {
        return m_store->nextDue(studyDay, subject);
    });
    for (const DueList& list : lists) {
        for (const StoredCard& card : list.due)
            m_finder->want(card.text);
        if (list.next)
            m_finder->want(list.next->text);
    }
    // A list is shown when two of its records are there: only the topic files of its first cards
    // are read now, the rest when the topic is chosen.
    for (DueList& list : lists) {
        size_t found = 0;
        for (const StoredCard& card : list.due) {
            if (m_finder->find(card.text) && ++found == MinDueCards)
                break;
        }
        if (found < MinDueCards && list.next && m_finder->find(list.next->text))
            ++found;
        if (found >= MinDueCards)
            m_lists.push_back(std::move(list));
    }
}

QStringList ReviewKeeper::dueTopicNames() const {
    QStringList names;
    for (const DueList& list : m_lists)
        names << list.name;
    return names;
}

const DueList* ReviewKeeper::dueList(const QString& name) const {
    for (const DueList& list : m_lists) {
        if (list.name == name)
            return &list;
    }
    return nullptr;
}

const DueTopic* ReviewKeeper::dueTopic(const QString& name) {
    if (auto built = m_topics.find(name); built != m_topics.end())
        return &built->second;
    const DueList* list = dueList(name);
    if (!list || !m_finder)
        return nullptr;
    DueTopic topic =
        dueTopicOf(*list, [this](const StoredCard& card) { return m_finder->find(card.text); });
    return &m_topics.emplace(name, std::move(topic)).first->second;
}

} // namespace kovima
