// The customise window TForm7: a preview of the main window's look, applied and saved on request.
#include "appearance/gui/customise_window.h"

#include "appearance/colour_table.h"
#include "appearance/gui/appearance_settings.h"
#include "appearance/gui/picture_windows.h"
#include "appearance/picture_files.h"
#include "appearance/settings_file.h"
#include "base/io_error.h"

#include <QKeyEvent>
#include <algorithm>

using namespace kovima;
namespace S = kovima::settings;

namespace {

const QColor& LightBlue = colours::BlueLight;
using colours::Green;
using colours::GreenLight;

// Where each list sits: its panel (3 or 2) and position inside it, by settings line.
struct ListPlace {
    int line;
    int panel;
    int left;
    int top;
};
// Each line from 1 to ListCount needs one row here, because buildControls creates the lists from
// this table alone and fills m_lists by line number. The row order decides the order of creation,
// and with it Qt's default tab order.
constexpr std::array<ListPlace, S::ListCount> ListPlaces = {{
    {S::PictureDefault, 3, 125, 5},
    {S::PictureAspect, 3, 125, 32},
    {S::PictureBorder, 3, 125, 59},
    {S::TextBoxFontSize, 3, 125, 87},
    {S::TextBoxColour, 3, 342, 5},
    {S::TextBoxFont, 3, 342, 32},
    {S::KovimaFont, 3, 342, 59},
    {S::KovimaPanels, 3, 342, 87},
    {S::FormBackground, 2, 125, 6},
    {S::OptionPanel, 2, 125, 33},
    {S::OptionsFont, 2, 125, 60},
    {S::QuestionSize, 2, 125, 87},
    {S::QuestionFont, 2, 125, 114},
    {S::QuestionBox, 2, 125, 141},
    {S::AnswerSize, 2, 125, 168},
    {S::AnswerFont, 2, 125, 195},
    {S::AnswerBox, 2, 125, 222},
    {S::StatisticsFont, 2, 125, 249},
}};

// The colour scale under the statistics: shape number, left edge, colour.
struct Band {
    int shape;
    int left;
    QRgb colour;
};
// The left edges are 47 pixels apart and buildControls makes each band 48 wide, so neighbours
// overlap by one pixel: the first covers 478 to 525, where the second begins.
constexpr std::array<Band, 5> Bands = {{{16, 478, 0xFF0000},
                                        {15, 525, 0xFFFF00},
                                        {13, 572, 0x008000},
                                        {14, 619, 0xC0DCC0},
                                        {12, 666, 0x00FF00}}};

// The scale marks: shape number, left edge, height.
struct Mark {
    int shape;
    int left;
    int height;
};
// Shapes 1 to 11 are the marks and 12 to 16 the bands; applyPreviewContrast relies on this split.
// The taller marks stand at both ends and in the middle, at 478, 596 and 713.
constexpr std::array<Mark, 11> Marks = {{{10, 478, 8},
                                         {2, 501, 4},
                                         {3, 525, 4},
                                         {4, 549, 4},
                                         {5, 572, 4},
                                         {6, 596, 8},
                                         {1, 619, 4},
                                         {7, 643, 4},
                                         {8, 666, 4},
                                         {9, 691, 4},
                                         {11, 713, 8}}};

const QStringList SampleText = {
    QStringLiteral("PRIDE AND PREJUDICE"),
    QString(),
    QStringLiteral("Jane Austen"),
    QString(),
    QStringLiteral(
        "It is a truth universally acknowledged, that a single man in possession of a good "
        "fortune, must be in want of a wife. However little known the feelings or views of such "
        "a man may be on his first entering a neighbourhood, this truth is so well fixed in the "
        "minds of the surrounding families, that he is considered the rightful property of some "
        "one or other of their daughters."),
};

} // namespace

// The controls must exist before connectHandlers attaches to them and before FillSampleText writes
// into MemoMedia.
TForm7::TForm7(TForm15& pictureExists, TForm11& pictureDelete)
    : m_pictureExists(pictureExists), m_pictureDelete(pictureDelete) {
    setupFixedWindow(this, "TForm7", QStringLiteral("Kovima"), 727, 560, buttonFace(), true);
    buildControls();
    connectHandlers();
    OpenPictureDialog = runOpenPictureDialog;
    FillSampleText();
}

