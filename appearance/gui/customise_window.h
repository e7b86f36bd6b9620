// The customise window TForm7: a preview of the main window's look, applied and saved on request.
#pragma once

#include "appearance/settings_file.h"
#include "base/controls/widgets.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <array>
#include <functional>
#include <optional>

class TForm11;
class TForm15;

// What the customise window opens with: the main window's default picture, its aspect and the
// media text alignment, and whom to tell when the learner deletes that picture from the library.
// The alignment and the default picture are the main window's own state, which the sample click
// and Default change at once, before any Apply (a Close keeps those changes).
struct CustomiseOpening {
    QString defaultPicture;
    bool stretched = false;
    QString alignment;
    std::function<void()> defaultPictureDeleted;
    std::function<void(const QString& alignment)> alignmentChosen;
    std::function<void(const QString& name)> defaultPictureChosen;
};

// A look chosen with "&Apply and Close", and whether "&Make Default" was ticked.
struct CustomiseChoice {
    kovima::settings::Look look;
    bool makeDefault = false;
};

class TForm7 : public QDialog {
    Q_OBJECT
  public:
    // The picture library asks `pictureExists` before replacing a picture and `pictureDelete`
    // before deleting one.
    TForm7(TForm15& pictureExists, TForm11& pictureDelete);

    // Opens the window on a copy of the look: the lists keep an unapplied choice from one opening
    // to the next, the picture, its aspect and the alignment start from `opening`. The chosen
    // look on Apply; nullopt on Close, Esc or the close box.
    std::optional<CustomiseChoice> edit(const CustomiseOpening& opening);
    // The look read at start-up: the lists show it, and with Preview::Paint the preview too.
    enum class Preview { AsBuilt, Paint };
    void takeLook(const kovima::settings::Look& look, Preview preview);
    // The look the lists and the alignment hold now.
    kovima::settings::Look chosenLook() const;

    // ---- Choice panels and their lists (captions are labels named "Lbl" + the list's role)
    kovima::Panel* Panel3;
    kovima::Panel* Panel2;
    kovima::ComboBox* CbxPictureDefault;
    kovima::ComboBox* CbxPictureAspect;
    kovima::ComboBox* CbxPictureBorder;
    kovima::ComboBox* CbxTextBoxFontSize;
    kovima::ComboBox* CbxTextBoxColour;
    kovima::ComboBox* CbxTextBoxFont;
    kovima::ComboBox* CbxKovimaFont;
    kovima::ComboBox* CbxKovimaPanels;
    kovima::ComboBox* CbxFormBackground;
    kovima::ComboBox* CbxOptionPanel;
    kovima::ComboBox* CbxOptionsFont;
    kovima::ComboBox* CbxQuestionSize;
    kovima::ComboBox* CbxQuestionFont;
    kovima::ComboBox* CbxQuestionBox;
    kovima::ComboBox* CbxAnswerSize;
    kovima::ComboBox* CbxAnswerFont;
    kovima::ComboBox* CbxAnswerBox;
    kovima::ComboBox* CbxStatisticsFont;

    // ---- The preview
    kovima::Panel* PnlPicture;
    kovima::PictureBox* Image1;
    kovima::Memo* MemoMedia;
    kovima::Panel* PnlQuestion;
    kovima::Panel* PnlAnswer;
    kovima::Memo* MemoQuestion;
    kovima::Memo* MemoAnswer;
    kovima::Panel* OptionPanel;
    kovima::Label* LblSubject;
    kovima::Label* LblTopic;
    kovima::ComboBox* CbxSubject;
    kovima::Label* Label7;
    kovima::Label* LblCorrect;
    kovima::Label* Label8;
    kovima::Label* LblIncorrect;
    std::array<kovima::Shape*, 17> Shape{}; // Shape[1] .. Shape[16]; Shape[0] unused

    // ---- Title, buttons and the check box
    kovima::Label* Label25;
    QPushButton* BtnDefault;
    QPushButton* BtnOriginal;
    QPushButton* BtnClose;
    QPushButton* BtnApply;
    QCheckBox* CheckBox1; // "&Make Default"

    // ---- Picture library state
    QString ChosenPicturePath;
    QString ChosenPictureName;
    // The open-picture dialog: the chosen file's full path, or empty when cancelled. Tests
    // replace it to answer without a real dialog.
    std::function<QString(QWidget* parent)> OpenPictureDialog;

    // The list of settings line 1..settings::ListCount.
    kovima::ComboBox* list(int line) const;
    // Paints the preview control of a list from the list's text; nothing when it has no entry.
    // A learner's choice also runs the side effects of that list (contrast, sample text refill).
    void previewLine(int line, bool chosenByLearner);
    // Shows setup/pictures/<name> in the preview; clears it when missing or unreadable.
    bool showPreviewPicture(const QString& name);
    // Selects a picture list entry: the exact name, else one differing only in case.
    bool selectPicture(const QString& name);
    // The title, check box and preview values in the contrast rule's colours for `windowColour`.
    void applyTitleContrast(const QColor& windowColour);
    // The same and the preview's scale marks, for this window's own background.
    void applyPreviewContrast();

    // ---- Handlers
    void FillSampleText();
    void FormActivate();
    void MemoMediaClick();
    void MemoQuestionClick();
    void MemoAnswerClick();
    void Image1Click();
    void BtnApplyClick();
    void BtnDefaultClick();
    void BtnOriginalClick();
    void BtnCloseClick();

    // ---- Picture library (appearance/picture_library.cpp)
    void AddNewPicture();
    void CbxPictureDefaultContextPopup();
    void Image1ContextPopup();
    void CbxPictureDefaultKeyDown(int key);
    // Deletes the picture chosen in the list from the library (after TForm11 confirmed it).
    void DeleteChosenPicture();
    // Copies every byte of source to target through a temporary file renamed over the target, so
    // a failed copy leaves any old target as it was. Throws IoError.
    static void CopyPictureFile(const QString& source, const QString& target);

  protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void buildControls();
    void connectHandlers();
    // The preview's stand-ins for the main window's controls of a colour or size line.
    std::vector<QWidget*> previewControls(int line);
    std::array<kovima::ComboBox*, kovima::settings::ListCount> m_lists{};
    TForm15& m_pictureExists;
    TForm11& m_pictureDelete;
    CustomiseOpening m_opening;
    QString m_alignment; // line 19 of the look being edited
    std::optional<CustomiseChoice> m_choice;
};

// The real open-picture dialog: title "Add a New Picture", three filters, a preview beside the
// file list; the program's current folder is left as it was.
QString runOpenPictureDialog(QWidget* parent);
