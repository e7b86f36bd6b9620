// The main window's start: the creation steps, the activation work (the write test, the fixed
// folders, the default picture, the settings, the first Refresh) and the starter page.
#include "app/gui/main_window.h"

#include "app/gui/disk_problem.h"
#include "app/gui/splash.h"
#include "appearance/colour_table.h"
#include "base/io_error.h"
#include "base/kovima_folder.h"
#include "base/paths.h"
#include "base/product_info.h"
#include "base/seams.h"
#include "base/text_codec.h"
#include "companions/gui/about_window.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace kovima;

namespace {

// A folder of that name, itself (not a link to one).
bool isOwnFolder(const QString& path) {
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

// The write test: a folder "disktest" that can be made and removed again. Another entry of that
// name (a file, a named pipe, a device, a link) is left alone; a folder of a fresh name tells
// instead.
bool workingFolderWritable() {
    QDir here;
    here.mkdir(QStringLiteral("disktest"));
    const auto test = paths::resolve(QStringLiteral("disktest"));
    if (test && isOwnFolder(*test)) {
        here.rmdir(*test);
        return true;
    }
    if (!test)
        return false;
    const QTemporaryDir probe(here.absoluteFilePath(QStringLiteral("disktest-XXXXXX")));
    return probe.isValid();
}

// The starter page of the Browser button, written once.
void writeBrowserPage() {
    const QStringList lines = {
        QStringLiteral("<html>"),
        QStringLiteral("<title>Kovima</title>"),
        QStringLiteral("<body>"),
        QStringLiteral("<p><b><font color=\"blue\" face=\"Arial\" size=\"5\">"),
        QStringLiteral("Welcome to the Kovima Browser!"),
        QStringLiteral("</p></b></font>"),
        QStringLiteral("<p><font face=\"Arial\" size=\"3\">"),
        QStringLiteral("This file (INDEX.HTM) is your springboard to supplementing"),
        QStringLiteral("the text-based questions and answers in Kovima."),
        QStringLiteral("Use any HTML editor to replace the default content with your own, "),
        QStringLiteral("extending it with additional HTML files, sub-folders, hyperlinks, etc. "),
        QStringLiteral("You are limited only by your own creativity and imagination!<br /><br />"),
        QStringLiteral("INDEX.HTM will be found in your Kovima folder,"),
        QStringLiteral("under the sub-folder 'Browser'.<br /><br />"),
        QStringLiteral("Consult also the website: <a href=\"%1\">%1</a>").arg(product::WebPage),
        QStringLiteral("<br /><br />"),
        QStringLiteral("<hr />"),
        QStringLiteral("<br />"),
        QStringLiteral("%1 <a href=\"mailto:%2\">").arg(product::AuthorName, product::AuthorMail),
        QStringLiteral("<br />%1</a>").arg(product::AuthorMail),
        QStringLiteral("</font></p>"),
        QStringLiteral("</body>"),
        QStringLiteral("</html>"),
    };
    writeCp1252Lines(KovimaFolder().path(KovimaFolder::BrowserPage), lines);
}

} // namespace

void TForm1::FormCreate() {
    state.DiskNotWritable = false;
    state.DiskNotWritable = !workingFolderWritable();

    if (!state.DiskNotWritable) {
        m_reviewOpening = study.reviews().open(QDir::currentPath());
        runGuarded([this] { study.fillCatalogue(seams::now()); });
    }
    if (SplashForm)
        SplashForm->AnimateLoadingDots();
}

void TForm1::FormActivate() {
    Form4->LblBuildKovima->setCaption(product::KovimaBuild);
    Form4->LblBuildQuillo->setCaption(product::QuilloBuild);
    seams::seedRandomFromClock();

    if (state.DiskNotWritable) {
        // The window behind the disk-problem report: nothing left to choose or start.
        study.halt(Halt::DiskNotWritable);
        Form8->exec();
        return;
    }

    const KovimaFolder here;
    for (const KovimaFolder::Place folder : KovimaFolder::Folders)
        here.ensure(folder);
    if (!m_reviewOpening.isEmpty())
        seams::showErrorBox(std::exchange(m_reviewOpening, {}));

    if (!here.hasFile(KovimaFolder::BrowserPage))
        writeBrowserPage();

    const auto source = here.find(KovimaFolder::PictureSource);
    if (!source || !QFileInfo(*source).isFile())
        study.problems().DefaultPictureMissing = true;
    // A failed copy is not reported; a half-written one is never left behind either.
    if (!here.hasFile(KovimaFolder::DefaultPicture) && source) {
        try {
            copyFileAtomically(*source, here.path(KovimaFolder::DefaultPicture),
                               MaxPictureFileBytes);
        } catch (const IoError&) {
        }
    }

    if (study.problems().DefaultPictureMissing) {
        study.reportProblems();
        return;
    }

    LoadAppearanceSettings();

    const QStringList& subjects = study.catalogue().subjects();
    if (subjects.isEmpty() && study.checkedQuestions() == 0)
        focusControl(BtnEdit);

    const bool combined = std::any_of(subjects.begin(), subjects.end(), [](const QString& s) {
        return s.toUpper() == QLatin1String("COMBINED TOPICS");
    });
    // The day starts where the work is: on the due list while cards are due.
    if (!combined)
        study.refresh(seams::now(), true);
}