// Creates the controls in their final places; each is given a parent, so Qt deletes it along with
// the window. Children of a panel are placed relative to that panel, the others relative to the
// window.
void TForm7::buildControls() {
    const QString tahoma = QStringLiteral("Tahoma");
    const QFont listFont = pixelFont(tahoma, 11);

    Panel3 = named(new Panel(this, Panel::Bevel::RaisedInner), QStringLiteral("Panel3"));
    Panel3->setGeometry(11, 10, 454, 113);
    setBackground(Panel3, LightBlue);
    Panel2 = named(new Panel(this, Panel::Bevel::RaisedInner), QStringLiteral("Panel2"));
    Panel2->setGeometry(477, 9, 239, 276);
    setBackground(Panel2, LightBlue);

    for (const ListPlace& place : ListPlaces) {
        const S::LineInfo& info = S::info(place.line);
        QWidget* panel = place.panel == 3 ? Panel3 : Panel2;
        const QString listName = QString::fromLatin1(info.list);
        auto* box = named(new ComboBox(panel), listName);
        box->setGeometry(place.left, place.top, 105, 21);
        box->setFont(listFont);
        setBackground(box, Qt::white);
        box->addItems(S::entries(info.values));
        // Qt selects the first item added to an empty combo box; -1 undoes that, so a list shows
        // nothing until an entry is selected on purpose.
        box->setCurrentIndex(-1);
        // The caption stands to the left of its list, right-aligned against it.
        auto* caption = makeLabel(panel, QStringLiteral("Lbl") + listName.mid(3),
                                  QString::fromLatin1(info.caption), {0, place.top + 4}, listFont);
        // The label was made at left 0; this moves it so that it ends 6 pixels before the list, at
        // 119 for a list at 125.
        caption->anchorRight(place.left - 6);
        m_lists[static_cast<size_t>(place.line - 1)] = box;
    }
    // From here on the members are second names for boxes already in m_lists; nothing new is
    // created.
    CbxPictureDefault = list(S::PictureDefault);
    CbxPictureAspect = list(S::PictureAspect);
    CbxPictureBorder = list(S::PictureBorder);
    CbxTextBoxFontSize = list(S::TextBoxFontSize);
    CbxTextBoxColour = list(S::TextBoxColour);
    CbxTextBoxFont = list(S::TextBoxFont);
    CbxKovimaFont = list(S::KovimaFont);
    CbxKovimaPanels = list(S::KovimaPanels);
    CbxFormBackground = list(S::FormBackground);
    CbxOptionPanel = list(S::OptionPanel);
    CbxOptionsFont = list(S::OptionsFont);
    CbxQuestionSize = list(S::QuestionSize);
    CbxQuestionFont = list(S::QuestionFont);
    CbxQuestionBox = list(S::QuestionBox);
    CbxAnswerSize = list(S::AnswerSize);
    CbxAnswerFont = list(S::AnswerFont);
    CbxAnswerBox = list(S::AnswerBox);
    CbxStatisticsFont = list(S::StatisticsFont);
    CbxPictureDefault->setToolTip(
        QStringLiteral("<INS> or Right-click  to add new picture, <DEL> to delete"));
    // With this policy Qt emits customContextMenuRequested, which connectHandlers needs for the
    // right-click, instead of opening a menu itself.
    CbxPictureDefault->setContextMenuPolicy(Qt::CustomContextMenu);

    PnlPicture = named(new Panel(this, Panel::Bevel::None), QStringLiteral("PnlPicture"));
    PnlPicture->setGeometry(11, 132, 222, 152);
    setBackground(PnlPicture, Green);
    Image1 = named(new PictureBox(PnlPicture), QStringLiteral("Image1"));
    Image1->setGeometry(4, 4, 214, 144);
    Image1->setToolTip(QStringLiteral("Left-click to stretch, Right-click to add new picture"));
    Image1->setImage(builtinPicture());

    MemoMedia = makeMemo(this, "MemoMedia", {240, 132, 224, 152}, GreenLight,
                         pixelFont(QStringLiteral("Arial"), 13));
    MemoMedia->setToolTip(QStringLiteral("Click to align Centre / Left"));

    PnlQuestion = named(new Panel(this), QStringLiteral("PnlQuestion"));
    PnlQuestion->setGeometry(12, 291, 222, 128);
    PnlQuestion->setText(QStringLiteral("KOVIMA"));
    PnlQuestion->setFont(pixelFont(tahoma, 29, true));
    setTextColour(PnlQuestion, Green);
    setBackground(PnlQuestion, buttonFace());
    PnlAnswer = named(new Panel(this), QStringLiteral("PnlAnswer"));
    PnlAnswer->setGeometry(12, 425, 222, 128);
    PnlAnswer->setText(QStringLiteral("Knowledge System"));
    PnlAnswer->setFont(pixelFont(tahoma, 19, true));
    setTextColour(PnlAnswer, Green);
    setBackground(PnlAnswer, buttonFace());

    const QFont boxFont = pixelFont(QStringLiteral("Arial"), 16);
    MemoQuestion = makeMemo(this, "MemoQuestion", {240, 291, 225, 128}, cream(), boxFont);
    MemoAnswer = makeMemo(this, "MemoAnswer", {240, 425, 225, 128}, cream(), boxFont);
    QStringList questionLines;
    QStringList answerLines;
    for (int i = 1; i <= 10; ++i) {
        questionLines << QStringLiteral("Question Line %1").arg(i);
        answerLines << QStringLiteral("Answer Line %1").arg(i);
    }
    MemoQuestion->setLines(questionLines);
    MemoAnswer->setLines(answerLines);

    OptionPanel = named(new Panel(this, Panel::Bevel::Raised, 2), QStringLiteral("OptionPanel"));
    OptionPanel->setGeometry(477, 433, 239, 65);
    setBackground(OptionPanel, buttonFace());
    LblSubject = makeLabel(OptionPanel, QStringLiteral("LblSubject"), QStringLiteral("SUBJECT"),
                           {24, 10}, listFont);
    // Just under the list, where the whole caption stays inside the short panel.
    LblTopic = makeLabel(OptionPanel, QStringLiteral("LblTopic"), QStringLiteral("TOPIC"), {24, 51},
                         listFont);
    // A child of the window, not of OptionPanel, so its place is in window coordinates: 491, 460
    // is 14, 27 inside the panel at 477, 433. It lies over the panel because it is created later.
    CbxSubject = named(new ComboBox(this), QStringLiteral("CbxSubject"));
    CbxSubject->setGeometry(491, 460, 211, 24);
    CbxSubject->addItem(QStringLiteral("English"));
    CbxSubject->setEnabled(false);

    const QString sans = QStringLiteral("MS Sans Serif");
    Label7 = makeLabel(this, QStringLiteral("Label7"), QStringLiteral("Correct:"), {481, 505},
                       pixelFont(sans, 13, true), colours::Navy);
    LblCorrect = makeLabel(this, QStringLiteral("LblCorrect"), QStringLiteral("0"), {563, 505},
                           pixelFont(sans, 13));
    Label8 = makeLabel(this, QStringLiteral("Label8"), QStringLiteral("Incorrect:"), {601, 505},
                       pixelFont(sans, 13, true), colours::Navy);
    LblIncorrect = makeLabel(this, QStringLiteral("LblIncorrect"), QStringLiteral("0"), {678, 505},
                             pixelFont(sans, 13));
    for (const Band& band : Bands) {
        auto* s = named(new kovima::Shape(this), QStringLiteral("Shape%1").arg(band.shape));
        s->setGeometry(band.left, 529, 48, 10);
        s->setFillColour(QColor::fromRgb(band.colour));
        // Stored under the shape's own number, so the slots match the object names and the array
        // must reach index 16.
        Shape[static_cast<size_t>(band.shape)] = s;
    }
    // Made after the bands so that the marks lie on top: a band covers rows 529 to 538, and the
    // marks start at row 538.
    for (const Mark& mark : Marks) {
        auto* s = named(new kovima::Shape(this), QStringLiteral("Shape%1").arg(mark.shape));
        s->setGeometry(mark.left, 538, 1, mark.height);
        s->setLineColour(colours::Black);
        s->setFillColour(colours::Black);
        Shape[static_cast<size_t>(mark.shape)] = s;
    }

    Label25 = makeLabel(this, QStringLiteral("Label25"), QStringLiteral("CUSTOMISE"), {592, 301},
                        pixelFont(tahoma, 19, true), colours::Navy);
    BtnDefault = makeButton(this, "BtnDefault", QStringLiteral("&Default"), {477, 297, 92, 33}, 13);
    BtnOriginal =
        makeButton(this, "BtnOriginal", QStringLiteral("&Original"), {477, 339, 92, 33}, 13);
    BtnClose = makeButton(this, "BtnClose", QStringLiteral("&Close"), {477, 381, 92, 33}, 13);
    BtnApply =
        makeButton(this, "BtnApply", QStringLiteral("&Apply and Close"), {584, 368, 132, 46}, 13);
    CheckBox1 =
        named(new QCheckBox(QStringLiteral("&Make Default"), this), QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(602, 337, 110, 17);
    CheckBox1->setFont(pixelFont(tahoma, 13));
    setTextColour(CheckBox1, colours::Black);

    noDefaultButton(this);
    previewKeys(this);
}

void TForm7::connectHandlers() {
    for (int line = 1; line <= S::ListCount; ++line) {
        // activated is emitted when the user picks an entry, not when code selects one, so
        // takeLook and the buttons can set the lists without setting this off. `line` is captured
        // by value, since the loop variable is gone by the time the handler runs.
        connect(list(line), &QComboBox::activated, this,
                guarded([this, line] { previewLine(line, true); }));
    }
    connect(MemoMedia, &Memo::clicked, this, guarded([this] { MemoMediaClick(); }));
    connect(MemoQuestion, &Memo::clicked, this, guarded([this] { MemoQuestionClick(); }));
    connect(MemoAnswer, &Memo::clicked, this, guarded([this] { MemoAnswerClick(); }));
    connect(Image1, &PictureBox::clicked, this, guarded([this] { Image1Click(); }));
    connect(Image1, &PictureBox::rightClicked, this, guarded([this] { Image1ContextPopup(); }));
    connect(CbxPictureDefault, &QWidget::customContextMenuRequested, this,
            guarded([this] { CbxPictureDefaultContextPopup(); }));
    connect(BtnApply, &QPushButton::clicked, this, guarded([this] { BtnApplyClick(); }));
    connect(BtnDefault, &QPushButton::clicked, this, guarded([this] { BtnDefaultClick(); }));
    connect(BtnOriginal, &QPushButton::clicked, this, guarded([this] { BtnOriginalClick(); }));
    connect(BtnClose, &QPushButton::clicked, this, guarded([this] { BtnCloseClick(); }));
}

ComboBox* TForm7::list(int line) const {
    return m_lists.at(static_cast<size_t>(line - 1));
}

// Several lines share one control because they paint different properties of it, such as the text
// size, background and text colour of MemoMedia. For the picture name, the picture aspect and the
// alignment the result is empty, so paintLine has nothing to paint.
std::vector<QWidget*> TForm7::previewControls(int line) {
    switch (line) {
    case S::FormBackground:
        return {this};
    case S::OptionPanel:
        return {OptionPanel};
    case S::OptionsFont:
        return {LblSubject, LblTopic};
    case S::TextBoxFontSize:
    case S::TextBoxColour:
    case S::TextBoxFont:
        return {MemoMedia};
    case S::KovimaFont:
    case S::KovimaPanels:
        return {PnlQuestion, PnlAnswer};
    case S::PictureBorder:
        return {PnlPicture};
    case S::QuestionSize:
    case S::QuestionFont:
    case S::QuestionBox:
        return {MemoQuestion};
    case S::AnswerSize:
    case S::AnswerFont:
    case S::AnswerBox:
        return {MemoAnswer};
    case S::StatisticsFont:
        return {Label7, Label8};
    default:
        return {};
    }
}

// Shows the window modally and returns what was applied, or nullopt when it was closed otherwise.
// The opening values must be stored before exec(), because showEvent runs FormActivate during it
// and reads them.
std::optional<CustomiseChoice> TForm7::edit(const CustomiseOpening& opening) {
    m_opening = opening;
    m_alignment = opening.alignment;
    m_choice.reset();
    CheckBox1->setChecked(false);
    exec();
    return std::exchange(m_choice, std::nullopt);
}

// Brings the lists and, unless the preview is to stay as built, the painted controls to a given
// look. Stretching the picture is left to FormActivate, which takes it from the opening values.
void TForm7::takeLook(const S::Look& look, Preview preview) {
    // The picture list is skipped, as its names are not filled in before FormActivate.
    for (int line = 1; line <= S::ListCount; ++line) {
        if (line != S::PictureDefault)
            list(line)->selectText(S::lineText(look, line));
    }
    m_alignment = look.textBoxAlign;
    if (preview == Preview::AsBuilt)
        return;
    appearance::paintLook(look, [this](int line) { return previewControls(line); });
    if (const auto picture = pictures::inLibrary(look.pictureDefault))
        pictures::show(Image1, *picture);
    MemoMedia->setCentred(!look.left());
}

// The reverse of takeLook. It reads the entries from the lists, which is why a change made
// directly in the preview must also update its list. An unselected list gives an empty entry; the
// alignment, having no list, comes from m_alignment.
S::Look TForm7::chosenLook() const {
    S::Look look;
    for (int line = 1; line <= S::ListCount; ++line) {
        const ComboBox* box = list(line);
        S::setLine(look, line, box->currentIndex() >= 0 ? box->currentText() : QString());
    }
    look.textBoxAlign = m_alignment;
    return look;
}

void TForm7::FillSampleText() {
    MemoMedia->clearLines();
    MemoMedia->setLines(SampleText);
    MemoMedia->scrollToTop();
}

// The colour is passed in, so the caller decides which window it describes. The title is navy on
// light colours but white on the dark ones, among them navy itself, where it would vanish.
void TForm7::applyTitleContrast(const QColor& windowColour) {
    setTextColour(Label25, colours::textOn(windowColour, colours::Navy));
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox1, LblCorrect, LblIncorrect})
        setTextColour(w, colours::textOn(windowColour, colours::Black));
}

