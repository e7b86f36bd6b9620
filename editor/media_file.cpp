// Pictures brought into mediafiles: their names, the file already there, the copy.
#include "editor/media_file.h"

#include "base/kovima_folder.h"
#include "base/text_codec.h"

#include <QFileInfo>

namespace quillo {

using kovima::KovimaFolder;

// The base name is cut at the last dot only, so "trip.day1.JPEG" becomes "trip.day1.jpg". Other
// endings keep their spelling: "Cat.JPG" stays "Cat.JPG".
QString mediaNameFor(const QString& sourcePath) {
    const QFileInfo info(sourcePath);
    if (info.suffix().compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0)
        return info.completeBaseName() + QStringLiteral(".jpg");
    return info.fileName();
}

MediaTarget mediaTarget(const QString& sourcePath) {
    MediaTarget target;
    target.name = mediaNameFor(sourcePath);
    const KovimaFolder folder;
    // The search uses the converted name, so a "cat.jpeg" from outside meets a "cat.jpg" that is
    // there already.
    const auto existing = folder.findInside(KovimaFolder::MediaFiles, target.name);
    if (!existing) {
        target.path = folder.pathInside(KovimaFolder::MediaFiles, target.name);
        return target;
    }
    // Name and path now follow the file on disk, so the media line is spelt as that file is, even
    // when the source differs in letter case.
    target.path = *existing;
    target.name = QFileInfo(*existing).fileName();
    // The picture itself, chosen from mediafiles, or a copy of it made before: nothing to copy.
    const bool same =
        QFileInfo(*existing).canonicalFilePath() == QFileInfo(sourcePath).canonicalFilePath() ||
        kovima::readFileBytes(*existing, kovima::MaxPictureFileBytes) ==
            kovima::readFileBytes(sourcePath, kovima::MaxPictureFileBytes);
    // The path comparison comes first, so a picture picked from mediafiles itself is recognised
    // without reading either file.
    target.place = same ? MediaPlace::SameFile : MediaPlace::OtherFile;
    return target;
}

// `target.place` is not looked at here: the caller must have asked the person about an OtherFile
// before calling.
void copyIntoMedia(const QString& sourcePath, const MediaTarget& target) {
    KovimaFolder().ensure(KovimaFolder::MediaFiles);
    kovima::copyFileAtomically(sourcePath, target.path, kovima::MaxPictureFileBytes);
}

QString pictureFailureText(kovima::PictureFailure failure) {
    using kovima::PictureFailure;
    // None leaves the switch for the closing sentence, which also covers a value outside the enum.
    switch (failure) {
    case PictureFailure::None:
        break;
    case PictureFailure::Unsupported:
        return QStringLiteral("it is neither a JPEG nor a BMP picture.");
    case PictureFailure::TooLarge:
        return QStringLiteral("it is too large to show.");
    case PictureFailure::Corrupt:
        return QStringLiteral("it is damaged.");
    case PictureFailure::NotFound:
        return QStringLiteral("there is no such file in mediafiles.");
    }
    return QStringLiteral("it holds no picture.");
}

bool isMediaText(const QString& name) {
    return name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
}

} // namespace quillo
