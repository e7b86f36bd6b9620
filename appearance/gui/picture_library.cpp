// The default picture library: choosing and previewing pictures, adding, replacing and deleting
// them.
#include "appearance/gui/appearance_settings.h"
#include "appearance/gui/customise_window.h"
#include "appearance/gui/picture_windows.h"
#include "appearance/picture_files.h"
#include "appearance/settings_file.h"
#include "base/io_error.h"
#include "base/text_codec.h"
#include "presentation/picture_loader.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <cerrno>

using namespace kovima;

namespace {

// Runs the picture library behind the customise window: a file chooser with a preview, copying a
// chosen file into the library, and deleting a listed picture. AddNewPicture is reached from the
// context popups or Insert and lets TForm15 settle a name that is already taken; Delete goes
// through TForm11 before DeleteChosenPicture touches the disk. A completed add or delete ends by
// selecting a list entry and painting the same picture in the preview. When the deleted picture
// was the main window's default, m_opening is changed and its callback tells the owner.
constexpr QSize PreviewSize(200, 200);

// Clears a read-only mark so the file can be replaced or deleted.
void makeWritable(const QString& path) {
    // The write bits are added to the permissions the file already has, so its other rights stay
    // as they were.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner |
                                    QFileDevice::WriteUser);
}

// canonicalFilePath resolves links and ".." but gives an empty string for a file that does not
// exist. Without the isEmpty test two missing files would count as the same one.
bool sameFile(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

void showPreview(QLabel* preview, const QString& path) {
    // Clearing first means that each way out below, whether a folder, a broken picture or a read
    // error, leaves an empty preview and not the previous file's picture.
    preview->clear();
    if (!QFileInfo(path).isFile())
        return;
    try {
        const Picture picture = loadPicture(path, PreviewSize);
        if (picture.ok())
            preview->setPixmap(QPixmap::fromImage(
                picture.image.scaled(PreviewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    } catch (const IoError&) {
        // A file that cannot be read simply shows no preview.
    }
}

} // namespace

QString runOpenPictureDialog(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Add a New Picture"));
    dialog.setObjectName(QStringLiteral("OpenPictureDialog"));
    // Qt's own dialog is needed because the preview is placed in its grid layout below; a native
    // dialog has no such layout to extend.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("All Image Files (*.jpg *.bmp)"),
                           QStringLiteral("JPEG Image Files (*.jpg)"),
                           QStringLiteral("Bitmaps (*.bmp)")});
    auto* preview = new QLabel(&dialog);
    preview->setObjectName(QStringLiteral("PicturePreview"));
    preview->setFixedSize(PreviewSize);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Columns count from 0, so columnCount() is the first free one: with 3 columns the preview
    // goes into new column 3, beside row 1.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(preview, 1, grid->columnCount(), 1, 1);
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview,
                     [preview](const QString& path) { showPreview(preview, path); });
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // value(0) gives an empty string for an empty list, which AddNewPicture treats like a
    // cancelled dialog.
    return dialog.selectedFiles().value(0);
}

void TForm7::CopyPictureFile(const QString& source, const QString& target) {
    copyFileAtomically(source, target, MaxPictureFileBytes);
}

