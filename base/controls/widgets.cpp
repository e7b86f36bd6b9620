// The small controls every window is built from: panels, labels, memos, picture boxes, gauges.
#include "base/controls/widgets.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace kovima {

// Supplies the controls the windows are made of and the helpers that create, colour and place
// them. The make functions set name, font, colour and position in one call, and the colour helpers
// work through the widget's palette, so the getters read back the role the setters wrote. Controls
// keep their state in members, and setters that change the look ask for a repaint, after which
// paintEvent draws from those members. Window helpers that walk the children reach only those that
// exist at the time, so they belong after the controls have been created.
const QImage& builtinPicture() {
    static QImage picture;
    // A failed load leaves the image null, so the next call tries again; once loaded, every caller
    // gets the same image.
    if (picture.isNull())
        picture.load(QStringLiteral(":/kovima/builtin.png"));
    return picture;
}

// The windows are laid out in pixels for Tahoma and MS Sans Serif. Measured on their captions,
// Liberation Sans comes within a few per cent of those widths; DejaVu Sans runs 10-17 % wider
// and overflows its controls.
void installFontSubstitutions() {
    // A substitution takes effect only where the named family is not installed; a machine that has
    // Tahoma still uses it.
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("Lucida Console"), QStringLiteral("DejaVu Sans Mono"));
}

