// The open topic's edits as steps of its undo history, its saved state and its save.
#include "editor/topic_document.h"

#include "content/topic_limit.h"

#include <QSignalBlocker>
#include <QUndoStack>
#include <algorithm>

namespace quillo {

// One edit of a topic, kept as the whole topic before and after it: a topic is at most 1000
// questions of shared strings, so a copy is cheap, and every kind of edit undoes the same way.
class TopicEdit : public QUndoCommand {
  public:
    TopicEdit(TopicDocument& document, Topic before, int rowBefore, Topic after, int rowAfter,
              int mergeId)
        : m_document(document), m_before(std::move(before)), m_after(std::move(after)),
          m_rowBefore(rowBefore), m_rowAfter(rowAfter), m_mergeId(mergeId) {}
    int id() const override { return m_mergeId; }
    // Typing on in the same box of the same record.
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const TopicEdit*>(other);
        if (next->m_rowBefore != m_rowAfter || next->m_rowAfter != m_rowAfter)
            return false;
        m_after = next->m_after;
        return true;
    }
    void undo() override { m_document.restore(m_before, m_rowBefore); }
    void redo() override {
        // Pushed once the edit is made; only a redo has to make it again.
        if (m_done) {
            m_done = false;
            return;
        }
        m_document.restore(m_after, m_rowAfter);
    }

  private:
    TopicDocument& m_document;
    Topic m_before;
    Topic m_after;
    int m_rowBefore;
    int m_rowAfter;
    int m_mergeId;
    bool m_done = true;
};

namespace {

// The merge ids of typing, one per box; -1 (a step of its own) for anything else.
int typedBox(const Record& was, const Record& now) {
    if (was.media != now.media || was.font != now.font)
        return -1;
    const bool label = was.label != now.label;
    const bool question = was.question != now.question;
    const bool answer = was.answer != now.answer;
    if (int(label) + int(question) + int(answer) != 1)
        return -1;
    return label ? 1 : question ? 2 : 3;
}

} // namespace

TopicDocument::TopicDocument(QObject* parent) : QObject(parent), m_undo(new QUndoStack(this)) {
    connect(m_undo, &QUndoStack::indexChanged, this, [this] { updateModified(); });
}

TopicDocument::~TopicDocument() {
    // The history goes with the document's children and clears itself then: its signals must not
    // reach a document half gone.
    m_undo->disconnect(this);
}

TopicStatus TopicDocument::status() const {
    return m_open ? topicStatus(m_topic, m_encoding) : TopicStatus{};
}

void TopicDocument::open(const QString& subject, const QString& name) {
    TopicEncoding encoding = TopicEncoding::Windows1252;
    Topic topic = readTopic(subject, name, &encoding);
    start(subject, name, std::move(topic), encoding, false);
}

void TopicDocument::openUnsaved(const QString& subject, const QString& name, Topic topic) {
    start(subject, name, std::move(topic), TopicEncoding::Windows1252, true);
}

void TopicDocument::start(const QString& subject, const QString& name, Topic topic,
                          TopicEncoding encoding, bool unsaved) {
    {
        const QSignalBlocker quiet(m_undo);
        m_undo->clear();
    }
    m_topic = std::move(topic);
    m_encoding = encoding;
    m_subject = subject;
    m_name = name;
    m_open = true;
    m_cleanIsFile = !unsaved;
    m_modified = unsaved;
    emit changed(TopicChange::Topic, m_topic.records.empty() ? -1 : 0);
}

void TopicDocument::close() {
    {
        const QSignalBlocker quiet(m_undo);
        m_undo->clear();
    }
    m_topic = Topic{};
    m_encoding = TopicEncoding::Windows1252;
    m_subject.clear();
    m_name.clear();
    m_open = false;
    m_modified = false;
    m_cleanIsFile = true;
    emit changed(TopicChange::Topic, -1);
}