void TForm7::AddNewPicture() {
    const QString chosen = OpenPictureDialog ? OpenPictureDialog(this) : QString();
    if (chosen.isEmpty())
        return;
    ChosenPicturePath = chosen;
    // Qt file paths use '/' on every platform. For "C:/pics/sunset.jpg" the last slash is at 7 and
    // the name is "sunset.jpg". A path with no slash, or one ending in a slash, stops below before
    // the library is touched.
    const qsizetype slash = chosen.lastIndexOf(QLatin1Char('/'));
    ChosenPictureName = chosen.mid(slash + 1);
    if (slash < 0 || ChosenPictureName.isEmpty())
        return;

    const auto existing = pictures::inLibrary(ChosenPictureName);
    if (!existing) {
        // The copy comes before the list changes: if it throws, no entry is added for a picture
        // that never arrived.
        CopyPictureFile(ChosenPicturePath, pictures::libraryPath(ChosenPictureName));
        CbxPictureDefault->addItem(ChosenPictureName);
        CbxPictureDefault->selectText(ChosenPictureName);
        showPreviewPicture(ChosenPictureName);
        return;
    }

    // On Cancel neither branch below runs, so the list, the preview and the library stay as they
    // are.
    const TForm15::Answer answer = m_pictureExists.ask(ChosenPicturePath, ChosenPictureName);
    if (answer == TForm15::Answer::Replace) {
        // Picked from the library itself: there is nothing to copy.
        if (!sameFile(ChosenPicturePath, *existing)) {
            makeWritable(*existing);
            // The target is the file found, not a path built from the chosen name. Choosing
            // SUNSET.JPG when the library holds sunset.jpg overwrites sunset.jpg, and its list
            // entry stays valid.
            CopyPictureFile(ChosenPicturePath, *existing);
        }
        selectPicture(ChosenPictureName);
        showPreviewPicture(ChosenPictureName);
    } else if (answer == TForm15::Answer::UseExisting) {
        selectPicture(ChosenPictureName);
        showPreviewPicture(ChosenPictureName);
    }
}

void TForm7::CbxPictureDefaultContextPopup() {
    AddNewPicture();
}

void TForm7::Image1ContextPopup() {
    AddNewPicture();
}

void TForm7::CbxPictureDefaultKeyDown(int key) {
    if (key == Qt::Key_Insert) {
        AddNewPicture();
        return;
    }
    if (key != Qt::Key_Delete)
        return;
    const QString name = CbxPictureDefault->currentText();
    // The picture named by DefaultName cannot be deleted, in whatever case it is listed, because
    // DeleteChosenPicture falls back to it.
    if (CbxPictureDefault->currentIndex() < 0 || name.isEmpty() ||
        name.toUpper() == pictures::DefaultName.toUpper())
        return;
    if (m_pictureDelete.confirm(name))
        DeleteChosenPicture();
}

void TForm7::DeleteChosenPicture() {
    // The name is read before removeItem, which changes the current text.
    const QString name = CbxPictureDefault->currentText();
    const QString shown = m_opening.defaultPicture;
    // Names in the library match without regard to case, so "Sunset.JPG" in the settings names
    // sunset.jpg; it is the default unless the folder holds both spellings and the settings'
    // own spelling is another file.
    const auto deleted = pictures::inLibrary(name);
    // Both lookups must run before the file is removed, since the removal changes what the names
    // are found as.
    const auto current = pictures::inLibrary(shown);
    const bool wasDefault = name == shown || (name.compare(shown, Qt::CaseInsensitive) == 0 &&
                                              (!deleted || !current || *deleted == *current));

    // A deletion that fails is not reported; the file is listed again at the next opening.
    if (deleted) {
        makeWritable(*deleted);
        QFile::remove(*deleted);
    }
    CbxPictureDefault->removeItem(CbxPictureDefault->currentIndex());
    selectPicture(pictures::DefaultName);
    showPreviewPicture(pictures::DefaultName);

    if (!wasDefault)
        return;
    // The new default is stored before the callback runs, and a later deletion in the same opening
    // is compared with it.
    m_opening.defaultPicture = pictures::DefaultName;
    if (m_opening.defaultPictureDeleted)
        m_opening.defaultPictureDeleted();
}

bool TForm7::showPreviewPicture(const QString& name) {
    const auto path = pictures::inLibrary(name);
    if (path && pictures::show(Image1, *path))
        return true;
    // A missing or unreadable picture empties the box, so an earlier picture is not left under the
    // wrong name.
    Image1->clear();
    return false;
}

bool TForm7::selectPicture(const QString& name) {
    return CbxPictureDefault->selectText(name, Qt::CaseSensitive) ||
           CbxPictureDefault->selectText(name, Qt::CaseInsensitive);
}
