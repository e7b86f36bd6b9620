// The main window TForm1: the control table, tab order, key preview and event wiring.
#include "app/gui/main_window.h"

#include "app/gui/glyphs.h"
#include "app/gui/launches.h"
#include "app/gui/problem_report.h"
#include "appearance/colour_table.h"
#include "base/io_error.h"
#include "base/kovima_folder.h"
#include "base/seams.h"
#include "companions/gui/about_window.h"
#include "companions/gui/quotation_window.h"
#include "companions/gui/search_window.h"
#include "session/gui/interval_window.h"
#include "session/results_record.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QStyle>
#include <QTimer>

using namespace kovima;

namespace {

using colours::Green;
using colours::GreenLight;
using colours::Navy;
// A local name for the table's colour, used for the figures in the question number panel.
const QColor& Grey = colours::Gray;

// Scale marks under the gauge: which Shape, its left edge and its height.
struct Mark {
    // Index into the window's Shape array and the number in the object name. It does not follow
    // the position: 10 is the leftmost mark and 1 stands just right of the middle. The highest
    // number is 11, so the array needs at least twelve places, and place 0 is not filled from this
    // table.
    int shape;
    // In the window's coordinates, not the gauge's, because the marks are children of the window.
    // Moving the gauge means changing these numbers as well.
    int left;
    // Both ends and the middle are 8 pixels long, the marks between them 4.
    int height;
};
// The gauge starts at 476 and is 239 wide, so its last pixel is 714. Ten steps of 23.8 over those
// 238 pixels, rounded down, give the left edges: 476 + 23.8 is 499, 476 + 47.6 is 523, and five
// steps give the long middle mark at 595.
constexpr std::array<Mark, 11> Marks = {{{10, 476, 8},
                                         {2, 499, 4},
                                         {3, 523, 4},
                                         {4, 547, 4},
                                         {5, 571, 4},
                                         {6, 595, 8},
                                         {1, 618, 4},
                                         {7, 642, 4},
                                         {8, 666, 4},
                                         {9, 690, 4},
                                         {11, 714, 8}}};

// The main window's controls carry the names a screen reader says; these add them to the
// shared builders.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, QRect geometry,
                    int px, bool bold, const QString& accessible) {
    // The spoken name is passed apart from the caption, because captions hold & for the Alt key
    // and those of the marking buttons are only a blank.
    return named(makeButton(parent, QString::fromLatin1(name), caption, geometry, px, bold), name,
                 accessible);
}

// The caption doubles as the spoken name. That suits fixed headings; a label that shows a changing
// figure needs its own name set afterwards, as the four statistics get in buildControls().
Label* label(QWidget* parent, const char* name, const QString& caption, QPoint pos,
             const QFont& font, const QColor& colour = Qt::black) {
    return named(makeLabel(parent, QString::fromLatin1(name), caption, pos, font, colour), name,
                 caption);
}

ComboBox* combo(QWidget* parent, const char* name, QRect geometry, const QString& accessible) {
    // Made directly rather than through a shared builder, so place, font and background are all
    // set here.
    auto* c = named(new ComboBox(parent), name, accessible);
    c->setGeometry(geometry);
    c->setFont(pixelFont(QStringLiteral("Tahoma"), 13));
    setBackground(c, Qt::white);
    return c;
}

Memo* memo(QWidget* parent, const char* name, QRect geometry, const QColor& bg, const QFont& font,
           const QString& accessible) {
    return named(makeMemo(parent, QString::fromLatin1(name), geometry, bg, font), name, accessible);
}

// A marking button's tooltip names its key.
QString markingTip(const QString& mark, Qt::Key key) {
    // The call with three texts fills the places in one pass, so a key name that held a % sign and
    // a digit would not be filled in again. The key names come from the key constants, so the tip
    // follows a change to them.
    return QStringLiteral("%1  (key %2; %3 takes a mark back)")
        .arg(mark, QKeySequence(key).toString(),
             QKeySequence(Qt::ControlModifier | UndoMarkKey).toString(QKeySequence::NativeText));
}

} // namespace

