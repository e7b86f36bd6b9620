// The Kovima folder's fixed folders and files, each written once, found without regard to case.
#include "base/kovima_folder.h"

#include "base/paths.h"

#include <QDir>
#include <QFileInfo>

namespace kovima {
namespace {

// Turns each fixed place into a path on disk. A table gives a place its own name and perhaps a
// parent; relative() joins these into a slash-separated path, under() puts the root in front, and
// kovima::paths looks the result up in any case. The static functions only build text, while the
// lookups read the disk on every call and cache nothing, so an answer holds only for that moment.
struct Spelling {
    std::optional<KovimaFolder::Place> parent;
    const char* name;
};

// The one table of names: each place is its parent's path and its own name.
Spelling spelling(KovimaFolder::Place place) {
    using F = KovimaFolder;
    switch (place) {
    case F::Subjects:
        return {std::nullopt, "subjects"};
    case F::MediaFiles:
        return {std::nullopt, "mediafiles"};
    case F::Setup:
        return {std::nullopt, "setup"};
    case F::Pictures:
        return {F::Setup, "pictures"};
    case F::Browser:
        return {std::nullopt, "browser"};
    case F::SettingsFile:
        return {F::Setup, "config.ini"};
    case F::ResultsFile:
        return {F::Setup, "results.csv"};
    case F::ReviewsFile:
        return {F::Setup, "reviews.db"};
    case F::BrowserPage:
        return {F::Browser, "index.htm"};
    case F::DefaultPicture:
        return {F::Pictures, "default.jpg"};
    case F::PictureSource:
        // Borrows only the name, not the parent: the source is default.jpg in the root, its copy
        // setup/pictures/default.jpg, and renaming the one entry renames both.
        return {std::nullopt, spelling(F::DefaultPicture).name};
    case F::EditorProgram:
        return {std::nullopt, "quillo.exe"};
    }
    return {std::nullopt, ""};
}

} // namespace

// Setup has to come before Pictures: ensure() ends in a single-level mkdir, which fails while the
// parent is missing.
const std::array<KovimaFolder::Place, 5> KovimaFolder::Folders = {Setup, Pictures, Subjects,
                                                                  MediaFiles, Browser};

KovimaFolder::KovimaFolder(const QString& root) : m_root(root) {}

QString KovimaFolder::relative(Place place) {
    const Spelling s = spelling(place);
    const QString name = QString::fromLatin1(s.name);
    // Climbs until a place has no parent: DefaultPicture asks for Pictures, which asks for Setup,
    // giving setup, setup/pictures, then setup/pictures/default.jpg. A loop among the parents
    // would never end.
    return s.parent ? relative(*s.parent) + QLatin1Char('/') + name : name;
}

QString KovimaFolder::fileName(Place place) {
    return QString::fromLatin1(spelling(place).name);
}

QString KovimaFolder::subjectRelative(const QString& subject) {
    return relative(Subjects) + QLatin1Char('/') + subject;
}

QString KovimaFolder::topicRelative(const QString& subject, const QString& topic) {
    return subjectRelative(subject) + QLatin1Char('/') + topic + topicExtension();
}

QString KovimaFolder::topicExtension() {
    return QStringLiteral(".txt");
}

QString KovimaFolder::under(const QString& relative) const {
    // With no root the path stays relative and follows the process's current directory.
    return m_root.isEmpty() ? relative : QDir(m_root).absoluteFilePath(relative);
}

std::optional<QString> KovimaFolder::find(Place place) const {
    return paths::resolve(under(relative(place)));
}

bool KovimaFolder::hasFile(Place place) const {
    return paths::fileExists(under(relative(place)));
}

bool KovimaFolder::hasFolder(Place place) const {
    return paths::dirExists(under(relative(place)));
}

QString KovimaFolder::path(Place place) const {
    return paths::actual(under(relative(place)));
}

QString KovimaFolder::ensure(Place place) const {
    return paths::ensureFolder(under(relative(place)));
}

std::optional<QString> KovimaFolder::findInside(Place folder, const QString& name) const {
    return paths::resolveInside(under(relative(folder)), name);
}

QString KovimaFolder::pathInside(Place folder, const QString& name) const {
    return paths::actual(under(relative(folder)) + QLatin1Char('/') + name);
}

} // namespace kovima
