// The Kovima folder's fixed places: how each is written, found in odd case, missing, made.
#include "support/folder.h"

#include "base/kovima_folder.h"

#include <QFileInfo>

using namespace kovima;
using kovima::test::WorkingFolder;

namespace {

// Runs every fixed place of the program's folder through the same checks, using one table of
// spellings. Each row tells how the place is written by default, how it might be spelled on disk,
// and what path results when only its parents exist in odd case. The tests build a fresh working
// folder, then ask a KovimaFolder to find, name or make places in it. The rule behind them all is
// that a spelling found on disk wins and the default one is used only for what is missing.
struct PlaceCase {
    KovimaFolder::Place place;
    const char* written; // as Kovima writes it
    const char* onDisk;  // the same place in the case a person might have given it
    // Decides whether make() creates a folder or a file, and which of hasFile and hasFolder must
    // be true.
    bool folder;
    // Where it would be made when only SETUP/PICTURES and BROWSER exist.
    const char* madeUnderOddParents;
};

// In the last column an existing part keeps its odd case and a missing part takes the default one:
// setup/config.ini becomes SETUP/config.ini. Places without an existing parent, such as
// mediafiles, stay as written.
const PlaceCase Places[] = {
    {KovimaFolder::Subjects, "subjects", "SUBJECTS", true, "subjects"},
    {KovimaFolder::MediaFiles, "mediafiles", "MediaFiles", true, "mediafiles"},
    {KovimaFolder::Setup, "setup", "Setup", true, "SETUP"},
    {KovimaFolder::Pictures, "setup/pictures", "SetUp/PICTURES", true, "SETUP/PICTURES"},
    {KovimaFolder::Browser, "browser", "Browser", true, "BROWSER"},
    {KovimaFolder::SettingsFile, "setup/config.ini", "SETUP/Config.INI", false, "SETUP/config.ini"},
    {KovimaFolder::ResultsFile, "setup/results.csv", "Setup/Results.CSV", false,
     "SETUP/results.csv"},
    {KovimaFolder::ReviewsFile, "setup/reviews.db", "setup/REVIEWS.DB", false, "SETUP/reviews.db"},
    {KovimaFolder::BrowserPage, "browser/index.htm", "Browser/INDEX.HTM", false,
     "BROWSER/index.htm"},
    {KovimaFolder::DefaultPicture, "setup/pictures/default.jpg", "Setup/Pictures/DEFAULT.JPG",
     false, "SETUP/PICTURES/default.jpg"},
    {KovimaFolder::PictureSource, "default.jpg", "Default.Jpg", false, "default.jpg"},
    {KovimaFolder::EditorProgram, "quillo.exe", "Quillo.EXE", false, "quillo.exe"},
};

// Puts the place on disk in its odd spelling. The content of a file does not matter here, so one
// byte will do.
void make(const WorkingFolder& folder, const PlaceCase& c) {
    if (c.folder)
        folder.mkdir(QString::fromLatin1(c.onDisk));
    else
        folder.writeBytes(QString::fromLatin1(c.onDisk), "x");
}

TEST(KovimaFolder, EachPlaceIsWrittenAsKovimaWritesIt) {
    for (const PlaceCase& c : Places)
        EXPECT_EQ(KovimaFolder::relative(c.place), QString::fromLatin1(c.written)) << c.written;
    EXPECT_EQ(KovimaFolder::fileName(KovimaFolder::DefaultPicture), "default.jpg");
    EXPECT_EQ(KovimaFolder::topicRelative("Science", "Volcanoes"),
              "subjects/Science/Volcanoes.txt");
}

TEST(KovimaFolder, EachPlaceIsFoundInAnyCase) {
    for (const PlaceCase& c : Places) {
        SCOPED_TRACE(c.written);
        // A new folder for each row, so that a place made for one row cannot be found by the next.
        const WorkingFolder folder;
        make(folder, c);
        const KovimaFolder here;
        const auto found = here.find(c.place);
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(*found, QString::fromLatin1(c.onDisk));
        EXPECT_EQ(here.path(c.place), QString::fromLatin1(c.onDisk));
        // The two questions exclude each other: a folder is never reported as a file, nor a file
        // as a folder.
        EXPECT_EQ(here.hasFile(c.place), !c.folder);
        EXPECT_EQ(here.hasFolder(c.place), c.folder);
        // The same through an explicit root, as the review store opens it.
        const auto rooted = KovimaFolder(folder.path()).find(c.place);
        ASSERT_TRUE(rooted.has_value());
        // With an explicit root the result may be spelled differently from the path built here, so
        // both are reduced to their canonical form. That form is empty for a path that does not
        // exist, so a wrong result cannot match the real one.
        EXPECT_EQ(QFileInfo(*rooted).canonicalFilePath(),
                  QFileInfo(folder.path() + '/' + c.onDisk).canonicalFilePath());
    }
}

TEST(KovimaFolder, AMissingPlaceIsNotFoundAndIsMadeUnderItsParentsRealSpelling) {
    for (const PlaceCase& c : Places) {
        SCOPED_TRACE(c.written);
        const WorkingFolder folder;
        const KovimaFolder here;
        EXPECT_FALSE(here.find(c.place).has_value());
        EXPECT_FALSE(here.hasFile(c.place));
        EXPECT_FALSE(here.hasFolder(c.place));
        // path() answers even when nothing exists, giving the place where it would be made. Only
        // find() reports absence.
        EXPECT_EQ(here.path(c.place), QString::fromLatin1(c.written));

        folder.mkdir("SETUP/PICTURES");
        folder.mkdir("BROWSER");
        // The same object was asked before the folders existed and now has to give a new answer,
        // so path() may not keep an earlier result.
        EXPECT_EQ(here.path(c.place), QString::fromLatin1(c.madeUnderOddParents));
    }
}

TEST(KovimaFolder, FoldersAreMadeOnceWhateverTheirCase) {
    const WorkingFolder folder;
    folder.mkdir("Setup");
    folder.mkdir("MEDIAFILES");
    const KovimaFolder here;
    // Two of the folders exist already in another case. They must be reused, while the missing
    // ones are made.
    for (const KovimaFolder::Place place : KovimaFolder::Folders)
        here.ensure(place);
    // Sorting by name puts capitals before small letters. Exactly four entries means that no
    // "setup" or "mediafiles" was made beside the existing ones.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"MEDIAFILES", "Setup", "browser", "subjects"}));
    EXPECT_TRUE(QFileInfo(folder.path() + "/Setup/pictures").isDir());
    for (const KovimaFolder::Place place : KovimaFolder::Folders)
        EXPECT_TRUE(here.hasFolder(place)) << KovimaFolder::relative(place).toStdString();
}

TEST(KovimaFolder, NamesInsideAFolderStayInside) {
    const WorkingFolder folder;
    folder.writeBytes("MediaFiles/Map.JPG", "m");
    // The file really exists one level above the media folder, so the empty result for
    // "../secret.txt" shows a refusal and not just a missing file.
    folder.writeBytes("secret.txt", "s");
    const KovimaFolder here;
    EXPECT_EQ(here.findInside(KovimaFolder::MediaFiles, "map.jpg"), "MediaFiles/Map.JPG");
    EXPECT_FALSE(here.findInside(KovimaFolder::MediaFiles, "../secret.txt"));
    EXPECT_FALSE(here.findInside(KovimaFolder::MediaFiles, "missing.jpg"));
    // Neither folder nor file exists here, so the path is built from the default spellings.
    EXPECT_EQ(here.pathInside(KovimaFolder::Pictures, "new.jpg"), "setup/pictures/new.jpg");
}

} // namespace
