// The main window TForm1: its controls, the shared state it owns, and every operation on it.
// The operations are defined in app/gui/main_window/, one file per concern; this header is the one
// place they are declared.
#pragma once

#include "app/gui/main_window_state.h"
#include "app/gui/media_panel.h"
#include "app/question_sounds.h"
#include "appearance/settings_file.h"
#include "base/controls/widgets.h"
#include "content/loaded_topic.h"
#include "session/arrangement.h"
#include "session/problem_verdict.h"
#include "session/review_keeper.h"
#include "session/screen_state.h"
#include "session/session_rules.h"
#include "session/study.h"
#include "session/study_session.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class TForm4;
class TForm7;
class TForm8;
class TForm9;
class TForm10;
class TForm11;
class TForm12;
class TForm13;
class TForm14;
class TForm15;
class TForm16;
namespace kovima {
struct QuestionView;
}
class TSplashForm;

namespace kovima {
// Gives a control the focus within its window (also while a modal window is open).
inline void focusControl(QWidget* w) {
    if (w)
        w->setFocus(Qt::OtherFocusReason);
}
} // namespace kovima

class TForm1 : public QWidget {
    Q_OBJECT
  public:
    // `endProgram` closes the windows and leaves the event loop (the program's own end).
    explicit TForm1(std::function<void()> endProgram);
    ~TForm1() override;

    const std::function<void()> endProgram;
    kovima::KovimaState state;
    // The study: the chosen topic, the session on it, its reviews and results.
    kovima::Study study;

    // The other windows, made by the start-up once this one exists.
    struct Windows {
        TSplashForm* splash;
        TForm4* about;
        TForm7* customise;
        TForm8* diskProblem;
        TForm9* interval;
        TForm10* problemReport;
        TForm11* deletePicture;
        TForm12* shutDown;
        TForm13* quotation;
        TForm14* search;
        TForm15* pictureExists;
        TForm16* shortcuts;
    };
    void setWindows(const Windows& windows);
    // The program ends: a Practice or Test still pending is written down, and what could not be
    // saved told at once.
    void endStudy();
    // The creation steps, once the other windows exist.
    void FormCreate();
    // Shows the given question (the search's matches), its media panel always redrawn.
    void goToQuestion(std::uint16_t counter);
    // What a click on Start, Next and Back does, and the Ctrl+Home and Ctrl+End moves.
    void BtnStartStopClick();
    void BtnNextClick();
    void BtnPreviousClick();
    void GoFirst();
    void GoLast();

  signals:
    // Emitted once the activation work has run (tests wait for it).
    void activated();

  protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    // Renders the study's view onto the controls: their enabled and visible states, the lists
    // and choices, the captions, figures and colours that follow from it, and the focus it asks
    // for. The one place those are written; it runs whenever the study changes.
    void render();
    // The other windows, set by the start-up once they exist.
    TSplashForm* SplashForm = nullptr;
    TForm4* Form4 = nullptr;
    TForm7* Form7 = nullptr;
    TForm8* Form8 = nullptr;
    TForm9* Form9 = nullptr;
    TForm10* Form10 = nullptr;
    TForm11* Form11 = nullptr;
    TForm12* Form12 = nullptr;
    TForm13* Form13 = nullptr;
    TForm14* Form14 = nullptr;
    TForm15* Form15 = nullptr;
    TForm16* Form16 = nullptr;

