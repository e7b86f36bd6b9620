// Working-folder paths found without regard to letter case, and names kept inside their folder.
#include "support/folder.h"

#include "base/paths.h"

#include <QFileInfo>

using namespace kovima;
using namespace kovima::test;

namespace {

// Exercises the path functions that the fixed places and file names depend on, using real files in
// a temporary working folder. A relative path is matched one component at a time against what is
// on disk, and the answer carries the spelling found there. Names that come from file contents
// pass a further test: they must stay inside their folder before they are looked up at all. The
// working folder is set up first in each test, since the paths asked for are relative to it.
TEST(Paths, ResolvesEachComponentWithoutRegardToCase) {
    WorkingFolder folder;
    folder.writeBytes("Subjects/Algebra/Topic One.TXT", "x");
    folder.writeBytes("MediaFiles/Sub/Map.jpg", "y");
    struct Case {
        const char* asked;
        const char* found; // nullptr: absent
    };
    // Backslashes separate components just as slashes do, and the answer uses slashes. A path
    // fails as a whole if any part is missing: "topic two.txt" is absent although both its folders
    // exist. An empty path finds nothing.
    const Case cases[] = {
        {"subjects/algebra/topic one.txt", "Subjects/Algebra/Topic One.TXT"},
        {"SUBJECTS\\ALGEBRA\\TOPIC ONE.TXT", "Subjects/Algebra/Topic One.TXT"},
        {"Subjects/Algebra/Topic One.TXT", "Subjects/Algebra/Topic One.TXT"},
        {"mediafiles/sub/map.JPG", "MediaFiles/Sub/Map.jpg"},
        {"subjects/algebra/topic two.txt", nullptr},
        {"nothing/here", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const auto got = paths::resolve(QString::fromLatin1(c.asked));
        if (c.found) {
            ASSERT_TRUE(got.has_value()) << c.asked;
            EXPECT_EQ(*got, QString::fromLatin1(c.found));
        } else {
            EXPECT_FALSE(got.has_value()) << c.asked;
        }
    }
    EXPECT_TRUE(paths::fileExists("SUBJECTS/algebra/topic one.txt"));
    // The folder exists in another case, yet it is not a file, so the answer is no.
    EXPECT_FALSE(paths::fileExists("subjects/algebra"));
    EXPECT_TRUE(paths::dirExists("subjects/ALGEBRA"));
}

TEST(Paths, EnsureFolderReusesAnExistingCaseVariant) {
    WorkingFolder folder;
    folder.mkdir("Setup");
    EXPECT_EQ(paths::ensureFolder("setup"), "Setup");
    // Only the missing part is made. "Setup" is reused as spelled and "pictures" is added inside
    // it.
    EXPECT_EQ(paths::ensureFolder("setup/pictures"), "Setup/pictures");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{"Setup"});
    EXPECT_TRUE(QFileInfo(folder.path() + "/Setup/pictures").isDir());
    // new.jpg does not exist, so it keeps the spelling asked for, while the two folders before it
    // take theirs from the disk.
    EXPECT_EQ(paths::actual("SETUP/PICTURES/new.jpg"), "Setup/pictures/new.jpg");
}

TEST(Paths, NamesFromFilesStayInsideTheirFolder) {
    WorkingFolder folder;
    // This file exists outside mediafiles, so the "../" cases would find it if such names were let
    // through.
    folder.writeBytes("secret.txt", "s");
    folder.writeBytes("mediafiles/notes.txt", "n");
    folder.writeBytes("mediafiles/maps/europe.jpg", "e");
    struct Case {
        const char* name;
        // Judged from the text of the name alone, so "missing.txt" is inside although no such file
        // exists.
        bool inside;
        // Needs both: a name that stays inside and a file that exists.
        bool found;
    };
    // "maps/../../secret.txt" begins inside but climbs out by its end. Names that start with a
    // slash, a backslash or a drive letter are refused too, whatever system the test runs on.
    const Case cases[] = {
        {"notes.txt", true, true},
        {"NOTES.TXT", true, true},
        {"maps\\Europe.jpg", true, true},
        {"maps/europe.jpg", true, true},
        {"../secret.txt", false, false},
        {"..\\secret.txt", false, false},
        {"maps/../../secret.txt", false, false},
        {"/etc/passwd", false, false},
        {"\\etc\\passwd", false, false},
        {"C:\\secret.txt", false, false},
        {"c:secret.txt", false, false},
        {"", false, false},
        {"missing.txt", true, false},
        {"maps", true, false}, // a folder is not a media file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(paths::isContainedName(QString::fromLatin1(c.name)), c.inside);
        EXPECT_EQ(paths::resolveInside("mediafiles", QString::fromLatin1(c.name)).has_value(),
                  c.found);
    }
}

} // namespace
