// The main window's side of the problem report: the state each problem leaves the window in, and
// what follows the report's closing.
#include "app/gui/main_window.h"

#include "app/gui/problem_report.h"
#include "appearance/colour_table.h"

using namespace kovima;

namespace {

using colours::Red;
using colours::Yellow;

// No default picture: the lists red and empty, the panels' captions grey.
void showDeadWindow(TForm1& m) {
    for (ComboBox* c : {m.CbxSubject, m.CbxTopic, m.CbxSequence, m.CbxMode}) {
        c->clear();
        setBackground(c, Red);
    }
    m.LblTopic->setCaption(QStringLiteral("TOPIC"));
    setTextColour(m.PnlAnswer, colours::Gray);
    setTextColour(m.PnlQuestion, colours::Gray);
    m.facts.halt = Halt::DefaultPictureMissing;
}

} // namespace

void TForm1::showProblemVerdict(const ProblemVerdict& verdict) {
    QWidget* focus = nullptr;
    for (ProblemRow row : verdict.rows) {
        switch (row) {
        case ProblemRow::DefaultPictureMissing:
            showDeadWindow(*this);
            break;
        case ProblemRow::NoSubjects:
            LblTopic->setCaption(QStringLiteral("TOPIC"));
            setBackground(CbxSubject, Yellow);
            setBackground(CbxTopic, Yellow);
            focus = BtnEdit;
            break;
        case ProblemRow::NoTopics:
            LblTopic->setCaption(QStringLiteral("TOPIC"));
            setBackground(CbxTopic, Yellow);
            focus = CbxSubject;
            break;
        case ProblemRow::TooFewQuestions:
            LblTopic->setCaption(QStringLiteral("TOPIC"));
            setBackground(CbxTopic, Yellow);
            break;
        case ProblemRow::CorruptTopic:
        case ProblemRow::MediaFiles:
            setBackground(CbxTopic, Yellow);
            break;
        case ProblemRow::EditorMissing:
            break;
        }
    }
    // A topic that cannot be studied leaves no option ticked.
    if (catalogueVerdictAfter(CatalogueVerdict::Ready, verdict) != CatalogueVerdict::Ready) {
        chooseOption(false);
        facts.sequenceLocked = facts.clockLocked = true;
    }
    facts.catalogue = catalogueVerdictAfter(facts.catalogue, verdict);
    draw();
    if (focus && focus->isEnabled())
        focusControl(focus);
}

void TForm1::ShowProblemReport() {
    ProblemFlags& p = state.problems;
    const ProblemVerdict verdict = problemVerdict(p, CbxSubject->count() == 0);
    showProblemVerdict(verdict);
    // The media files and the missing editor are reported once.
    if (verdict.has(ProblemRow::MediaFiles))
        p.MediaFilesOk = true;
    if (verdict.has(ProblemRow::EditorMissing))
        p.EditorMissing = false;
    Form10->report(verdict);
    Form10->exec();
    if (verdict.endsProgram()) {
        endProgram();
        return;
    }
    p.NothingToStudy = p.NoTopics = p.CorruptTopic = p.TopicUnusable = false;
    ResumeAutoAdvance();
}
