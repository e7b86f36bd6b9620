// The small controls every window is built from: panels, labels, memos, picture boxes, gauges.
#pragma once

#include "base/system_colours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QWidget>

namespace kovima {

// The picture the picture boxes show before anything else, decoded once and shared.
const QImage& builtinPicture();

// Registers the substitutes for the Windows font families the windows ask for (Tahoma, MS Sans
// Serif, Arial, ...).
void installFontSubstitutions();

// A font asked for by family and character height in pixels.
QFont pixelFont(const QString& family, int pixelSize, bool bold = false, bool italic = false);

// Background and text colour of any control, kept in its palette (and read back from it): the
// role a window, panel, label or check box fills itself with, a text or list box's Base, a
// drop-down list's face; the text colour of a caption or of a text box's text.
void setBackground(QWidget* w, const QColor& c);
QColor background(const QWidget* w);
void setTextColour(QWidget* w, const QColor& c);
QColor textColour(const QWidget* w);

// Makes a fixed-size top-level window or dialog with the given client size, title and colour.
void setupFixedWindow(QWidget* w, const char* objectName, const QString& title, int width,
                      int height, const QColor& bg, bool minimiseBox = false);
// Centres a top-level window on its screen.
void centreOnScreen(QWidget* w);

// One click, as the learner means it: a left press and a release inside the control. The
// second press of a double-click starts none, so a double-click is one click, not two, and a
// press released outside the control is none at all.
class ClickTracker {
  public:
    void press(const QMouseEvent* e);
    // After the base class's handler, which may take the double-click for a press.
    void doubleClick(const QMouseEvent* e);
    // True when this release completes a click on `control`.
    bool release(const QMouseEvent* e, const QWidget* control);