// The sound part is given references to the study and the timer, so both must be initialised
// before it. C++ initialises members in the order of their declaration in the class, not in the
// order of this list, so the header has to declare them first. The player is passed as a function
// that makes one, not as a finished object.
TForm1::TForm1(std::function<void()> endProgramHook)
    : QWidget(nullptr), endProgram(std::move(endProgramHook)), study(seams::randomInt),
      Timer(new QTimer(this)), sounds(
                                   study, *Timer, [] { return seams::makeSoundPlayer(); },
                                   KovimaFolder::relative(KovimaFolder::MediaFiles)) {
    setObjectName(QStringLiteral("TForm1"));
    setWindowTitle(QStringLiteral("Kovima"));
    // CustomizeWindowHint turns off the default title bar, leaving only the parts listed here. The
    // maximise button is not among them, which fits the fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // There is no layout: buildControls() places everything in pixels within this area, so a
    // change of size means going through the geometries there.
    setFixedSize(727, 560);
    setBackground(this, buttonFace());
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    // The order matters: connectHandlers() uses the pointers that buildControls() fills.
    buildControls();
    connectHandlers();
    // The study's changed signal is connected only below, so the first drawing has to be asked for
    // here.
    render();
    // Whatever the study does, the controls show it; what it could not save is told once the window
    // shows what happened, standing over it (at the program's end, at once).
    connect(&study, &Study::changed, this, [this] { render(); });
    // The report of the problems the study found, over the window in the state they call for;
    // closing it ends the program when it cannot go on.
    connect(&study, &Study::problemsFound, this, [this](const ProblemVerdict& verdict) {
        // The report is filled before it opens. exec() returns only when the learner has closed
        // it, so the verdict is acted on after it has been read, and automatic advance resumes
        // only if the program goes on.
        Form10->report(verdict);
        Form10->exec();
        if (verdict.endsProgram())
            endProgram();
        else
            sounds.resumeAutoAdvance();
    });
    connect(&study, &Study::failure, this, [this](const QString& text) {
        // Set by endStudy() before it closes the study. A zero timer needs the event loop to come
        // round again, which cannot be counted on at the end, so the box opens directly.
        if (m_ending) {
            seams::showErrorBox(text);
        } else if (study.session().running()) {
            // In the middle of a session the next key press is the learner's: told beside it.
            QTimer::singleShot(0, this, [text] { seams::showNotice(text); });
        } else {
            // The text is captured by value: the reference passed with the signal may be gone by
            // the time the timer fires.
            QTimer::singleShot(0, this, [text] { seams::showErrorBox(text); });
        }
    });
}

TForm1::~TForm1() = default;

// The constructor does not set these pointers, and the handlers use them without testing for null.
// This must therefore run before the first click, key press or reported problem that opens one of
// the windows.
void TForm1::setWindows(const Windows& w) {
    SplashForm = w.splash;
    Form4 = w.about;
    Form7 = w.customise;
    Form8 = w.diskProblem;
    Form9 = w.interval;
    Form10 = w.problemReport;
    Form11 = w.deletePicture;
    Form12 = w.shutDown;
    Form13 = w.quotation;
    Form14 = w.search;
    Form15 = w.pictureExists;
    Form16 = w.shortcuts;
}

