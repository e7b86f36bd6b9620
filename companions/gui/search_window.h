// The search window TForm14: find a word or phrase in the loaded topic and step through the
// matches.
#pragma once

#include "base/controls/widgets.h"
#include "content/loaded_topic.h"

#include <QDialog>
#include <QLineEdit>
#include <array>
#include <cstdint>
#include <functional>

class TForm14 : public QDialog {
    Q_OBJECT
  public:
    // Searches `topic` (the session's, which outlives the window) and shows each match with
    // `goTo`.
    TForm14(const kovima::LoadedTopic& topic, std::function<void(std::uint16_t row)> goTo);

    QLineEdit* EdtSearch;
    kovima::Label* LblMatchesFound;
    QPushButton* BtnSearchPrevious;
    QPushButton* BtnSearch;
    QPushButton* BtnSearchNext;

    // The matches of the last search (1-based; index 0 unused) and the one on show.
    std::array<std::uint16_t, kovima::MaxQuestions + 1> SearchMatches{};
    std::uint16_t SearchMatchCount = 0;
    std::uint16_t SearchPosition = 0;

    void FormActivate();
    void EdtSearchChange();
    void BtnSearchClick();
    void BtnSearchNextClick();
    void BtnSearchPreviousClick();
    // Every way of closing leaves the window in its idle colour.
    void FormClose();

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void showMatch();
    void showPrompt();
    const kovima::LoadedTopic& m_topic;
    std::function<void(std::uint16_t)> m_goTo;
};