  private:
    bool m_pressed = false;
};

// A control that counts its clicks as ClickTracker does and reports each by clickEvent().
template <class Base> class Clickable : public Base {
  public:
    using Base::Base;

  protected:
    virtual void clickEvent() = 0;
    // Where the mouse events arrive (a text box's text area).
    virtual const QWidget* clickArea() const { return this; }

    void mousePressEvent(QMouseEvent* e) override {
        m_click.press(e);
        Base::mousePressEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        Base::mouseDoubleClickEvent(e);
        m_click.doubleClick(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        Base::mouseReleaseEvent(e);
        if (m_click.release(e, clickArea()))
            clickEvent();
    }

  private:
    ClickTracker m_click;
};

// A push button that Enter presses while it has the focus, in every window. (Qt presses a
// focused button on Enter only in dialogs and only when it may become the dialog's default;
// windows that want no default turn auto-default off and still get this.)
class Button : public QPushButton {
    Q_OBJECT
  public:
    explicit Button(const QString& caption, QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// Gives a new control its objectName (tests and the person's tools find it by that name), and
// the name a screen reader says when one is given.
template <class T> T* named(T* w, QAnyStringView name, const QString& accessible = {}) {
    w->setObjectName(name);
    if (!accessible.isEmpty())
        w->setAccessibleName(accessible);
    return w;
}

class Label;
class Memo;
// The controls every window places by the dozen.
Label* makeLabel(QWidget* parent, const QString& name, const QString& caption, QPoint pos,
                 const QFont& font, const QColor& colour = Qt::black);
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption,
                        QRect geometry, const QFont& font);
// A button captioned in Tahoma, the font of the buttons of every window.
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption,
                        QRect geometry, int pixelSize, bool bold = false);
// Key preview: the window sees every key press of its controls before they do (its own
// eventFilter decides). Call it once every control is built.
void previewKeys(QWidget* window);
// Enter presses the button with the focus: no button of a dialog is its default one.
void noDefaultButton(QWidget* dialog);
// A read-only text box in black on `bg`.
Memo* makeMemo(QWidget* parent, const QString& name, QRect geometry, const QColor& bg,
               const QFont& font);

// A caption on a transparent background. Without a fixed size it sizes itself to its text;
// a right-anchored label keeps its right edge where it was put.
class Label : public Clickable<QLabel> {
    Q_OBJECT
  public:
    explicit Label(QWidget* parent = nullptr);
    void setCaption(const QString& text);
    void setAutoSize(bool on) { m_autoSize = on; }
    void anchorRight(int rightEdge);
  signals:
    void clicked();
    void hovered(bool inside);

  protected:
    void clickEvent() override { emit clicked(); }
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;

  private:
    bool m_autoSize = true;
    int m_rightEdge = -1;
};

// A panel with an optional bevel and a centred caption.
class Panel : public Clickable<QLabel> {
    Q_OBJECT
  public:
    enum class Bevel { None, Single, RaisedInner, LoweredInner, Raised };
    explicit Panel(QWidget* parent = nullptr, Bevel bevel = Bevel::RaisedInner, int bevelWidth = 1);
    void setBevel(Bevel bevel, int width = 1);
  signals:
    void clicked();
    void mouseMoved();

  protected:
    void clickEvent() override { emit clicked(); }
    void mouseMoveEvent(QMouseEvent* e) override;
};

// A picture drawn stretched to fill the box, or whole, proportional and centred
// (a picture smaller than the box is not enlarged unless stretched).
class PictureBox : public Clickable<QWidget> {
    Q_OBJECT
  public:
    explicit PictureBox(QWidget* parent = nullptr);
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    void clear();
    void setStretched(bool stretched);
    bool isStretched() const { return m_stretched; }
    bool isProportional() const { return !m_stretched; }
    // Where the picture is drawn inside the box.
    QRect targetRect() const;
  signals:
    void clicked();
    void rightClicked();

  protected:
    void paintEvent(QPaintEvent* e) override;
    void clickEvent() override { emit clicked(); }
    void contextMenuEvent(QContextMenuEvent* e) override;

  private:
    QImage m_image;
    bool m_stretched = false;
};

// The text a Memo lays out for a line: a zero-width space after every 128 characters of a run
// that holds no blank, so the run can wrap there. Qt lays out such a run in time that grows with
// the square of its length (half a minute for 256 KiB); broken up, in linear time. The zero-width
// space shows nothing, and ordinary text, whose words are far shorter, is returned unchanged.
QString withBreakOpportunities(const QString& line);

// A read-only multi-line text box in plain-text use; every line left-justified or centred.
class Memo : public Clickable<QTextEdit> {
    Q_OBJECT
  public:
    explicit Memo(QWidget* parent = nullptr);
    void setLines(const QStringList& lines);
    const QStringList& lines() const { return m_lines; }
    void clearLines();
    void setCentred(bool centred);
    bool isCentred() const { return m_centred; }
    void scrollToTop();
  signals:
    void clicked();
    void mouseMoved();

  protected:
    void clickEvent() override { emit clicked(); }
    const QWidget* clickArea() const override { return viewport(); }
    void mouseMoveEvent(QMouseEvent* e) override;

  private:
    void applyAlignment();
    QStringList m_lines;
    bool m_centred = false;
};

// A drop-down list that only allows choosing; its background colour is part of its state.
class ComboBox : public QComboBox {
    Q_OBJECT
  public:
    explicit ComboBox(QWidget* parent = nullptr);
    // Selects the entry with this text without running the user's change handler.
    // Returns false (and clears the selection) when no entry matches.
    bool selectText(const QString& text, Qt::CaseSensitivity cs = Qt::CaseSensitive);

  protected:
    // Qt builds a list's drop-down (a window of its own with a view and scroll bars) as soon as
    // the list's font is set; with two dozen lists that cost more than a window of widgets at
    // start-up. It is built when first opened instead, and takes the list's font then.
    void changeEvent(QEvent* e) override;
};

// A frame drawn over whichever of its watched controls has the keyboard focus: a broad line in
// black or white, whichever stands out from the control's colour, with a thin line of the other
// inside it, so that it shows on every colour a learner may give the control. The controls must
// share the frame's parent; the frame takes neither the focus nor the mouse.
class FocusFrame : public QWidget {
    Q_OBJECT
  public:
    explicit FocusFrame(QWidget* parent);
    void watch(QWidget* control);
    // The control framed now (nullptr while none of them has the focus).
    QWidget* target() const { return m_target; }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

  private:
    void frame(QWidget* control);
    QWidget* m_target = nullptr;
};

// A horizontal bar gauge from 0 to 100 without text.
class Gauge : public QWidget {
    Q_OBJECT
  public:
    explicit Gauge(QWidget* parent = nullptr);
    void setValue(int v);
    int value() const { return m_value; }
    void setBarColour(const QColor& c);
    QColor barColour() const { return m_bar; }
    void setBackColour(const QColor& c);
    QColor backColour() const { return m_back; }

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    int m_value = 0;
    QColor m_bar = Qt::black;
    QColor m_back;
};

// A thin rectangle with an outline colour (the scale marks).
class Shape : public QWidget {
    Q_OBJECT
  public:
    explicit Shape(QWidget* parent = nullptr);
    void setLineColour(const QColor& c);
    QColor lineColour() const { return m_line; }
    void setFillColour(const QColor& c);
    QColor fillColour() const { return m_fill; }

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    QColor m_line = Qt::black;
    QColor m_fill = Qt::white;
};

} // namespace kovima
