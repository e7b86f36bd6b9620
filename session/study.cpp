// The study: the chosen topic read and loaded, the session's operations, and the reviews and
// results lines they leave.
#include "session/study.h"

#include "app/io_error.h"
#include "app/kovima_folder.h"
#include "app/paths.h"
#include "app/text_codec.h"
#include "session/review_schedule.h"

#include <QFileInfo>

namespace kovima {

namespace {

QString chosenPath(const TopicRef& topic) {
    return paths::actual(KovimaFolder::topicRelative(topic.subject, topic.topic));
}

} // namespace

Study::Study(Draw draw, QObject* parent) : QObject(parent), m_session(std::move(draw)) {
    m_session.setListener({[this](const MarkEvent& mark) { recordMark(mark); },
                           [this](const ResultsRecord& record) { writeResults(record); }});
}

TopicBytes Study::readChosen() {
    if (m_chosen.isDue()) {
        const DueTopic* due = m_reviews.dueTopic(m_chosen.topic);
        return {due ? dueTopicBytes(*due) : QByteArray(), false};
    }
    const QString path = chosenPath(m_chosen);
    FileRead file = readFile(path, MaxTopicFileBytes);
    const bool refused =
        file.failure == ReadFailure::NotRegular || file.failure == ReadFailure::TooLarge;
    if (!file.ok() && !refused)
        throwReadFailure(path, file);
    return {std::move(file.bytes), refused};
}

const TopicCheck& Study::check() {
    m_checkedFile = {};
    const QString path = m_chosen.isDue() ? QString() : chosenPath(m_chosen);
    const QFileInfo before(path);
    const qint64 size = before.size();
    const QDateTime modified = before.lastModified();
    const TopicBytes read = readChosen();
    m_checked = checkTopic(read.bytes);
    m_checked.counters.fileRefused = read.refused;
    // Kept only when the file did not change while it was read.
    const QFileInfo after(path);
    if (!m_chosen.isDue() && !read.refused && after.isFile() && after.size() == size &&
        size == read.bytes.size() && after.lastModified() == modified)
        m_checkedFile = {m_chosen, path, size, modified, read.bytes};
    return m_checked;
}

std::optional<QByteArray> Study::checkedBytesIfUnchanged() const {
    if (m_checkedFile.size < 0 || !(m_checkedFile.topic == m_chosen))
        return std::nullopt;
    const QFileInfo file(chosenPath(m_chosen));
    if (file.absoluteFilePath() != QFileInfo(m_checkedFile.path).absoluteFilePath() ||
        !file.isFile() || file.size() != m_checkedFile.size ||
        file.lastModified() != m_checkedFile.modified)
        return std::nullopt;
    return m_checkedFile.bytes;
}

void Study::refuseChecked() {
    m_checked = {};
    m_checked.counters.fileRefused = true;
}

StudyLoad Study::load(const LoadOptions& options) {
    // The file the choice was checked on, unless it has changed since.
    const std::optional<QByteArray> checked = checkedBytesIfUnchanged();
    const TopicBytes read = checked ? TopicBytes{*checked, false} : readChosen();
    if (read.refused)
        return {true, {}};
    // Whether this topic has questions of their own fonts is this load's to find.
    m_session.topic().HasCustomFonts = false;
    const LoadResult result = loadTopic(read.bytes, m_session.topic(), options);
    return {false, result.mediaProblems};
}

void Study::recomputeDue(const QDateTime& now) {
    m_reviews.recompute(studyDayOf(now));
}

template <class Op> auto Study::operation(Op op) {
    if constexpr (std::is_void_v<decltype(op())>) {
        op();
        finishOperation();
    } else {
        auto result = op();
        finishOperation();
        return result;
    }
}

void Study::finishOperation() {
    emit changed();
    for (const QString& text : std::exchange(m_failures, {}))
        emit failure(text);
}

bool Study::start(const QDateTime& now) {
    m_started = m_chosen;
    return operation([&] { return m_session.start(m_chosen.subject, m_chosen.topic, now); });
}

MarkOutcome Study::markCorrect(const QDateTime& now) {
    return operation([&] { return m_session.markCorrect(now); });
}

MarkOutcome Study::markIncorrect(const QDateTime& now) {
    return operation([&] { return m_session.markIncorrect(now); });
}

MarkOutcome Study::markCorrectUnrevealed(const QDateTime& now) {
    return operation([&] { return m_session.markCorrectUnrevealed(now); });
}

void Study::stop(const QDateTime& now) {
    operation([&] { m_session.stop(now); });
}

void Study::close(const QDateTime& now) {
    operation([&] { m_session.close(now); });
}

bool Study::next() {
    return operation([&] { return m_session.next(); });
}

bool Study::back() {
    return operation([&] { return m_session.back(); });
}

bool Study::first() {
    return operation([&] { return m_session.first(); });
}

bool Study::last() {
    return operation([&] { return m_session.last(); });
}

void Study::goTo(std::uint16_t row) {
    operation([&] { m_session.goTo(row); });
}

bool Study::reveal() {
    return operation([&] { return m_session.reveal(); });
}

std::uint16_t Study::duePosition() const {
    return m_started.isDue() && m_session.run() != RunState::Idle ? m_session.counter() : 0;
}

void Study::recordMark(const MarkEvent& mark) {
    std::optional<CardText> card;
    if (m_started.isDue())
        card = m_reviews.cardOfDueRow(m_started.topic, mark.row, m_session.swop());
    if (!card)
        card = cardOfRow(m_session.topic(), mark.row, m_session.swop(), m_started.subject,
                         m_started.topic);
    const QString failed =
        m_reviews.recordMark(*card, mark.correct, modeName(m_session.mode()), mark.at);
    // The session goes on unrecorded; the learner is told once the mark is drawn.
    if (!failed.isEmpty())
        m_failures << failed;
}

void Study::writeResults(const ResultsRecord& record) {
    try {
        const KovimaFolder here;
        here.ensure(KovimaFolder::Setup);
        appendResultsLine(here.path(KovimaFolder::ResultsFile), formatResultsLine(record));
    } catch (const IoError& e) {
        m_failures << e.message();
    }
}

} // namespace kovima
