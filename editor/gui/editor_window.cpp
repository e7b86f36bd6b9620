// Quillo's main window: its controls, the handlers of the subject, topic and record buttons.
#include "editor/gui/editor_window.h"

#include "base/controls/widgets.h"
#include "base/io_error.h"
#include "base/kovima_folder.h"
#include "base/seams.h"
#include "base/text_codec.h"
#include "editor/font_line.h"
#include "editor/gui/controls.h"
#include "editor/gui/dialogs.h"
#include "editor/gui/results_view.h"
#include "editor/gui/sound_marks_ui.h"
#include "editor/imports/flashcard_import.h"
#include "editor/imports/gui/import_dialog.h"
#include "editor/imports/gui/package_import_dialog.h"
#include "editor/media_file.h"
#include "editor/sound_files.h"
#include "editor/topic_document.h"
#include "editor/topic_find.h"
#include "editor/topic_store.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QTextCursor>
#include <QVBoxLayout>

namespace quillo {
namespace {

// Joins the lists of subjects, topics and records and the editing boxes to one TopicDocument. An
// edit goes through fieldsChanged or fontChoicesChanged into the document, whose changed signal
// comes back through render to the lists, title and status. m_filling is the shared guard: while
// code fills a list or box, the handlers that check it return at once. m_shownRecord says which
// record the boxes belong to and has to change together with them. openTopic asks nothing about
// unsaved edits, so maybeSave has to run before it.
const QString& Title = WindowTitle;
QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    return named(new kovima::Button(caption, parent), name);
}

QComboBox* choiceBox(QWidget* parent, const char* name, const QStringList& items) {
    auto* box = named(new QComboBox(parent), name);
    box->addItems(items);
    return box;
}

QString firstLine(const QString& text) {
    return text.section(QLatin1Char('\n'), 0, 0);
}

// At most 40 characters of a text, cut to 39 and an ellipsis when longer; never half of one.
QString shortened(const QString& text) {
    constexpr qsizetype Longest = 40;
    if (kovima::characterCount(text) <= Longest)
        return text;
    return kovima::firstCharacters(text, Longest - 1).toString() + QChar(0x2026);
}

QString recordItemText(const Record& r) {
    return QStringLiteral("%1  %2").arg(r.label, firstLine(r.question));
}

// At most this many problems are listed; the last entry says how many more there are.
constexpr int ListedProblems = 1000;

// Quillo's own preferences (Kovima reads only its settings file).
QSettings preferences() {
    // QSettings can be neither copied nor moved. Returning it works because the object is built
    // directly in the caller's place, so this has to stay one return expression without a named
    // local.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kovima"),
                     QStringLiteral("Quillo"));
}
const QString ImportFolderKey = QStringLiteral("import/folder");
const QString PictureFolderKey = QStringLiteral("media/folder");

// Where a file dialog starts: the folder last chosen from, else the working folder. Set always,
// so that no folder another program (or an earlier window) left to Qt is offered instead.
QString rememberedFolder(const QString& key) {
    const QString folder = preferences().value(key).toString();
    // A remembered folder that has been deleted since fails isDir, and the working folder is used
    // instead.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::currentPath();
}

// Kovima's question picture box (440 x 260) at half its size.
constexpr QSize MediaPreviewSize(220, 130);
// The first lines of a media text are enough to tell which it is.
constexpr int PreviewTextLines = 8;

} // namespace

namespace {

// What a question's font line means, in the author's words: its code, or that Kovima's own
// appearance settings apply ("FONT", "RESERVED" and any other line that is not a code).
QString fontLineCaption(const QString& font) {
    return kovima::isFontCode(font) ? QStringLiteral("Code ") + font
                                    : QStringLiteral("Kovima's settings apply");
}

} // namespace

// The order matters: the handlers need the controls, and filling the lists needs the handlers.
// fillSubjects chooses row 0, which runs subjectChosen, then topicChosen and openTopic, so the
// window starts with the first topic of the first subject open when there is one.
QuilloWindow::QuilloWindow(QWidget* parent)
    : QWidget(parent), m_sounds(std::make_unique<kovima::SoundCue>(
                           [] { return kovima::seams::makeSoundPlayer(); },
                           kovima::KovimaFolder::relative(kovima::KovimaFolder::MediaFiles))) {
    setObjectName(QStringLiteral("QuilloWindow"));
    m_sounds->problem = [this](const QString& text) {
        tell(QStringLiteral("The sound could not be played: %1").arg(text));
    };
    setWindowTitle(Title);
    m_document = new TopicDocument(this);
    buildControls();
    connectHandlers();
    kovima::runGuarded([this] {
        fillSubjects();
        fillMedia();
    });
    updateStates();
}

QuilloWindow::~QuilloWindow() {
    m_sounds->stop();
    // The document goes with the window's children: its signals must not reach a window half
    // gone.
    m_document->disconnect(this);
}

const Topic& QuilloWindow::topic() const {
    return m_document->topic();
}

bool QuilloWindow::isModified() const {
    return m_document->isModified();
}

