// The automatic advance interval window TForm9.
#include "session/gui/interval_window.h"

#include "appearance/colour_table.h"
#include "base/io_error.h"

using namespace kovima;

namespace {

using colours::Navy;

// The radio items sit in two rows of seven inside the group's frame.
constexpr int ItemColumns = 7;
// Positions are relative to the group's frame, 440 by 81: seven columns end at 10 + 7 * 60 = 430,
// and the second row ends at 20 + 28 + 24 = 72, so both rows fit.
constexpr int ItemLeft = 10;
constexpr int ItemTop = 20;
constexpr int ItemWidth = 60;
constexpr int ItemHeight = 24;
constexpr int ItemRowStep = 28;

} // namespace

namespace kovima {

// The comparison is exact and case-sensitive; a text that is neither of the two, an empty one
// included, gets the test caption.
QString intervalGroupCaption(const QString& mode) {
    if (mode == QLatin1String("Learning"))
        return QStringLiteral("SECONDS: LEARNING");
    if (mode == QLatin1String("Practice"))
        return QStringLiteral("SECONDS: PRACTICE");
    return QStringLiteral("SECONDS: TEST");
}

} // namespace kovima

TForm9::TForm9() {
    setupFixedWindow(this, "TForm9", QStringLiteral("Kovima"), 488, 189, colours::GreenLight);
    const QString tahoma = QStringLiteral("Tahoma");

    Label1 = new Label(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAutoSize(false);
    Label1->setGeometry(125, 8, 238, 19);
    Label1->setFont(pixelFont(tahoma, 16, true));
    setTextColour(Label1, Navy);
    Label1->setCaption(QStringLiteral("Automatic  Advance  Interval"));

    RadioGroup1 = new QGroupBox(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(24, 35, 440, 81);
    RadioGroup1->setFont(pixelFont(tahoma, 13));
    m_items = new QButtonGroup(this);
    m_items->setExclusive(true);
    for (std::size_t i = 0; i < IntervalChoices.size(); ++i) {
        auto* item = new QRadioButton(QString::fromLatin1(IntervalChoices[i].item), RadioGroup1);
        item->setObjectName(QStringLiteral("RadioItem%1").arg(i));
        // Item 9, for example, falls in column 2 of row 1 and so sits at 130, 48.
        const int column = int(i) % ItemColumns;
        const int row = int(i) / ItemColumns;
        item->setGeometry(ItemLeft + column * ItemWidth, ItemTop + row * ItemRowStep, ItemWidth,
                          ItemHeight);
        // The id is the index in IntervalChoices, which lets itemIndex() return the checked id
        // unchanged.
        m_items->addButton(item, int(i));
        RadioItems[i] = item;
    }
    // Checked once at construction and not again in ask(), so a later opening shows the last
    // selection, even one left by Esc.
    RadioItems[DefaultIntervalIndex]->setChecked(true);

    BtnSet = makeButton(this, "BtnSet", QStringLiteral("&Set and Close"), {24, 136, 172, 33}, 16);
    BtnCancel =
        makeButton(this, "BtnCancel", QStringLiteral("&Unset and Close"), {292, 136, 172, 33}, 16);

    // Choosing an item (by mouse or arrow keys) puts the focus on Set, so Enter then sets.
    connect(m_items, &QButtonGroup::idClicked, this, [this](int) { BtnSet->setFocus(); });
    connect(BtnSet, &QPushButton::clicked, this, guarded([this] { BtnSetClick(); }));
    connect(BtnCancel, &QPushButton::clicked, this, guarded([this] { BtnCancelClick(); }));
}

int TForm9::itemIndex() const {
    return m_items->checkedId();
}

// With no item checked the group reports -1, which must not reach a caller as an index.
int TForm9::chosenIndex() const {
    return itemIndex() >= 0 ? itemIndex() : DefaultIntervalIndex;
}

// The fields are set before exec() because showing the window reads them. Esc and the close box
// run neither click handler, so the reset outcome is what makes them return None.
TForm9::Outcome TForm9::ask(const QString& mode, bool armed) {
    m_mode = mode;
    m_armed = armed;
    m_outcome = Outcome::None;
    exec();
    return m_outcome;
}

void TForm9::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    centreOnScreen(this);
    runGuarded([this] { FormActivate(); });
}

void TForm9::FormActivate() {
    RadioGroup1->setTitle(intervalGroupCaption(m_mode));
    if (m_armed) {
        BtnCancel->setEnabled(true);
        // A disabled widget cannot take the focus, and an earlier unarmed opening may have
        // disabled this button, so enabling comes first.
        BtnCancel->setFocus();
    } else {
        BtnCancel->setEnabled(false);
        BtnSet->setEnabled(true);
        BtnSet->setFocus();
    }
}

// The outcome must be stored before accept() ends the exec() in ask().
void TForm9::BtnSetClick() {
    m_outcome = Outcome::Set;
    accept();
}

void TForm9::BtnCancelClick() {
    m_outcome = Outcome::Unset;
    accept();
}