// Must run after the window has its new background, which it reads back. The loop stops at 11 so
// that the coloured bands, shapes 12 to 16, keep their colours.
void TForm7::applyPreviewContrast() {
    const QColor windowColour = background(this);
    applyTitleContrast(windowColour);
    const QColor marks = colours::textOn(windowColour, colours::Black);
    for (int i = 1; i <= 11; ++i) {
        Shape[static_cast<size_t>(i)]->setLineColour(marks);
        Shape[static_cast<size_t>(i)]->setFillColour(marks);
    }
}

// Shows one list's current entry in the preview. chosenByLearner is false when code has set the
// entry: the sample text is then not refilled and the contrast is not worked out here.
void TForm7::previewLine(int line, bool chosenByLearner) {
    ComboBox* box = list(line);
    if (box->currentIndex() < 0)
        return;
    const QString text = box->currentText();
    if (line == S::PictureDefault) {
        showPreviewPicture(text);
        return;
    }
    if (line == S::PictureAspect) {
        Image1->setStretched(S::isStretched(text));
        return;
    }
    // A new text size starts the sample text again from its top.
    if (line == S::TextBoxFontSize && chosenByLearner && colours::sizeNamed(text))
        FillSampleText();
    // paintLine stands first in the condition because it must run for each line that gets here;
    // the contrast follows only after a new window colour has really been painted.
    if (appearance::paintLine(S::info(line).paint, text, previewControls(line)) &&
        line == S::FormBackground && chosenByLearner)
        applyPreviewContrast();
}

