// The study: the chosen topic read and loaded, the session's operations, and the reviews and
// results lines they leave.
#include "session/study.h"

#include "base/io_error.h"
#include "base/kovima_folder.h"
#include "base/paths.h"
#include "base/text_codec.h"
#include "session/review_schedule.h"
#include "session/sequencing.h"

#include <QFileInfo>
#include <algorithm>

namespace kovima {

namespace {

QString chosenPath(const TopicRef& topic) {
    return paths::actual(KovimaFolder::topicRelative(topic.subject, topic.topic));
}

} // namespace

// The session reports marks and results through these callbacks and asks them where a row comes
// from. They capture this, so the Study must stay at its address. Failures they meet are gathered
// in m_failures and sent out by finishOperation.
Study::Study(Draw draw, QObject* parent) : QObject(parent), m_session(std::move(draw)) {
    m_session.setListener({[this](const MarkEvent& mark) { recordMark(mark); },
                           [this](const ResultsRecord& record) { writeResults(record); },
                           [this](std::uint16_t row) { return sourceOfRow(row); }});
}

// Gives an empty list when the topic has left the due lists, so check and load then work on no
// records instead of failing.
std::vector<QuestionRow> Study::dueRows() {
    const DueTopic* due = m_reviews.dueTopic(m_chosen.topic);
    return due ? dueTopicRows(*due) : std::vector<QuestionRow>();
}

TopicBytes Study::readChosen() {
    const QString path = chosenPath(m_chosen);
    FileRead file = readFile(path, MaxTopicFileBytes);
    // A path that is no regular file, or a file over the size limit, cannot be a topic and comes
    // back as refused for the caller to report as corrupt. Other read failures go to
    // throwReadFailure.
    const bool refused =
        file.failure == ReadFailure::NotRegular || file.failure == ReadFailure::TooLarge;
    if (!file.ok() && !refused)
        throwReadFailure(path, file);
    return {std::move(file.bytes), refused};
}

const TopicCheck& Study::check() {
    // Cleared first, so that a due list or a read that throws leaves no bytes of an earlier topic
    // for load to pick up.
    m_checkedFile = {};
    if (m_chosen.isDue()) {
        // A due list's records were read from their own topics when it was listed.
        m_checked = checkRecords(dueRows());
        return m_checked;
    }
    const QString path = chosenPath(m_chosen);
    // Size and time are taken before the read and compared again after it. The number of bytes
    // read must match too: a file of 4000 bytes before and after that yielded only 3900 is checked
    // but not kept.
    const QFileInfo before(path);
    const qint64 size = before.size();
    const QDateTime modified = before.lastModified();
    const TopicBytes read = readChosen();
    m_checked = checkTopic(read.bytes);
    m_checked.counters.fileRefused = read.refused;
    // Kept only when the file did not change while it was read.
    const QFileInfo after(path);
    if (!read.refused && after.isFile() && after.size() == size && size == read.bytes.size() &&
        after.lastModified() == modified)
        m_checkedFile = {m_chosen, path, size, modified, read.bytes};
    return m_checked;
}

std::optional<QByteArray> Study::checkedBytesIfUnchanged() const {
    // A negative size means that no bytes are kept. The kept ones also have to belong to the topic
    // chosen now, as the choice may have moved since the check.
    if (m_checkedFile.size < 0 || !(m_checkedFile.topic == m_chosen))
        return std::nullopt;
    const QFileInfo file(chosenPath(m_chosen));
    if (file.absoluteFilePath() != QFileInfo(m_checkedFile.path).absoluteFilePath() ||
        !file.isFile() || file.size() != m_checkedFile.size ||
        file.lastModified() != m_checkedFile.modified)
        return std::nullopt;
    return m_checkedFile.bytes;
}

// Drops the counts of the earlier check, which no longer describe the file, and leaves the refusal
// as the result.
void Study::refuseChecked() {
    m_checked = {};
    m_checked.counters.fileRefused = true;
}

StudyLoad Study::load(const LoadOptions& options) {
    // Whether this topic has questions of their own fonts is this load's to find.
    m_session.topic().HasCustomFonts = false;
    // A due list has no file of its own: its records come from the reviews and go straight into
    // the session's topic, so it is never refused here.
    if (m_chosen.isDue())
        return {false, loadRecords(dueRows(), m_session.topic(), options).mediaProblems};
    // The file the choice was checked on, unless it has changed since.
    const std::optional<QByteArray> checked = checkedBytesIfUnchanged();
    const TopicBytes read = checked ? TopicBytes{*checked, false} : readChosen();
    if (read.refused)
        return {true, {}};
    const LoadResult result = loadTopic(read.bytes, m_session.topic(), options);
    return {false, result.mediaProblems};
}

void Study::recomputeDue(const QDateTime& now) {
    m_reviews.recompute(studyDayOf(now));
}

// Wraps the public operations so that listeners hear of a change once the state is complete. A
// void result cannot be stored, hence the two branches. If op throws, finishOperation is skipped:
// nothing is emitted and gathered failures wait for the next operation.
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
    // The list is emptied before the first signal goes out. A slot that starts another operation
    // therefore finds no failures left to send a second time.
    for (const QString& text : std::exchange(m_failures, {}))
        emit failure(text);
}

