// The search window TForm14: find a word or phrase in the loaded topic and step through the
// matches.
#include "companions/gui/search_window.h"

#include "appearance/colour_table.h"
#include "base/io_error.h"
#include "companions/search.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

using namespace kovima;

namespace {

// Runs a search over the topic's question and answer texts and walks through the hits, passing the
// question number of each to the goTo callback. Keys reach eventFilter first, which checks the
// first character and turns Enter into a search; an edit drops the old result by disabling the
// stepping buttons. BtnSearchClick fills SearchMatches and puts SearchPosition on the first hit,
// and the two stepping handlers move it between 1 and SearchMatchCount. Colour, label and title
// follow this state.
const QColor& Idle = colours::GreenLight;
const QColor& Found = colours::Lime;
const QColor& NothingFound = colours::Yellow;
constexpr int LabelTop = 36;

void placeLabel(Label* label, const search::LabelPlace& place) {
    label->setCaption(place.text);
    label->move(place.left, LabelTop);
}

} // namespace

TForm14::TForm14(const LoadedTopic& topic, std::function<void(std::uint16_t)> goTo)
    : m_topic(topic), m_goTo(std::move(goTo)) {
    setupFixedWindow(this, "TForm14", QStringLiteral("Search"), 233, 89, Idle);
    setFont(pixelFont(QStringLiteral("Tahoma"), 13));

    EdtSearch = new QLineEdit(this);
    EdtSearch->setObjectName(QStringLiteral("EdtSearch"));
    EdtSearch->setGeometry(7, 8, 218, 24);
    EdtSearch->setFont(pixelFont(QStringLiteral("Tahoma"), 13));
    // Lets eventFilter see keys and input-method text before the box does.
    EdtSearch->installEventFilter(this);

    LblMatchesFound = new Label(this);
    LblMatchesFound->setObjectName(QStringLiteral("LblMatchesFound"));
    // Sized to its text: each state's left edge keeps the text about centred in the window.
    LblMatchesFound->setFont(pixelFont(QStringLiteral("Tahoma"), 13));
    placeLabel(LblMatchesFound, search::promptLabel());

    BtnSearchPrevious =
        makeButton(this, "BtnSearchPrevious", QStringLiteral("<<"), {7, 58, 50, 25}, 19);
    BtnSearch = makeButton(this, "BtnSearch", QStringLiteral("&Search"), {70, 58, 94, 25}, 13);
    BtnSearchNext = makeButton(this, "BtnSearchNext", QStringLiteral(">>"), {175, 58, 50, 25}, 19);
    for (QPushButton* b : {BtnSearchPrevious, BtnSearch, BtnSearchNext})
        b->setEnabled(false); // until there is a word to look for, and a match to move between

    connect(EdtSearch, &QLineEdit::textChanged, this, guarded([this] { EdtSearchChange(); }));
    connect(BtnSearch, &QPushButton::clicked, this, guarded([this] { BtnSearchClick(); }));
    connect(BtnSearchNext, &QPushButton::clicked, this, guarded([this] { BtnSearchNextClick(); }));
    connect(BtnSearchPrevious, &QPushButton::clicked, this,
            guarded([this] { BtnSearchPreviousClick(); }));
}

void TForm14::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    centreOnScreen(this);
    runGuarded([this] { FormActivate(); });
}

// Runs at every show event. The text of the last search stays, selected so that typing replaces
// it, but its matches cannot be stepped through until it is searched again.
void TForm14::FormActivate() {
    BtnSearchNext->setEnabled(false);
    BtnSearchPrevious->setEnabled(false);
    BtnSearch->setEnabled(!EdtSearch->text().isEmpty());
    EdtSearch->setFocus(Qt::OtherFocusReason);
    EdtSearch->selectAll();
    showPrompt();
}

// Also resets the title, which may still read like "Found  1/3" from an earlier search.
void TForm14::showPrompt() {
    placeLabel(LblMatchesFound, search::promptLabel());
    setWindowTitle(QStringLiteral("Search"));
}

