// The main window TForm1: its controls, the shared state it owns, and every operation on it.
// The operations are defined in app/gui/main_window/, one file per concern; this header is the one
// place they are declared.
#pragma once

#include "app/app_state.h"
#include "app/controls/widgets.h"
#include "app/problem_verdict.h"
#include "appearance/settings_file.h"
#include "presentation/sound_cue.h"
#include "session/arrangement.h"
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
class TSplashForm;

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
    // What the window knows beyond the session: the catalogue's verdict, a halt, the search open.
    kovima::ScreenFacts facts;

    // Draws the session, the verdict and the facts onto the controls: their enabled and visible
    // states, and the captions and colours that follow from them. Every handler changes state and
    // then calls it; no handler enables, disables, shows or hides a control itself.
    void draw();
    // The sounds of the question on show (made with the player the seam gives).
    kovima::SoundCue sounds;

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
    QTimer* Timer;
    // The frame that shows which of the question and answer areas has the keyboard focus.
    kovima::FocusFrame* focusFrame;

    // ---- The session's choices, as the session holds them
    bool isLearning() const { return study.session().isLearning(); }
    bool isPractice() const { return study.session().isPractice(); }
    bool isTest() const { return study.session().isTest(); }
    bool isRegular() const { return study.session().order() == kovima::Order::Regular; }
    bool isRandom() const { return study.session().isRandom(); }
    kovima::Order order() const { return study.session().order(); }
    // The mode and sequence lists, the option box and Swop Q & A show the session's choices.
    void showChoices();
    // A choice made by the program (not the learner): the session takes it and the lists show it.
    void chooseMode(kovima::Mode mode);
    void chooseOrder(kovima::Order order);
    void chooseOption(bool ticked);
    // The chosen topic's path: "subjects/<Subject>/<Topic>.txt".
    QString topicPath() const;
    // The program ends: a Practice or Test still pending is written down, and what could not be
    // saved told at once.
    void endStudy();
    // Gives a control the focus within this window (also while a modal window is open).
    void focusControl(QWidget* w);
    // Gives the focus to the control that carries the session on from where it stands: Next (or
    // Back) in Learning; in Practice and Test the answer area, the panel while the answer is
    // hidden and the answer once shown; Start, or Reset on the end screen, otherwise. Never a
    // control whose press would leave the session (Close, Editor).
    void focusSessionControl();

    // ---- Start-up (app/gui/main_window/activation.cpp)
    void FormCreate();
    void FormActivate();
    void WriteBrowserPage();

    // ---- Problem report (app/gui/main_window/problem_display.cpp)
    // Opens the report for the problems raised, with the window in the state they call for;
    // closing it clears the topic problems (or ends the program without a default picture).
    void ShowProblemReport();
    void showProblemVerdict(const kovima::ProblemVerdict& verdict);

    // ---- Launches and shut-down (app/gui/main_window/launches.cpp)
    void BtnEditClick();
    void BtnBrowserClick();
    void BtnCloseClick();
    void BtnCloseContextPopup();

    // ---- Catalogue (app/gui/main_window/catalogue.cpp)
    void FillCatalogue();
    void ListTopics();
    void CbxSubjectClick();
    void CbxTopicChange();
    void BtnRefreshClick();
    // DUE FOR REVIEW, listed first while cards are due (never as the chosen subject at a fill).
    bool dueSubjectChosen() const;
    // The subject and topic the lists show, the due subject told by its entry's data.
    kovima::TopicRef chosenTopic() const;
    void ListDueSubject();
    // The due topics built again after a session, the lists showing them.
    void RefreshDueSubject();

    // ---- Topic readers (app/gui/main_window/topic_reader.cpp)
    void CheckTopicFile();
    // False, with the topic marked corrupt, when the file is no regular file or too large.
    bool LoadTopic();
    // The load's final step: TotalQuestions and the topic label.
    void FinishTopicLoad();

    // ---- Session controls (app/gui/main_window/session_controls.cpp)
    void BtnStartStopClick();
    void CbxModeChange();
    void CbxSequenceChange();
    void CheckBox1Click();
    bool sessionRunning() const { return study.session().running(); }
    // Which of Next and Back the question on show allows.
    kovima::NextBack nextBack() const { return study.session().nextBack(); }
    // The number panel in grey with 0 and the topic's total.
    void showRestingNumber();
    // Puts the automatic advance frame and button in place with an unarmed caption.
    void placeClock(const kovima::ClockPlace& place, const QString& caption);

    // ---- Navigation and keys (app/gui/main_window/navigation.cpp)
    void BtnNextClick();
    void BtnPreviousClick();
    void GoFirst();
    void GoLast();
    void MemoQuestionClick();
    void MemoAnswerClick();
    void PnlAnswerClick();
    // Shows the answer of the question on show for marking; false when no answer is waiting.
    bool revealAnswer();
    // Shows the given question (the search's matches), its media panel always redrawn.
    void goToQuestion(std::uint16_t counter);
    void MemoQuestionMouseMove();
    void MemoAnswerMouseMove();
    void PnlQuestionMouseMove();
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
    // The four figures and the gauge from the session's score.
    void showScore();
    // The end screen's number panel and picture (its captions are drawn).
    void ShowEndScreen();
    void ResetStatistics();

    // ---- Automatic advance (app/gui/main_window/auto_advance.cpp)
    void BtnClockClick();
    void DisarmAutoAdvance();
    void ResumeAutoAdvance();
    void TimerTimer();

    // ---- Question display (app/gui/main_window/question_display.cpp)
    void ShowCurrentQuestion();
    // The question and answer boxes filled from the topic's original texts, scrolled to the top.
    void ShowQuestionTexts();
    void FontDecodeAndDisplay();
    // The number panel: label + "  of  " + NumberOfQuestions, in black.
    void ShowQuestionNumber();

    // ---- Media panel (app/gui/main_window/media_panel.cpp)
    void DisplayMediaFileIfApplicable();
    void ShowDefaultPicture();
    void ApplyPictureAspect();
    void Image1Click();
    void Image1ContextPopup();
    void MemoMediaClick();
    // The pictures before and after the question on show, decoded ahead in a Regular sequence
    // (the only order in which the next question is known).
    void PrefetchNeighbourPictures();

    // ---- Sounds (app/gui/main_window/sounds.cpp)
    // The question on show has been drawn: its sounds start once it is on screen (the answer's
    // after them in Learning), the speaker shows, and the automatic advance waits for them.
    void CueQuestionSounds();
    // The answer has been revealed: its sounds start.
    void CueAnswerSounds();
    // The sounds of the question (or of the revealed answer) again, from the speaker or its key.
    void ReplaySounds();
    // Stops what plays at once and hides the speaker.
    void StopSounds();
    // Keeps the question's sounds for the speaker and the replay key without playing them now
    // (a question shown from the search).
    void HoldQuestionSounds();
    // Tells a sound problem beside the speaker without stopping the study.
    void ShowSoundProblem(const QString& text);

    // ---- Appearance (app/gui/main_window/appearance.cpp)
    void LoadAppearanceSettings();
    void SaveAppearanceSettings(const kovima::settings::Look& look);
    void ApplyStatisticsContrast();
    // Gives the controls the look: its colours and sizes, the default picture and its aspect, the
    // media text alignment and the statistics' contrast.
    void applyLook(const kovima::settings::Look& look);
    // The customise window: a look chosen there is applied, and saved when asked.
    void BtnSetupClick();

    // ---- Companion windows (app/gui/main_window/companions.cpp)
    void BtnSearchClick();
    void PnlQuestionClick();
    void BtnAboutClick();

  signals:
    // Emitted once the activation work has run (tests wait for it).
    void activated();

  protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    void buildControls();
    void connectHandlers();
    void setTabOrder();
    bool m_activationQueued = false;
    bool m_ending = false;   // the program is ending: a failure is told at once
    QString m_reviewOpening; // shown once the window is on screen
    void showSpeaker(bool shown);
    unsigned m_soundCue = 0;     // counts cues, so a start queued for a question left is dropped
    bool m_soundPending = false; // a start is queued
    QTimer m_soundProblemShown;  // hides the problem line again
};