// ---- The catalogue.

void Study::fill(const QDateTime& now, bool dueFirst) {
    // The order matters: the reviews are recomputed before the catalogue is told whether anything
    // is due, and the subject is settled before its topics are listed.
    m_catalogue.listSubjects();
    m_reviews.recompute(studyDayOf(now));
    m_catalogue.listDue(m_reviews.hasDue());
    m_facts.doneForToday.reset();
    // The day starts where the work is.
    if (dueFirst && m_catalogue.dueListed())
        m_catalogue.chooseSubject(0);
    m_catalogue.listTopics(m_reviews.dueTopicNames());
    if (m_catalogue.topics().isEmpty()) {
        // The flags are only raised here. The report is left to the caller: refresh goes on to
        // reportRaised, while after fillCatalogue it takes a call of reportProblems.
        m_problems.NothingToStudy = m_problems.NoTopics = m_problems.TopicUnusable = true;
        return;
    }
    checkChosen();
    // The number panel shows what the check counted, usable or not.
    showTotal(checkedQuestions());
}

// Turns the check of the chosen topic into problem flags, topicUsable and the topic caption. It
// tells nobody: callers look at TopicUnusable and call reportRaised themselves. It can throw when
// the file cannot be read.
void Study::checkChosen() {
    ProblemFlags& p = m_problems;
    if (m_catalogue.topics().isEmpty()) {
        m_checked = {};
        p.NothingToStudy = p.NoTopics = p.TopicUnusable = true;
        m_facts.topicUsable = false;
        return;
    }
    // The choice is copied from the catalogue before the check, because check and load work on
    // m_chosen and not on the catalogue.
    choose(m_catalogue.chosen());
    check();
    p.NoTopics = false;
    p.TopicUnusable = false;
    switch (topicVerdict(m_checked)) {
    case TopicVerdict::Usable:
        p.CorruptTopic = false;
        p.NothingToStudy = false;
        break;
    case TopicVerdict::TooFewQuestions:
        p.CorruptTopic = false;
        p.NothingToStudy = true;
        p.TopicUnusable = true;
        break;
    case TopicVerdict::Corrupt:
        p.CorruptTopic = true;
        p.TopicUnusable = true;
        break;
    }
    m_facts.topicUsable = !p.TopicUnusable;
    m_topicCaption =
        p.TopicUnusable
            ? QStringLiteral("TOPIC")
            : kovima::topicCaption(checkedQuestions(), checkFoundFontCodes(m_checked.counters));
}

