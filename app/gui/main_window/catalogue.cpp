// The subject and topic catalogue: the two lists, choices and Refresh.
#include "app/gui/main_window.h"

#include "app/kovima_folder.h"
#include "app/paths.h"
#include "app/seams.h"
#include "content/catalogue_listing.h"
#include "content/topic_file.h"

using namespace kovima;

namespace {

// Shows a checked topic's count in the number panel and keeps it as the total.
void showCheckedCount(TForm1& f) {
    f.PnlNumber->setText(restingNumberCaption(f.study.checkedQuestions()));
    f.study.session().topic().TotalQuestions = f.study.checkedQuestions();
}

} // namespace

void TForm1::FillCatalogue() {
    CbxSubject->clear();
    CbxSubject->addItems(
        subjectNames(listFolder(KovimaFolder::relative(KovimaFolder::Subjects), false)));
    if (CbxSubject->count() > 0)
        CbxSubject->setCurrentIndex(0);
    study.reviews().recompute(studyDayOf(seams::now()));
    ListDueSubject();

    CbxTopic->clear();
    ListTopics();
    if (CbxTopic->count() > 0)
        CbxTopic->setCurrentIndex(0);

    if (CbxTopic->count() == 0) {
        state.problems.NothingToStudy = true;
        state.problems.NoTopics = true;
        state.problems.TopicUnusable = true;
        return;
    }
    CheckTopicFile();
    showCheckedCount(*this);
}

void TForm1::ListTopics() {
    if (CbxSubject->currentIndex() < 0)
        return;
    if (dueSubjectChosen()) {
        CbxTopic->addItems(study.reviews().dueTopicNames());
        return;
    }
    const QString folder = KovimaFolder::subjectRelative(CbxSubject->currentText());
    CbxTopic->addItems(topicNames(listFolder(folder, true)));
}

void TForm1::CbxSubjectClick() {
    CbxTopic->clear();
    setBackground(CbxSubject, Qt::white);
    if (!dueSubjectChosen() &&
        !paths::dirExists(KovimaFolder::subjectRelative(CbxSubject->currentText()))) {
        FillCatalogue();
        draw();
        return;
    }
    ListTopics();
    LblTopic->setCaption(QStringLiteral("TOPIC"));
    if (CbxTopic->count() > 0)
        CbxTopic->setCurrentIndex(0);
    ResetStatistics();
    DisarmAutoAdvance();

    state.problems.NoTopics = false;
    CheckTopicFile();
    // The number panel shows what the check counted, usable or not, as the start-up does.
    showCheckedCount(*this);
    if (state.problems.TopicUnusable) {
        ShowProblemReport();
        return;
    }
    facts.catalogue = CatalogueVerdict::Ready;
    facts.sequenceLocked = false;
    setBackground(CbxTopic, Qt::white);
    setBackground(CbxSubject, Qt::white);
    draw();
    focusControl(CbxTopic);
}

void TForm1::CbxTopicChange() {
    // An entry that is there but no file is left to the check, which reports it as corrupt.
    if (!dueSubjectChosen() && !paths::exists(topicPath())) {
        BtnRefreshClick();
        return;
    }
    CheckTopicFile();
    showCheckedCount(*this);
    const bool usable = !state.problems.TopicUnusable;
    if (usable) {
        facts.catalogue = CatalogueVerdict::Ready;
        setBackground(CbxTopic, Qt::white);
    } else {
        ShowProblemReport();
    }
    ResetStatistics();
    DisarmAutoAdvance();
    draw();
    if (usable)
        focusControl(BtnStartStop);
}

void TForm1::BtnRefreshClick() {
    FillCatalogue();

    study.session().setAutoAdvance(false);
    placeClock(LearningClock, FirstClockCaption);

    study.session().setMode(Mode::Learning);
    study.session().setOrder(Order::Regular);
    study.session().setOptionTicked(false);
    showChoices();

    ProblemFlags& problems = state.problems;
    // DUE FOR REVIEW is never chosen by a fill, and comes only with real subjects.
    if (CbxSubject->count() == 0) {
        problems.NothingToStudy = true;
        ShowProblemReport();
        return;
    }
    setBackground(CbxSubject, Qt::white);
    problems.NoTopics = false;
    if (CbxTopic->count() == 0) {
        problems.NothingToStudy = true;
        problems.NoTopics = true;
        ShowProblemReport();
        return;
    }

    // The first topic is judged again from what the fill's check left.
    if (!isWellFormed(study.lastCheck().counters)) {
        problems.CorruptTopic = true;
        problems.TopicUnusable = true;
        ShowProblemReport();
        return;
    }
    problems.CorruptTopic = false;
    if (study.checkedQuestions() < 2) {
        problems.NothingToStudy = true;
        ShowProblemReport();
    } else {
        facts.catalogue = CatalogueVerdict::Ready;
        facts.sequenceLocked = facts.clockLocked = false;
        setBackground(CbxTopic, Qt::white);
    }
    draw();
    focusControl(CbxSubject);
}

TopicRef TForm1::chosenTopic() const {
    if (dueSubjectChosen())
        return TopicRef::due(CbxTopic->currentText());
    return TopicRef::ofSubject(CbxSubject->currentText(), CbxTopic->currentText());
}

bool TForm1::dueSubjectChosen() const {
    return CbxSubject->currentData().toBool();
}

void TForm1::ListDueSubject() {
    // The entry is told from a real subject of that name by its data.
    if (CbxSubject->count() > 0 && CbxSubject->itemData(0).toBool())
        CbxSubject->removeItem(0);
    // Due cards are found in real topics only, so there is a real subject to stand after.
    if (study.reviews().hasDue() && CbxSubject->count() > 0)
        CbxSubject->insertItem(0, DueSubjectName, true);
}

void TForm1::RefreshDueSubject() {
    const bool wasChosen = dueSubjectChosen();
    const QString topic = CbxTopic->currentText();
    study.reviews().recompute(studyDayOf(seams::now()));
    ListDueSubject();
    if (!wasChosen)
        return;
    if (!study.reviews().hasDue()) {
        // Nothing is due any more: back to the first subject, as Refresh chooses it.
        FillCatalogue();
        return;
    }
    CbxSubject->setCurrentIndex(0);
    CbxTopic->clear();
    ListTopics();
    CbxTopic->setCurrentIndex(std::max(0, CbxTopic->findText(topic)));
    CheckTopicFile();
    showCheckedCount(*this);
}