// Only creates and arranges; the signals are joined in connectHandlers, so that setting up the
// boxes here runs no handler. No two captions set in this function share an & letter, so a new
// caption needs a letter not yet taken, or Alt with that letter no longer leads to one control.
void QuilloWindow::buildControls() {
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Subjects"), this));
    LstSubjects = named(new QListWidget(this), "LstSubjects");
    left->addWidget(LstSubjects, 2);
    auto* subjectButtons = new QHBoxLayout;
    BtnNewSubject = button(this, "BtnNewSubject", QStringLiteral("Ne&w..."));
    BtnRenameSubject = button(this, "BtnRenameSubject", QStringLiteral("Rena&me..."));
    BtnDeleteSubject = button(this, "BtnDeleteSubject", QStringLiteral("Delete"));
    for (auto* b : {BtnNewSubject, BtnRenameSubject, BtnDeleteSubject})
        subjectButtons->addWidget(b);
    left->addLayout(subjectButtons);

    left->addWidget(new QLabel(QStringLiteral("Topics"), this));
    LstTopics = named(new QListWidget(this), "LstTopics");
    left->addWidget(LstTopics, 3);
    auto* topicButtons = new QGridLayout;
    BtnNewTopic = button(this, "BtnNewTopic", QStringLiteral("New &topic..."));
    BtnRenameTopic = button(this, "BtnRenameTopic", QStringLiteral("Rename..."));
    BtnDeleteTopic = button(this, "BtnDeleteTopic", QStringLiteral("Delete"));
    BtnCombine = button(this, "BtnCombine", QStringLiteral("&Combine..."));
    BtnImport = button(this, "BtnImport", QStringLiteral("&Import..."));
    BtnResults = button(this, "BtnResults", QStringLiteral("R&esults..."));
    topicButtons->addWidget(BtnNewTopic, 0, 0);
    topicButtons->addWidget(BtnRenameTopic, 0, 1);
    topicButtons->addWidget(BtnDeleteTopic, 0, 2);
    topicButtons->addWidget(BtnCombine, 1, 0);
    topicButtons->addWidget(BtnImport, 1, 1);
    topicButtons->addWidget(BtnResults, 1, 2);
    left->addLayout(topicButtons);

    auto* right = new QVBoxLayout;
    LblTopicName = named(new QLabel(QStringLiteral("No topic open"), this), "LblTopicName");
    QFont bold = LblTopicName->font();
    bold.setBold(true);
    LblTopicName->setFont(bold);
    right->addWidget(LblTopicName);

    FindBar = named(new QWidget(this), "FindBar");
    auto* findRow = new QHBoxLayout(FindBar);
    findRow->setContentsMargins(0, 0, 0, 0);
    EdtFind = named(new QLineEdit(FindBar), "EdtFind");
    EdtFind->setPlaceholderText(QStringLiteral("Find in labels, questions and answers"));
    EdtFind->setClearButtonEnabled(true);
    // eventFilter handles Escape, Enter and Shift+Enter for this box.
    EdtFind->installEventFilter(this);
    findRow->addWidget(EdtFind, 1);
    LblFind = named(new QLabel(FindBar), "LblFind");
    findRow->addWidget(LblFind);
    FindBar->hide();
    right->addWidget(FindBar);

    auto* recordRow = new QHBoxLayout;
    LstRecords = named(new QListWidget(this), "LstRecords");
    // Many questions can be chosen and removed at once (a deck trimmed to size).
    LstRecords->setSelectionMode(QAbstractItemView::ExtendedSelection);
    recordRow->addWidget(LstRecords, 1);
    auto* recordButtons = new QVBoxLayout;
    BtnAddRecord = button(this, "BtnAddRecord", QStringLiteral("&Add"));
    BtnRemoveRecord = button(this, "BtnRemoveRecord", QStringLiteral("&Remove"));
    BtnMoveUp = button(this, "BtnMoveUp", QStringLiteral("&Up"));
    BtnMoveDown = button(this, "BtnMoveDown", QStringLiteral("D&own"));
    BtnRenumber = button(this, "BtnRenumber", QStringLiteral("Renum&ber"));
    for (auto* b : {BtnAddRecord, BtnRemoveRecord, BtnMoveUp, BtnMoveDown, BtnRenumber})
        recordButtons->addWidget(b);
    recordButtons->addStretch();
    recordRow->addLayout(recordButtons);
    right->addLayout(recordRow, 2);

    auto* fields = new QFormLayout;
    EdtLabel = named(new QLineEdit(this), "EdtLabel");
    fields->addRow(QStringLiteral("&Label:"), EdtLabel);
    CbxMedia = named(new QComboBox(this), "CbxMedia");
    BtnPictureFromFile =
        button(this, "BtnPictureFromFile", QStringLiteral("&Picture from file..."));
    auto* mediaRow = new QHBoxLayout;
    mediaRow->addWidget(CbxMedia, 1);
    mediaRow->addWidget(BtnPictureFromFile);
    // addRow sets a buddy by itself when it is given a caption and a widget, but not when the
    // field is a layout. The label is therefore made by hand, so that Alt+D reaches the list.
    auto* mediaCaption = new QLabel(QStringLiteral("Me&dia:"), this);
    mediaCaption->setBuddy(CbxMedia);
    fields->addRow(mediaCaption, mediaRow);
    // Kovima's picture box at half its size, so the preview has its shape and scaling.
    ImgMediaPreview =
        named(new kovima::PictureBox(this), "ImgMediaPreview", QStringLiteral("Media preview"));
    ImgMediaPreview->setFixedSize(MediaPreviewSize);
    LblMediaPreview = named(new QLabel(this), "LblMediaPreview");
    LblMediaPreview->setWordWrap(true);
    LblMediaPreview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The same fixed size as the picture box, so the layout does not shift when showMediaPreview
    // swaps one for the other.
    LblMediaPreview->setFixedSize(MediaPreviewSize);
    LblMediaPreview->setFrameShape(QFrame::StyledPanel);
    LblMediaPreview->setMargin(4);
    LblMediaPreview->setTextFormat(Qt::PlainText);
    LblMediaPreview->hide();
    right->addLayout(fields);

    auto* fonts = named(new QGroupBox(QStringLiteral("Fonts"), this), "GrpFonts");
    auto* fontGrid = new QGridLayout(fonts);
    ChkOwnFonts =
        named(new QCheckBox(QStringLiteral("Own &fonts for this question"), fonts), "ChkOwnFonts");
    fontGrid->addWidget(ChkOwnFonts, 0, 0, 1, 3);
    LblFontLine = named(new QLabel(fonts), "LblFontLine");
    fontGrid->addWidget(LblFontLine, 0, 3);
    // For the ten font boxes the index of an entry is the value itself: showRecord sets the index
    // from the FontCode and fontChoicesChanged reads it back. Sorting the entries or putting one
    // in between would change what gets written.
    CbxMediaSize = choiceBox(fonts, "CbxMediaSize", sizeChoices());
    CbxMediaFont = choiceBox(fonts, "CbxMediaFont", mediaFontChoices());
    CbxMediaAlign = choiceBox(fonts, "CbxMediaAlign", alignChoices());
    CbxQuestionSize = choiceBox(fonts, "CbxQuestionSize", sizeChoices());
    CbxQuestionFont = choiceBox(fonts, "CbxQuestionFont", textFontChoices());
    CbxQuestionAlign = choiceBox(fonts, "CbxQuestionAlign", alignChoices());
    CbxAnswerSize = choiceBox(fonts, "CbxAnswerSize", sizeChoices());
    CbxAnswerFont = choiceBox(fonts, "CbxAnswerFont", textFontChoices());
    CbxAnswerAlign = choiceBox(fonts, "CbxAnswerAlign", alignChoices());
    CbxPicture = choiceBox(fonts, "CbxPicture", pictureChoices());
    const std::pair<QString, std::array<QComboBox*, 3>> rows[] = {
        {QStringLiteral("Media text"), {CbxMediaSize, CbxMediaFont, CbxMediaAlign}},
        {QStringLiteral("Question"), {CbxQuestionSize, CbxQuestionFont, CbxQuestionAlign}},
        {QStringLiteral("Answer"), {CbxAnswerSize, CbxAnswerFont, CbxAnswerAlign}}};
    // Row 0 holds the check box, the three captions take rows 1 to 3, and r is 4 afterwards for
    // the line of pictures.
    int r = 1;
    for (const auto& [caption, boxes] : rows) {
        fontGrid->addWidget(new QLabel(caption, fonts), r, 0);
        for (int c = 0; c < 3; ++c)
            fontGrid->addWidget(boxes[std::size_t(c)], r, c + 1);
        ++r;
    }
    fontGrid->addWidget(new QLabel(QStringLiteral("Pictures"), fonts), r, 0);
    fontGrid->addWidget(CbxPicture, r, 1, 1, 2);
    // The preview stands beside the fonts, in the place either of its picture or of its text.
    auto* fontsAndPreview = new QHBoxLayout;
    fontsAndPreview->addWidget(fonts, 1);
    auto* preview = new QVBoxLayout;
    preview->addWidget(ImgMediaPreview);
    preview->addWidget(LblMediaPreview);
    preview->addStretch();
    fontsAndPreview->addLayout(preview);
    right->addLayout(fontsAndPreview);

    auto* texts = new QHBoxLayout;
    auto* questionColumn = new QVBoxLayout;
    auto* questionCaption = new QLabel(QStringLiteral("&Question"), this);
    questionColumn->addWidget(questionCaption);
    MemoQuestion = named(new QPlainTextEdit(this), "MemoQuestion");
    // Tab goes on to the answer, as in every form; a topic's texts hold no tab characters.
    MemoQuestion->setTabChangesFocus(true);
    questionCaption->setBuddy(MemoQuestion);
    questionColumn->addWidget(MemoQuestion);
    auto* questionSoundRow = new QHBoxLayout;
    questionColumn->addLayout(questionSoundRow);
    // The media line is looked up when the function is called, not stored, because the chosen
    // record and its media change while the buttons live. Without a record it is an empty string.
    // The answer's buttons below get no such function.
    QuestionSounds = new SoundButtons(
        MemoQuestion, QStringLiteral("Question"), questionSoundRow,
        [this] {
            const int row = currentRecord();
            return m_document->hasRecord(row) ? m_document->topic().records[std::size_t(row)].media
                                              : QString();
        },
        *m_sounds);
    auto* answerColumn = new QVBoxLayout;
    auto* answerCaption = new QLabel(QStringLiteral("A&nswer"), this);
    answerColumn->addWidget(answerCaption);
    MemoAnswer = named(new QPlainTextEdit(this), "MemoAnswer");
    MemoAnswer->setTabChangesFocus(true);
    answerCaption->setBuddy(MemoAnswer);
    answerColumn->addWidget(MemoAnswer);
    auto* answerSoundRow = new QHBoxLayout;
    answerColumn->addLayout(answerSoundRow);
    AnswerSounds =
        new SoundButtons(MemoAnswer, QStringLiteral("Answer"), answerSoundRow, {}, *m_sounds);
    texts->addLayout(questionColumn);
    texts->addLayout(answerColumn);
    right->addLayout(texts, 3);

    LstProblems = named(new QListWidget(this), "LstProblems");
    // Room for four lines, the frame above and below and 4 pixels more: with a line spacing of 16
    // and a frame of 1 that is 64 + 2 + 4 = 70. Longer lists scroll.
    LstProblems->setMaximumHeight(4 * LstProblems->fontMetrics().lineSpacing() +
                                  2 * LstProblems->frameWidth() + 4);
    LstProblems->hide();
    right->addWidget(LstProblems);

    auto* saveRow = new QHBoxLayout;
    LblVerdict = named(new QLabel(this), "LblVerdict");
    LblVerdict->setWordWrap(true);
    saveRow->addWidget(LblVerdict, 1);
    BtnSave = button(this, "BtnSave", QStringLiteral("&Save"));
    saveRow->addWidget(BtnSave);
    right->addLayout(saveRow);

    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 2);
    main->addLayout(right, 5);
    resize(1000, 700);
}