// A due topic has no file under its name, so it never counts as vanished.
bool Study::chosenVanished() const {
    // An entry that is there but no file is left to the check, which reports it as corrupt.
    return !m_catalogue.dueChosen() &&
           !paths::exists(KovimaFolder::topicRelative(m_catalogue.subject(), m_catalogue.topic()));
}

void Study::fillCatalogue(const QDateTime& now) {
    operation([&] { fill(now, true); });
}

// Reads the library again and puts mode, order, option and clock back to their first settings. The
// tests below then run from the widest problem to the narrowest, and each of the first three that
// applies reports and returns.
void Study::refresh(const QDateTime& now, bool dueFirst) {
    operation([&] {
        fill(now, dueFirst);
        m_session.setAutoAdvance(false);
        // The clock is switched off directly and not through disarm, which would set this flag to
        // false.
        m_firstClockCaption = true;
        m_session.setMode(Mode::Learning);
        m_session.setOrder(Order::Regular);
        m_session.setOptionTicked(false);

        ProblemFlags& p = m_problems;
        // DUE FOR REVIEW comes only with real subjects.
        if (m_catalogue.subjects().isEmpty()) {
            p.NothingToStudy = true;
            reportRaised();
            return;
        }
        m_subjectMarked = false;
        p.NoTopics = false;
        if (m_catalogue.topics().isEmpty()) {
            p.NothingToStudy = p.NoTopics = true;
            reportRaised();
            return;
        }
        // The first topic is judged again from what the fill's check left.
        if (!isWellFormed(m_checked.counters)) {
            p.CorruptTopic = p.TopicUnusable = true;
            reportRaised();
            return;
        }
        p.CorruptTopic = false;
        // A well-formed topic with one question is reported as too small; with two it becomes
        // Ready and both locks are lifted. Either way the focus goes to the subject list
        // afterwards.
        if (checkedQuestions() < 2) {
            p.NothingToStudy = true;
            reportRaised();
        } else {
            m_facts.catalogue = CatalogueVerdict::Ready;
            m_facts.sequenceLocked = m_facts.clockLocked = false;
            m_topicMarked = false;
        }
        requestFocus(FocusTarget::Subject);
    });
}

void Study::chooseSubject(int index, const QDateTime& now) {
    operation([&] {
        if (m_facts.doneForToday) {
            // The day's reviews are done: DUE FOR REVIEW again changes nothing, another subject
            // takes its entry away.
            if (index == 0)
                return;
            m_facts.doneForToday.reset();
            // The index still counts the DUE FOR REVIEW entry at 0, so the subject is chosen
            // before listDue takes that entry out of the list.
            m_catalogue.chooseSubject(index);
            m_catalogue.listDue(false);
        } else {
            m_catalogue.chooseSubject(index);
        }
        m_subjectMarked = false;
        // The subject's folder has gone since it was listed, so the whole catalogue is read again
        // instead of listing topics that cannot be there.
        if (!m_catalogue.dueChosen() &&
            !paths::dirExists(KovimaFolder::subjectRelative(m_catalogue.subject()))) {
            fill(now);
            return;
        }
        m_catalogue.listTopics(m_reviews.dueTopicNames());
        m_topicCaption = QStringLiteral("TOPIC");
        // The score and the clock belong to the topic left behind, so both are reset before the
        // new one is judged.
        m_session.resetScore();
        disarm();
        m_problems.NoTopics = false;
        checkChosen();
        showTotal(checkedQuestions());
        if (m_problems.TopicUnusable) {
            reportRaised();
            return;
        }
        m_facts.catalogue = CatalogueVerdict::Ready;
        // clockLocked is left as it stands here. It is lifted by chooseMode, chooseOrder, a
        // successful refresh and becomeIdle.
        m_facts.sequenceLocked = false;
        m_subjectMarked = m_topicMarked = false;
        requestFocus(FocusTarget::Topic);
    });
}

