// Program start and end: the splash, the windows in their order, the write test, the activation
// work and the starter page.
#include "app/gui/startup.h"

#include "app/gui/disk_problem.h"
#include "app/gui/main_window.h"
#include "app/gui/problem_report.h"
#include "app/gui/shutdown_window.h"
#include "app/gui/splash.h"
#include "appearance/gui/customise_window.h"
#include "appearance/gui/picture_windows.h"
#include "base/controls/error_box.h"
#include "base/io_error.h"
#include "base/paths.h"
#include "base/product_info.h"
#include "base/seams.h"
#include "base/text_codec.h"
#include "companions/gui/about_window.h"
#include "companions/gui/quotation_window.h"
#include "companions/gui/search_window.h"
#include "presentation/player/sound_player.h"
#include "session/gui/interval_window.h"
#include "session/gui/shortcuts_window.h"
#include "session/results_record.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

// The library's own resources must be registered by hand: nothing else pulls the compiled
// resource file out of the static library.
static void registerLibraryResources() {
    Q_INIT_RESOURCE(resources);
}

namespace kovima {
namespace {
// True while runKovima's event loop runs; a program embedded in a test has no loop of its own.
bool g_mainLoopRunning = false;
} // namespace

Program::Program() {
    registerLibraryResources();
}

Program::~Program() {
    // Windows refer to the main window; it goes last.
    m_form16.reset();
    m_form15.reset();
    m_form14.reset();
    m_form13.reset();
    m_form12.reset();
    m_form11.reset();
    m_form10.reset();
    m_form9.reset();
    m_form8.reset();
    m_form7.reset();
    m_form4.reset();
    splash.reset();
    m_form1.reset();
}

void Program::start() {
    splash = std::make_unique<TSplashForm>();
    centreOnScreen(splash.get());
    splash->show();
    splash->repaint();

    m_form1 = std::make_unique<TForm1>([this] { endProgram(); });
    TForm1& f = *m_form1;
    // The creation handler needs the customise window's lists (filled by the catalogue fill
    // and the settings), so the windows exist before FormCreate runs its steps.
    m_form4 = std::make_unique<TForm4>();
    m_form11 = std::make_unique<TForm11>();
    m_form15 = std::make_unique<TForm15>();
    m_form7 = std::make_unique<TForm7>(*m_form15, *m_form11);
    m_form8 = std::make_unique<TForm8>([&f] { f.endProgram(); });
    m_form9 = std::make_unique<TForm9>();
    m_form10 = std::make_unique<TForm10>();
    m_form12 = std::make_unique<TForm12>([&f] { f.endProgram(); });
    m_form13 = std::make_unique<TForm13>(static_cast<QWidget&>(f));
    m_form14 = std::make_unique<TForm14>(f.study.session().topic(),
                                         [&f](std::uint16_t row) { f.goToQuestion(row); });
    m_form16 = std::make_unique<TForm16>();
    f.setWindows({splash.get(), m_form4.get(), m_form7.get(), m_form8.get(), m_form9.get(),
                  m_form10.get(), m_form11.get(), m_form12.get(), m_form13.get(), m_form14.get(),
                  m_form15.get(), m_form16.get()});
    runGuarded([&f] { f.FormCreate(); });

    splash->close();
    centreOnScreen(&f);
    f.show();
    f.raise();
    f.activateWindow();
}

void Program::endProgram() {
    if (m_ended)
        return;
    m_ended = true;
    // A Practice or Test still running is written down as stopped, like a press of Stop.
    if (m_form1) {
        m_form1->endStudy();
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            w->hide();
    }
    // Hiding a modal window ends its loop; the main loop is left only when it is ours (leaving
    // every loop from inside a test would make each later loop return at once).
    if (g_mainLoopRunning)
        QCoreApplication::exit(0);
}

int runKovima() {
    prepareApplication();
    Program program;
    program.start();
    g_mainLoopRunning = true;
    const int code = QApplication::exec();
    g_mainLoopRunning = false;
    return code;
}

void prepareApplication() {
    installFontSubstitutions();
    installMessageErrorBox();
    seams::setProgramSoundPlayerMaker([] { return std::make_unique<QtSoundPlayer>(); });
    QApplication::setApplicationName(QStringLiteral("Kovima"));
    QApplication::setQuitOnLastWindowClosed(false);
}

} // namespace kovima
