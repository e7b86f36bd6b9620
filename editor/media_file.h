// Bringing a picture from anywhere into mediafiles, and what the preview says about a media file.
#pragma once

#include "presentation/picture_loader.h"

#include <QString>

namespace quillo {

// Whether mediafiles already holds a file of the picture's name (in any letter case).
enum class MediaPlace {
    Free,      // no such file: the picture is copied
    SameFile,  // the same bytes: the file there is used as it is
    OtherFile, // different bytes: replaced only when the person agrees
};

struct MediaTarget {
    QString name; // the media line: the name on disk when a file is there already
    QString path; // where the picture is or goes
    MediaPlace place = MediaPlace::Free;
};

// The media name a picture from outside takes: its file name, a ".jpeg" ending written ".jpg"
// (Kovima lists .jpg, .bmp and .txt files only).
QString mediaNameFor(const QString& sourcePath);

// Where the picture at `sourcePath` goes in mediafiles and what is there. Throws kovima::IoError
// when a file cannot be read.
MediaTarget mediaTarget(const QString& sourcePath);

// Copies the picture to the target's path, making mediafiles when it is missing. Throws
// kovima::IoError on failure.
void copyIntoMedia(const QString& sourcePath, const MediaTarget& target);

// Why a picture cannot be shown, in the author's words ("it is damaged").
QString pictureFailureText(kovima::PictureFailure failure);

// A media name that names a text file (".txt" in any case) rather than a picture.
bool isMediaText(const QString& name);

} // namespace quillo
