// The keyboard shortcuts window TForm16.
#include "session/gui/shortcuts_window.h"

#include "appearance/colour_table.h"
#include "base/io_error.h"

#include <QKeySequence>

using namespace kovima;

namespace {

const QColor& Background = colours::GreenLight;
using colours::Blue;
using colours::Navy;
using colours::Red;

// One label of the window: name, text, place (a width of 0 sizes it to its text), look.
struct LabelRow {
    // Both strings are read as Latin-1, so a character outside it would show wrongly.
    const char* name;
    const char* text;
    QRect place;
    int px;
    bool bold;
    QColor colour;
};

// The order of the rows matters: the constructor hands the made labels to Label1..Label14 by
// position, not by name. A row inserted in the middle would shift all the members after it.
const std::array<LabelRow, 14> Labels = {{
    {"Label1", "KEYBOARD SHORTCUTS", {150, 12, 234, 23}, 19, true, Navy}, // centred, a pixel wider
    {"Label2", "Learning Mode  ~  Regular Sequence", {130, 39, 273, 18}, 15, true, Blue},
    {"Label3", "Ctrl-Home:", {16, 72, 0, 0}, 16, true, Qt::black},
    {"Label4", "Ctrl-End:", {16, 96, 0, 0}, 16, true, Qt::black},
    {"Label5", "Ctrl-Page Up:", {237, 72, 0, 0}, 16, true, Qt::black},
    {"Label6", "Ctrl-Page Down:", {237, 96, 0, 0}, 16, true, Qt::black},
    {"Label7", "First Question", {112, 72, 0, 0}, 16, false, Red},
    {"Label8", "Last Question", {112, 96, 0, 0}, 16, false, Red},
    {"Label9", "Previous Question", {388, 72, 0, 0}, 16, false, Red},
    {"Label10", "Next Question", {388, 96, 0, 0}, 16, false, Red},
    // The replay key, the same in every mode.
    {"Label11", "", {16, 120, 0, 0}, 16, true, Qt::black},
    {"Label12", "Play the sound again", {112, 120, 0, 0}, 16, false, Red},
    {"Label13", "Ctrl-Z:", {300, 120, 0, 0}, 16, true, Qt::black},
    {"Label14", "Take Back Mark", {366, 120, 0, 0}, 16, false, Red},
}};

// The four keys a mode shows, Label3..Label6 with their meanings in Label7..Label10: two rows of
// two, the right-hand pair placed from `rightKey` and `rightMeaning`.
struct ModeKeys {
    // Entry i of `keys` belongs with entry i of `meanings`. Entries 0 and 1 are the left pair from
    // top to bottom, 2 and 3 the right pair.
    QString heading;
    std::array<QString, 4> keys;
    std::array<QString, 4> meanings;
    // Both are x positions in pixels within the window; the rows keep their heights.
    int rightKey;
    int rightMeaning;
};

// The portable form of the key's name with a colon added, so Qt::Key_F5 gives "F5:" whatever the
// interface language.
QString keyName(Qt::Key key) {
    return QKeySequence(key).toString() + QLatin1Char(':');
}

// The Learning texts and positions repeat those in Labels, which the window starts with; a change
// to one needs the same change in the other, or the window would differ before and after
// showKeysOf().
ModeKeys keysOf(Mode mode) {
    if (mode == Mode::Learning)
        return {QStringLiteral("Learning Mode  ~  Regular Sequence"),
                {QStringLiteral("Ctrl-Home:"), QStringLiteral("Ctrl-End:"),
                 QStringLiteral("Ctrl-Page Up:"), QStringLiteral("Ctrl-Page Down:")},
                {QStringLiteral("First Question"), QStringLiteral("Last Question"),
                 QStringLiteral("Previous Question"), QStringLiteral("Next Question")},
                237,
                388};
    // A mode other than Learning and Practice is headed as the test. The names of the marking keys
    // come from the key constants, so the window follows when those change. These names get only
    // 30 pixels, from 300 to 330, where Learning leaves 151 for its longer ones; a key with a long
    // name would run into its meaning.
    return {mode == Mode::Practice ? QStringLiteral("Practice Mode") : QStringLiteral("Test Mode"),
            {QStringLiteral("Space:"), QStringLiteral("Enter:"), keyName(CorrectKey),
             keyName(IncorrectKey)},
            {QStringLiteral("Show Answer"), QStringLiteral("Show Answer"),
             QStringLiteral("Correct"), QStringLiteral("Incorrect")},
            300,
            330};
}

} // namespace