bool TForm14::eventFilter(QObject* watched, QEvent* e) {
    if (watched == EdtSearch && e->type() == QEvent::InputMethod && EdtSearch->text().isEmpty()) {
        // Text composed with an input method (Japanese, Korean, Chinese) obeys the same rule for
        // its first character as typed text.
        auto* input = static_cast<QInputMethodEvent*>(e);
        // A commit of two blanks and "ab" is cut to "ab". The event is changed in place and then
        // passed on, with its replacement range kept, so the box inserts the shortened text
        // itself.
        const QString start = search::acceptedStart(input->commitString());
        if (start != input->commitString())
            input->setCommitString(start, input->replacementStart(), input->replacementLength());
        return QDialog::eventFilter(watched, e);
    }
    if (watched != EdtSearch || e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, e);
    auto* key = static_cast<QKeyEvent*>(e);
    // Enter is swallowed even when the box is empty; passed on, it would reach the dialog, which
    // presses its default button on Enter.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (!EdtSearch->text().isEmpty()) {
            runGuarded([this] { BtnSearchClick(); });
            EdtSearch->selectAll();
        }
        return true;
    }
    // Escape carries a control character as its text, so the first-character rule below would drop
    // it in an empty box and the dialog would not close.
    if (key->key() == Qt::Key_Escape)
        return QDialog::eventFilter(watched, e);
    // While the box is empty only a few first characters are taken; control characters too are
    // dropped, so nothing is pasted into an empty box by the keyboard.
    const QString typed = key->text();
    // Keys without text, such as the arrows, pass. The isEmpty test must come before front(),
    // which needs at least one character. Tab and Backtab are let through to move the focus.
    if (EdtSearch->text().isEmpty() && !typed.isEmpty() && key->key() != Qt::Key_Tab &&
        key->key() != Qt::Key_Backtab && !search::acceptsFirstCharacter(typed.toUcs4().front()))
        return true;
    return QDialog::eventFilter(watched, e);
}

// The stored matches belong to the old text, so both stepping buttons go off until the next
// search.
void TForm14::EdtSearchChange() {
    BtnSearchNext->setEnabled(false);
    BtnSearchPrevious->setEnabled(false);
    setBackground(this, Idle);
    showPrompt();
    BtnSearch->setEnabled(!EdtSearch->text().isEmpty());
}

void TForm14::BtnSearchClick() {
    SearchMatchCount = 0;
    SearchMatches.fill(0);
    const LoadedTopic& topic = m_topic;
    const auto matches =
        search::findMatches(topic.SearchQuestionText, topic.SearchAnswerText,
                            topic.NumberOfQuestions, EdtSearch->text(), topic.encoding);
    // The increment comes first, so slot 0 stays unused: matches 4 and 9 land in slots 1 and 2 and
    // the count becomes 2. The array has room for MaxQuestions matches.
    for (const std::uint16_t q : matches)
        SearchMatches[++SearchMatchCount] = q;
    SearchPosition = 1;

    setBackground(this, SearchMatchCount > 0 ? Found : NothingFound);
    placeLabel(LblMatchesFound, search::resultLabel(SearchMatchCount));

    // Returns before showMatch, because slot 1 holds 0 here, which is no question number. The
    // question on show stays as it was.
    if (SearchMatchCount == 0) {
        BtnSearchNext->setEnabled(false);
        BtnSearchPrevious->setEnabled(false);
        EdtSearch->setFocus(Qt::OtherFocusReason);
        setWindowTitle(QStringLiteral("Search"));
        return;
    }
    // The first match is on show, so there is nothing before it. With several matches the focus
    // goes to the next button, ready to step on; with one it returns to the box.
    BtnSearchPrevious->setEnabled(false);
    BtnSearchNext->setEnabled(SearchMatchCount > 1);
    if (SearchMatchCount > 1)
        BtnSearchNext->setFocus(Qt::OtherFocusReason);
    else
        EdtSearch->setFocus(Qt::OtherFocusReason);
    setWindowTitle(search::foundTitle(SearchPosition, SearchMatchCount));
    showMatch();
}

// With three matches, two clicks go from 1 to 3. The button then goes off and hands the focus to
// the box, where Enter would search afresh from match 1.
void TForm14::BtnSearchNextClick() {
    if (SearchPosition >= SearchMatchCount)
        return;
    ++SearchPosition;
    showMatch();
    BtnSearchPrevious->setEnabled(true);
    setWindowTitle(search::foundTitle(SearchPosition, SearchMatchCount));
    if (SearchPosition == SearchMatchCount) {
        BtnSearchNext->setEnabled(false);
        EdtSearch->setFocus(Qt::OtherFocusReason);
    }
}

// Mirror of BtnSearchNextClick: leaving the last match enables the next button again, and reaching
// match 1 disables this one.
void TForm14::BtnSearchPreviousClick() {
    if (SearchPosition <= 1)
        return;
    --SearchPosition;
    showMatch();
    BtnSearchNext->setEnabled(true);
    setWindowTitle(search::foundTitle(SearchPosition, SearchMatchCount));
    if (SearchPosition == 1) {
        BtnSearchPrevious->setEnabled(false);
        EdtSearch->setFocus(Qt::OtherFocusReason);
    }
}

// Needs SearchPosition within 1 to SearchMatchCount; the callers see to that before calling.
void TForm14::showMatch() {
    m_goTo(SearchMatches[SearchPosition]);
}

void TForm14::done(int result) {
    runGuarded([this] { FormClose(); });
    QDialog::done(result);
}

// FormActivate does not touch the colour, so without this a reopened window would still show the
// colour of its last search.
void TForm14::FormClose() {
    setBackground(this, Idle);
}