    // ---- Controls (objectName = member name)
    kovima::Panel* PnlPicture;
    kovima::PictureBox* Image1;
    kovima::Memo* MemoMedia;
    // The speaker in the media panel's corner, shown while the question has sounds, and the line
    // beside it that tells a sound problem for a while.
    QToolButton* BtnSound;
    kovima::Label* LblSoundProblem;
    kovima::Memo* MemoQuestion;
    kovima::Panel* PnlQuestion;
    kovima::Memo* MemoAnswer;
    kovima::Panel* PnlAnswer;
    kovima::Panel* Panel1;
    kovima::Label* Label6;
    kovima::Label* LblTopic;
    kovima::Label* Label3;
    kovima::Label* Label4;
    QPushButton* BtnRefresh;
    kovima::ComboBox* CbxSubject;
    kovima::ComboBox* CbxTopic;
    kovima::ComboBox* CbxMode;
    kovima::ComboBox* CbxSequence;
    QCheckBox* CheckBox1;
    kovima::Panel* PnlTimer;
    QPushButton* BtnClock;
    kovima::Label* Label7;
    kovima::Label* LblCorrect;
    kovima::Label* Label8;
    kovima::Label* LblIncorrect;
    kovima::Label* Label10;
    kovima::Label* LblAttempted;
    kovima::Label* Label9;
    kovima::Label* LblPercentage;
    QPushButton* BtnSearch;
    kovima::Gauge* Gauge1;
    std::array<kovima::Shape*, 12> Shape{}; // Shape[1] .. Shape[11]; Shape[0] unused
    QPushButton* BtnStartStop;
    QPushButton* BtnBrowser;
    QPushButton* BtnSetup;
    QCheckBox* ChkSwopQA;
    kovima::Panel* PnlNumber;
    QPushButton* BtnAbout;
    QPushButton* BtnNext;
    QPushButton* BmbCorrect;
    QPushButton* BtnEdit;
    QPushButton* BtnPrevious;
    QPushButton* BmbIncorrect;
    QPushButton* BtnClose;
    // The automatic advance's period.
    QTimer* Timer;

  public:
    // The sounds of the question on show (made with the player the seam gives), and the automatic
    // advance that waits for them.
    kovima::QuestionSounds sounds;
    // Draws the question's media, the default picture and their toggles on PnlPicture, Image1 and
    // MemoMedia (made with them).
    std::optional<kovima::MediaPanel> media;

  private:
    // The frame that shows which of the question and answer areas has the keyboard focus.
    kovima::FocusFrame* focusFrame;

    // Gives the focus to the control that carries the session on from where it stands: Next (or
    // Back) in Learning; in Practice and Test the answer area, the panel while the answer is
    // hidden and the answer once shown; Start, or Reset on the end screen, otherwise. Never a
    // control whose press would leave the session (Close, Editor).
    void focusSessionControl();

    void FormActivate();

    // ---- Closing (app/gui/main_window/closing.cpp)
    // Close (and Esc): the confirmation asked in silence.
    void BtnCloseClick();

    // ---- Navigation and keys (app/gui/main_window/navigation.cpp)
    void MemoQuestionClick();
    void MemoAnswerClick();
    // Shows the answer of the question on show for marking; false when no answer is waiting.
    bool revealAnswer();
    // Esc and F1 from any control; returns true when the key was used.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // The study keys: Space and Enter reveal the answer from the question or answer area or a
    // marking button, the marking keys mark a shown answer from any control. Returns true when
    // the key was used.
    bool studyKeyDown(const QObject* watched, const QKeyEvent& e);
    // The Ctrl shortcuts of the focused button; returns true when the key was used.
    bool ButtonKeyDown(QPushButton* button, int key, Qt::KeyboardModifiers modifiers);

    // ---- Marking and statistics (app/gui/main_window/marking.cpp)
    void BmbCorrectClick();
    void BmbIncorrectClick();
    // The window after a mark: the next question, or the end screen.
    void AdvanceAfterMarking(const kovima::MarkOutcome& outcome);

    // ---- Automatic advance (app/gui/main_window/auto_advance.cpp)
    // The period's end: the next question in Learning, the answer revealed in Practice and Test.
    void TimerTimer();

    // ---- Question display (app/gui/main_window/question_display.cpp)
    // The question put on show: its boxes filled and scrolled to the top, their fonts, the media
    // panel (unless it shows the same media already) and the sounds.
    void showQuestion(const kovima::QuestionView& question);

    // ---- Appearance (app/gui/main_window/appearance.cpp)
    void LoadAppearanceSettings();
    // Gives the controls the look: its colours and sizes, the default picture and its aspect, the
    // media text alignment and the statistics' contrast; the questions without a font code of
    // their own take its fonts.
    void applyLook(const kovima::settings::Look& look);

    // The customise window: a look chosen there is applied, and saved when asked.
    void BtnSetupClick();

    // The controls, their places and their Tab order.
    void buildControls();
    void connectHandlers();
    bool m_activationQueued = false;
    bool m_ending = false;   // the program is ending: a failure is told at once
    QString m_reviewOpening; // shown once the window is on screen
    void focusTarget(kovima::FocusTarget target);
    unsigned m_focusSerial = 0;    // the study's last focus request taken
    unsigned m_questionSerial = 0; // the study's last showing drawn
    unsigned m_clockArmings = 0;   // the study's last arming taken
    bool m_questionShown = false;  // a question was on show at the last render
};
