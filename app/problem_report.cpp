// The problem report window TForm10: reads the problem flags when it opens, explains the first
// problem, and puts the main window into the matching state; closing it clears the topic flags.
#include "app/problem_report.h"

#include "app/io_error.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "appearance/colour_table.h"

using namespace kovima;

namespace {
using colours::Navy;
using colours::Red;
using colours::Yellow;
} // namespace

// Tells the learner about a problem and adjusts the main window's controls to match it. The
// problem flags in the main window's state drive everything: each showing runs FormActivate, which
// reads them, picks the texts and enables, disables or colours controls of form1. Closing goes
// through done, which either clears the topic flags and lets the automatic advance resume, or ends
// the program when the default picture is missing. The flags must therefore be set before the
// window is shown, and form1 must outlive it.
TForm10::TForm10(TForm1& f) : form1(f) {
    setupFixedWindow(this, "TForm10", QStringLiteral("Kovima"), 528, 239, Yellow);
    const QString tahoma = QStringLiteral("Tahoma");

    Panel1 = new Panel(this, Panel::Bevel::RaisedInner, 2);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(36, 24, 457, 49);
    Panel1->setText(QStringLiteral("Kovima Encountered a Problem"));
    Panel1->setFont(pixelFont(tahoma, 19, true));
    setTextColour(Panel1, Qt::white);
    setBackground(Panel1, Red);

    auto label = [this, &tahoma](const char* name, const QString& text, QPoint pos, int px,
                                 bool bold, const QColor& colour) {
        return makeLabel(this, QString::fromLatin1(name), text, pos, pixelFont(tahoma, px, bold),
                         colour);
    };
    Label1 = label("Label1", QStringLiteral("Description:"), {36, 102}, 16, true, Navy);
    LblDescription = label("LblDescription", QString(), {140, 105}, 13, false, Qt::black);
    Label2 = label("Label2", QStringLiteral("Action:"), {36, 144}, 16, true, Navy);
    LblSeverity = label("LblSeverity", QString(), {101, 147}, 13, false, Qt::black);

    BtnOk = new QPushButton(QStringLiteral("&Ok"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setGeometry(208, 192, 113, 33);
    BtnOk->setFont(pixelFont(tahoma, 16));
    BtnOk->setDefault(true);

    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setAccessibleName(QStringLiteral("Files not found"));
    ListBox->setGeometry(360, 102, 133, 91);
    ListBox->setFont(pixelFont(tahoma, 11));
    ListBox->setFocusPolicy(Qt::ClickFocus); // skipped by Tab
    setBackground(ListBox, cream());

    connect(BtnOk, &QPushButton::clicked, this, guarded([this] { BtnOkClick(); }));
}

void TForm10::setTexts(const QString& description, const QString& action) {
    LblDescription->setCaption(description);
    LblSeverity->setCaption(action);
}

void TForm10::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    centreOnScreen(this);
    // Re-arms done for this showing; left true from the last close, it would make done return at
    // once and the window could not be closed.
    m_closing = false;
    runGuarded([this] { FormActivate(); });
}

void TForm10::FormActivate() {
    TForm1& m = form1;
    // A reference, not a copy: the resets further down change the main window's own flags.
    ProblemFlags& p = m.state.problems;
    const QColor face = buttonFace();

    // The one fatal case, tested first. It returns early, so the other flags are neither reported
    // nor reset, and its own flag stays set for done to find.
    if (p.DefaultPictureMissing) {
        ListBox->hide();
        for (ComboBox* c : {m.CbxSubject, m.CbxTopic, m.CbxSequence, m.CbxMode}) {
            c->clear();
            setBackground(c, Red);
        }
        m.LblTopic->setCaption(QStringLiteral("TOPIC"));
        for (QWidget* w : std::initializer_list<QWidget*>{
                 m.BtnClose, m.BtnSetup, m.BtnAbout, m.BtnEdit, m.BtnRefresh, m.BtnClock,
                 m.BtnBrowser, m.CbxSubject, m.CbxTopic, m.CbxMode, m.CbxSequence, m.CheckBox1,
                 m.BtnStartStop, m.Label6, m.Label3, m.Label4, m.LblTopic})
            w->setEnabled(false);
        setTextColour(m.PnlAnswer, colours::Gray);
        setTextColour(m.PnlQuestion, colours::Gray);
        setTexts(QStringLiteral("The default picture file DEFAULT.JPG is missing."),
                 QStringLiteral("Copy DEFAULT.JPG to the same folder as KOVIMA.EXE."));
        BtnOk->setFocus();
        return;
    }

    // One flag covers three causes, told apart from the widest to the narrowest: no subjects at
    // all, no topics in the subject, too few questions in the topic. NoTopics counts only in here;
    // set without NothingToStudy it changes nothing.
    if (p.NothingToStudy) {
        for (QWidget* w :
             std::initializer_list<QWidget*>{m.BtnStartStop, m.CbxMode, m.CbxSequence, m.CheckBox1})
            w->setEnabled(false);
        m.chooseOption(false);
        setBackground(m.PnlTimer, face);
        m.BtnClock->setEnabled(false);
        m.LblTopic->setCaption(QStringLiteral("TOPIC"));
        if (m.CbxSubject->count() == 0) {
            ListBox->hide();
            setTexts(QStringLiteral("No sub-folders were found in the Subjects folder."),
                     QStringLiteral("Use the Editor to create Subjects and Topics."));
            m.CbxSubject->setEnabled(false);
            m.CbxTopic->setEnabled(false);
            setBackground(m.CbxSubject, Yellow);
            setBackground(m.CbxTopic, Yellow);
            // With no subject to choose, the editor is the only remedy offered, so its button is
            // enabled whatever its state was before.
            m.BtnEdit->setEnabled(true);
            m.focusControl(m.BtnEdit);
        } else if (p.NoTopics) {
            ListBox->hide();
            setTexts(
                QStringLiteral("No Topics have been created for this Subject."),
                QStringLiteral("Use the Editor to create a new Topic, or select another Subject."));
            m.CbxTopic->setEnabled(false);
            setBackground(m.CbxTopic, Yellow);
            if (m.CbxSubject->isEnabled())
                m.focusControl(m.CbxSubject);
        } else {
            ListBox->hide();
            setTexts(QStringLiteral("This Topic has less than 2 questions (must be 2 or more)."),
                     QStringLiteral(
                         "Use Editor to add more questions, or select another Subject / Topic."));
            // Enabled again because picking another topic is one of the remedies, and an earlier
            // report of a subject without topics may have disabled the box.
            m.CbxTopic->setEnabled(true);
            setBackground(m.CbxTopic, Yellow);
        }
    } else if (p.CorruptTopic) {
        // Reached only when NothingToStudy is false. The start controls are disabled, but the
        // topic box stays usable so that another topic can be chosen.
        ListBox->hide();
        setTexts(QStringLiteral("Corrupt or invalid Topic file. This Topic cannot be loaded."),
                 QStringLiteral(
                     "Use Notepad to fix the Topic file, or select another Subject / Topic."));
        m.CbxTopic->setEnabled(true);
        setBackground(m.CbxTopic, Yellow);
        m.BtnStartStop->setEnabled(false);
        m.CbxMode->setEnabled(false);
        m.CbxSequence->setEnabled(false);
        m.chooseOption(false);
        m.CheckBox1->setEnabled(false);
        setBackground(m.PnlTimer, face);
        m.BtnClock->setEnabled(false);
    }

    // This check and the next stand outside the chain above, so the last one that applies decides
    // the texts. With CorruptTopic set and MediaFilesOk false, the window shows the media text
    // while the controls stay as the corrupt topic left them.
    if (!p.MediaFilesOk) {
        ListBox->show();
        setTexts(QStringLiteral("Media files not found / invalid  ---->"),
                 QStringLiteral("Copy these files to \\Mediafiles sub-folder."));
        setBackground(m.CbxTopic, Yellow);
        // Reset as soon as it is told, so the next showing does not repeat it unless the flag is
        // cleared again. EditorMissing below works the same way, which is why done touches
        // neither.
        p.MediaFilesOk = true;
    }

    if (p.EditorMissing) {
        ListBox->hide();
        setTexts(QStringLiteral("The executable file < Quillo.exe > cannot be found."),
                 QStringLiteral("Copy Quillo.exe to the same folder as Kovima.exe."));
        p.EditorMissing = false;
    }

    BtnOk->setFocus();
}

void TForm10::BtnOkClick() {
    done(QDialog::Accepted);
}

// QDialog's accept and reject both end in this virtual method. The flag set below turns a nested
// or repeated call into a no-op, so the flags are cleared and the advance resumed once per
// showing.
void TForm10::done(int result) {
    // Every way of closing (OK, Esc, the close box) comes through here.
    if (m_closing)
        return;
    m_closing = true;
    TForm1& m = form1;
    // Read before closing and kept, since it decides both whether the flags are cleared and
    // whether the program ends afterwards.
    const bool fatal = m.state.problems.DefaultPictureMissing;
    if (!fatal) {
        ProblemFlags& p = m.state.problems;
        p.NothingToStudy = p.NoTopics = p.CorruptTopic = p.TopicUnusable = false;
        runGuarded([&m] { m.ResumeAutoAdvance(); });
    }
    QDialog::done(result);
    // Runs after the base class has hidden the dialog and settled its result.
    if (fatal)
        m.program.endProgram();
}

// Blocks in a modal loop until done has run. The dialog's result is ignored, as the outcome lies
// in the flags.
void TForm1::ShowProblemReport() {
    Form10->exec();
}
