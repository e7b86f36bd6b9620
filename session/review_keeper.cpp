// The study's reviews: the one store it keeps, the card each mark is, and the DUE FOR REVIEW
// subject built from the due cards found again in their topic files.
#include "session/review_keeper.h"

#include "base/kovima_folder.h"
#include "base/paths.h"
#include "base/text_codec.h"
#include "content/catalogue_listing.h"
#include "content/topic_file.h"

#include <QHash>
#include <QSet>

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

// Writes texts in their identity form one after another: lines and runs of white space one
// blank, none at the ends. A text that holds a character NFC may change (a combining mark or
// anything from U+0300 on) is refused and left to the full form.
class PlainIdentity {
  public:
    explicit PlainIdentity(QString& out) : m_out(out) {}
    // A joined text, its line separators blanks.
    bool addJoined(QStringView joined) { return add(joined, true); }
    // The lines of a text; false when a line holds the start of a separator (joined, it might
    // run into the next line's start).
    bool addLines(const std::vector<QStringView>& lines) {
        for (QStringView line : lines) {
            if (line.contains(LineSeparator.front()) || !add(line, false))
                return false;
            m_blank = true;
        }
        return true;
    }

  private:
    bool add(QStringView text, bool separators) {
        // Each character written stands for at least one read, but for the blank pending from
        // the text before.
        const qsizetype start = m_out.size();
        m_out.resize(start + text.size() + 1);
        QChar* at = m_out.data() + start;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.unicode() >= 0x300) {
                m_out.truncate(start);
                return false;
            }
            if (separators && c == u'~' && text.mid(i).startsWith(LineSeparator)) {
                i += LineSeparator.size() - 1;
                m_blank = true;
            } else if (c.isSpace()) {
                m_blank = true;
            } else {
                if (m_blank && m_any)
                    *at++ = QLatin1Char(' ');
                *at++ = c;
                m_blank = false;
                m_any = true;
            }
        }
        m_out.truncate(at - m_out.constData());
        return true;
    }

    QString& m_out;
    bool m_blank = false;
    bool m_any = false;
};

// What a record of a topic file is known by, as storedKey knows its card.
QString recordKey(const QString& question, const QString& answer) {
    QString key;
    key.reserve(question.size() + answer.size() + 1);
    if (PlainIdentity(key).addJoined(question)) {
        key += QChar(0);
        if (PlainIdentity(key).addJoined(answer))
            return key;
    }
    return cardIdentityText(cardText(question)) + QChar(0) + cardIdentityText(cardText(answer));
}