void TForm7::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous events come from the window system, as when a minimised window is restored;
    // skipping them keeps the learner's choices, which FormActivate would reset.
    if (e->spontaneous())
        return;
    centreOnScreen(this);
    runGuarded([this] { FormActivate(); });
}

// Fills the picture list anew at each opening, so added or deleted pictures are seen, and sets the
// picture and its stretching from m_opening.
void TForm7::FormActivate() {
    CbxPictureDefault->clear();
    CbxPictureDefault->addItems(pictures::libraryNames());
    // Drops the first entry, which Qt has selected by itself, so that a selection can come from
    // selectPicture alone.
    CbxPictureDefault->setCurrentIndex(-1);
    const QString& name = m_opening.defaultPicture;
    showPreviewPicture(name);
    selectPicture(name);
    Image1->setStretched(m_opening.stretched);
    CbxPictureAspect->selectText(m_opening.stretched ? QStringLiteral("Stretched")
                                                     : QStringLiteral("Normal"));
    // The sample keeps the alignment it showed when the window was last closed.
}

// Sees a key before the watched widget does; returning true stops the key there. `used` is set
// ahead of the action, so it holds however the action ends. The returns inside leave the lambda,
// not this method.
bool TForm7::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    bool used = false;
    runGuarded([&] {
        if (key == Qt::Key_Escape) {
            used = true;
            BtnCloseClick();
            return;
        }
        const bool inList = std::find(m_lists.begin(), m_lists.end(), watched) != m_lists.end();
        if (inList && key == Qt::Key_Backspace) {
            used = true;
            return;
        }
        if (watched == CbxPictureDefault && (key == Qt::Key_Insert || key == Qt::Key_Delete)) {
            used = true;
            CbxPictureDefaultKeyDown(key);
        }
    });
    return used || QDialog::eventFilter(watched, e);
}

