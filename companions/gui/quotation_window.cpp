// The quotation window TForm13: a random quotation, typed onto the window one character at a time.
#include "companions/gui/quotation_window.h"

#include "appearance/colour_table.h"
#include "base/io_error.h"
#include "base/seams.h"
#include "companions/quotations.h"

#include <QShowEvent>

using namespace kovima;

namespace {

// Shows quotations from the built-in collection in random order, with no repeats until the window
// is opened again. The constructor copies the collection into 1-based tables; an opening then
// shows the first quotation whole and hides the main window. The button for another one picks an
// unshown number and resets the typing state, and Timer1 adds one character per tick, first the
// quotation, then the author line. CurrentQuote, ShownFlags and QuotesShown carry the choice
// between these steps. Closing stops the timer and shows the main window again.
const QColor& Background = colours::GreenLight;
const QString AnotherCaption = QStringLiteral("&Another please ...");
const QString AllShownCaption = QStringLiteral("That's all for now ...");
constexpr int QuoteLeft = 32;
constexpr int QuoteTop = 75;
constexpr int QuoteWidth = 391;
constexpr int AuthorRight = 419;
constexpr int AuthorTop = 168;
constexpr int TickMs = 20;
constexpr int QuotePauseMs = 500;
constexpr int EndPauseMs = 300;

// An author "Ann" gives "~ Ann ~", seven characters and so seven ticks of typing. Without an
// author the two marks still appear.
QString authorLine(const QString& author) {
    return QStringLiteral("~ ") + author + QStringLiteral(" ~");
}

} // namespace