void Study::chooseTopic(int index, const QDateTime& now) {
    m_catalogue.chooseTopic(index);
    // Tested before the operation below opens, because refresh runs an operation of its own;
    // nested, the two would emit changed twice.
    if (chosenVanished()) {
        refresh(now);
        return;
    }
    operation([&] {
        checkChosen();
        showTotal(checkedQuestions());
        const bool usable = !m_problems.TopicUnusable;
        if (usable) {
            // Only the verdict and the mark are cleared. The locks set by an earlier report
            // outlast the choice of a good topic.
            m_facts.catalogue = CatalogueVerdict::Ready;
            m_topicMarked = false;
        } else {
            reportRaised();
        }
        m_session.resetScore();
        disarm();
        if (usable)
            requestFocus(FocusTarget::StartStop);
    });
}

// Brings the due entry and its topics up to date after a session. It emits nothing itself and
// relies on the operation it is called in, as in startStop.
void Study::updateDue(const QDateTime& now) {
    const bool wasChosen = m_catalogue.dueChosen();
    // Remembered by name, since the lists are rebuilt below and a topic's position in them may
    // change.
    const QString topic = m_catalogue.topic();
    m_reviews.refresh(studyDayOf(now));
    if (wasChosen && !m_reviews.hasDue()) {
        // The catalogue never moves by itself: the learner finished the day's reviews here.
        if (!m_facts.doneForToday)
            noteDayDone(now);
        showDayDone();
        return;
    }
    m_catalogue.listDue(m_reviews.hasDue());
    // With an ordinary subject chosen, only the presence of the due entry changes; the learner's
    // choice is left alone.
    if (!wasChosen)
        return;
    m_catalogue.chooseSubject(0);
    m_catalogue.listTopics(m_reviews.dueTopicNames());
    m_catalogue.chooseTopicNamed(topic);
    checkChosen();
    showTotal(checkedQuestions());
}

void Study::reportProblems() {
    operation([&] { reportRaised(); });
}

// Turns the raised flags into a verdict, applies what each row does to captions, marks, focus and
// facts, then signals. Expects the flags to be set beforehand and runs inside an operation, whose
// own changed signal follows later.
void Study::reportRaised() {
    ProblemFlags& p = m_problems;
    const ProblemVerdict verdict = problemVerdict(p, m_catalogue.subjects().isEmpty());
    for (ProblemRow row : verdict.rows) {
        switch (row) {
        case ProblemRow::DefaultPictureMissing:
            m_facts.halt = Halt::DefaultPictureMissing;
            m_topicCaption = QStringLiteral("TOPIC");
            break;
        case ProblemRow::NoSubjects:
            m_topicCaption = QStringLiteral("TOPIC");
            m_subjectMarked = m_topicMarked = true;
            requestFocus(FocusTarget::Edit);
            break;
        case ProblemRow::NoTopics:
            m_topicCaption = QStringLiteral("TOPIC");
            m_topicMarked = true;
            requestFocus(FocusTarget::Subject);
            break;
        case ProblemRow::TooFewQuestions:
            m_topicCaption = QStringLiteral("TOPIC");
            m_topicMarked = true;
            break;
        case ProblemRow::CorruptTopic:
        case ProblemRow::MediaFiles:
            m_topicMarked = true;
            break;
        case ProblemRow::EditorMissing:
            break;
        }
    }
    // A topic that cannot be studied leaves no option ticked, and the sequence and the clock
    // locked past the choice of a good one.
    if (catalogueVerdictAfter(CatalogueVerdict::Ready, verdict) != CatalogueVerdict::Ready) {
        // The test above passes Ready as the previous verdict to ask whether this report alone
        // keeps a session from starting. An older problem must not set the locks again.
        m_session.setOptionTicked(false);
        m_facts.sequenceLocked = m_facts.clockLocked = true;
    }
    // Here the standing verdict is passed, so a report of media files alone leaves an earlier
    // NoTopics in place.
    m_facts.catalogue = catalogueVerdictAfter(m_facts.catalogue, verdict);
    // The media files and the missing editor are reported once.
    if (verdict.has(ProblemRow::MediaFiles))
        p.MediaFilesOk = true;
    if (verdict.has(ProblemRow::EditorMissing))
        p.EditorMissing = false;
    // The report stands over the window in the state it calls for.
    emit changed();
    emit problemsFound(verdict);
    // Cleared last, so the next report tells only what is raised from now on. What must outlast
    // the report is already in m_facts: the verdict, the locks and topicUsable.
    p.NothingToStudy = p.NoTopics = p.CorruptTopic = p.TopicUnusable = false;
}

