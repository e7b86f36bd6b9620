// The Kovima folder's fixed folders and files, each written once, found without regard to case.
#pragma once

#include <QString>
#include <array>
#include <optional>

namespace kovima {

// The working folder Kovima and Quillo share (by default the current one) and its fixed places.
// Every lookup goes through kovima::paths, so "Setup/Pictures" on disk is setup/pictures.
class KovimaFolder {
  public:
    enum Place {
        Subjects,       // subjects
        MediaFiles,     // mediafiles
        Setup,          // setup
        Pictures,       // setup/pictures
        Browser,        // browser
        SettingsFile,   // setup/config.ini
        ResultsFile,    // setup/results.csv
        ReviewsFile,    // setup/reviews.db
        BrowserPage,    // browser/index.htm
        DefaultPicture, // setup/pictures/default.jpg
        PictureSource,  // default.jpg beside the program, copied into the picture library
        EditorProgram,  // quillo.exe
    };

    KovimaFolder() = default;
    explicit KovimaFolder(const QString& root);

    // The folders made at start-up, each after its parent.
    static const std::array<Place, 5> Folders;

    // The place as written, relative to the working folder ("setup/pictures").
    static QString relative(Place place);
    // Its last component ("default.jpg").
    static QString fileName(Place place);
    // "subjects/<subject>" and "subjects/<subject>/<topic>.txt", as written.
    static QString subjectRelative(const QString& subject);
    static QString topicRelative(const QString& subject, const QString& topic);
    // The extension of a topic file as the editor writes it.
    static QString topicExtension();

    // The existing entry in any case, or nullopt.
    std::optional<QString> find(Place place) const;
    bool hasFile(Place place) const;
    bool hasFolder(Place place) const;
    // The path to use: the existing case variant, else the place as written under the real
    // spelling of its existing parents.
    QString path(Place place) const;
    // Makes a fixed folder unless some case variant of it exists; returns its real path.
    QString ensure(Place place) const;

    // The existing file <folder>/<name> in any case, or nullopt when the name leaves the folder
    // or names no file.
    std::optional<QString> findInside(Place folder, const QString& name) const;
    // Where <folder>/<name> is or would be written.
    QString pathInside(Place folder, const QString& name) const;

  private:
    QString under(const QString& relative) const;

    QString m_root; // empty: the current directory
};

} // namespace kovima
