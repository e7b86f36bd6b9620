// The main window's side of the problem report: the state each problem leaves the window in, and
// what follows the report's closing.
#include "app/gui/main_window.h"

#include "app/gui/problem_report.h"
#include "appearance/colour_table.h"

using namespace kovima;

namespace {

using colours::Red;
using colours::Yellow;

// No default picture: the lists red and empty, nearly everything off, the panels grey.
void showDeadWindow(TForm1& m) {
    for (ComboBox* c : {m.CbxSubject, m.CbxTopic, m.CbxSequence, m.CbxMode}) {
        c->clear();
        setBackground(c, Red);
    }
    m.LblTopic->setCaption(QStringLiteral("TOPIC"));
    for (QWidget* w : std::initializer_list<QWidget*>{
             m.BtnClose, m.BtnSetup, m.BtnAbout, m.BtnEdit, m.BtnRefresh, m.BtnClock, m.BtnBrowser,
             m.CbxSubject, m.CbxTopic, m.CbxMode, m.CbxSequence, m.CheckBox1, m.BtnStartStop,
             m.Label6, m.Label3, m.Label4, m.LblTopic})
        w->setEnabled(false);
    setTextColour(m.PnlAnswer, colours::Gray);
    setTextColour(m.PnlQuestion, colours::Gray);
}

// Nothing to study or a corrupt topic: no session can start, and automatic advance is off.
void lockStudy(TForm1& m) {
    for (QWidget* w : std::initializer_list<QWidget*>{m.BtnStartStop, m.CbxMode, m.CbxSequence,
                                                      m.CheckBox1, m.BtnClock})
        w->setEnabled(false);
    m.chooseOption(false);
    setBackground(m.PnlTimer, buttonFace());
}

} // namespace

void TForm1::showProblemVerdict(const ProblemVerdict& verdict) {
    for (ProblemRow row : verdict.rows) {
        switch (row) {
        case ProblemRow::DefaultPictureMissing:
            showDeadWindow(*this);
            break;
        case ProblemRow::NoSubjects:
            lockStudy(*this);
            LblTopic->setCaption(QStringLiteral("TOPIC"));
            CbxSubject->setEnabled(false);
            CbxTopic->setEnabled(false);
            setBackground(CbxSubject, Yellow);
            setBackground(CbxTopic, Yellow);
            BtnEdit->setEnabled(true);
            focusControl(BtnEdit);
            break;
        case ProblemRow::NoTopics:
            lockStudy(*this);
            LblTopic->setCaption(QStringLiteral("TOPIC"));
            CbxTopic->setEnabled(false);
            setBackground(CbxTopic, Yellow);
            if (CbxSubject->isEnabled())
                focusControl(CbxSubject);
            break;
        case ProblemRow::TooFewQuestions:
            lockStudy(*this);
            LblTopic->setCaption(QStringLiteral("TOPIC"));
            CbxTopic->setEnabled(true);
            setBackground(CbxTopic, Yellow);
            break;
        case ProblemRow::CorruptTopic:
            lockStudy(*this);
            CbxTopic->setEnabled(true);
            setBackground(CbxTopic, Yellow);
            break;
        case ProblemRow::MediaFiles:
            setBackground(CbxTopic, Yellow);
            break;
        case ProblemRow::EditorMissing:
            break;
        }
    }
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