// The serial grows even when the same question is shown once more, so a new showing can be told by
// the number alone. The media serial grows only when again is set.
void Study::show(bool again, bool soundsHeld) {
    m_showing.serial++;
    if (again)
        m_showing.mediaSerial++;
    m_showing.soundsHeld = soundsHeld;
}

MarkOutcome Study::marked(MarkOutcome outcome, const QDateTime& now) {
    if (outcome.marked && !outcome.ended)
        show(false);
    // The end of a session clears the undo entries, so undoMark refuses from then on. For a due
    // list the reviews are refreshed at once, so that the line about what comes next is ready for
    // the end screen.
    if (outcome.ended) {
        m_markReviews.clear();
        if (m_started.isDue()) {
            m_reviews.refresh(studyDayOf(now));
            if (!m_reviews.hasDue())
                noteDayDone(now);
        }
    }
    return outcome;
}

// Picks one of three lines. With 12 due tomorrow it reads "12 due tomorrow"; with none, a valid
// later date is named; without such a date only "None due tomorrow" remains. Tomorrow is counted
// from the study day, not taken from the clock.
void Study::noteDayDone(const QDateTime& now) {
    const ReviewKeeper::Ahead ahead = m_reviews.ahead();
    const QDate tomorrow = studyDayOf(now).addDays(1);
    QString line;
    if (ahead.dueTomorrow > 0)
        line = QStringLiteral("%1 due tomorrow").arg(ahead.dueTomorrow);
    else if (ahead.next.isValid() && ahead.next > tomorrow)
        line =
            QStringLiteral("None due tomorrow, next on %1").arg(ahead.next.toString(Qt::ISODate));
    else
        line = QStringLiteral("None due tomorrow");
    m_facts.doneForToday = line;
}

// Empties the topic list while DUE FOR REVIEW stays chosen. The verdict is set directly, without
// raising a flag, so finishing the reviews is not reported as a problem.
void Study::showDayDone() {
    m_catalogue.clearTopics();
    m_checked = {};
    m_checkedFile = {};
    m_facts.catalogue = CatalogueVerdict::NoTopics;
    m_facts.topicUsable = false;
    m_topicCaption = QStringLiteral("TOPIC");
    showTotal(0);
}

bool Study::moved(bool moved) {
    // A move on a topic with questions shows the question on show, moved or not.
    if (m_session.questionCount() > 0)
        show(false);
    return moved;
}

// Writes to the session's topic, so until a topic is loaded its TotalQuestions holds what the
// check counted.
void Study::showTotal(std::uint16_t questions) {
    m_session.topic().TotalQuestions = questions;
    m_totalShown = true;
}

void Study::requestFocus(FocusTarget target) {
    // The serial makes a second request for the same target differ from the first, which the
    // target alone would not.
    m_focus = {target, m_focus.serial + 1};
}

void Study::halt(Halt why) {
    operation([&] {
        m_facts.halt = why;
        // Nothing can be studied: no option stands ticked.
        m_session.setOptionTicked(false);
    });
}

void Study::setSearchOpen(bool open) {
    operation([&] { m_facts.searchOpen = open; });
}

void Study::setQuestionSounds(bool shown) {
    // Returns before the operation, so setting the same value again does not send changed.
    if (m_facts.questionSounds == shown)
        return;
    operation([&] { m_facts.questionSounds = shown; });
}

void Study::setSoundProblem(const QString& text) {
    operation([&] {
        m_soundProblem = text;
        // An empty text ends the message: the flag follows the text, so the two cannot disagree.
        m_facts.soundProblem = !text.isEmpty();
    });
}