// The window is built as Learning shows it; showKeysOf() turns it to another mode.
TForm16::TForm16() {
    setupFixedWindow(this, "TForm16", QStringLiteral("Kovima"), 533, 209, Background);
    const QString tahoma = QStringLiteral("Tahoma");
    setFont(pixelFont(tahoma, 11));

    std::array<Label*, Labels.size()> made{};
    for (size_t i = 0; i < Labels.size(); ++i) {
        const LabelRow& row = Labels[i];
        auto* l = new Label(this);
        l->setObjectName(QString::fromLatin1(row.name));
        l->setFont(pixelFont(tahoma, row.px, row.bold));
        setTextColour(l, row.colour);
        // Label1, 234 wide, keeps its rectangle and centres its text in it. Label3 has width 0, so
        // only its corner 16, 72 is used and the caption sets its size.
        if (row.place.width() > 0) {
            l->setAutoSize(false);
            l->setGeometry(row.place);
            l->setAlignment(Qt::AlignCenter);
        } else {
            l->move(row.place.topLeft());
        }
        l->setCaption(QString::fromLatin1(row.text));
        made[i] = l;
    }
    // The members are plain names for the labels made above, in table order; the window owns the
    // labels as their parent.
    Label1 = made[0];
    Label2 = made[1];
    Label3 = made[2];
    Label4 = made[3];
    Label5 = made[4];
    Label6 = made[5];
    Label7 = made[6];
    Label8 = made[7];
    Label9 = made[8];
    Label10 = made[9];
    Label11 = made[10];
    Label12 = made[11];
    Label13 = made[12];
    Label14 = made[13];
    // Learning has no marks to take back.
    Label13->setVisible(false);
    Label14->setVisible(false);
    // The caption is taken from the key constant here once; showKeysOf() leaves it alone because
    // the key does not depend on the mode.
    Label11->setCaption(keyName(ReplaySoundKey));

    BtnOk = new QPushButton(QStringLiteral("&Ok"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setGeometry(210, 157, 113, 33);
    BtnOk->setFont(pixelFont(tahoma, 16));
    BtnOk->setDefault(true);
    connect(BtnOk, &QPushButton::clicked, this, guarded([this] { BtnOkClick(); }));
}

// Sets everything that depends on the mode on each call, so the modes can follow one another in
// any order on the same window.
void TForm16::showKeysOf(Mode mode) {
    const ModeKeys keys = keysOf(mode);
    Label2->setCaption(keys.heading);
    const std::array<Label*, 4> keyLabels = {Label3, Label4, Label5, Label6};
    const std::array<Label*, 4> meaningLabels = {Label7, Label8, Label9, Label10};
    for (size_t i = 0; i < keyLabels.size(); ++i) {
        keyLabels[i]->setCaption(keys.keys[i]);
        meaningLabels[i]->setCaption(keys.meanings[i]);
    }
    // Only x changes, so the labels stay in their rows at 72 and 96. From Learning to Practice the
    // keys move from 237 to 300 and their meanings from 388 to 330; both pairs must move together
    // or they would overlap.
    for (Label* l : {Label5, Label6})
        l->move(keys.rightKey, l->y());
    for (Label* l : {Label9, Label10})
        l->move(keys.rightMeaning, l->y());
    for (Label* l : {Label13, Label14})
        l->setVisible(mode != Mode::Learning);
}

void TForm16::BtnOkClick() {
    accept();
}

// Runs at each opening but does not choose the mode: the window shows the keys of the last
// showKeysOf() call, or Learning's if there was none.
void TForm16::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    centreOnScreen(this);
    BtnOk->setFocus();
}