// Switches the alignment in three places: the sample, m_alignment for chosenLook, and the caller,
// who is told at once and not on Apply. The callback may be unset, hence the test.
void TForm7::MemoMediaClick() {
    if (MemoMedia->isCentred()) {
        MemoMedia->setCentred(false);
        m_alignment = QStringLiteral("left");
    } else {
        MemoMedia->setCentred(true);
        m_alignment = QStringLiteral("center");
    }
    if (m_opening.alignmentChosen)
        m_opening.alignmentChosen(m_alignment);
    BtnApply->setFocus(Qt::OtherFocusReason);
}

// Gives the focus to the Apply button, so it does not stay in the sample box.
void TForm7::MemoQuestionClick() {
    BtnApply->setFocus(Qt::OtherFocusReason);
}

void TForm7::MemoAnswerClick() {
    BtnApply->setFocus(Qt::OtherFocusReason);
}

// Switches between proportional and stretched. The list follows because chosenLook takes the
// aspect from there and not from the picture.
void TForm7::Image1Click() {
    // Selecting the entry here is silent: the list's own change handler does not run.
    const bool stretch = Image1->isProportional();
    Image1->setStretched(stretch);
    CbxPictureAspect->selectText(stretch ? QStringLiteral("Stretched") : QStringLiteral("Normal"));
}