// ---- The choices.

void Study::chooseMode(Mode mode) {
    operation([&] {
        m_session.setMode(mode);
        m_facts.modeChosen = true;
        // Choosing a mode lifts both locks, whatever the verdict on the topic; that verdict stays
        // in m_facts.catalogue.
        m_facts.sequenceLocked = m_facts.clockLocked = false;
        disarm();
        m_session.resetScore();
        if (mode == Mode::Learning) {
            // "Once only" stands ticked only in a Random sequence.
            if (!m_session.isRandom())
                m_session.setOptionTicked(false);
        } else if (mode == Mode::Practice) {
            // Practice forces a Random order and leaves the option as it stood, whereas the
            // remaining mode below clears the option and keeps the order.
            m_session.setOrder(Order::Random);
        } else {
            m_session.setOptionTicked(false);
        }
        requestFocus(FocusTarget::Session);
    });
}

void Study::chooseOrder(Order order) {
    operation([&] {
        m_session.setOrder(order);
        m_facts.sequenceLocked = m_facts.clockLocked = false;
        m_session.resetScore();
        disarm();
        // A Learning session loses its tick on every choice of order, Random included, so the
        // option has to be ticked after the order is chosen.
        if (m_session.isLearning())
            m_session.setOptionTicked(false);
        requestFocus(FocusTarget::Session);
    });
}

void Study::tickOption(bool ticked) {
    operation([&] {
        m_session.setOptionTicked(ticked);
        requestFocus(FocusTarget::StartStop);
    });
}

void Study::setSwop(bool ticked) {
    operation([&] { m_session.setSwop(ticked); });
}

void Study::armClock(int interval) {
    operation([&] {
        m_clockInterval = interval;
        // Counted so that arming again with the same interval can still be told from the arming
        // before.
        ++m_clockArmings;
        m_firstClockCaption = false;
        m_session.setAutoAdvance(true);
    });
}

void Study::disarmClock() {
    operation([&] { disarm(); });
}

// Changes the state without a signal, for use within operations; disarmClock is the same step as
// an operation of its own.
void Study::disarm() {
    m_session.setAutoAdvance(false);
    m_firstClockCaption = false;
}

void Study::resetScore() {
    operation([&] { m_session.resetScore(); });
}

// ---- Start and stop.

void Study::becomeIdle() {
    // Resets what surrounds a session but does not stop the session itself: startStop has called
    // stop before this runs. It also lifts both locks, so a report that should set them has to
    // come afterwards.
    m_facts.modeChosen = false;
    m_facts.sequenceLocked = m_facts.clockLocked = false;
    m_session.setSwop(false);
    requestFocus(FocusTarget::Session);
}