QFont pixelFont(const QString& family, int pixelSize, bool bold, bool italic) {
    QFont f(family);
    // A font sized in pixels reports a point size of -1, so code that needs points must convert
    // the pixel size.
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// Only the role that paints the named background is set: a window's colour reaches its
// children through the palette, and push buttons, tick boxes and edit fields must keep the
// desktop's colours to stay readable on any colour the learner picks.
void setBackground(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    if (auto* box = qobject_cast<QAbstractScrollArea*>(w)) {
        p.setColor(QPalette::Base, c);
        w->setPalette(p);
        // A scroll area's content is painted by its viewport, so the filling is switched on there
        // and not on the outer widget.
        box->viewport()->setAutoFillBackground(true);
        return;
    }
    if (qobject_cast<QComboBox*>(w)) {
        // A drop-down list's face and its open list.
        p.setColor(QPalette::Button, c);
        p.setColor(QPalette::Base, c);
        w->setPalette(p);
        return;
    }
    // A window, panel or label fills with Window, a check box with Button; on the check box
    // itself that paints only the area around its square.
    p.setColor(w->backgroundRole(), c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QColor background(const QWidget* w) {
    // These two kinds are read from Base, which setBackground sets for both; the rest are read
    // from their own background role.
    if (qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QComboBox*>(w))
        return w->palette().color(QPalette::Base);
    return w->palette().color(w->backgroundRole());
}

// A text box's text is Text; every other caption is WindowText. Text on a check box would
// also paint its tick, and ButtonText would recolour push buttons against the desktop's face.
void setTextColour(QWidget* w, const QColor& c) {
    const auto role =
        qobject_cast<const QAbstractScrollArea*>(w) ? QPalette::Text : QPalette::WindowText;
    QPalette p = w->palette();
    // The Disabled group is left alone, so a disabled control keeps its greyed text whatever
    // colour is chosen.
    for (auto group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, role, c);
    w->setPalette(p);
}

QColor textColour(const QWidget* w) {
    return w->palette().color(QPalette::Active, qobject_cast<const QAbstractScrollArea*>(w)
                                                    ? QPalette::Text
                                                    : QPalette::WindowText);
}

Label* makeLabel(QWidget* parent, const QString& name, const QString& caption, QPoint pos,
                 const QFont& font, const QColor& colour) {
    auto* l = new Label(parent);
    l->setObjectName(name);
    l->setFont(font);
    setTextColour(l, colour);
    l->move(pos);
    // The caption comes last because setCaption may size the label to its text, which has to be
    // measured in the font set above.
    l->setCaption(caption);
    return l;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption,
                        QRect geometry, const QFont& font) {
    auto* b = new Button(caption, parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    b->setFont(font);
    return b;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption,
                        QRect geometry, int pixelSize, bool bold) {
    return makeButton(parent, name, caption, geometry,
                      pixelFont(QStringLiteral("Tahoma"), pixelSize, bold));
}

Memo* makeMemo(QWidget* parent, const QString& name, QRect geometry, const QColor& bg,
               const QFont& font) {
    auto* m = named(new Memo(parent), name);
    m->setGeometry(geometry);
    setBackground(m, bg);
    setTextColour(m, Qt::black);
    m->setFont(font);
    return m;
}

// The window becomes the event filter of itself and of all its descendants, so its eventFilter
// sees a key before the focused control does. Controls added later are not watched.
void previewKeys(QWidget* window) {
    window->installEventFilter(window);
    for (QWidget* child : window->findChildren<QWidget*>())
        child->installEventFilter(window);
}

// Push buttons in a dialog are auto-default from the start, so Enter in another field could press
// one of them. With this off, Enter presses a button only through the button's own key handling.
void noDefaultButton(QWidget* dialog) {
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        b->setAutoDefault(false);
}

void setupFixedWindow(QWidget* w, const char* objectName, const QString& title, int width,
                      int height, const QColor& bg, bool minimiseBox) {
    w->setObjectName(QString::fromLatin1(objectName));
    w->setWindowTitle(title);
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
    // A window that is not a dialog gets the Window type and a system menu; the title bar, close
    // button and fixed-size hint are the same for both.
    if (!qobject_cast<QDialog*>(w))
        flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                Qt::MSWindowsFixedSizeDialogHint;
    if (minimiseBox)
        flags |= Qt::WindowMinimizeButtonHint;
    // Changing the flags hides a window that is already visible, so this setup belongs before
    // show().
    w->setWindowFlags(flags);
    w->setFixedSize(width, height);
    setBackground(w, bg);
}

void centreOnScreen(QWidget* w) {
    const QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The available area leaves out taskbars and docks. With an area of 1920 by 1040 at the
    // origin, its centre is (959, 519), and a window of 469 by 253 moves to (725, 393).
    const QRect area = screen->availableGeometry();
    w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
}

// ---- ClickTracker

void ClickTracker::press(const QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        m_pressed = true;
}

// A double click arrives as press, release, double click, release. Clearing the flag here keeps
// the last release from counting as a second click.
void ClickTracker::doubleClick(const QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        m_pressed = false;
}

bool ClickTracker::release(const QMouseEvent* e, const QWidget* control) {
    if (e->button() != Qt::LeftButton)
        return false;
    // A click needs both the press and the release on the control: dragging off before letting go
    // cancels it. The flag is cleared either way, so an old press cannot complete a later click.
    const bool click = m_pressed && control->rect().contains(e->position().toPoint());
    m_pressed = false;
    return click;
}

// ---- Button

Button::Button(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {}

void Button::keyPressEvent(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Adding the keypad flag before comparing accepts Enter with no modifier or with the keypad's
    // own flag alone; Ctrl+Enter or Shift+Enter goes on to QPushButton.
    if (enter && (e->modifiers() | Qt::KeypadModifier) == Qt::KeypadModifier) {
        click();
        return;
    }
    QPushButton::keyPressEvent(e);
}

// ---- FocusFrame

namespace {

constexpr int BroadLine = 3;

} // namespace

FocusFrame::FocusFrame(QWidget* parent) : QWidget(parent) {
    // The frame lies on top of the control it marks, so mouse events have to pass through it to
    // reach that control.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FocusFrame::watch(QWidget* control) {
    control->installEventFilter(this);
    // A control that already has the focus sends no further FocusIn, so it is framed at once.
    if (control->hasFocus())
        frame(control);
}

void FocusFrame::frame(QWidget* control) {
    m_target = control;
    if (!control) {
        hide();
        return;
    }
    // The control's geometry is in its parent's coordinates, so the frame must have the same
    // parent to land on it.
    setGeometry(control->geometry());
    raise();
    show();
    update();
}

bool FocusFrame::eventFilter(QObject* watched, QEvent* e) {
    // The cast holds because watch() installs this filter on widgets only.
    auto* control = static_cast<QWidget*>(watched);
    switch (e->type()) {
    case QEvent::FocusIn:
        frame(control);
        break;
    case QEvent::FocusOut:
    case QEvent::Hide:
        // Only the framed control may take the frame away; a late event from another one leaves it
        // where it is.
        if (control == m_target)
            frame(nullptr);
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::PaletteChange:
        if (control == m_target)
            frame(control);
        break;
    default:
        break;
    }
    // Nothing is swallowed: the control still receives each event it would have had.
    return false;
}

void FocusFrame::paintEvent(QPaintEvent*) {
    if (!m_target)
        return;
    // Measured by brightness, not by the colour table: a desktop's own button face may be dark.
    const bool darkBack = qGray(background(m_target).rgb()) < 128;
    // The broad line contrasts with the control's background and the thin one with the broad line.
    // Yellow (255, 255, 0) has a grey value of 215 and gets black outside, navy (0, 0, 128) has 20
    // and gets white.
    const QColor broad = darkBack ? Qt::white : Qt::black;
    const QColor thin = darkBack ? Qt::black : Qt::white;
    QPainter p(this);
    const QRect all = rect();
    p.setPen(broad);
    // Three nested one-pixel rectangles make the broad line, and the thin one follows at offset 3,
    // four pixels in all. The extra -1 is needed because drawRect reaches one pixel beyond the
    // given width and height.
    for (int i = 0; i < BroadLine; ++i)
        p.drawRect(all.adjusted(i, i, -i - 1, -i - 1));
    p.setPen(thin);
    p.drawRect(all.adjusted(BroadLine, BroadLine, -BroadLine - 1, -BroadLine - 1));
}

// ---- Label

Label::Label(QWidget* parent) : Clickable(parent) {
    setAutoFillBackground(false);
    setTextFormat(Qt::PlainText);
}

void Label::setCaption(const QString& text) {
    setText(text);
    // A label that wraps or has auto-sizing off keeps its size and place. Otherwise a
    // right-anchored one is moved after resizing: with the edge at 200 and a new width of 60 it
    // starts at 140.
    if (m_autoSize && !wordWrap()) {
        adjustSize();
        if (m_rightEdge >= 0)
            move(m_rightEdge - width(), y());
    }
}

void Label::anchorRight(int rightEdge) {
    m_rightEdge = rightEdge;
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Setting the same text again applies the new edge at once.
    setCaption(text());
}

void Label::enterEvent(QEnterEvent* e) {
    emit hovered(true);
    QLabel::enterEvent(e);
}

void Label::leaveEvent(QEvent* e) {
    emit hovered(false);
    QLabel::leaveEvent(e);
}

// ---- Panel

Panel::Panel(QWidget* parent, Bevel bevel, int bevelWidth) : Clickable(parent) {
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
    setBevel(bevel, bevelWidth);
}

// The width counts only for the raised and lowered bevels; Single is always one pixel wide.
// RaisedInner and Raised are drawn alike.
void Panel::setBevel(Bevel bevel, int width) {
    switch (bevel) {
    case Bevel::None:
        setFrameStyle(QFrame::NoFrame);
        break;
    case Bevel::Single:
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
        break;
    case Bevel::RaisedInner:
    case Bevel::Raised:
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setLineWidth(width);
        break;
    case Bevel::LoweredInner:
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(width);
        break;
    }
}

void Panel::mouseMoveEvent(QMouseEvent* e) {
    emit mouseMoved();
    QLabel::mouseMoveEvent(e);
}

// ---- PictureBox

PictureBox::PictureBox(QWidget* parent) : Clickable(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PictureBox::setImage(const QImage& image) {
    m_image = image;
    update();
}

void PictureBox::clear() {
    m_image = QImage();
    update();
}

void PictureBox::setStretched(bool stretched) {
    if (m_stretched == stretched)
        return;
    m_stretched = stretched;
    update();
}

QRect PictureBox::targetRect() const {
    if (m_image.isNull())
        return {};
    if (m_stretched)
        return rect();
    // A picture is shrunk to fit but never enlarged: 800 by 600 in a box of 400 by 400 becomes 400
    // by 300 at (0, 50), while 200 by 100 keeps its size at (100, 150).
    QSize size = m_image.size();
    if (size.width() > width() || size.height() > height())
        size = size.scaled(this->size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void PictureBox::paintEvent(QPaintEvent*) {
    // Without a picture nothing is drawn, so the background behind the box stays visible.
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(targetRect(), m_image);
}

void PictureBox::contextMenuEvent(QContextMenuEvent* e) {
    emit rightClicked();
    // An accepted event is not passed on to the parent, which could otherwise open a menu of its
    // own.
    e->accept();
}

// ---- Memo

QString withBreakOpportunities(const QString& line) {
    constexpr qsizetype RunLimit = 128;
    static constexpr QChar ZeroWidthSpace(0x200B);
    const auto isBreak = [](QChar c) { return c.isSpace() || c == ZeroWidthSpace; };
    qsizetype run = 0;
    bool needed = false;
    // The first pass only looks for a run of more than 128 characters without a break, so ordinary
    // lines are returned without building a copy.
    for (const QChar c : line) {
        run = isBreak(c) ? 0 : run + 1;
        if (run > RunLimit) {
            needed = true;
            break;
        }
    }
    if (!needed)
        return line;
    QString out;
    out.reserve(line.size() + line.size() / RunLimit + 1);
    run = 0;
    for (const QChar c : line) {
        // The break goes in just before the character that would exceed the limit. A run of 300
        // gets one before its 129th and one before its 257th character; a run of exactly 128
        // followed by a space gets none.
        if (run == RunLimit && !isBreak(c)) {
            out += ZeroWidthSpace;
            run = 0;
        }
        out += c;
        run = isBreak(c) ? 0 : run + 1;
    }
    return out;
}

Memo::Memo(QWidget* parent) : Clickable(parent) {
    setReadOnly(true);
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setFocusPolicy(Qt::ClickFocus); // skipped by Tab
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // With tracking on, mouseMoved is emitted even while no button is held.
    viewport()->setMouseTracking(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void Memo::setLines(const QStringList& lines) {
    // The lines are kept as given; the added zero-width spaces go only into the text on display.
    m_lines = lines;
    QStringList shown;
    shown.reserve(lines.size());
    for (const QString& line : lines)
        shown << withBreakOpportunities(line);
    setPlainText(shown.join(QLatin1Char('\n')));
    // New text brings new paragraphs, so the alignment has to be applied again after each change.
    applyAlignment();
}

void Memo::clearLines() {
    m_lines.clear();
    clear();
}

void Memo::setCentred(bool centred) {
    m_centred = centred;
    applyAlignment();
}

void Memo::scrollToTop() {
    // Moving the cursor also drops any selection; the scroll bar is then set to the very top
    // explicitly.
    moveCursor(QTextCursor::Start);
    verticalScrollBar()->setValue(0);
}

void Memo::applyAlignment() {
    const Qt::Alignment a = m_centred ? Qt::AlignHCenter : Qt::AlignLeft;
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(a);
    // The default option covers paragraphs without an alignment of their own, and the merge below
    // sets it on the existing ones while leaving their other formatting alone.
    document()->setDefaultTextOption(option);
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setAlignment(a);
    cursor.mergeBlockFormat(format);
}

void Memo::mouseMoveEvent(QMouseEvent* e) {
    emit mouseMoved();
    QTextEdit::mouseMoveEvent(e);
}

// ---- ComboBox

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
}

void ComboBox::changeEvent(QEvent* e) {
    // Until the drop-down exists there is nothing but the list itself to give the font to.
    if (e->type() == QEvent::FontChange && !findChild<QAbstractItemView*>()) {
        // QComboBox's own handler is skipped on purpose: it would build the drop-down.
        QWidget::changeEvent(e); // NOLINT(bugprone-parent-virtual-call)
        // The skipped handler would have reported the new size hint, so the layout is told here
        // that the font may need other room.
        updateGeometry();
        return;
    }
    QComboBox::changeEvent(e);
}

bool ComboBox::selectText(const QString& text, Qt::CaseSensitivity cs) {
    // Selecting from code sends no change signals, so handlers for the learner's choice do not
    // run; callers must do any follow-up work themselves.
    const QSignalBlocker blocker(this);
    for (int i = 0; i < count(); ++i) {
        if (itemText(i).compare(text, cs) == 0) {
            setCurrentIndex(i);
            return true;
        }
    }
    // With no match the box shows no entry, rather than keeping an earlier choice that no longer
    // applies.
    setCurrentIndex(-1);
    return false;
}

// ---- Gauge

Gauge::Gauge(QWidget* parent) : QWidget(parent), m_back(buttonFace()) {}

void Gauge::setValue(int v) {
    // The limits keep the bar inside its border, as paintEvent takes the value as a percentage of
    // the width.
    m_value = std::clamp(v, 0, 100);
    update();
}

void Gauge::setBarColour(const QColor& c) {
    m_bar = c;
    update();
}

void Gauge::setBackColour(const QColor& c) {
    m_back = c;
    update();
}

void Gauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    painter.fillRect(rect(), Qt::black);
    painter.fillRect(inner, isEnabled() ? m_back : m_back.darker(110));
    // The black fill stays visible as a one-pixel border. In a gauge 100 wide the inner width is
    // 98: value 50 gives a bar of 49, and value 1 rounds down to 0 and draws none.
    const int w = inner.width() * m_value / 100;
    if (w > 0)
        painter.fillRect(QRect(inner.topLeft(), QSize(w, inner.height())), m_bar);
}

// ---- Shape

Shape::Shape(QWidget* parent) : QWidget(parent) {}

void Shape::setLineColour(const QColor& c) {
    m_line = c;
    update();
}

void Shape::setFillColour(const QColor& c) {
    m_fill = c;
    update();
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_fill);
    painter.setPen(m_line);
    // The outline follows the fill so that it stays on top, and one pixel is taken off because
    // drawRect would otherwise put the right and bottom lines outside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace kovima
