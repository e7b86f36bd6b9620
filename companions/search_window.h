// The search window TForm14: find a word or phrase in the loaded topic and step through the
// matches.
#pragma once

#include "app/widgets.h"

#include <QDialog>
#include <QLineEdit>
#include <array>
#include <cstdint>

class TForm1;

class TForm14 : public QDialog {
    Q_OBJECT
  public:
    explicit TForm14(TForm1& form1);

    TForm1& form1;
    QLineEdit* EdtSearch;
    kovima::Label* LblMatchesFound;
    QPushButton* BtnSearchPrevious;
    QPushButton* BtnSearch;
    QPushButton* BtnSearchNext;

    // The matches of the last search (1-based; index 0 unused) and the one on show.
    std::array<std::uint16_t, 1001> SearchMatches{};
    std::uint16_t SearchMatchCount = 0;
    std::uint16_t SearchPosition = 0;

    void FormActivate();
    void EdtSearchChange();
    void BtnSearchClick();
    void BtnSearchNextClick();
    void BtnSearchPreviousClick();
    // Sets the main window's buttons for the question on show (every way of closing).
    void FormClose();

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void showMatch();
    void showPrompt();
};
