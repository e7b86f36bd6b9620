// The picture library's two confirmations: TForm15 (the picture exists) and TForm11 (delete),
// and showing a picture of the library in a picture box.
#include "appearance/gui/picture_windows.h"

#include "appearance/colour_table.h"
#include "appearance/picture_files.h"
#include "base/io_error.h"
#include "presentation/picture_loader.h"

#include <QKeyEvent>

using namespace kovima;

namespace kovima::pictures {

// Loads a picture into a box and asks the two questions of the picture library: replace, reuse or
// cancel when a name is taken, and whether to delete. ask() and confirm() store their arguments in
// members and then call exec(); the show event runs FormActivate, which copies those members into
// the controls, and a button or Esc ends the dialog. The dialogs are reused, so each call must set
// its members afresh. show() returns false without touching the box when loading fails, which
// leaves clearing it to the caller; it loads for the box's size in device pixels.
bool show(PictureBox* box, const QString& path) {
    try {
        Picture picture = loadPicture(path, deviceBox(box->size(), box->devicePixelRatioF()));
        if (!picture.ok())
            return false;
        box->setImage(picture.image);
        return true;
    } catch (const IoError&) {
        // An unreadable picture is shown like a broken one: not at all.
        return false;
    }
}

} // namespace kovima::pictures

namespace {

using colours::Red;
using colours::White;
using colours::Yellow;

// Both dialogs show the picture's name in this panel; FormActivate fills in the text at each
// opening.
Panel* namePanel(QWidget* parent, QRect geometry, int px) {
    auto* p = named(new Panel(parent, Panel::Bevel::RaisedInner, 2), "Panel1");
    p->setGeometry(geometry);
    setBackground(p, Red);
    setTextColour(p, White);
    p->setFont(pixelFont(QStringLiteral("Tahoma"), px, true));
    return p;
}

Label* caption(QWidget* parent, const char* name, const QString& text, QPoint pos) {
    return makeLabel(parent, QString::fromLatin1(name), text, pos,
                     pixelFont(QStringLiteral("Tahoma"), 16, true));
}

// The type test must come first: only a key event may be cast to QKeyEvent, and the && keeps other
// events away from the cast.
bool isEscape(QEvent* e) {
    return e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape;
}

} // namespace

// ---- TForm15

TForm15::TForm15() {
    setupFixedWindow(this, "TForm15", QStringLiteral("Kovima"), 469, 253, Yellow);
    Panel1 = namePanel(this, {26, 17, 417, 41}, 16);
    Label1 = caption(this, "Label1",
                     QStringLiteral("This file already exists in \\setup\\pictures"), {66, 71});
    Image1 = named(new PictureBox(this), "Image1");
    Image1->setGeometry(26, 104, 220, 130);
    BtnReplace = makeButton(this, "BtnReplace", QStringLiteral("&Replace existing file"),
                            {274, 104, 169, 33}, 15);
    BtnUseExisting = makeButton(this, "BtnUseExisting", QStringLiteral("&Use existing file"),
                                {274, 152, 169, 33}, 15);
    BtnCancel =
        makeButton(this, "BtnCancel", QStringLiteral("&Cancel operation"), {274, 201, 169, 33}, 15);
    noDefaultButton(this);
    previewKeys(this);
    connect(BtnReplace, &QPushButton::clicked, this, guarded([this] { BtnReplaceClick(); }));
    connect(BtnUseExisting, &QPushButton::clicked, this,
            guarded([this] { BtnUseExistingClick(); }));
    connect(BtnCancel, &QPushButton::clicked, this, guarded([this] { BtnCancelClick(); }));
}

void TForm15::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Skipping them keeps the window where the learner moved it and avoids loading the
    // picture again.
    if (e->spontaneous())
        return;
    centreOnScreen(this);
    runGuarded([this] { FormActivate(); });
}

TForm15::Answer TForm15::ask(const QString& path, const QString& name) {
    m_path = path;
    m_name = name;
    // Resetting to Cancel matters because the dialog is reused: after an earlier Replace, closing
    // it with Esc would otherwise return Replace again and overwrite a file. The path and name
    // must also be set before exec(), which leads to FormActivate reading them.
    m_answer = Answer::Cancel;
    exec();
    return m_answer;
}

void TForm15::FormActivate() {
    Image1->setStretched(false);
    // The path is that of the newly chosen file, so the learner sees the newcomer and not the
    // library's picture. A failed load leaves the box unchanged, hence the clear, which removes
    // the picture of an earlier question.
    if (!pictures::show(Image1, m_path))
        Image1->clear();
    Panel1->setText(m_name);
}

void TForm15::BtnReplaceClick() {
    // Replace and Use existing both end in accept(), so the dialog's result code cannot tell them
    // apart; ask() returns m_answer instead.
    m_answer = Answer::Replace;
    accept();
}

void TForm15::BtnUseExistingClick() {
    m_answer = Answer::UseExisting;
    accept();
}

void TForm15::BtnCancelClick() {
    // No answer is stored here, as ask() has already set Cancel.
    reject();
}

bool TForm15::eventFilter(QObject* watched, QEvent* e) {
    if (isEscape(e)) {
        // Esc takes the same path as the Cancel button, and returning true stops the key from
        // being handled a second time.
        BtnCancelClick();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

// ---- TForm11

TForm11::TForm11() {
    setupFixedWindow(this, "TForm11", QStringLiteral("Kovima"), 444, 207, Yellow);
    Label1 = caption(this, "Label1",
                     QStringLiteral("The following picture file will be deleted from  SETUP \\ "
                                    "PICTURES :"),
                     {80, 10});
    // Auto-size is turned off so that the label keeps the 283 by 38 box set below, where the long
    // sentence wraps and is centred.
    Label1->setAutoSize(false);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(80, 10, 283, 38);
    Panel1 = namePanel(this, {19, 64, 401, 40}, 19);
    Label2 = caption(this, "Label2", QStringLiteral("ARE YOU SURE ?"), {153, 117});
    BtnCancel = makeButton(this, "BtnCancel", QStringLiteral("&Cancel"), {62, 152, 116, 33}, 16);
    BtnOk = makeButton(this, "BtnOk", QStringLiteral("&Delete"), {262, 152, 116, 33}, 16);
    noDefaultButton(this);
    previewKeys(this);
    connect(BtnOk, &QPushButton::clicked, this, guarded([this] { BtnOkClick(); }));
    connect(BtnCancel, &QPushButton::clicked, this, guarded([this] { BtnCancelClick(); }));
}

void TForm11::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (e->spontaneous())
        return;
    centreOnScreen(this);
    runGuarded([this] { FormActivate(); });
}

// Two outcomes need no stored answer: Delete gives Accepted, while Cancel, Esc and the close box
// give Rejected and so false. The name is set before exec() because FormActivate reads it as the
// window appears.
bool TForm11::confirm(const QString& name) {
    m_name = name;
    return exec() == QDialog::Accepted;
}

void TForm11::FormActivate() {
    Panel1->setText(m_name);
}

void TForm11::BtnOkClick() {
    accept();
}

void TForm11::BtnCancelClick() {
    reject();
}

bool TForm11::eventFilter(QObject* watched, QEvent* e) {
    if (isEscape(e)) {
        // Going through the Cancel handler makes confirm() return false, so Esc never leads to a
        // deletion.
        BtnCancelClick();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}
