// Program start and end: the splash, the thirteen windows in their order, the event loop.
#pragma once

#include <QObject>
#include <memory>

class TForm1;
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

namespace kovima {

// Owns every window of one run. A test may create several Programs in turn, one at a time.
class Program : public QObject {
    Q_OBJECT
  public:
    Program();
    ~Program() override;

    // Shows the splash, creates every window, runs the main window's creation handler and shows
    // it. The caller runs the loop (the activation work runs once the main window is active).
    void start();
    // Ends the program: closes every window and leaves the event loop with exit code 0.
    void endProgram();
    bool ended() const { return m_ended; }

    TForm1* form1() const { return m_form1.get(); }

    std::unique_ptr<TSplashForm> splash;

  private:
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<TForm4> m_form4;
    std::unique_ptr<TForm7> m_form7;
    std::unique_ptr<TForm8> m_form8;
    std::unique_ptr<TForm9> m_form9;
    std::unique_ptr<TForm10> m_form10;
    std::unique_ptr<TForm11> m_form11;
    std::unique_ptr<TForm12> m_form12;
    std::unique_ptr<TForm13> m_form13;
    std::unique_ptr<TForm14> m_form14;
    std::unique_ptr<TForm15> m_form15;
    std::unique_ptr<TForm16> m_form16;
    bool m_ended = false;
};

// The whole program inside an existing QApplication: start, run the loop, return its code.
int runKovima();

// Application-wide set-up that must precede any window (font substitutes).
void prepareApplication();

} // namespace kovima