// Many of these signals also fire when code changes a control. The handlers for lists and boxes
// therefore look at m_filling first, and a new handler that writes to the document needs the same
// check.
void QuilloWindow::connectHandlers() {
    using kovima::guarded;
    connect(LstSubjects, &QListWidget::currentRowChanged, this,
            guarded([this] { subjectChosen(); }));
    connect(LstTopics, &QListWidget::currentRowChanged, this, guarded([this] { topicChosen(); }));
    connect(BtnNewSubject, &QPushButton::clicked, this, guarded([this] { newSubject(); }));
    connect(BtnRenameSubject, &QPushButton::clicked, this, guarded([this] { renameSubject(); }));
    connect(BtnDeleteSubject, &QPushButton::clicked, this, guarded([this] { deleteSubject(); }));
    connect(BtnNewTopic, &QPushButton::clicked, this, guarded([this] { newTopic(); }));
    connect(BtnRenameTopic, &QPushButton::clicked, this, guarded([this] { renameTopic(); }));
    connect(BtnDeleteTopic, &QPushButton::clicked, this, guarded([this] { deleteTopic(); }));
    connect(BtnCombine, &QPushButton::clicked, this, guarded([this] { combineTopics(); }));
    connect(BtnImport, &QPushButton::clicked, this, guarded([this] { importClicked(); }));
    connect(BtnResults, &QPushButton::clicked, this, guarded([this] { showResults(); }));
    connect(BtnSave, &QPushButton::clicked, this, guarded([this] { save(); }));
    // The filter keeps these boxes from using Undo and Redo for their own text history, so that
    // the two shortcuts below act on the document's history instead.
    for (QWidget* edit : std::initializer_list<QWidget*>{EdtLabel, MemoQuestion, MemoAnswer})
        edit->installEventFilter(this);
    auto* undoKey = new QShortcut(QKeySequence::Undo, this);
    connect(undoKey, &QShortcut::activated, this, guarded([this] { m_document->undo(); }));
    auto* redoKey = new QShortcut(QKeySequence::Redo, this);
    connect(redoKey, &QShortcut::activated, this, guarded([this] { m_document->redo(); }));
    // Connected without a queue, so render runs inside the document call that sends the signal.
    // Code after such a call can meet lists and boxes that have already changed.
    connect(m_document, &TopicDocument::changed, this,
            [this](TopicChange what, int row) { render(what, row); });
    auto* findKey = new QShortcut(QKeySequence::Find, this);
    connect(findKey, &QShortcut::activated, this, guarded([this] { openFindBar(); }));
    auto* findNextKey = new QShortcut(QKeySequence::FindNext, this);
    connect(findNextKey, &QShortcut::activated, this, guarded([this] { findStep(true, true); }));
    auto* findPreviousKey = new QShortcut(QKeySequence::FindPrevious, this);
    connect(findPreviousKey, &QShortcut::activated, this,
            guarded([this] { findStep(false, true); }));
    // textEdited is sent for the person's typing and not for setText. The second argument is
    // false, so that the question on show may stay the match while the text grows.
    connect(EdtFind, &QLineEdit::textEdited, this, guarded([this] { findStep(true, false); }));
    // The desktop's save key (Ctrl+S) saves wherever the focus is, when Save could be clicked.
    auto* saveKey = new QShortcut(QKeySequence::Save, this);
    connect(saveKey, &QShortcut::activated, this, guarded([this] {
                if (BtnSave->isEnabled())
                    save();
            }));
    connect(BtnAddRecord, &QPushButton::clicked, this, [this] { addRecord(); });
    connect(BtnRemoveRecord, &QPushButton::clicked, this, [this] { removeRecords(); });
    connect(BtnMoveUp, &QPushButton::clicked, this, [this] { moveRecord(-1); });
    connect(BtnMoveDown, &QPushButton::clicked, this, [this] { moveRecord(1); });
    connect(BtnRenumber, &QPushButton::clicked, this, [this] { renumberRecords(); });
    connect(LstRecords, &QListWidget::currentRowChanged, this,
            [this](int row) { showRecord(row); });
    // The selection can change while the current row stays, as with Ctrl+click, and Remove depends
    // on the selection.
    connect(LstRecords, &QListWidget::itemSelectionChanged, this, [this] { updateStates(); });
    connect(LstProblems, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { goToProblem(LstProblems->row(item)); });
    connect(LstProblems, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { goToProblem(LstProblems->row(item)); });
    connect(EdtLabel, &QLineEdit::textChanged, this, [this] { fieldsChanged(); });
    // The edit goes into the document before the preview is drawn. During a fill both are skipped;
    // showRecord draws the preview itself when it has finished.
    connect(CbxMedia, &QComboBox::currentIndexChanged, this, [this] {
        fieldsChanged();
        if (!m_filling)
            showMediaPreview();
    });
    connect(BtnPictureFromFile, &QPushButton::clicked, this,
            guarded([this] { pictureFromFile(); }));
    connect(MemoQuestion, &QPlainTextEdit::textChanged, this, [this] { fieldsChanged(); });
    connect(MemoAnswer, &QPlainTextEdit::textChanged, this, [this] { fieldsChanged(); });
    connect(ChkOwnFonts, &QCheckBox::toggled, this, [this] { fontChoicesChanged(); });
    for (QComboBox* box :
         {CbxMediaSize, CbxMediaFont, CbxMediaAlign, CbxQuestionSize, CbxQuestionFont,
          CbxQuestionAlign, CbxAnswerSize, CbxAnswerFont, CbxAnswerAlign, CbxPicture})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { fontChoicesChanged(); });
}

// ---- Lists of subjects, topics and media files ----

void QuilloWindow::fillSubjects(const QString& select) {
    // Clearing and filling the list can change its current row. With the flag set, subjectChosen
    // ignores those changes and runs once below, for the final row.
    m_filling = true;
    LstSubjects->clear();
    LstSubjects->addItems(subjects());
    m_filling = false;
    // Row 0 is chosen when no subject matches, so an empty or outdated name leads to the first
    // subject.
    int row = 0;
    for (int i = 0; i < LstSubjects->count(); ++i) {
        if (LstSubjects->item(i)->text().compare(select, Qt::CaseInsensitive) == 0)
            row = i;
    }
    // setCurrentRow sends its signal only when the row changes. If the row is current already, or
    // the list is empty, subjectChosen is called directly, so that the topics are filled, or
    // emptied, in those cases too.
    if (LstSubjects->count() > 0 && LstSubjects->currentRow() != row)
        LstSubjects->setCurrentRow(row);
    else
        subjectChosen();
}

// Marks the topic while m_filling is set, so topicChosen does not run and nothing is opened: a
// caller that wants the topic open has to call openTopic as well. Without a match no topic is
// chosen.
void QuilloWindow::fillTopics(const QString& select) {
    m_filling = true;
    LstTopics->clear();
    const QString subject = currentSubject();
    if (!subject.isEmpty())
        LstTopics->addItems(topics(subject));
    for (int i = 0; i < LstTopics->count(); ++i) {
        if (LstTopics->item(i)->text().compare(select, Qt::CaseInsensitive) == 0)
            LstTopics->setCurrentRow(i);
    }
    m_filling = false;
    updateStates();
}

// Must not be called in the middle of another fill: m_filling is a plain flag, not a counter, and
// is false on return, so the outer fill would go on without its guard.
void QuilloWindow::fillMedia() {
    m_filling = true;
    CbxMedia->clear();
    // Each choice carries the media line it writes; no media reads as such, not as the file's word.
    CbxMedia->addItem(QStringLiteral("(no media)"), DefaultMedia);
    for (const QString& name : mediaFiles())
        CbxMedia->addItem(name, name);
    // The record on show keeps its own media line in the new list: a list left on "(no media)"
    // would write that into the record at its next edit.
    if (m_document->hasRecord(m_shownRecord))
        chooseMedia(m_document->topic().records[std::size_t(m_shownRecord)].media);
    m_filling = false;
}

