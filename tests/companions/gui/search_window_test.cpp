// The search window in a running Learning session: matches, stepping, typing rules and closing.
#include "support/fixture.h"

#include "companions/gui/search_window.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

using namespace kovima;
using namespace kovima::test;

namespace {

// Nine questions; "volcano" stands in the question of 3 and the answer of 7.
QStringList volcanoTopic() {
    // Only these two texts are replaced; the other questions keep the helper's default wording,
    // such as "Question 1", which other tests search for. The capital V in answer 7 makes a search
    // for "volcano" depend on ignoring case.
    return WorkingFolder::topicLines(9, [](int i, TopicRecord& r) {
        if (i == 3)
            r.question = {QStringLiteral("Where does a volcano stand?")};
        if (i == 7)
            r.answer = {QStringLiteral("A Volcano erupts")};
    });
}

// The window's background while no result is on show. Green marks a successful search and yellow
// one without matches.
const QColor Idle(0xC0, 0xDC, 0xC0);

// Runs searches against a live Learning session and checks both the search window and the question
// the main window moves to. SetUp only writes the topic and does not start the program, so a test
// can replace the topic file before calling startSession.
class SearchWindowTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        folder.addDefaultJpg();
        folder.writeLines(QStringLiteral("subjects/Geography/Volcanoes.txt"), volcanoTopic());
    }

    // Starts the program, picks the mode and sequence, then presses the start button; its caption
    // turning to "&Stop" shows that the session runs. The ASSERT leaves just this helper if it
    // fails, not the calling test.
    void startSession(const QString& sequence = QStringLiteral("Regular")) {
        startProgram();
        choose(find<ComboBox>("CbxMode"), QStringLiteral("Learning"));
        choose(find<ComboBox>("CbxSequence"), sequence);
        click(find<QPushButton>("BtnStartStop"));
        ASSERT_EQ(find<QPushButton>("BtnStartStop")->text(), QStringLiteral("&Stop"));
    }

    // Also used after the search window has closed, so the object must outlive its closing.
    TForm14& search() { return *windowNamed<TForm14>("TForm14"); }

    // Opens the search window from the main window; `inside` runs while it is open.
    void openSearch(const std::function<void(TForm14&)>& inside) {
        openModal(find<QPushButton>("BtnSearch"), search(), inside);
    }

    // Types each character as a key press (accented letters included, which QTest cannot).
    static void typeInto(TForm14& w, const QString& text) {
        // Goes through UTF-16 units, so this suits characters that fit in one unit; one beyond 16
        // bits would arrive as two separate presses.
        for (const QChar c : text) {
            // Qt's key codes for ASCII letters are those of the capitals: "v" (0x76) becomes 0x56,
            // which is Qt::Key_V. Beyond ASCII the code says nothing and the event's text alone
            // carries the character.
            const int code =
                c.unicode() < 0x80 ? QChar(c).toUpper().unicode() : int(Qt::Key_unknown);
            QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(c));
            // sendEvent delivers before it returns, so the event may live on the stack and the box
            // is up to date for the next character.
            QApplication::sendEvent(w.EdtSearch, &press);
            QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w.EdtSearch, &release);
        }
    }
    // Return in the box starts the search just as a click on BtnSearch does.
    static void enter(TForm14& w) { key(w.EdtSearch, Qt::Key_Return); }
    QString shownQuestion() { return find<Memo>("MemoQuestion")->toPlainText(); }
};

