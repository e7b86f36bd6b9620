// The quotation window TForm13: a random quotation, typed onto the window one character at a time.
#pragma once

#include "base/controls/widgets.h"

#include <QDialog>
#include <QTimer>
#include <vector>

class TForm13 : public QDialog {
    Q_OBJECT
  public:
    // `mainWindow` steps aside while a quotation is on show.
    explicit TForm13(QWidget& mainWindow);

    QWidget& mainWindow;
    kovima::Panel* Panel1;
    kovima::Label* LblQuote;
    kovima::Label* LblAuthor;
    QPushButton* BtnAnother;
    QPushButton* BtnClose;
    QTimer* Timer1;

    // The collection, 1-based (index 0 unused), and its size as stored when it was filled.
    std::vector<QString> QuoteText;
    std::vector<QString> QuoteAuthor;
    int QuoteCount = 0;

    int CurrentQuote = 0;
    int QuotesShown = 0;
    std::vector<bool> ShownFlags; // by quotation number
    std::vector<int> ShownList;   // in the order shown

    void FormActivate();
    void BtnAnotherClick();
    void BtnCloseClick();
    void Timer1Timer();

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void chooseNextQuote();
    void startTyping();
    void setQuoteText(const QString& text);
    void setAuthorText(const QString& text);

    // The typing animation.
    bool m_typingQuote = true;
    int m_quotePos = 1;
    int m_authorPos = 1;
    QString m_authorLine;
};