void TopicDocument::setSubject(const QString& subject) {
    m_subject = subject;
    emit changed(TopicChange::State, -1);
}

void TopicDocument::setName(const QString& name) {
    m_name = name;
    emit changed(TopicChange::State, -1);
}

int TopicDocument::addRecord(int current) {
    if (!m_open || count() >= kovima::MaxQuestions)
        return -1;
    const Topic before = m_topic;
    const int row = std::clamp(current + 1, 0, count());
    Record r;
    r.label = QString::number(count() + 1);
    m_topic.records.insert(m_topic.records.begin() + row, r);
    emit changed(TopicChange::Topic, row);
    push(before, current, row);
    return row;
}

int TopicDocument::removeRecords(QList<int> rows, int current) {
    rows.erase(std::remove_if(rows.begin(), rows.end(), [this](int r) { return !hasRecord(r); }),
               rows.end());
    if (rows.isEmpty())
        return current;
    const Topic before = m_topic;
    // From the last row up, so that each erase leaves the rows still to go where they were.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : std::as_const(rows))
        m_topic.records.erase(m_topic.records.begin() + row);
    const int row = m_topic.records.empty() ? -1 : std::min(rows.constLast(), count() - 1);
    emit changed(TopicChange::Topic, row);
    push(before, current, row);
    return row;
}

int TopicDocument::moveRecord(int row, int by) {
    const int to = row + by;
    if (!hasRecord(row) || !hasRecord(to))
        return -1;
    const Topic before = m_topic;
    std::swap(m_topic.records[std::size_t(row)], m_topic.records[std::size_t(to)]);
    emit changed(TopicChange::Topic, to);
    push(before, row, to);
    return to;
}

void TopicDocument::renumber(int current) {
    if (m_topic.records.empty())
        return;
    const Topic before = m_topic;
    quillo::renumber(m_topic);
    emit changed(TopicChange::Topic, current);
    push(before, current, current);
}

void TopicDocument::editRecord(int row, const Record& record) {
    if (!hasRecord(row))
        return;
    Record& r = m_topic.records[std::size_t(row)];
    if (r == record)
        return;
    const Topic before = m_topic;
    const int mergeId = typedBox(r, record);
    r = record;
    emit changed(TopicChange::Record, row);
    push(before, row, row, mergeId);
}

void TopicDocument::undo() {
    m_undo->undo();
}

void TopicDocument::redo() {
    m_undo->redo();
}

SaveResult TopicDocument::save() {
    if (!m_open)
        return {true, {}, {}, m_encoding, {}};
    // The texts are saved composed; they are shown as they will be read back.
    if (normalise(m_topic))
        emit changed(TopicChange::Texts, -1);
    SaveResult result = saveTopic(m_subject, m_name, m_topic, m_encoding);
    if (!result.saved) {
        emit changed(TopicChange::State, -1);
        return result;
    }
    m_encoding = result.encoding;
    m_cleanIsFile = true;
    {
        const QSignalBlocker quiet(m_undo);
        m_undo->setClean();
    }
    updateModified();
    return result;
}

// Each edit is told (`changed`) before it is pushed: the window draws the records, then the state
// the history's index change gives.
void TopicDocument::push(Topic before, int rowBefore, int rowAfter, int mergeId) {
    if (before == m_topic)
        return;
    m_undo->push(new TopicEdit(*this, std::move(before), rowBefore, m_topic, rowAfter, mergeId));
}

void TopicDocument::restore(const Topic& topic, int row) {
    m_topic = topic;
    emit changed(TopicChange::Topic, hasRecord(row) ? row : m_topic.records.empty() ? -1 : 0);
}

void TopicDocument::updateModified() {
    if (!m_open)
        return;
    // A topic that is no file's content stays changed until it is saved.
    m_modified = !(m_undo->isClean() && m_cleanIsFile);
    emit changed(TopicChange::State, -1);
}

} // namespace quillo