TEST_F(SearchWindowTest, QuestionThreeAndAnswerSeven) {
    startSession();
    openSearch([this](TForm14& w) {
        // While the search window is open, the main window's own controls are locked, so the
        // session can be moved only by stepping through matches.
        for (QPushButton* b : {find<QPushButton>("BtnSearch"), find<QPushButton>("BtnStartStop"),
                               find<QPushButton>("BtnBrowser"), find<QPushButton>("BtnAbout"),
                               find<QPushButton>("BtnNext"), find<QPushButton>("BtnPrevious"),
                               find<QPushButton>("BtnClose")})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Search"));
        EXPECT_EQ(w.LblMatchesFound->text(), QStringLiteral("Enter a word / phrase ..."));
        // An empty box leaves nothing to search for, so the button waits for the first accepted
        // character.
        EXPECT_FALSE(w.BtnSearch->isEnabled());

        typeInto(w, QStringLiteral("volcano"));
        EXPECT_TRUE(w.BtnSearch->isEnabled());
        click(w.BtnSearch);
        EXPECT_EQ(w.LblMatchesFound->text(), QStringLiteral("Kovima found 2 questions"));
        EXPECT_EQ(w.LblMatchesFound->x(), 44);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Found  1/2"));
        EXPECT_EQ(background(&w), QColor(0x00, 0xFF, 0x00));
        // The session itself jumps to the first match, which is question 3.
        EXPECT_EQ(shownQuestion(), QStringLiteral("Where does a volcano stand?"));
        EXPECT_TRUE(w.BtnSearchNext->isEnabled());
        // With a second match ahead, the focus goes to the step button, so pressing it again needs
        // no mouse.
        EXPECT_EQ(w.focusWidget(), w.BtnSearchNext);
        EXPECT_FALSE(w.BtnSearchPrevious->isEnabled());

        click(w.BtnSearchNext);
        // Stepping goes from match to match, not from question to question: 3 is followed by 7.
        EXPECT_EQ(sessionOf(form()).counter(), 7);
        EXPECT_EQ(find<Memo>("MemoAnswer")->toPlainText(), QStringLiteral("A Volcano erupts"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Found  2/2"));
        EXPECT_FALSE(w.BtnSearchNext->isEnabled());
        // The last match disables BtnSearchNext, so the focus goes back to the box.
        EXPECT_EQ(w.focusWidget(), w.EdtSearch);
        EXPECT_TRUE(w.BtnSearchPrevious->isEnabled());

        click(w.BtnSearchPrevious);
        EXPECT_EQ(shownQuestion(), QStringLiteral("Where does a volcano stand?"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Found  1/2"));
        EXPECT_FALSE(w.BtnSearchPrevious->isEnabled());
        EXPECT_TRUE(w.BtnSearchNext->isEnabled());
        // Back on the first match the focus is in the box, although BtnSearchNext is enabled
        // again; only a new search puts it on that button.
        EXPECT_EQ(w.focusWidget(), w.EdtSearch);

        // One more character makes the result out of date: colour, title, label and both step
        // buttons return to their state before the search.
        typeInto(w, QStringLiteral("x"));
        EXPECT_EQ(background(&w), Idle);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Search"));
        EXPECT_EQ(w.LblMatchesFound->text(), QStringLiteral("Enter a word / phrase ..."));
        EXPECT_EQ(w.LblMatchesFound->x(), 45);
        EXPECT_FALSE(w.BtnSearchNext->isEnabled());
        EXPECT_FALSE(w.BtnSearchPrevious->isEnabled());
    });
    // Closed on question 3 of a Regular sequence: both ways open again.
    EXPECT_TRUE(find<QPushButton>("BtnNext")->isEnabled());
    EXPECT_TRUE(find<QPushButton>("BtnPrevious")->isEnabled());
    for (QPushButton* b : {find<QPushButton>("BtnSearch"), find<QPushButton>("BtnStartStop"),
                           find<QPushButton>("BtnBrowser"), find<QPushButton>("BtnAbout"),
                           find<QPushButton>("BtnClose")})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(background(&search()), Idle);
}

TEST_F(SearchWindowTest, NothingFoundChangesNothing) {
    startSession();
    // Starting from question 2 lets the counter check below notice a jump back to question 1 as
    // well as any other move.
    click(find<QPushButton>("BtnNext")); // question 2
    const QString before = shownQuestion();
    openSearch([&](TForm14& w) {
        typeInto(w, QStringLiteral("lava"));
        enter(w);
        EXPECT_EQ(background(&w), QColor(0xFF, 0xFF, 0x00));
        EXPECT_EQ(w.LblMatchesFound->text(), QStringLiteral("Kovima found 0 questions"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Search"));
        EXPECT_FALSE(w.BtnSearchNext->isEnabled());
        EXPECT_FALSE(w.BtnSearchPrevious->isEnabled());
        // The fruitless text is left selected, so the next typing replaces it.
        EXPECT_EQ(w.EdtSearch->selectedText(), QStringLiteral("lava"));
        EXPECT_EQ(shownQuestion(), before);
    });
    EXPECT_EQ(sessionOf(form()).counter(), 2);
    EXPECT_TRUE(find<QPushButton>("BtnNext")->isEnabled());
    EXPECT_TRUE(find<QPushButton>("BtnPrevious")->isEnabled());
}

TEST_F(SearchWindowTest, ClosingOnTheFirstAndLastQuestion) {
    struct Case {
        const char* sequence;
        const char* text;
        int counter;
        bool next;
        bool back;
    };
    // "Question 1" also finds nothing else; "Question 9" only the last one.
    const Case cases[] = {{"Regular", "Question 1", 1, true, false},
                          {"Regular", "Question 9", 9, false, true},
                          {"Random", "Question 9", 9, true, false}};
    for (const Case& c : cases) {
        startSession(QString::fromLatin1(c.sequence));
        openSearch([&](TForm14& w) {
            typeInto(w, QString::fromLatin1(c.text));
            enter(w);
            EXPECT_EQ(w.windowTitle(), QStringLiteral("Found  1/1")) << c.text;
            EXPECT_EQ(w.LblMatchesFound->text(), QStringLiteral("Kovima found 1 question"));
            EXPECT_EQ(w.LblMatchesFound->x(), 46);
            // A single match leaves nothing to step to, so the focus stays in the box.
            EXPECT_EQ(w.focusWidget(), w.EdtSearch);
            key(w.EdtSearch, Qt::Key_Escape);
            EXPECT_FALSE(w.isVisible());
        });
        EXPECT_EQ(sessionOf(form()).counter(), c.counter);
        EXPECT_EQ(find<QPushButton>("BtnNext")->isEnabled(), c.next) << c.sequence << " " << c.text;
        EXPECT_EQ(find<QPushButton>("BtnPrevious")->isEnabled(), c.back)
            << c.sequence << " " << c.text;
        // Leaves an empty box, so that text from this case cannot carry over into the next.
        search().EdtSearch->clear();
    }
}

TEST_F(SearchWindowTest, CaseRulesThroughTheWindow) {
    // Must be written before startSession, which loads the topic. Each question is a "[Q" line,
    // MEDIA, FONT, the question's text, "[A" and the answer; "[[qend" closes the topic.
    folder.writeLines(QStringLiteral("subjects/Geography/Volcanoes.txt"),
                      {QStringLiteral("[Q1"), QStringLiteral("MEDIA"), QStringLiteral("FONT"),
                       QStringLiteral("abc"), QStringLiteral("[A"), QStringLiteral("caf\u00e9"),
                       QStringLiteral("[Q2"), QStringLiteral("MEDIA"), QStringLiteral("FONT"),
                       QStringLiteral("Abc"), QStringLiteral("[A"), QStringLiteral("x"),
                       QStringLiteral("[Q3"), QStringLiteral("MEDIA"), QStringLiteral("FONT"),
                       QStringLiteral("xyz"), QStringLiteral("[A"), QStringLiteral("y"),
                       QStringLiteral("[[qend")});
    startSession();
    openSearch([](TForm14& w) {
        // Matches "abc" in question 1 and "Abc" in question 2, hence two results.
        typeInto(w, QStringLiteral("ABC"));
        enter(w);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Found  1/2"));
        w.EdtSearch->clear();
        typeInto(w, QStringLiteral("CAF\u00c9"));
        enter(w);
        EXPECT_EQ(w.LblMatchesFound->text(), QStringLiteral("Kovima found 0 questions"));
        w.EdtSearch->clear();
        typeInto(w, QStringLiteral("caf\u00e9"));
        enter(w);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Found  1/1"));
    });
}

TEST_F(SearchWindowTest, RefusedFirstCharactersAndReopening) {
    startSession();
    openSearch([](TForm14& w) {
        // A blank, an asterisk, a question mark and the euro sign are each dropped as first
        // character, so the box stays empty between rounds.
        for (const QString& refused : {QStringLiteral(" "), QStringLiteral("*"),
                                       QStringLiteral("?"), QStringLiteral("\u20ac")}) {
            typeInto(w, refused);
            EXPECT_TRUE(w.EdtSearch->text().isEmpty()) << refused.toStdString();
            EXPECT_FALSE(w.BtnSearch->isEnabled());
        }
        // Return on an empty box must not count as a search; the prompt stays instead of a result
        // of 0 questions.
        enter(w); // nothing to search for
        EXPECT_EQ(w.LblMatchesFound->text(), QStringLiteral("Enter a word / phrase ..."));
        // The same characters are accepted once a letter stands before them; the rule concerns the
        // first position alone.
        typeInto(w, QStringLiteral("a *?"));
        EXPECT_EQ(w.EdtSearch->text(), QStringLiteral("a *?"));
        w.EdtSearch->selectAll();
        key(w.EdtSearch, Qt::Key_Backspace);
        EXPECT_FALSE(w.BtnSearch->isEnabled());
        typeInto(w, QStringLiteral("volcano"));
        enter(w);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Found  1/2"));
    });
    // Reopening keeps the text and selects it, so it can be searched again or typed over, but the
    // former result is gone: no step button, and the prompt and plain title are back.
    openSearch([](TForm14& w) {
        EXPECT_EQ(w.EdtSearch->text(), QStringLiteral("volcano"));
        EXPECT_EQ(w.EdtSearch->selectedText(), QStringLiteral("volcano"));
        EXPECT_EQ(w.focusWidget(), w.EdtSearch);
        EXPECT_TRUE(w.BtnSearch->isEnabled());
        EXPECT_FALSE(w.BtnSearchNext->isEnabled());
        EXPECT_EQ(w.LblMatchesFound->text(), QStringLiteral("Enter a word / phrase ..."));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Search"));
        enter(w);
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Found  1/2"));
    });
}

// A first letter beyond a to z is kept: "ähnlich" no longer silently searches "hnlich".
TEST_F(SearchWindowTest, AnAccentedFirstLetterIsKept) {
    // The second question holds "ahnlich" with a plain a. A search that lost its first letter
    // would look for "hnlich" and find both questions, so a single result shows that the letter
    // was kept and not treated as a.
    folder.writeLines(QStringLiteral("subjects/Geography/Volcanoes.txt"),
                      {QStringLiteral("[Q1"), QStringLiteral("MEDIA"), QStringLiteral("FONT"),
                       QStringLiteral("Wie sagt man similar?"), QStringLiteral("[A"),
                       QStringLiteral("\u00e4hnlich"), QStringLiteral("[Q2"),
                       QStringLiteral("MEDIA"), QStringLiteral("FONT"),
                       QStringLiteral("Fahnen: ahnlich?"), QStringLiteral("[A"),
                       QStringLiteral("nein"), QStringLiteral("[[qend")});
    startSession();
    openSearch([this](TForm14& w) {
        typeInto(w, QStringLiteral("\u00e4hnlich"));
        EXPECT_EQ(w.EdtSearch->text(), QStringLiteral("\u00e4hnlich"));
        EXPECT_TRUE(w.BtnSearch->isEnabled());
        enter(w);
        EXPECT_EQ(w.LblMatchesFound->text(), QStringLiteral("Kovima found 1 question"));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Found  1/1"));
        // The session has moved to question 1, the one with the accented answer.
        EXPECT_EQ(find<Memo>("MemoAnswer")->lines(), QStringList{QStringLiteral("\u00e4hnlich")});
    });
}

// Japanese, Chinese and Korean are typed through an input method; what it hands over obeys the
// same first-character rule as a key.
TEST_F(SearchWindowTest, TextFromAnInputMethodFollowsTheFirstCharacterRule) {
    startSession();
    openSearch([](TForm14& w) {
        QInputMethodEvent composed;
        // An ideographic space and an opening corner bracket precede two ideographs; both are
        // stripped from the front and the ideographs remain.
        composed.setCommitString(QStringLiteral("\u3000\u300c\u706b\u5c71"));
        QApplication::sendEvent(w.EdtSearch, &composed);
        EXPECT_EQ(w.EdtSearch->text(), QStringLiteral("\u706b\u5c71"));
        EXPECT_TRUE(w.BtnSearch->isEnabled());
        QInputMethodEvent more;
        more.setCommitString(QStringLiteral(" \u300d"));
        QApplication::sendEvent(w.EdtSearch, &more); // the box holds text: all of it is taken
        EXPECT_EQ(w.EdtSearch->text(), QStringLiteral("\u706b\u5c71 \u300d"));
        w.EdtSearch->clear();
        QInputMethodEvent onlyBlanks;
        // Nothing here may start a search, so the whole text is dropped and the button stays
        // disabled.
        onlyBlanks.setCommitString(QStringLiteral("\u3000 "));
        QApplication::sendEvent(w.EdtSearch, &onlyBlanks);
        EXPECT_TRUE(w.EdtSearch->text().isEmpty());
        EXPECT_FALSE(w.BtnSearch->isEnabled());
    });
}

// The session does start, as the "&Stop" caption shows, yet the search button stays disabled while
// automatic advance is armed.
TEST_F(SearchWindowTest, ArmedAutomaticAdvanceLeavesTheSearchUnavailable) {
    startProgram();
    choose(find<ComboBox>("CbxMode"),
           QStringLiteral("Learning")); // a mode change disarms, so arm after it
    armAutoAdvance();
    click(find<QPushButton>("BtnStartStop"));
    EXPECT_EQ(find<QPushButton>("BtnStartStop")->text(), QStringLiteral("&Stop"));
    EXPECT_FALSE(find<QPushButton>("BtnSearch")->isEnabled());
}

} // namespace