// Leaves m_filling alone. Both callers have set it; without it the new index would reach
// fieldsChanged and be recorded as an edit by the person.
void QuilloWindow::chooseMedia(const QString& line) {
    int at = CbxMedia->findData(line);
    if (at < 0) {
        // A name not among the files (missing, or written by hand) stays as it was.
        CbxMedia->addItem(line, line);
        at = CbxMedia->count() - 1;
    }
    CbxMedia->setCurrentIndex(at);
}

// Refills the topics and then takes one of three ways. If the open topic belongs to this subject,
// it is marked again without being reopened; otherwise the first topic is chosen, which runs
// topicChosen; and if there are no topics, the open one is closed after maybeSave.
void QuilloWindow::subjectChosen() {
    if (m_filling)
        return;
    fillTopics();
    if (m_document->isOpen() &&
        m_document->subject().compare(currentSubject(), Qt::CaseInsensitive) == 0) {
        // Keep the open topic chosen in its own subject's list.
        m_filling = true;
        for (int i = 0; i < LstTopics->count(); ++i) {
            if (LstTopics->item(i)->text() == m_document->name())
                LstTopics->setCurrentRow(i);
        }
        m_filling = false;
    } else if (LstTopics->count() > 0) {
        LstTopics->setCurrentRow(0);
    } else if (m_document->isOpen()) {
        // A subject without topics (a new one, say) has nothing to edit: the topic of the subject
        // left must not stay open beside it as if it belonged there.
        if (!maybeSave()) {
            fillSubjects(m_document->subject());
            fillTopics(m_document->name());
            return;
        }
        closeTopic();
    }
    updateStates();
}

void QuilloWindow::topicChosen() {
    if (m_filling)
        return;
    // Choosing the topic that is open already does nothing, so it neither asks about changes nor
    // loads the file over the edits.
    const QString name = currentTopic();
    if (name.isEmpty() || (m_document->isOpen() && m_document->subject() == currentSubject() &&
                           m_document->name() == name))
        return;
    // The highlight has moved before the question is asked; when the person cancels, both lists
    // are put back to the topic that is still open.
    if (!maybeSave()) {
        fillSubjects(m_document->subject());
        fillTopics(m_document->name());
        return;
    }
    openTopic(currentSubject(), name);
}

void QuilloWindow::openTopic(const QString& subject, const QString& name) {
    // The media list first: the first record is shown with its media line chosen.
    fillMedia();
    m_document->open(subject, name);
}

// The one place where the document's changes reach the window. Topic rebuilds the record list,
// Record rewrites one entry, Texts rewrites the entries and the boxes but keeps the rows, and
// State leaves the records alone. Record returns early; the other cases end in showState.
void QuilloWindow::render(TopicChange what, int row) {
    switch (what) {
    case TopicChange::Topic:
        fillRecords();
        // fillRecords has left no row current, so choosing one, even row 0, sends
        // currentRowChanged, and showRecord fills the boxes. A row outside the list empties them
        // instead.
        if (row >= 0 && row < LstRecords->count())
            LstRecords->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
        else
            showRecord(-1);
        break;
    // Filling the boxes again here would put the cursor back to the start while the person is
    // typing.
    case TopicChange::Record:
        // The boxes show the edit already.
        refreshRecordItem(row);
        return;
    case TopicChange::Texts:
        for (int i = 0; i < LstRecords->count(); ++i)
            refreshRecordItem(i);
        // The boxes hold old texts until showRecord has filled them; -1 says that they belong to
        // no record in the meantime.
        m_shownRecord = -1;
        showRecord(currentRecord());
        break;
    case TopicChange::State:
        break;
    }
    showState();
}

// Lists the records afresh, none chosen.
void QuilloWindow::fillRecords() {
    m_filling = true;
    LstRecords->clear();
    for (const Record& r : m_document->topic().records)
        LstRecords->addItem(recordItemText(r));
    m_filling = false;
    // The boxes still hold the previous record. With -1 fieldsChanged finds no record to write to,
    // so old texts cannot land in the new topic.
    m_shownRecord = -1;
}

// Closes without asking, so unsaved edits are lost. The callers have put the question before this,
// through maybeSave or through the confirmation of a deletion.
void QuilloWindow::closeTopic() {
    FindBar->hide();
    m_document->close();
}

// ---- Subjects and topics ----

void QuilloWindow::newSubject() {
    const auto name =
        askName(QStringLiteral("New subject"), QStringLiteral("Name of the subject:"), {});
    if (!name)
        return;
    // createSubject returns the reason for a refusal; no value means that it went through. The
    // other functions whose result is called refused here follow the same pattern.
    if (const auto refused = createSubject(*name))
        return tell(*refused);
    // Choosing the new subject, which has no topics yet, brings subjectChosen to its last branch:
    // an open topic is saved or dropped there, and Cancel leads back to its subject.
    fillSubjects(*name);
}

void QuilloWindow::renameSubject() {
    const QString from = currentSubject();
    if (from.isEmpty())
        return;
    const bool isOpen = m_document->isOpen() && m_document->subject() == from;
    // Unsaved edits are settled before the subject gets its new name, and Cancel ends the rename
    // before a name is asked for.
    if (isOpen && !maybeSave())
        return;
    const auto to =
        askName(QStringLiteral("Rename subject"), QStringLiteral("New name of the subject:"), from);
    if (!to || *to == from)
        return;
    // The quillo:: is needed: inside the class the plain name means this method, which hides the
    // free function. The calls in deleteSubject, renameTopic and deleteTopic need it for the same
    // reason.
    if (const auto refused = quillo::renameSubject(from, *to))
        return tell(*refused);
    // isOpen dates from before maybeSave, and Discard closes the document there, so it is asked
    // again. The document has to carry the new name before fillSubjects, because subjectChosen
    // compares the two to find the open topic.
    if (isOpen && m_document->isOpen())
        m_document->setSubject(*to);
    fillSubjects(*to);
    updateStates();
}

void QuilloWindow::deleteSubject() {
    const QString name = currentSubject();
    if (name.isEmpty())
        return;
    const int count = int(topics(name).size());
    if (!confirm(
            QStringLiteral("Delete the subject \"%1\" with its %2 topic(s)? This cannot be undone.")
                .arg(name)
                .arg(count)))
        return;
    // Closed before the deletion and without maybeSave, because the person has just agreed to lose
    // the topics. Left open, it would belong to a subject that no longer exists.
    if (m_document->isOpen() && m_document->subject() == name)
        closeTopic();
    // There is no return after a refusal: the list is read again either way, so that it shows the
    // subjects there are now.
    if (const auto refused = quillo::deleteSubject(name))
        tell(*refused);
    fillSubjects();
}

void QuilloWindow::newTopic() {
    const QString subject = currentSubject();
    if (subject.isEmpty())
        return tell(QStringLiteral("Please create or choose a subject first."));
    if (!maybeSave())
        return;
    const auto name =
        askName(QStringLiteral("New topic"), QStringLiteral("Name of the topic:"), {});
    if (!name)
        return;
    if (const auto refused = createTopic(subject, *name))
        return tell(*refused);
    // fillTopics only marks the new topic without running topicChosen, so the topic has to be
    // opened by its own call.
    openTopic(subject, *name);
    fillTopics(*name);
}

void QuilloWindow::renameTopic() {
    const QString subject = currentSubject();
    const QString from = currentTopic();
    if (from.isEmpty())
        return;
    // Worked out before the rename, while the document and the list still share the old name.
    // There is no maybeSave here: the document keeps its edits and just takes the new name through
    // setName.
    const bool isOpen =
        m_document->isOpen() && m_document->subject() == subject && m_document->name() == from;
    const auto to =
        askName(QStringLiteral("Rename topic"), QStringLiteral("New name of the topic:"), from);
    if (!to || *to == from)
        return;
    if (const auto refused = quillo::renameTopic(subject, from, *to))
        return tell(*refused);
    if (isOpen)
        m_document->setName(*to);
    fillTopics(*to);
}