void TForm7::BtnApplyClick() {
    m_choice = CustomiseChoice{chosenLook(), CheckBox1->isChecked()};
    accept();
}

// Shows the saved settings in the preview without applying them. The picture name and aspect are
// not painted through paintLine and are handled apart.
void TForm7::BtnDefaultClick() {
    // Read everything first, so an unreadable file leaves the preview as it was.
    const S::Look look = appearance::readSettingsLook();
    for (int line = 1; line <= S::ListCount; ++line) {
        const QString value = S::lineText(look, line);
        if (line == S::PictureDefault) {
            // The caller gets a name that can be found: the saved one if the library has it,
            // otherwise DefaultName.
            if (m_opening.defaultPictureChosen)
                m_opening.defaultPictureChosen(pictures::inLibrary(value) ? value
                                                                          : pictures::DefaultName);
            selectPicture(value);
            if (pictures::inLibrary(value))
                showPreviewPicture(value);
            continue;
        }
        if (line == S::PictureAspect) {
            CbxPictureAspect->selectText(value);
            Image1->setStretched(look.stretched());
            continue;
        }
        // Previewing only after a successful selection matters because previewLine paints the
        // list's current entry, not `value`.
        if (list(line)->selectText(value))
            previewLine(line, false);
    }
    MemoMedia->setCentred(!look.left());
}

// Takes the default entries from S::info, without reading the settings file.
void TForm7::BtnOriginalClick() {
    for (int line = 1; line <= S::ListCount; ++line) {
        if (line == S::PictureDefault || line == S::PictureAspect)
            continue;
        list(line)->selectText(QString::fromLatin1(S::info(line).defaultValue));
        previewLine(line, false);
    }
    applyTitleContrast(background(this));
    // When the list lacks the default picture, its name is passed on directly, so the preview is
    // asked for it either way.
    if (selectPicture(pictures::DefaultName))
        showPreviewPicture(CbxPictureDefault->currentText());
    else
        showPreviewPicture(pictures::DefaultName);
    CbxPictureAspect->selectText(QStringLiteral("Stretched"));
    Image1->setStretched(true);
    MemoMedia->setCentred(false);
}

// Leaves m_choice empty, so edit returns nullopt; Escape comes here as well.
void TForm7::BtnCloseClick() {
    reject();
}