// Loads the chosen topic and starts on it, after startStop has stopped the session. Returns false
// when the topic is refused or holds no question, with the problem already reported; an IoError
// passes through.
bool Study::loadAndStart(const QDateTime& now) {
    LoadedTopic& topic = m_session.topic();
    // Same condition as buildSearchForms below. The old search texts are wiped first, so rows the
    // new topic does not fill cannot keep text of the one before.
    if (m_session.isLearning() && !m_session.autoAdvance()) {
        std::fill(topic.SearchQuestionText.begin(), topic.SearchQuestionText.end(), QString());
        std::fill(topic.SearchAnswerText.begin(), topic.SearchAnswerText.end(), QString());
    }
    m_problems.MediaFilesOk = true;
    m_mediaProblems.clear();

    choose(m_catalogue.chosen());
    LoadOptions options;
    options.buildSearchForms = m_session.isLearning() && !m_session.autoAdvance();
    options.swopQA = m_session.swop();
    StudyLoad loaded;
    try {
        loaded = load(options);
    } catch (const IoError&) {
        // The error box reports it; the study goes back to idle rather than stay half-started.
        becomeIdle();
        throw;
    }
    if (loaded.refused) {
        // Replaced since its check by something that cannot be a topic: corrupt after all.
        refuseChecked();
        m_problems.CorruptTopic = m_problems.TopicUnusable = true;
        m_facts.topicUsable = false;
        // Must come before reportRaised: becomeIdle lifts the sequence and clock locks, and the
        // report sets them again. In the other order the locks would be lost.
        becomeIdle();
        m_topicCaption = QStringLiteral("TOPIC");
        reportRaised();
        return false;
    }
    if (!loaded.mediaProblems.isEmpty()) {
        // Only noted here, as missing media do not keep the session from starting. The flag stays
        // down until a report tells it and raises it again.
        m_problems.MediaFilesOk = false;
        m_mediaProblems = loaded.mediaProblems;
    }
    // Set before the session starts, because recordMark, sourceOfRow and marked look at m_started.
    // It keeps naming the session's topic even if m_chosen moves later.
    m_started = m_chosen;
    m_markReviews.clear();
    m_facts.doneForToday.reset();
    m_session.setReview(m_chosen.isDue());
    if (!m_session.start(m_chosen.subject, m_chosen.topic, now)) {
        // A topic that loaded no question cannot be studied.
        becomeIdle();
        m_problems.NothingToStudy = m_problems.TopicUnusable = true;
        reportRaised();
        return false;
    }
    show(true);
    // The loaded count replaces the one from the check.
    showTotal(topic.NumberOfQuestions);
    m_topicCaption = kovima::topicCaption(topic.NumberOfQuestions, topic.HasCustomFonts);
    requestFocus(FocusTarget::Session);
    return true;
}

// One button for three actions: the run state decides between starting and stopping, and a
// vanished topic turns either into a refresh.
StartStop Study::startStop(const QDateTime& now) {
    // Only a vanished topic re-reads the library; an entry that is there but no file is left to
    // the load, which reports it as corrupt.
    if (chosenVanished()) {
        refresh(now);
        return StartStop::Refreshed;
    }
    // Stop and Reset end the session (a Practice or Test with marks is written down); Start
    // begins from the same cleared state.
    const bool idle = m_session.run() == RunState::Idle;
    StartStop outcome = StartStop::Stopped;
    try {
        operation([&] {
            m_session.stop(now);
            if (idle) {
                outcome = loadAndStart(now) ? StartStop::Started : StartStop::Refused;
                return;
            }
            // Idle state comes first, so if updateDue fails to read a topic and throws, the
            // controls are already back at rest.
            becomeIdle();
            updateDue(now);
        });
    } catch (const IoError&) {
        // The exception skipped finishOperation, yet the state has changed, so the signal is sent
        // here before the error goes on to the caller.
        emit changed();
        throw;
    }
    return outcome;
}

// Starts on what the session's topic already holds, without loading or reporting. The topic, the
// undo entries and the review flag are prepared as in loadAndStart.
bool Study::start(const QDateTime& now) {
    m_started = m_chosen;
    m_markReviews.clear();
    m_session.setReview(m_chosen.isDue());
    return operation([&] { return m_session.start(m_chosen.subject, m_chosen.topic, now); });
}

MarkOutcome Study::markCorrect(const QDateTime& now) {
    // The outcome passes through marked, which moves the showing on or closes the session's
    // reviews; the operation then signals the change and any failure to record.
    return operation([&] { return marked(m_session.markCorrect(now), now); });
}

MarkOutcome Study::markIncorrect(const QDateTime& now) {
    return operation([&] { return marked(m_session.markIncorrect(now), now); });
}

MarkOutcome Study::markCorrectUnrevealed(const QDateTime& now) {
    return operation([&] { return marked(m_session.markCorrectUnrevealed(now), now); });
}