void QuilloWindow::deleteTopic() {
    const QString subject = currentSubject();
    const QString name = currentTopic();
    if (name.isEmpty())
        return;
    if (!confirm(QStringLiteral("Delete the topic \"%1\" of \"%2\"? This cannot be undone.")
                     .arg(name, subject)))
        return;
    // All of subject and name must match, since two subjects may each have a topic with the same
    // name.
    if (m_document->isOpen() && m_document->subject() == subject && m_document->name() == name)
        closeTopic();
    if (const auto refused = quillo::deleteTopic(subject, name))
        tell(*refused);
    fillTopics();
}

void QuilloWindow::combineTopics() {
    // The parts are read with readTopic further down, not taken from the open document, so edits
    // have to be saved or dropped first for the combined topic to match them.
    if (!maybeSave())
        return;
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("DlgCombine"));
    dialog.setWindowTitle(QStringLiteral("Combine topics"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Tick the topics to combine, in order:"), &dialog));
    auto* list = named(new QListWidget(&dialog), "LstChoose");
    for (const QString& subject : subjects()) {
        for (const QString& topic : topics(subject)) {
            // The subject and topic are stored apart as item data, because the text shown could
            // not be split reliably if a name held " / " itself.
            auto* item = new QListWidgetItem(subject + QStringLiteral(" / ") + topic, list);
            item->setData(Qt::UserRole, subject);
            item->setData(Qt::UserRole + 1, topic);
            // A QListWidget item shows a check box once it has a check state; the flag is what
            // lets the person change it.
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    layout->addWidget(list);
    layout->addWidget(new QLabel(
        QStringLiteral("Name of the combined topic (subject \"%1\"):").arg(CombinedSubject),
        &dialog));
    auto* nameEdit = named(new QLineEdit(&dialog), "EdtCombinedName");
    layout->addWidget(nameEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BtnCombineOk"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("BtnCombineCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return;

    std::vector<Topic> parts;
    // Goes from top to bottom, so the order of the list decides the order of the parts, not the
    // order of ticking.
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem* item = list->item(i);
        if (item->checkState() == Qt::Checked)
            parts.push_back(readTopic(item->data(Qt::UserRole).toString(),
                                      item->data(Qt::UserRole + 1).toString()));
    }
    // Checked after the dialog has closed, as are the name and the number of questions: a refusal
    // here ends the command, and nothing has been written by then.
    if (parts.size() < 2)
        return tell(QStringLiteral("Please tick at least two topics to combine."));
    const QString name = nameEdit->text();
    if (const auto problem = nameProblem(name))
        return tell(*problem);
    Topic combined = combine(parts);
    // Tested before saveCombinedTopic, so a combination over the limit is refused as a whole
    // instead of being cut.
    if (int(combined.records.size()) > kovima::MaxQuestions)
        return tell(
            QStringLiteral("Together these topics have %1 questions; a topic holds at most %2.")
                .arg(combined.records.size())
                .arg(kovima::MaxQuestions));
    const CombinedSave result = saveCombinedTopic(name, combined);
    if (!result.saved)
        return tell(result.message);
    if (!result.becameUtf8.isEmpty())
        tell(result.becameUtf8);
    showNewTopic(result.subject, name);
}

// Needs maybeSave to have run, since openTopic replaces the document without asking. fillSubjects
// may first open another topic of the subject, because subjectChosen takes row 0; openTopic then
// loads the wanted one, and fillTopics moves the mark to it.
void QuilloWindow::showNewTopic(const QString& subject, const QString& name) {
    fillSubjects(subject);
    openTopic(subject, name);
    fillTopics(name);
}

void QuilloWindow::showResults() {
    ResultsWindow results(currentSubject(), currentTopic(), this);
    results.exec();
    const auto made = results.madeTopic();
    if (!made)
        return;
    // The results window may have made a topic. If the person will not leave the open one, the new
    // topic is not opened, but the lists are read again, so that its subject appears, and go back
    // to the open topic's subject.
    if (maybeSave())
        showNewTopic(made->first, made->second);
    else
        fillSubjects(m_document->subject());
}

void QuilloWindow::importClicked() {
    if (!maybeSave())
        return;
    QFileDialog dialog(this, QStringLiteral("Import question and answer pairs"));
    dialog.setObjectName(QStringLiteral("DlgImport"));
    // Qt's own dialog is built from Qt widgets, so it can be found by the object name set above; a
    // native one could not be.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {QStringLiteral("Flashcard exports and packages (*.csv *.tsv *.txt *.apkg *.colpkg)"),
         QStringLiteral("All files (*)")});
    dialog.setDirectory(rememberedFolder(ImportFolderKey));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    // Remembered as soon as a file is chosen, so the folder is offered again even if the import is
    // cancelled or fails later.
    preferences().setValue(ImportFolderKey, QFileInfo(path).absolutePath());
    importFile(path);
}

// Leads packages to importPackage and takes other files through four steps: read, let the person
// adjust the plan, build, write. It does not ask about unsaved edits, although showImportResult
// may replace the open topic; importClicked calls maybeSave before coming here.
void QuilloWindow::importFile(const QString& path) {
    if (isPackageFile(path))
        return importPackage(path);
    kovima::runGuarded([&] {
        const ExportFile file = readExportFile(path);
        if (file.rows.isEmpty())
            return tell(QStringLiteral("No question and answer pairs were found in \"%1\".")
                            .arg(QFileInfo(path).fileName()));
        // The subject comes from the file: the one highlighted here may be another language's.
        ImportDialog dialog(file, path, defaultPlan(file, path, suggestedSubject(file, path)),
                            subjects(), this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        // The plan is read back from the dialog, so it holds the person's changes to the default
        // plan. The reference is good as long as the dialog lives, which is to the end of this
        // block.
        const ImportPlan& plan = dialog.plan();
        const ImportBuild build = buildImport(file, plan);
        const ImportResult result = writeImport(plan, build);
        showImportResult(result, importNotes(file, plan, build));
    });
}

// What an import wrote, told in one message; the first topic written is opened, or the first
// that needs mending is kept open, unsaved, so that what the file cannot hold is not lost.
void QuilloWindow::showImportResult(const ImportResult& result, const QStringList& notes) {
    QStringList report;
    // Both point into result.topics, which the caller keeps alive for this call. With A saved, B
    // refused for its problems and C saved, toOpen is A and toMend is B; B then wins, because its
    // pairs exist only in memory.
    const WrittenTopic* toOpen = nullptr; // the first topic written
    const WrittenTopic* toMend = nullptr; // the first one that needs mending to be saved
    for (const WrittenTopic& t : result.topics) {
        report << reportLine(t);
        if (!t.becameUtf8.isEmpty())
            report << t.becameUtf8;
        if (t.saved && !toOpen)
            toOpen = &t;
        if (!t.saved && !t.problems.empty() && !toMend)
            toMend = &t;
    }
    report << notes;
    if (toMend && !findSubject(result.subject)) {
        // The mended topic is saved into this subject.
        if (const auto refused = createSubject(result.subject))
            return tell(report.join(QLatin1Char('\n')) + QLatin1Char('\n') + *refused);
    }
    // Open the topic first, so that the lists keep it chosen.
    if (toMend) {
        // Keep the pairs open so that the person can mend what the file cannot hold.
        fillMedia();
        // The document takes the pairs from the import result, since this topic was not written.
        // Its subject exists by now, made just above if need be, so that a later save has a place
        // to go.
        m_document->openUnsaved(result.subject, toMend->name, toMend->topic);
        report << QStringLiteral("\"%1\" is open, not saved: mend the places listed under "
                                 "the questions and save it.")
                      .arg(toMend->name);
    } else if (toOpen) {
        openTopic(result.subject, toOpen->name);
    }
    // subjectChosen finds the open topic in this subject and marks it again instead of choosing
    // the first one. If the subject does not exist, nothing was written or opened there and the
    // lists stay as they are.
    if (findSubject(result.subject))
        fillSubjects(result.subject);
    tell(report.join(QLatin1Char('\n')));
}

void QuilloWindow::importPackage(const QString& path) {
    // Reading and writing a large package takes a moment: the pointer says so.
    struct WaitCursor {
        // Override cursors are kept on a stack, so each set needs exactly one restore. The
        // destructor does it at the end of the block and also when an exception leaves it.
        WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
        ~WaitCursor() { QApplication::restoreOverrideCursor(); }
        // A copy would restore the cursor a second time.
        WaitCursor(const WaitCursor&) = delete;
        WaitCursor& operator=(const WaitCursor&) = delete;
    };
    kovima::runGuarded([&] {
        try {
            // Optional, so that the package can be made inside the inner block, where the wait
            // cursor is shown, and still live on for the dialog and the writing after it.
            std::optional<anki::Package> package;
            {
                const WaitCursor wait;
                package.emplace(anki::Package::open(path));
            }
            // The wait cursor's block has ended, so the dialog is used with the normal pointer.
            // The dialog gets the package itself and must not outlive it; being declared later, it
            // is destroyed first.
            PackageImportDialog dialog(*package, path, subjects(), this);
            if (dialog.exec() != QDialog::Accepted)
                return;
            PackageResult result;
            {
                const WaitCursor wait;
                result =
                    writePackageImport(*package, dialog.plan(), dialog.build(), dialog.history());
            }
            showImportResult(result.topics, packageNotes(dialog.build(), result));
        } catch (const anki::PackageError& e) {
            tell(e.message() + QStringLiteral(" Nothing was written."));
        }
    });
}

// True means that nothing is left to save, so having no open topic counts as success. False tells
// maybeSave, and through it the closing of the window, to stay with the topic.
bool QuilloWindow::save() {
    if (!m_document->isOpen())
        return true;
    const SaveResult result = m_document->save();
    if (!result.saved) {
        tell(result.message);
        return false;
    }
    if (!result.becameUtf8.isEmpty())
        tell(result.becameUtf8);
    // When the person is moving to another subject the list already belongs to that one, and the
    // saved topic has no place in it.
    if (m_document->subject() == currentSubject())
        fillTopics(m_document->name());
    return true;
}

// ---- Records ----

void QuilloWindow::addRecord() {
    if (!m_document->isOpen())
        return;
    // The new question alone is chosen: a Remove right after must not take earlier rows with it.
    if (m_document->addRecord(currentRecord()) < 0)
        return tell(
            QStringLiteral("A topic holds at most %1 questions.").arg(kovima::MaxQuestions));
    MemoQuestion->setFocus();
}

// Takes the selected rows, or the current one when none is selected. The rows come in the order in
// which Qt reports the selection, which need not be ascending. The current row goes along as a
// second argument.
void QuilloWindow::removeRecords() {
    QList<int> rows;
    for (const QListWidgetItem* item : LstRecords->selectedItems())
        rows << LstRecords->row(item);
    if (rows.isEmpty() && currentRecord() >= 0)
        rows << currentRecord();
    m_document->removeRecords(rows, currentRecord());
}

void QuilloWindow::moveRecord(int by) {
    m_document->moveRecord(currentRecord(), by);
}

void QuilloWindow::renumberRecords() {
    m_document->renumber(currentRecord());
}

// Sets m_shownRecord and fills the boxes under m_filling, so that none of the many change signals
// writes back into the document. A row without a record gets an empty Record, which clears the
// boxes. The preview and the button states come last, because they read what was filled in.
void QuilloWindow::showRecord(int row) {
    if (m_filling)
        return;
    m_shownRecord = row;
    m_filling = true;
    const bool valid = m_document->hasRecord(row);
    const Record r = valid ? m_document->topic().records[std::size_t(row)] : Record{};
    EdtLabel->setText(valid ? r.label : QString());
    chooseMedia(r.media);
    const auto code = kovima::readFontCode(r.font);
    ChkOwnFonts->setChecked(code.has_value());
    // A question without its own fonts shows the default code in boxes that updateStates turns
    // off. Ticking the check box later makes fontChoicesChanged write the choices shown there.
    const kovima::FontCode c = code.value_or(kovima::FontCode{});
    CbxMediaSize->setCurrentIndex(c.mediaSize);
    CbxMediaFont->setCurrentIndex(c.mediaFont);
    CbxMediaAlign->setCurrentIndex(c.mediaAlign);
    CbxQuestionSize->setCurrentIndex(c.questionSize);
    CbxQuestionFont->setCurrentIndex(c.questionFont);
    CbxQuestionAlign->setCurrentIndex(c.questionAlign);
    CbxAnswerSize->setCurrentIndex(c.answerSize);
    CbxAnswerFont->setCurrentIndex(c.answerFont);
    CbxAnswerAlign->setCurrentIndex(c.answerAlign);
    CbxPicture->setCurrentIndex(c.stretchPicture);
    LblFontLine->setText(valid ? fontLineCaption(r.font) : QString());
    MemoQuestion->setPlainText(r.question);
    MemoAnswer->setPlainText(r.answer);
    m_filling = false;
    showMediaPreview();
    updateStates();
}

void QuilloWindow::showMediaPreview() {
    // Starts from an empty text label on show and a hidden picture, so the early returns below
    // just set a text; only the path that ends with a loaded picture swaps the two.
    ImgMediaPreview->clear();
    LblMediaPreview->clear();
    // The text is shown unless a picture is.
    ImgMediaPreview->hide();
    LblMediaPreview->show();
    const bool valid = m_document->hasRecord(m_shownRecord);
    // Reads the choice from the list, not from the document: the item data is the media line
    // itself, while the visible text of the first entry is just a caption.
    const QString name = CbxMedia->currentData().toString();
    if (!valid || name.isEmpty() || name == DefaultMedia) {
        LblMediaPreview->setText(valid ? QStringLiteral("No media chosen.") : QString());
        return;
    }
    const auto path = kovima::KovimaFolder().findInside(kovima::KovimaFolder::MediaFiles, name);
    // A file that cannot be read says so here; the error box is for the person's own actions.
    try {
        if (isMediaText(name)) {
            // The size limit is passed to the read, so a file over it comes back as a TooLarge
            // failure. Without a path an empty FileRead stands in, and the test below looks at
            // path first.
            const kovima::FileRead read =
                path ? kovima::readFile(*path, kovima::MaxMediaTextBytes) : kovima::FileRead{};
            if (!path || !read.ok()) {
                LblMediaPreview->setText(
                    QStringLiteral("Cannot show \"%1\": %2")
                        .arg(name, path && read.failure == kovima::ReadFailure::TooLarge
                                       ? QStringLiteral("it is too long for Kovima to show.")
                                       : pictureFailureText(kovima::PictureFailure::NotFound)));
                return;
            }
            const QStringList lines = kovima::decodeTextFile(read.bytes);
            LblMediaPreview->setText(lines.mid(0, PreviewTextLines).join(QLatin1Char('\n')));
            return;
        }
        // The box is worked out from the widget's size and the pixel ratio of its screen, so that
        // the picture suits screens with scaled pixels. A name that was not found takes the same
        // failure path as a picture that does not load.
        const kovima::Picture picture =
            path ? kovima::loadPicture(*path,
                                       kovima::deviceBox(ImgMediaPreview->size(),
                                                         ImgMediaPreview->devicePixelRatioF()))
                 : kovima::Picture{{}, {}, kovima::PictureFailure::NotFound};
        if (!picture.ok()) {
            LblMediaPreview->setText(QStringLiteral("Cannot show \"%1\": %2")
                                         .arg(name, pictureFailureText(picture.failure)));
            return;
        }
        // Drawn as Kovima draws it: whole, or stretched when the question's own fonts say so.
        ImgMediaPreview->setStretched(ChkOwnFonts->isChecked() && CbxPicture->currentIndex() == 1);
        ImgMediaPreview->setImage(picture.image);
        LblMediaPreview->hide();
        ImgMediaPreview->show();
    } catch (const kovima::IoError& e) {
        // Just the part of the message before the first blank line, since the label has little
        // room.
        LblMediaPreview->setText(QStringLiteral("Cannot show \"%1\": %2")
                                     .arg(name, e.message().section(QStringLiteral("\n\n"), 0, 0)));
    }
}

void QuilloWindow::pictureFromFile() {
    if (!m_document->hasRecord(m_shownRecord))
        return;
    QFileDialog dialog(this, QStringLiteral("Picture from file"));
    dialog.setObjectName(QStringLiteral("DlgPictureFile"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        {QStringLiteral("Pictures (*.jpg *.jpeg *.bmp)"), QStringLiteral("All files (*)")});
    dialog.setDirectory(rememberedFolder(PictureFolderKey));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString source = dialog.selectedFiles().constFirst();
    preferences().setValue(PictureFolderKey, QFileInfo(source).absolutePath());
    const QString shownName = QFileInfo(source).fileName();
    // Only what Kovima can show is brought in.
    const kovima::Picture check = kovima::loadPicture(source, MediaPreviewSize);
    if (!check.ok())
        return tell(QStringLiteral("Kovima cannot show \"%1\": %2 It was not copied.")
                        .arg(shownName, pictureFailureText(check.failure)));
    const MediaTarget target = mediaTarget(source);
    // Replacing a file changes the questions that already use its name, so this case alone needs a
    // Yes. Refusing leaves both the folder and the record as they were.
    if (target.place == MediaPlace::OtherFile &&
        !confirm(QStringLiteral("mediafiles holds another picture called \"%1\". Replace it with "
                                "\"%2\"? Every question that shows it will show the new one.")
                     .arg(target.name, shownName)))
        return;
    // With SameFile there is nothing to copy, and the name is simply chosen below.
    if (target.place != MediaPlace::SameFile)
        copyIntoMedia(source, target);
    // Read again after the copy, so that the new name is among the entries when findData looks for
    // it. The record keeps its old media line until the choice is made.
    fillMedia();
    // The choice below is the edit (undone like any other media choice); the list is new.
    CbxMedia->setCurrentIndex(CbxMedia->findData(target.name));
    // Needed when a picture was replaced under the name the record already had: the index then
    // stays the same, no signal is sent, and the old image would remain on show.
    showMediaPreview();
}

// Runs for changes of label, media, question and answer alike and hands over the record as a
// whole. The target is m_shownRecord, the record the boxes were filled from, not the list's
// current row, which can be ahead of them for a moment.
void QuilloWindow::fieldsChanged() {
    if (m_filling || !m_document->hasRecord(m_shownRecord))
        return;
    // Starts from the document's copy, because the font line is not among these four boxes and has
    // to survive the edit.
    Record r = m_document->topic().records[std::size_t(m_shownRecord)];
    r.label = EdtLabel->text();
    r.media = CbxMedia->currentData().toString();
    r.question = MemoQuestion->toPlainText();
    r.answer = MemoAnswer->toPlainText();
    m_document->editRecord(m_shownRecord, r);
}

void QuilloWindow::fontChoicesChanged() {
    if (m_filling || !m_document->hasRecord(m_shownRecord))
        return;
    Record r = m_document->topic().records[std::size_t(m_shownRecord)];
    // The whole code is put together from the ten boxes at each change, so a choice in one box
    // writes the other nine as they are shown.
    if (ChkOwnFonts->isChecked()) {
        kovima::FontCode c;
        c.mediaSize = CbxMediaSize->currentIndex();
        c.mediaFont = CbxMediaFont->currentIndex();
        c.mediaAlign = CbxMediaAlign->currentIndex();
        c.questionSize = CbxQuestionSize->currentIndex();
        c.questionFont = CbxQuestionFont->currentIndex();
        c.questionAlign = CbxQuestionAlign->currentIndex();
        c.answerSize = CbxAnswerSize->currentIndex();
        c.answerFont = CbxAnswerFont->currentIndex();
        c.answerAlign = CbxAnswerAlign->currentIndex();
        c.stretchPicture = CbxPicture->currentIndex();
        r.font = kovima::writeFontCode(c);
    } else if (kovima::isFontCode(r.font)) {
        // Unticking replaces only a real font code. A line that is not a code, such as "RESERVED",
        // already means that Kovima's settings apply and is kept as it stands.
        r.font = DefaultFont;
    }
    LblFontLine->setText(fontLineCaption(r.font));
    m_document->editRecord(m_shownRecord, r);
    // The choice between whole and stretched is one of the boxes handled here, so the preview is
    // drawn again. updateStates then turns the font boxes on or off with the check box.
    showMediaPreview();
    updateStates();
}

void QuilloWindow::openFindBar() {
    if (!m_document->isOpen())
        return;
    FindBar->show();
    EdtFind->setFocus(Qt::ShortcutFocusReason);
    // With the old text selected, typing starts a new search, while Enter goes on with the old
    // one.
    EdtFind->selectAll();
}

void QuilloWindow::closeFindBar() {
    FindBar->hide();
    // The focus goes to the records, where the last match is the current row, so the arrow keys
    // continue from there.
    LstRecords->setFocus(Qt::OtherFocusReason);
}

// again is true for Enter and the Find Next and Find Previous keys, and false while typing.
// Nothing happens while the bar is hidden, so those keys do not move the record list without a
// visible search text.
void QuilloWindow::findStep(bool forward, bool again) {
    if (!m_document->isOpen() || !FindBar->isVisible())
        return;
    const std::vector<int> matches = matchingRecords(m_document->topic(), EdtFind->text());
    if (EdtFind->text().isEmpty()) {
        LblFind->clear();
        return;
    }
    // While typing, the question on show is kept as long as it still holds the text.
    const int from = again ? currentRecord() : currentRecord() + (forward ? -1 : 1);
    const int row = nextMatch(matches, from, forward);
    if (row < 0) {
        LblFind->setText(QStringLiteral("Not found"));
        return;
    }
    // Replaces the whole selection, so that Remove after a search takes the found question and not
    // rows chosen earlier.
    LstRecords->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    // row comes from matches, so it is found. With matches 2, 5 and 9 and row 5 the position is 1
    // and the label reads "2 of 3".
    const auto at = std::find(matches.begin(), matches.end(), row) - matches.begin();
    LblFind->setText(QStringLiteral("%1 of %2").arg(at + 1).arg(matches.size()));
}

// Serves the find box and the three text boxes. Returning true keeps the event from the box;
// whatever is not handled goes to QWidget's filter and then on to the box as usual.
bool QuilloWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EdtFind && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            closeFindBar();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Shift+Enter searches backwards.
            findStep(!(key->modifiers() & Qt::ShiftModifier), true);
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    // Qt sends this event to the focused box before it tries shortcuts. A text box accepts it for
    // Undo and Redo, which would give it the key press. Ignoring the event and returning true
    // keeps the box out of it, so the QShortcut objects fire.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Left unclaimed, the keys reach the window's own Undo and Redo.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            event->ignore();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        // A key sent to the box itself, past the shortcuts.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
            key->matches(QKeySequence::Undo) ? m_document->undo() : m_document->redo();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QuilloWindow::refreshRecordItem(int row) {
    // Checked against both the list and the document, because the list catches up only when render
    // runs, and the two can differ in length until then.
    if (row < 0 || row >= LstRecords->count() || !m_document->hasRecord(row))
        return;
    const Record& r = m_document->topic().records[std::size_t(row)];
    LstRecords->item(row)->setText(recordItemText(r));
}

// ---- States and messages ----

void QuilloWindow::updateStates() {
    // Works the states out afresh from the lists and the document, so it can be called at any time
    // and as often as needed. The buttons for subjects and topics follow the lists; those for
    // records follow the document, which may be closed while a topic is highlighted.
    const bool subject = !currentSubject().isEmpty();
    const bool topic = !currentTopic().isEmpty();
    BtnRenameSubject->setEnabled(subject);
    BtnDeleteSubject->setEnabled(subject);
    BtnNewTopic->setEnabled(subject);
    BtnRenameTopic->setEnabled(topic);
    BtnDeleteTopic->setEnabled(topic);
    const bool open = m_document->isOpen();
    const int row = currentRecord();
    const int count = m_document->count();
    const bool record = open && m_document->hasRecord(row);
    BtnAddRecord->setEnabled(open);
    // A selection is enough even without a valid current row; removeRecords works from the
    // selection first.
    BtnRemoveRecord->setEnabled(record || !LstRecords->selectedItems().isEmpty());
    BtnMoveUp->setEnabled(record && row > 0);
    // With three records Up is off at row 0 and Down is off at row 2.
    BtnMoveDown->setEnabled(record && row < count - 1);
    BtnRenumber->setEnabled(open && count > 0);
    BtnSave->setEnabled(open);
    for (QWidget* w : std::initializer_list<QWidget*>{EdtLabel, CbxMedia, BtnPictureFromFile,
                                                      ChkOwnFonts, MemoQuestion, MemoAnswer})
        w->setEnabled(record);
    QuestionSounds->setEnabled(record);
    AnswerSounds->setEnabled(record);
    const bool fonts = record && ChkOwnFonts->isChecked();
    for (QComboBox* box :
         {CbxMediaSize, CbxMediaFont, CbxMediaAlign, CbxQuestionSize, CbxQuestionFont,
          CbxQuestionAlign, CbxAnswerSize, CbxAnswerFont, CbxAnswerAlign, CbxPicture})
        box->setEnabled(fonts);
}

void QuilloWindow::showState() {
    const bool open = m_document->isOpen();
    const bool modified = m_document->isModified();
    const QString name =
        open ? m_document->subject() + QStringLiteral(" / ") + m_document->name() : QString();
    // For a changed topic Verbs of the subject Greek the label reads "Greek / Verbs  (not saved)"
    // and the window title "*Greek / Verbs - Quillo".
    LblTopicName->setText(open ? name + (modified ? QStringLiteral("  (not saved)") : QString())
                               : QStringLiteral("No topic open"));
    setWindowTitle(open ? (modified ? QStringLiteral("*") : QString()) + name +
                              QStringLiteral(" - ") + Title
                        : Title);
    updateStates();
    showStatus();
}

// The status line and the list of problems, for the topic as edited.
void QuilloWindow::showStatus() {
    // The status text, the problems and the missing sound are worked out anew from the edited
    // topic each time. A missing sound is added to the line but does not change the colour, which
    // follows status.good.
    const TopicStatus status = m_document->status();
    // A missing sound does not keep the topic from being saved; the line names it.
    const QString missingSound =
        m_document->isOpen() ? missingSoundText(m_document->topic()) : QString();
    LblVerdict->setText(missingSound.isEmpty() ? status.text
                                               : status.text + QLatin1Char(' ') + missingSound);
    QPalette p = LblVerdict->palette();
    p.setColor(QPalette::WindowText, status.good ? GoodColour : BadColour);
    LblVerdict->setPalette(p);
    // Kept so that goToProblem can turn a row of the list into its Problem: entry i of LstProblems
    // has to stay in step with m_problems[i].
    m_problems = status.problems;
    QStringList texts;
    // With 1200 problems the list gets 1000 entries and a last one reading "... and 200 more."
    const int listed = std::min(int(m_problems.size()), ListedProblems);
    for (int i = 0; i < listed; ++i) {
        const Problem& problem = m_problems[std::size_t(i)];
        QString text = problem.message;
        // Records are counted from 1 here, hence the - 1 below; 0 stands for a problem of the
        // topic as a whole, which has no question to name.
        if (problem.record > 0) {
            // Name the question by its text as well as its number.
            const QString prefix = QStringLiteral("Question %1: ").arg(problem.record);
            const QString question =
                firstLine(m_document->topic().records[std::size_t(problem.record - 1)].question);
            // "Question 3: text" becomes "Question 3 (its first line): text"; a message with
            // another beginning stays as it is. The last two texts go into one arg call, so that a
            // %3 inside the question is not taken for a place to fill.
            if (text.startsWith(prefix))
                text = QStringLiteral("Question %1 (%2): %3")
                           .arg(problem.record)
                           .arg(shortened(question), text.mid(prefix.size()));
        }
        texts << text;
    }
    if (listed < int(m_problems.size()))
        texts << QStringLiteral("... and %1 more.").arg(int(m_problems.size()) - listed);
    // Refill only when something changed, so that a long list keeps its place while typing.
    bool same = LstProblems->count() == texts.size();
    for (int i = 0; same && i < texts.size(); ++i)
        same = LstProblems->item(i)->text() == texts[i];
    if (!same) {
        LstProblems->clear();
        LstProblems->addItems(texts);
    }
    // The character codes a problem names are there for whoever needs them.
    for (int i = 0; i < listed; ++i)
        LstProblems->item(i)->setToolTip(m_problems[std::size_t(i)].details);
    LstProblems->setVisible(!m_problems.empty());
}

// Shows the place of a listed problem: its question, with the text in question selected.
void QuilloWindow::goToProblem(int row) {
    // Tests against the listed problems and not the list's length, so a click on the closing "...
    // more" entry does nothing: with 1200 problems it is row 1000, which is no longer below the
    // bound.
    if (row < 0 || row >= std::min(int(m_problems.size()), ListedProblems))
        return;
    const Problem problem = m_problems[std::size_t(row)];
    const int count = LstRecords->count();
    if (problem.record == 0) {
        // Too many questions: choose those past the limit, ready to be removed at once.
        if (count <= kovima::MaxQuestions)
            return;
        // Rows count from 0, so row MaxQuestions is the first one past the limit. If the limit
        // were 100 and there were 103 records, rows 100 to 102 would be chosen. The first becomes
        // current and the range is then added to the selection.
        LstRecords->setCurrentRow(kovima::MaxQuestions);
        LstRecords->selectionModel()->select(
            QItemSelection(LstRecords->model()->index(kovima::MaxQuestions, 0),
                           LstRecords->model()->index(count - 1, 0)),
            QItemSelectionModel::Select);
        LstRecords->setFocus();
        return;
    }
    if (problem.record > count)
        return;
    // Has to come before the selecting below: making the row current runs showRecord, which fills
    // the boxes with the texts that offset and length refer to.
    LstRecords->setCurrentRow(problem.record - 1);
    LstRecords->scrollToItem(LstRecords->currentItem());
    auto select = [&](QPlainTextEdit* memo) {
        QTextCursor cursor = memo->textCursor();
        // The first call sets the anchor and the second moves the cursor away from it: offset 5
        // and length 2 select the characters at 5 and 6.
        cursor.setPosition(int(problem.offset));
        cursor.setPosition(int(problem.offset + problem.length), QTextCursor::KeepAnchor);
        memo->setTextCursor(cursor);
        memo->setFocus();
        memo->ensureCursorVisible();
    };
    switch (problem.field) {
    case Field::Question:
        return select(MemoQuestion);
    case Field::Answer:
        return select(MemoAnswer);
    case Field::Label:
        EdtLabel->setFocus();
        EdtLabel->setSelection(int(problem.offset), int(problem.length));
        return;
    case Field::Media:
        return CbxMedia->setFocus();
    case Field::Font:
    case Field::None:
        return ChkOwnFonts->setFocus();
    }
}

// Answers whether the caller may go on and leave the open topic. Save passes on the result of
// save, so a failed save counts as staying. Cancel, or closing the box, gives false, and the
// caller then has to put its lists back if the highlight has moved.
bool QuilloWindow::maybeSave() {
    if (!m_document->isOpen() || !m_document->isModified())
        return true;
    QMessageBox box(QMessageBox::Question, Title,
                    QStringLiteral("Save the changes to \"%1\"?").arg(m_document->name()),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("MsgUnsaved"));
    switch (box.exec()) {
    case QMessageBox::Save:
        return save();
    case QMessageBox::Discard:
        // Discard closes the document, so the edits are really gone and a second call asks
        // nothing. A caller that needs the document after a true result has to look at isOpen
        // again.
        closeTopic();
        return true;
    default:
        return false;
    }
}

bool QuilloWindow::confirm(const QString& text) {
    QMessageBox box(QMessageBox::Warning, Title, text, QMessageBox::Yes | QMessageBox::No, this);
    box.setObjectName(QStringLiteral("MsgConfirm"));
    // Enter alone thus means No, and anything but a click on Yes gives false, so a deletion or
    // replacement needs a deliberate answer.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QuilloWindow::tell(const QString& text) {
    // Qualified, because the member of the same name hides the free function; askName below does
    // the same.
    quillo::tell(this, text);
}

std::optional<QString> QuilloWindow::askName(const QString& title, const QString& prompt,
                                             const QString& initial) {
    return quillo::askName(this, title, prompt, initial);
}

QString QuilloWindow::currentSubject() const {
    // Without a current item the name is empty, which callers take as "nothing chosen".
    const auto* item = LstSubjects->currentItem();
    return item ? item->text() : QString();
}

QString QuilloWindow::currentTopic() const {
    const auto* item = LstTopics->currentItem();
    return item ? item->text() : QString();
}

int QuilloWindow::currentRecord() const {
    return LstRecords->currentRow();
}

void QuilloWindow::closeEvent(QCloseEvent* event) {
    // Cancel in the question, or a save that did not succeed, makes maybeSave return false, and
    // ignoring the event keeps the window open.
    bool leave = true;
    kovima::runGuarded([&] { leave = maybeSave(); });
    if (leave)
        event->accept();
    else
        event->ignore();
}

} // namespace quillo