// Builds each control with a Qt parent, which also deletes it. Several controls share a place,
// such as MemoQuestion and PnlQuestion, or MemoAnswer and PnlAnswer. Qt stacks siblings in the
// order they are made, so the later one covers the earlier when both are visible; moving a block
// can change what is seen.
void TForm1::buildControls() {
    const QString tahoma = QStringLiteral("Tahoma");
    const QString sans = QStringLiteral("MS Sans Serif");

    PnlPicture =
        named(new Panel(this, Panel::Bevel::Single), "PnlPicture", QStringLiteral("Picture"));
    PnlPicture->setGeometry(11, 8, 453, 272);
    setBackground(PnlPicture, Green);
    PnlPicture->setFont(pixelFont(tahoma, 16));
    PnlPicture->setWordWrap(true);

    // A child of the panel, so its position counts from the panel's corner. Hiding it uncovers the
    // panel's own text, which is how the names of pictures that cannot be shown appear.
    Image1 = named(new PictureBox(PnlPicture), "Image1", QStringLiteral("Question picture"));
    Image1->setGeometry(4, 4, 440, 260);
    Image1->setToolTip(QStringLiteral("Click to stretch"));
    Image1->setImage(builtinPicture());

    // The speaker takes the picture's bottom right corner while shown (the picture moves aside).
    BtnSound =
        named(new QToolButton(PnlPicture), "BtnSound", QStringLiteral("Play the sound again"));
    // The right edge is 420 + 24 = 444 and the bottom 240 + 24 = 264, the same as those of Image1
    // at 4 + 440 and 4 + 260.
    BtnSound->setGeometry(420, 240, 24, 24);
    BtnSound->setIcon(style()->standardIcon(QStyle::SP_MediaVolume));
    BtnSound->setToolTip(QStringLiteral("Play the sound again  (key %1)")
                             .arg(QKeySequence(ReplaySoundKey).toString()));
    // A click on the speaker must not take the focus from the control the learner is working with.
    BtnSound->setFocusPolicy(Qt::NoFocus);
    LblSoundProblem =
        named(new Label(PnlPicture), "LblSoundProblem", QStringLiteral("Sound problem"));
    // With automatic sizing the label would follow its text. Fixed, it ends at 4 + 412 = 416, four
    // pixels before the speaker.
    LblSoundProblem->setAutoSize(false);
    LblSoundProblem->setGeometry(4, 240, 412, 24);
    LblSoundProblem->setFont(pixelFont(tahoma, 13));
    setBackground(LblSoundProblem, colours::Yellow);

    // Lies over the picture panel at almost the same place and starts hidden, so the picture is
    // what shows at first.
    MemoMedia = memo(this, "MemoMedia", {10, 8, 454, 272}, GreenLight, pixelFont(tahoma, 15),
                     QStringLiteral("Media text"));
    MemoMedia->setToolTip(QStringLiteral("Click to align Centre / Left"));
    MemoMedia->hide();
    // Built here and not in the constructor's list because it needs these three controls to exist.
    media.emplace(PnlPicture, Image1, MemoMedia);

    MemoQuestion = memo(this, "MemoQuestion", {11, 287, 454, 128}, cream(), pixelFont(tahoma, 16),
                        QStringLiteral("Question"));

    PnlQuestion = named(new Panel(this), "PnlQuestion", QStringLiteral("Kovima"));
    PnlQuestion->setGeometry(11, 287, 454, 128);
    // This text is also a state: the click handler offers quotations only while the panel reads
    // KOVIMA, in capitals or not. Changing the caption here alone would turn the quotations off.
    PnlQuestion->setText(QStringLiteral("KOVIMA"));
    PnlQuestion->setToolTip(QStringLiteral("Click for quotation"));
    PnlQuestion->setFont(pixelFont(tahoma, 37, true));
    setTextColour(PnlQuestion, Green);
    setBackground(PnlQuestion, buttonFace());
    // Lets the panel receive mouse moves while no button is pressed.
    PnlQuestion->setMouseTracking(true);

    MemoAnswer = memo(this, "MemoAnswer", {11, 423, 454, 128}, cream(), pixelFont(tahoma, 16),
                      QStringLiteral("Answer"));

    PnlAnswer = named(new Panel(this), "PnlAnswer", QStringLiteral("Answer panel"));
    PnlAnswer->setGeometry(11, 423, 454, 128);
    PnlAnswer->setText(RestingAnswerCaption);
    PnlAnswer->setFont(pixelFont(tahoma, 23, true));
    setTextColour(PnlAnswer, Green);
    setBackground(PnlAnswer, buttonFace());

    Panel1 = named(new Panel(this, Panel::Bevel::Raised, 2), "Panel1", QStringLiteral("Options"));
    Panel1->setGeometry(476, 8, 239, 185);
    setBackground(Panel1, buttonFace());
    // A click on the bare panel can take the focus, for instance away from a list, but Tab does
    // not stop here.
    Panel1->setFocusPolicy(Qt::ClickFocus);

    Label6 = label(Panel1, "Label6", QStringLiteral("SUBJECT"), {18, 9}, pixelFont(tahoma, 13));
    LblTopic = label(Panel1, "LblTopic", QStringLiteral("TOPIC"), {18, 58}, pixelFont(tahoma, 13));
    Label3 = label(Panel1, "Label3", QStringLiteral("MODE"), {18, 104}, pixelFont(tahoma, 13));
    Label4 = label(Panel1, "Label4", QStringLiteral("SEQUENCE"), {143, 104}, pixelFont(tahoma, 13));
    BtnRefresh = button(Panel1, "BtnRefresh", QStringLiteral("&Refresh"), {157, 5, 67, 20}, 13,
                        false, QStringLiteral("Refresh"));

    // The four lists and the check box lie on Panel1 but are children of the window, so their
    // positions count from the window's corner. They must be made after Panel1, or it would cover
    // them.
    CbxSubject = combo(this, "CbxSubject", {491, 37, 211, 24}, QStringLiteral("Subject"));
    CbxTopic = combo(this, "CbxTopic", {491, 84, 211, 24}, QStringLiteral("Topic"));
    CbxMode = combo(this, "CbxMode", {491, 129, 89, 24}, QStringLiteral("Mode"));
    CbxSequence = combo(this, "CbxSequence", {613, 129, 89, 24}, QStringLiteral("Sequence"));

    CheckBox1 = named(new QCheckBox(QStringLiteral(" Display each question once only"), this),
                      "CheckBox1", QStringLiteral("Display each question once only"));
    CheckBox1->setGeometry(492, 163, 208, 17);
    CheckBox1->setFont(pixelFont(tahoma, 12));
    setBackground(CheckBox1, buttonFace());

    PnlTimer = named(new Panel(this, Panel::Bevel::None), "PnlTimer",
                     QStringLiteral("Automatic advance frame"));
    PnlTimer->setGeometry(LearningClock.frame);
    PnlTimer->setText(QStringLiteral("PnlTimer"));

    BtnClock = button(this, "BtnClock", FirstClockCaption, LearningClock.button, 15, false,
                      QStringLiteral("Automatic advance"));

    const QFont statFont = pixelFont(sans, 15);
    const QFont statCaption = pixelFont(sans, 15, true);
    Label7 = label(this, "Label7", QStringLiteral("Correct:"), {481, 206}, statCaption, Navy);
    LblCorrect = label(this, "LblCorrect", QStringLiteral("0"), {563, 206}, statFont);
    Label8 = label(this, "Label8", QStringLiteral("Incorrect:"), {601, 206}, statCaption, Navy);
    LblIncorrect = label(this, "LblIncorrect", QStringLiteral("0"), {678, 206}, statFont);
    Label10 = label(this, "Label10", QStringLiteral("Attempted:"), {481, 230}, statCaption, Navy);
    LblAttempted = label(this, "LblAttempted", QStringLiteral("0"), {563, 230}, statFont);
    Label9 = label(this, "Label9", QStringLiteral("Achieved:"), {601, 230}, statCaption, Navy);
    LblPercentage = label(this, "LblPercentage", QStringLiteral("0 %"), {678, 230}, statFont);
    // The label builder used the starting figures as spoken names, so "0" would be read out; these
    // say what is counted.
    LblCorrect->setAccessibleName(QStringLiteral("Correct answers"));
    LblIncorrect->setAccessibleName(QStringLiteral("Incorrect answers"));
    LblAttempted->setAccessibleName(QStringLiteral("Attempted questions"));
    LblPercentage->setAccessibleName(QStringLiteral("Achieved per cent"));

    // Reaches from 235 to 278 down the window, across the gauge and the lower row of figures, so
    // the button and the statistics cannot both be readable at once.
    BtnSearch = button(this, "BtnSearch", QStringLiteral("S&earch for word or phrase"),
                       {476, 235, 239, 44}, 15, false, QStringLiteral("Search for word or phrase"));
    BtnSearch->setIcon(glyphs::magnifier());
    BtnSearch->setIconSize({20, 20});

    Gauge1 = named(new Gauge(this), "Gauge1", QStringLiteral("Achieved bar"));
    Gauge1->setGeometry(476, 257, 239, 10);
    for (const Mark& m : Marks) {
        // The full name is needed: inside this class, plain Shape means the member array and not
        // the type.
        auto* s = new kovima::Shape(this);
        s->setObjectName(QStringLiteral("Shape%1").arg(m.shape));
        s->setAccessibleName(QStringLiteral("Scale mark"));
        // 266 is the gauge's last pixel row (257 + 10 - 1), so the marks hang from its lower edge.
        s->setGeometry(m.left, 266, 1, m.height);
        Shape[static_cast<size_t>(m.shape)] = s;
    }

    BtnStartStop = button(this, "BtnStartStop", QStringLiteral("&Start"), {476, 294, 113, 48}, 16,
                          true, QStringLiteral("Start or stop"));
    BtnBrowser = button(this, "BtnBrowser", QStringLiteral("Bro&wser"), {602, 294, 113, 33}, 15,
                        false, QStringLiteral("Browser"));
    BtnSetup = button(this, "BtnSetup", QStringLiteral("C&ustomise"), {602, 335, 113, 33}, 15,
                      false, QStringLiteral("Customise"));

    // The doubled & shows as a single one; alone it would mark an Alt key.
    ChkSwopQA = named(new QCheckBox(QStringLiteral("Swop Q && A"), this), "ChkSwopQA",
                      QStringLiteral("Swop questions and answers"));
    ChkSwopQA->setGeometry(483, 351, 107, 17);
    ChkSwopQA->setFont(pixelFont(tahoma, 15));

    PnlNumber = named(new Panel(this, Panel::Bevel::LoweredInner, 2), "PnlNumber",
                      QStringLiteral("Question number"));
    PnlNumber->setGeometry(476, 377, 113, 33);
    PnlNumber->setText(QStringLiteral("__  of  __"));
    PnlNumber->setFont(pixelFont(tahoma, 16));
    setTextColour(PnlNumber, Grey);
    // A panel of its own colour: its grey and black figures stay readable on any window colour.
    setBackground(PnlNumber, buttonFace());

    BtnAbout = button(this, "BtnAbout", QStringLiteral("&About"), {602, 377, 113, 33}, 15, false,
                      QStringLiteral("About"));
    BtnNext = button(this, "BtnNext", QStringLiteral("&Next"), {476, 432, 113, NextHeightPaired},
                     16, true, QStringLiteral("Next question"));
    // The marking buttons run from 529 to 641, across both the Next and Back column (476 to 588)
    // and the Editor and Close column (602 to 714), so they share room with all four. The icon
    // carries the meaning, since the caption is a blank.
    BmbCorrect = button(this, "BmbCorrect", QStringLiteral(" "), {529, 432, 113, 48}, 16, true,
                        QStringLiteral("Correct"));
    BmbCorrect->setFont(pixelFont(sans, 16, true));
    BmbCorrect->setIcon(glyphs::tick());
    BmbCorrect->setIconSize({28, 28});
    BmbCorrect->setToolTip(markingTip(QStringLiteral("Correct"), CorrectKey));
    BtnEdit = button(this, "BtnEdit", QStringLiteral("&Editor"), {602, 432, 113, 48}, 16, true,
                     QStringLiteral("Editor"));
    BtnPrevious = button(this, "BtnPrevious", QStringLiteral("&Back"), {476, 495, 113, 48}, 16,
                         true, QStringLiteral("Previous question"));
    BmbIncorrect = button(this, "BmbIncorrect", QStringLiteral(" "), {529, 495, 113, 48}, 16, true,
                          QStringLiteral("Incorrect"));
    BmbIncorrect->setFont(pixelFont(sans, 16, true));
    BmbIncorrect->setIcon(glyphs::cross());
    BmbIncorrect->setIconSize({28, 28});
    BmbIncorrect->setToolTip(markingTip(QStringLiteral("Incorrect"), IncorrectKey));
    BtnClose = button(this, "BtnClose", QStringLiteral("&Close"), {602, 495, 113, 48}, 16, true,
                      QStringLiteral("Close"));
    BtnClose->setIcon(glyphs::door());
    BtnClose->setIconSize({24, 24});
    // With this policy a right click emits customContextMenuRequested instead of opening a menu.
    // connectHandlers() ties that signal to endProgram(), so it ends the program without the
    // question that a plain click asks.
    BtnClose->setContextMenuPolicy(Qt::CustomContextMenu);

    Timer->setObjectName(QStringLiteral("Timer"));

    focusFrame = new FocusFrame(this);
    for (QWidget* area : std::initializer_list<QWidget*>{MemoQuestion, MemoAnswer, PnlAnswer})
        focusFrame->watch(area);

    previewKeys(this);

    // The answer area comes just before the marking buttons: the panel is a tab stop; the answer
    // box, a text box and so none, still passes Tab on to Correct when it holds the focus.
    const std::array<QWidget*, 21> order = {
        BtnStartStop, ChkSwopQA,  BtnBrowser, BtnSetup,     BtnAbout,  BtnNext,    BtnPrevious,
        PnlAnswer,    MemoAnswer, BmbCorrect, BmbIncorrect, BtnEdit,   BtnClose,   BtnSearch,
        CbxSubject,   CbxTopic,   CbxMode,    CbxSequence,  CheckBox1, BtnRefresh, BtnClock};
    // The policies first: Qt leaves a control that takes no focus out of the chain it links.
    for (QWidget* w : order)
        w->setFocusPolicy(Qt::StrongFocus);
    // A click on the panel keeps its own meaning and moves no focus (from Reset on the end
    // screen, say); the answer box, a text box, is no tab stop.
    PnlAnswer->setFocusPolicy(Qt::TabFocus);
    MemoAnswer->setFocusPolicy(Qt::ClickFocus);
    // Links each control to the one after it, 20 links for 21 controls. The answer box is linked
    // too, because a control focused by clicks still counts as taking the focus; that is how Tab
    // leads from it to Correct.
    for (size_t i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

void TForm1::connectHandlers() {
    // For handlers that are plain methods without arguments. The method pointer is captured by
    // value, as the connection outlives this call.
    auto on = [this](QPushButton* b, void (TForm1::*handler)()) {
        connect(b, &QPushButton::clicked, this, guarded([this, handler] { (this->*handler)(); }));
    };
    // The time is read inside the lambda, so it is the moment of the click and not of the wiring.
    connect(BtnRefresh, &QPushButton::clicked, this,
            guarded([this] { study.refresh(seams::now()); }));
    connect(BtnClock, &QPushButton::clicked, this, guarded([this] {
                // The window is told the mode and the present automatic advance, and its answer is
                // one of three: set a new interval, switch it off, or leave everything as it was.
                switch (
                    Form9->ask(modeName(study.session().mode()), study.session().autoAdvance())) {
                case TForm9::Outcome::Set:
                    // The chosen index is read only after ask() has returned Set; the other
                    // outcomes do not use it.
                    study.armClock(Form9->chosenIndex());
                    break;
                case TForm9::Outcome::Unset:
                    study.disarmClock();
                    break;
                case TForm9::Outcome::None:
                    break;
                }
            }));
    connect(BtnSearch, &QPushButton::clicked, this, guarded([this] {
                // The window's buttons hold still while the search moves through the questions.
                study.setSearchOpen(true);
                Form14->exec();
                // exec() returns when the search window closes, so the buttons stay held for the
                // whole search.
                study.setSearchOpen(false);
            }));
    on(BtnStartStop, &TForm1::BtnStartStopClick);
    connect(BtnBrowser, &QPushButton::clicked, this, guarded([] { openBrowserPage(); }));
    on(BtnSetup, &TForm1::BtnSetupClick);
    connect(BtnAbout, &QPushButton::clicked, this, guarded([this] { Form4->exec(); }));
    on(BtnNext, &TForm1::BtnNextClick);
    on(BmbCorrect, &TForm1::BmbCorrectClick);
    connect(BtnEdit, &QPushButton::clicked, this, guarded([this] { launchEditor(study); }));
    on(BtnPrevious, &TForm1::BtnPreviousClick);
    on(BmbIncorrect, &TForm1::BmbIncorrectClick);
    on(BtnClose, &TForm1::BtnCloseClick);
    connect(BtnClose, &QWidget::customContextMenuRequested, this,
            guarded([this] { endProgram(); }));

    // The lists use activated and the check boxes clicked, signals that Qt sends only for the
    // user's own action. Setting a list or a box from code therefore does not come back into the
    // study as a choice.
    connect(CbxSubject, &QComboBox::activated, this,
            guarded([this] { study.chooseSubject(CbxSubject->currentIndex(), seams::now()); }));
    connect(CbxTopic, &QComboBox::activated, this,
            guarded([this] { study.chooseTopic(CbxTopic->currentIndex(), seams::now()); }));
    // The choice is read by its text, so the order of the entries does not matter. A text that is
    // no known mode counts as Learning; likewise an unknown sequence below counts as Regular.
    connect(CbxMode, &QComboBox::activated, this, guarded([this] {
                study.chooseMode(modeFromName(CbxMode->currentText()).value_or(Mode::Learning));
            }));
    connect(CbxSequence, &QComboBox::activated, this, guarded([this] {
                study.chooseOrder(
                    orderFromName(CbxSequence->currentText()).value_or(Order::Regular));
            }));
    connect(CheckBox1, &QCheckBox::clicked, this,
            guarded([this] { study.tickOption(CheckBox1->isChecked()); }));
    connect(ChkSwopQA, &QCheckBox::clicked, this, [this](bool ticked) { study.setSwop(ticked); });

    // A click on the media text switches its alignment (the media panel's own) and gives the
    // focus back to the session.
    connect(MemoMedia, &Memo::clicked, this, [this] { focusSessionControl(); });
    connect(MemoQuestion, &Memo::clicked, this, guarded([this] { MemoQuestionClick(); }));
    connect(MemoAnswer, &Memo::clicked, this, guarded([this] { MemoAnswerClick(); }));
    connect(PnlQuestion, &Panel::clicked, this, guarded([this] {
                // Only the idle panel offers quotations; during and at the end of a session it
                // does nothing.
                if (!PnlQuestion->isHidden() &&
                    PnlQuestion->text().toUpper() == QLatin1String("KOVIMA"))
                    Form13->exec();
            }));
    connect(PnlAnswer, &Panel::clicked, this, guarded([this] {
                // When nothing was revealed the click leaves the focus where it is.
                if (revealAnswer())
                    focusSessionControl();
            }));
    connect(Timer, &QTimer::timeout, this, guarded([this] { TimerTimer(); }));
    connect(BtnSound, &QToolButton::clicked, this, guarded([this] { sounds.replay(); }));
}

void TForm1::endStudy() {
    // Must come before close(): a failure signalled while the study closes is then shown at once
    // and not left to a timer.
    m_ending = true;
    study.close(seams::now());
}

bool TForm1::event(QEvent* e) {
    // Activation comes again whenever the learner returns to the window. The flag is set before
    // the timer is started, so a second activation that arrives before the timer fires queues
    // nothing.
    if (e->type() == QEvent::WindowActivate && !m_activationQueued) {
        // The activation work runs once, after the window is on screen.
        m_activationQueued = true;
        QTimer::singleShot(0, this, [this] {
            runGuarded([this] { FormActivate(); });
            // Set before the signal goes out, so whoever listens to activated() already finds it
            // true.
            state.activationDone = true;
            emit activated();
            // Once the window is idle on screen: a missing sound server is told from the start.
            QTimer::singleShot(0, this, [this] { runGuarded([this] { sounds.checkOutput(); }); });
        });
    }
    // The event is only observed here; the normal handling still takes place.
    return QWidget::event(e);
}

// Sees key presses before the control they are meant for; returning true keeps them from it. Keys
// of the whole window come first, then those of the study, then the Ctrl moves of the focused
// button.
bool TForm1::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, e);
    auto* key = static_cast<QKeyEvent*>(e);
    bool used = false;
    runGuarded([&] {
        // The order decides shared keys. Space on Correct while the answer is hidden reveals it
        // and stops here, so the button is not pressed. Once the answer is shown, studyKeyDown()
        // declines the key and it goes on to press the button.
        if (FormKeyDown(key->key(), key->modifiers()) || studyKeyDown(watched, *key)) {
            used = true;
            return;
        }
        // For a button the lambda ends here in either case. A key it has no Ctrl move for leaves
        // used false and reaches the button as usual.
        if (auto* b = qobject_cast<QPushButton*>(watched)) {
            if (ButtonKeyDown(b, key->key(), key->modifiers()))
                used = true;
            return;
        }
        // Backspace does nothing in the four drop-down lists.
        if (key->key() == Qt::Key_Backspace && (watched == CbxSubject || watched == CbxTopic ||
                                                watched == CbxMode || watched == CbxSequence))
            used = true;
    });
    // An unused key goes on to the base class, whose filter lets it through to the control.
    return used || QWidget::eventFilter(watched, e);
}