// recordKey of a record as it is read, without joining its lines unless it has to.
QString recordKey(const RecordView& record) {
    QString key;
    if (PlainIdentity(key).addLines(record.questionLines)) {
        key += QChar(0);
        if (PlainIdentity(key).addLines(record.answerLines))
            return key;
    }
    return recordKey(joinedLines(record.questionLines), joinedLines(record.answerLines));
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
dueLists(std::vector<StoredCard> due,
         const std::function<std::optional<StoredCard>(const QString& subject)>& nextDue) {
    // One pass over the due cards: which subjects there are, and the cards of each in order.
    QStringList subjects;
    QHash<QString, std::vector<size_t>> members;
    for (size_t i = 0; i < due.size(); ++i) {
        auto it = members.find(due[i].text.subject);
        if (it == members.end()) {
            subjects << due[i].text.subject;
            it = members.insert(due[i].text.subject, {});
        }
        it->push_back(i);
    }
    sortNames(subjects);

    std::vector<DueList> lists;
    auto add = [&](DueList list, const QString& subject) {
        // Practice needs two questions to draw from: a review a little early does no harm.
        if (list.due.size() == 1)
            list.next = nextDue(subject);
        if (list.due.size() + (list.next ? 1 : 0) >= MinDueCards)
            lists.push_back(std::move(list));
    };
    std::vector<DueList> ofSubjects;
    for (const QString& subject : subjects) {
        DueList list{subject, {}, std::nullopt};
        const std::vector<size_t>& cards = members[subject];
        list.due.reserve(cards.size());
        for (const size_t i : cards)
            list.due.push_back(due[i]);
        ofSubjects.push_back(std::move(list));
    }
    add(DueList{AllSubjectsTopic, std::move(due), std::nullopt}, QString());
    for (DueList& list : ofSubjects) {
        const QString subject = list.name;
        add(std::move(list), subject);
    }
    return lists;
}

DueTopic dueTopicOf(const DueList& list,
                    const std::function<std::optional<DueCard>(const StoredCard& card)>& find) {
    DueTopic topic{list.name, {}};
    for (const StoredCard& card : list.due) {
        if (topic.cards.size() == MaxDueCards)
            break;
        if (std::optional<DueCard> found = find(card))
            topic.cards.push_back(std::move(*found));
    }
    if (topic.cards.size() == 1 && list.next) {
        if (std::optional<DueCard> found = find(*list.next))
            topic.cards.push_back(std::move(*found));
    }
    return topic;
}

std::vector<QuestionRow> dueTopicRows(const DueTopic& topic) {
    std::vector<QuestionRow> rows;
    rows.reserve(topic.cards.size());
    for (const DueCard& card : topic.cards) {
        QuestionRow row = card.record;
        if (card.stored.text.swopped)
            std::swap(row.question, row.answer);
        rows.push_back(std::move(row));
    }
    return rows;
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

// Each topic file read once, keeping the records of the cards wanted from it. A wanted card is
// only noted under its topic; what it is known by is worked out when that topic is read, which
// at start-up is a few of them.
struct RecordFinder::Topics {
    using Where = std::pair<QString, QString>; // subject, topic
    using Texts = std::pair<QString, QString>; // question, answer in their identity form
    TopicFileReader read;
    QHash<Where, std::vector<Texts>> wanted;
    QHash<Where, QHash<QString, QuestionRow>> records;

    QHash<QString, QuestionRow> readRecords(const Where& where, const QString& asked) {
        QSet<QString> keys{asked};
        if (const auto noted = wanted.constFind(where); noted != wanted.constEnd()) {
            keys.reserve(qsizetype(noted->size()) + 1);
            for (const Texts& texts : *noted)
                keys.insert(texts.first + QChar(0) + texts.second);
        }
        wanted.remove(where);
        QHash<QString, QuestionRow> found;
        const std::optional<QByteArray> bytes = read(where.first, where.second);
        if (!bytes)
            return found;
        // The records are walked as the load reads them; only the wanted ones become rows.
        TextEncoding encoding = TextEncoding::Windows1252;
        const QString text = decodedTopic(*bytes, encoding);
        forEachRecord(text, [&](const RecordView& record) {
            QString rowKey = recordKey(record);
            // The first of equal records stands for them all.
            if (!keys.contains(rowKey) || found.contains(rowKey))
                return;
            QuestionRow row;
            row.label = record.label.toString();
            row.media = record.media.toString();
            row.font = record.font.toString();
            row.question = joinedLines(record.questionLines);
            row.answer = joinedLines(record.answerLines);
            found.emplace(std::move(rowKey), std::move(row));
        });
        return found;
    }
};

RecordFinder::RecordFinder(TopicFileReader read) : m_topics(std::make_unique<Topics>()) {
    m_topics->read = std::move(read);
}

RecordFinder::~RecordFinder() = default;

void RecordFinder::want(const CardText& card) {
    const Topics::Where where{card.subject, card.topic};
    // A topic already read keeps only what was wanted then.
    if (!m_topics->records.contains(where))
        m_topics->wanted[where].emplace_back(card.question, card.answer);
}

std::optional<QuestionRow> RecordFinder::find(const CardText& card) {
    const Topics::Where where{card.subject, card.topic};
    const QString key = storedKey(card);
    auto it = m_topics->records.find(where);
    if (it == m_topics->records.end())
        it = m_topics->records.insert(where, m_topics->readRecords(where, key));
    const auto found = it->constFind(key);
    if (found == it->constEnd())
        return std::nullopt;
    QuestionRow row = *found;
    row.mark = EliminatorMark::Nothing;
    return row;
}

QString ReviewKeeper::open(const QString& workingFolder) {
    ReviewStore::Opening opening = ReviewStore::open(workingFolder);
    m_store = std::move(opening.store);
    return opening.message;
}

ReviewKeeper::Recorded ReviewKeeper::recordMark(const CardText& card, bool correct,
                                                const QString& mode, const QDateTime& at) {
    if (!m_store || !m_store->isRecording())
        return {};
    ReviewStore::Recorded r =
        m_store->record(card, correct ? Rating::Good : Rating::Again, at, mode);
    m_marksSince = true;
    return {std::move(r.failure), r.recorded ? std::optional(std::move(r.undo)) : std::nullopt};
}

QString ReviewKeeper::takeBack(const ReviewUndo& undo) {
    m_marksSince = true;
    return m_store ? m_store->takeBack(undo) : QString();
}

void ReviewKeeper::refresh(const QDate& studyDay) {
    if (m_marksSince || studyDay != m_studyDay)
        recompute(studyDay);
}

ReviewKeeper::Ahead ReviewKeeper::ahead() {
    if (!m_store || !m_studyDay.isValid())
        return {};
    const QDate tomorrow = m_studyDay.addDays(1);
    Ahead a;
    a.dueTomorrow = m_store->dueCount(tomorrow);
    if (const std::optional<StoredCard> next = m_store->nextDue(m_studyDay))
        a.next = next->state.due;
    return a;
}

std::optional<CardText> ReviewKeeper::cardOfDueRow(const QString& list, std::uint16_t row,
                                                   bool swop) {
    const DueTopic* due = dueTopic(list);
    if (!due || row < 1 || row > due->cards.size())
        return std::nullopt;
    CardText card = due->cards[row - 1].stored.text;
    card.label = due->cards[row - 1].record.label;
    // Swop Q & A turns the card as it is shown.
    card.swopped = card.swopped != swop;
    return card;
}

std::optional<QuestionRow> ReviewKeeper::findRecord(StoredCard& card) {
    if (!card.textsRead) {
        const std::pair<QString, QString> where{card.text.subject, card.text.topic};
        if (!m_topicsWithTexts.contains(where)) {
            // All of the topic's due cards at once: its file is read once, for all of them.
            m_topicsWithTexts.insert(where);
            for (auto& [id, texts] : m_store->dueTexts(m_studyDay, where.first, where.second)) {
                m_finder->want(CardText{texts.question, texts.answer, false, where.first,
                                        where.second, texts.label});
                m_texts.emplace(id, std::move(texts));
            }
        }
        const auto texts = m_texts.constFind(card.id);
        if (texts == m_texts.constEnd())
            return std::nullopt;
        card.text.question = texts->question;
        card.text.answer = texts->answer;
        card.text.label = texts->label;
        card.textsRead = true;
    }
    return m_finder->find(card.text);
}

void ReviewKeeper::recompute(const QDate& studyDay, const TopicFileReader& read) {
    m_lists.clear();
    m_topics.clear();
    m_texts.clear();
    m_topicsWithTexts.clear();
    m_studyDay = studyDay;
    m_marksSince = false;
    m_dueToday = 0;
    m_finder = std::make_unique<RecordFinder>(read);
    if (!m_store)
        return;
    std::vector<DueList> lists = dueLists(m_store->dueCards(studyDay), [&](const QString& subject) {
        std::optional<StoredCard> next = m_store->nextDue(studyDay, subject);
        if (next)
            m_finder->want(next->text);
        return next;
    });
    // A list is shown when two of its records are there: only the topic files of its first cards
    // are read now, the rest when the topic is chosen.
    for (DueList& list : lists) {
        size_t found = 0;
        for (StoredCard& card : list.due) {
            if (findRecord(card) && ++found == MinDueCards)
                break;
        }
        if (found < MinDueCards && list.next && findRecord(*list.next))
            ++found;
        if (found >= MinDueCards)
            m_lists.push_back(std::move(list));
    }
    m_dueToday = !m_lists.empty() && m_lists.front().name == AllSubjectsTopic
                     ? qint64(m_lists.front().due.size())
                     : 0;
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
    DueTopic topic = dueTopicOf(*list, [this](const StoredCard& card) -> std::optional<DueCard> {
        StoredCard read = card;
        std::optional<QuestionRow> record = findRecord(read);
        if (!record)
            return std::nullopt;
        return DueCard{std::move(read), std::move(*record)};
    });
    return &m_topics.emplace(name, std::move(topic)).first->second;
}

} // namespace kovima