TForm13::TForm13(QWidget& main) : mainWindow(main) {
    setupFixedWindow(this, "TForm13", QStringLiteral("Kovima"), 455, 265, Background, true);
    setFont(pixelFont(QStringLiteral("Tahoma"), 13));

    Panel1 = new Panel(this, Panel::Bevel::RaisedInner);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(22, 22, 411, 33);
    Panel1->setText(QStringLiteral("Q u o t a t i o n"));
    Panel1->setFont(pixelFont(QStringLiteral("Tahoma"), 19, true));
    setTextColour(Panel1, Qt::white);
    setBackground(Panel1, colours::Green);

    LblQuote = new Label(this);
    LblQuote->setObjectName(QStringLiteral("LblQuote"));
    LblQuote->setWordWrap(true);
    LblQuote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LblQuote->setFont(pixelFont(QStringLiteral("Tahoma"), 16));
    setTextColour(LblQuote, Qt::black);
    setBackground(LblQuote, Background);
    // Places the empty label. The font and word wrap must be set by now, since the height is
    // measured from them.
    setQuoteText(QString());

    LblAuthor = new Label(this);
    LblAuthor->setObjectName(QStringLiteral("LblAuthor"));
    LblAuthor->setFont(pixelFont(QStringLiteral("Tahoma"), 16, false, true));
    setTextColour(LblAuthor, colours::Gray);
    LblAuthor->move(AuthorRight, AuthorTop);
    LblAuthor->anchorRight(AuthorRight);

    BtnAnother = new QPushButton(AnotherCaption, this);
    BtnAnother->setObjectName(QStringLiteral("BtnAnother"));
    BtnAnother->setGeometry(22, 208, 233, 33);
    BtnAnother->setFont(pixelFont(QStringLiteral("Tahoma"), 16));
    BtnAnother->setEnabled(false);

    BtnClose = new QPushButton(QStringLiteral("&Thank you !"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setGeometry(294, 208, 139, 33);
    BtnClose->setFont(pixelFont(QStringLiteral("Tahoma"), 16));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(TickMs);

    const auto& collection = quotations::collection();
    QuoteCount = static_cast<int>(collection.size());
    // Slot 0 is a blank filler, so quotation number n sits at index n and both tables hold
    // QuoteCount + 1 entries.
    QuoteText.assign(1, QString());
    QuoteAuthor.assign(1, QString());
    for (const auto& q : collection) {
        QuoteText.push_back(q.text);
        QuoteAuthor.push_back(q.author);
    }

    connect(BtnAnother, &QPushButton::clicked, this, guarded([this] { BtnAnotherClick(); }));
    connect(BtnClose, &QPushButton::clicked, this, guarded([this] { BtnCloseClick(); }));
    connect(Timer1, &QTimer::timeout, this, guarded([this] { Timer1Timer(); }));
}

void TForm13::setQuoteText(const QString& text) {
    // The width is fixed again before every change; the height follows the wrapped text.
    LblQuote->setText(text);
    LblQuote->setGeometry(QuoteLeft, QuoteTop, QuoteWidth, LblQuote->heightForWidth(QuoteWidth));
}

void TForm13::setAuthorText(const QString& text) {
    LblAuthor->setCaption(text);
}

void TForm13::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Restoring the minimised window shows it again (a spontaneous show): it goes on where it
    // was, typing included. Only an opening starts afresh.
    if (e->spontaneous())
        return;
    centreOnScreen(this);
    runGuarded([this] { FormActivate(); });
}

void TForm13::FormActivate() {
    // An earlier opening may have ended on the all-shown caption, so it is set back. With one
    // quotation or none the button stays disabled.
    BtnAnother->setText(AnotherCaption);
    BtnAnother->setEnabled(QuoteCount > 1);
    BtnClose->setFocus(Qt::OtherFocusReason);
    setQuoteText(QString());

    seams::seedRandomFromClock();
    // Each opening forgets what was shown before. The extra flag lets a quotation number serve
    // directly as the index.
    ShownFlags.assign(static_cast<size_t>(QuoteCount) + 1, false);
    ShownList.clear();
    if (QuoteCount > 0) {
        // The draw is used as an index with no shift, so it must lie in 1 to QuoteCount. With an
        // empty collection this block is skipped and both labels stay blank.
        CurrentQuote = seams::randomInt(QuoteCount);
        ShownFlags[static_cast<size_t>(CurrentQuote)] = true;
        QuotesShown = 1;
        setQuoteText(QuoteText[static_cast<size_t>(CurrentQuote)]);
        setAuthorText(authorLine(QuoteAuthor[static_cast<size_t>(CurrentQuote)]));
    }
    mainWindow.hide();
}

void TForm13::BtnAnotherClick() {
    if (QuoteCount < 2 || QuotesShown >= QuoteCount)
        return;
    // chooseNextQuote needs QuotesShown before the new quotation is counted, and startTyping needs
    // the CurrentQuote it sets, so this order must stay.
    chooseNextQuote();
    startTyping();
    BtnAnother->setEnabled(false);
    ++QuotesShown;
}

void TForm13::chooseNextQuote() {
    ShownList.push_back(CurrentQuote);
    // With five quotations, 1 to 3 already shown means drawing until an unshown number comes up.
    // With 4 shown a single number is left, and drawing could loop for long before hitting it.
    if (QuotesShown < QuoteCount - 1) {
        int drawn = 0;
        do {
            drawn = seams::randomInt(QuoteCount);
        } while (ShownFlags[static_cast<size_t>(drawn)]);
        CurrentQuote = drawn;
        ShownFlags[static_cast<size_t>(drawn)] = true;
        return;
    }
    // One left: take it without drawing.
    for (int n = 1; n <= QuoteCount; ++n) {
        if (!ShownFlags[static_cast<size_t>(n)]) {
            CurrentQuote = n;
            break;
        }
    }
    BtnAnother->setText(AllShownCaption);
}

void TForm13::startTyping() {
    // Timer1Timer appends to whatever the labels hold, so both must start empty. The positions are
    // 1-based and name the next character to add.
    setQuoteText(QString());
    setAuthorText(QString());
    m_authorLine = authorLine(QuoteAuthor[static_cast<size_t>(CurrentQuote)]);
    m_quotePos = 1;
    m_authorPos = 1;
    m_typingQuote = true;
    Timer1->start(TickMs);
}

void TForm13::Timer1Timer() {
    // For "Hi" two ticks type the letters; the third finds position 3 past the end, pauses, and
    // goes straight on to the first character of the author line.
    if (m_typingQuote) {
        const QString& quote = QuoteText[static_cast<size_t>(CurrentQuote)];
        if (m_quotePos <= quote.size()) {
            setQuoteText(LblQuote->text() + quote.at(m_quotePos - 1));
            ++m_quotePos;
            return;
        }
        seams::sleepMs(QuotePauseMs);
        m_typingQuote = false;
    }
    if (m_authorPos <= m_authorLine.size()) {
        setAuthorText(LblAuthor->text() + m_authorLine.at(m_authorPos - 1));
        ++m_authorPos;
        return;
    }
    // Stopped before the pause, as nothing is left to type. The button comes back only while
    // unshown quotations remain; after the last one the focus goes to the closing button.
    Timer1->stop();
    seams::sleepMs(EndPauseMs);
    if (QuotesShown >= QuoteCount) {
        BtnClose->setFocus(Qt::OtherFocusReason);
    } else {
        BtnAnother->setEnabled(true);
        BtnAnother->setFocus(Qt::OtherFocusReason);
    }
}

void TForm13::BtnCloseClick() {
    accept();
}

// Both accept() from the button and reject() from Escape end up here.
void TForm13::done(int result) {
    // Every way of closing stops the typing and brings the main window back.
    Timer1->stop();
    mainWindow.show();
    QDialog::done(result);
}
