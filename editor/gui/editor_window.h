// Quillo's main window: subjects and topics on the left, the open topic's records on the right.
#pragma once

#include "editor/topic_model.h"

#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace kovima {
class PictureBox;
class SoundCue;
} // namespace kovima

namespace quillo {

class SoundButtons;
class TopicDocument;
enum class TopicChange;
struct ImportResult;

class QuilloWindow : public QWidget {
    Q_OBJECT
  public:
    explicit QuilloWindow(QWidget* parent = nullptr);
    ~QuilloWindow() override;

    // Controls, named as their objectNames.
    QListWidget* LstSubjects;
    QPushButton* BtnNewSubject;
    QPushButton* BtnRenameSubject;
    QPushButton* BtnDeleteSubject;
    QListWidget* LstTopics;
    QPushButton* BtnNewTopic;
    QPushButton* BtnRenameTopic;
    QPushButton* BtnDeleteTopic;
    QPushButton* BtnCombine;
    QPushButton* BtnImport;
    QPushButton* BtnResults;

    QLabel* LblTopicName;
    QWidget* FindBar; // Ctrl+F: finds in labels, questions and answers
    QLineEdit* EdtFind;
    QLabel* LblFind;
    QListWidget* LstRecords;
    QPushButton* BtnAddRecord;
    QPushButton* BtnRemoveRecord;
    QPushButton* BtnMoveUp;
    QPushButton* BtnMoveDown;
    QPushButton* BtnRenumber;
    QLineEdit* EdtLabel;
    QComboBox* CbxMedia;
    QPushButton* BtnPictureFromFile;     // copies a picture from anywhere into mediafiles
    kovima::PictureBox* ImgMediaPreview; // the chosen picture as Kovima draws it, at half size
    QLabel* LblMediaPreview;             // a media text, or why the picture cannot be shown
    QCheckBox* ChkOwnFonts;
    QComboBox* CbxMediaSize;
    QComboBox* CbxMediaFont;
    QComboBox* CbxMediaAlign;
    QComboBox* CbxQuestionSize;
    QComboBox* CbxQuestionFont;
    QComboBox* CbxQuestionAlign;
    QComboBox* CbxAnswerSize;
    QComboBox* CbxAnswerFont;
    QComboBox* CbxAnswerAlign;
    QComboBox* CbxPicture;
    QLabel* LblFontLine;
    QPlainTextEdit* MemoQuestion;
    QPlainTextEdit* MemoAnswer;
    // "Insert sound..." and "Play" under each box (BtnQuestionSound, BtnPlayQuestion, ...).
    SoundButtons* QuestionSounds;
    SoundButtons* AnswerSounds;
    QPushButton* BtnSave;
    QLabel* LblVerdict;
    QListWidget* LstProblems; // what keeps the topic from being saved; a click goes there

    // The open topic as edited so far (not necessarily saved).
    const Topic& topic() const;
    bool isModified() const;

    // Imports a flashcard export through the import dialog (the Import button after its file
    // dialog).
    void importFile(const QString& path);
    // A flashcard package: its own dialog, topics, media and history.
    void importPackage(const QString& path);
    void showImportResult(const ImportResult& result, const QStringList& notes);

  protected:
    void closeEvent(QCloseEvent* event) override;
    // Keeps the text boxes' own undo out of the way: Ctrl+Z undoes the topic's last edit.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    void connectHandlers();

    void fillSubjects(const QString& select = {});
    void fillTopics(const QString& select = {});
    void fillMedia();
    // Makes the media list show `line`, adding it when no file of that name is listed.
    void chooseMedia(const QString& line);
    void subjectChosen();
    void topicChosen();
    void openTopic(const QString& subject, const QString& name);
    // Draws what the document says has changed: the one place the open topic is shown.
    void render(TopicChange what, int row);
    void fillRecords();
    void closeTopic();

    void newSubject();
    void renameSubject();
    void deleteSubject();
    void newTopic();
    void renameTopic();
    void deleteTopic();
    void combineTopics();
    // Lists and opens a topic just written into the subject folders.
    void showNewTopic(const QString& subject, const QString& name);
    void importClicked();
    void showResults();
    bool save();

    void addRecord();
    void removeRecords();
    void moveRecord(int by);
    void renumberRecords();

    void openFindBar();
    void closeFindBar();
    // Chooses the next (or previous) question holding the find bar's text; `again` when the
    // question chosen now counts as passed (Enter, F3), not when the text has just changed.
    void findStep(bool forward, bool again);

    void showRecord(int row);
    // Shows the chosen media file beside the choice: its picture, its text, or why neither.
    void showMediaPreview();
    void pictureFromFile();
    void fieldsChanged();
    void fontChoicesChanged();
    void refreshRecordItem(int row);
    void updateStates();
    // The topic's name, saved state and verdict.
    void showState();
    void showStatus();
    void goToProblem(int row);

    // Asks to save unsaved changes; false when the person cancels.
    bool maybeSave();
    bool confirm(const QString& text);
    void tell(const QString& text);
    std::optional<QString> askName(const QString& title, const QString& prompt,
                                   const QString& initial);

    QString currentSubject() const;
    QString currentTopic() const;
    int currentRecord() const;

    TopicDocument* m_document; // the open topic, its edits and its undo history
    bool m_filling = false;    // controls are being set by the program, not by the person
    int m_shownRecord = -1;
    std::vector<Problem> m_problems;            // as listed in LstProblems
    std::unique_ptr<kovima::SoundCue> m_sounds; // what the Play buttons play
};

} // namespace quillo