bool Study::undoMark() {
    return operation([&] {
        // Both sides must have something to take back: the session its mark, and this list the
        // entry recordMark pushed for it.
        if (!m_session.canUndoMark() || m_markReviews.empty())
            return false;
        // The review is taken back before the session's mark. If that fails, nothing has been
        // removed yet, so mark and review still agree. An empty entry means there is no review to
        // restore, and only the mark is undone.
        if (const std::optional<ReviewUndo>& review = m_markReviews.back()) {
            const QString failed = m_reviews.takeBack(*review);
            if (!failed.isEmpty()) {
                m_failures << failed;
                return false;
            }
        }
        // Entry and mark go together: after three marks and one undo, two of each remain, and the
        // next undo meets the right pair.
        m_markReviews.pop_back();
        m_session.undoMark();
        show(false);
        requestFocus(FocusTarget::Session);
        return true;
    });
}

void Study::stop(const QDateTime& now) {
    operation([&] { m_session.stop(now); });
}

void Study::close(const QDateTime& now) {
    operation([&] { m_session.close(now); });
}

bool Study::next() {
    return operation([&] { return moved(m_session.next()); });
}

bool Study::back() {
    return operation([&] { return moved(m_session.back()); });
}

bool Study::first() {
    return operation([&] { return moved(m_session.first()); });
}

bool Study::last() {
    return operation([&] { return moved(m_session.last()); });
}

void Study::goTo(std::uint16_t row) {
    operation([&] {
        m_session.goTo(row);
        // The question's media count as new, but its sounds are held.
        show(true, true);
    });
}

bool Study::reveal() {
    return operation([&] { return m_session.reveal(); });
}

std::uint16_t Study::duePosition() const {
    // Reads 0 outside a session on a due list, which no question has as its row, since rows count
    // from 1.
    return m_started.isDue() && m_session.run() != RunState::Idle ? m_session.counter() : 0;
}

void Study::recordMark(const MarkEvent& mark) {
    std::optional<CardText> card;
    // A due list gathers cards from several topics, so the card is sought under its own topic
    // first. If the lists do not give it, the card is made from the loaded row under the started
    // topic's name.
    if (m_started.isDue())
        card = m_reviews.cardOfDueRow(m_started.topic, mark.row, m_session.swop());
    if (!card)
        card = cardOfRow(m_session.topic(), mark.row, m_session.swop(), m_started.subject,
                         m_started.topic);
    ReviewKeeper::Recorded recorded =
        m_reviews.recordMark(*card, mark.correct, modeName(m_session.mode()), mark.at);
    // Pushed for each mark, even when recording failed, so that the list stays in step with the
    // session's marks.
    m_markReviews.push_back(std::move(recorded.undo));
    // The session goes on unrecorded; the learner is told once the mark is drawn.
    if (!recorded.failure.isEmpty())
        m_failures << recorded.failure;
}

// Names where a missed question comes from. An ordinary topic needs no source and gives none. In
// the fallback the row is clamped to 1..MaxQuestions, so a row of 0 reads the label of row 1
// instead of the unused slot.
std::optional<MissedSource> Study::sourceOfRow(std::uint16_t row) {
    if (!m_started.isDue())
        return std::nullopt;
    if (const std::optional<CardText> card = m_reviews.cardOfDueRow(m_started.topic, row, false))
        return MissedSource{card->subject, card->topic, card->label};
    // A row the due lists no longer hold: named by the due topic, so the labels stay in step.
    return MissedSource{
        m_started.subject, m_started.topic,
        m_session.topic().QuestionArray[std::clamp<std::uint16_t>(row, 1, MaxQuestions)].label};
}

void Study::writeResults(const ResultsRecord& record) {
    try {
        const KovimaFolder here;
        // The folder is made sure of before the line is appended, as the file cannot be created in
        // a folder that does not exist.
        here.ensure(KovimaFolder::Setup);
        appendResultsLine(here.path(KovimaFolder::ResultsFile), formatResultsLine(record));
    } catch (const IoError& e) {
        // The error is kept as a message and not passed on: this runs as a callback of the
        // session, and an exception would break off its stop or last mark halfway.
        m_failures << e.message();
    }
}

} // namespace kovima
