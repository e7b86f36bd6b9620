// The colour table: names in list order, the colour each paints, the dark ones, the sizes.
#include "appearance/colour_table.h"

#include "support/folder.h"

using namespace kovima;

namespace {

// The names as the settings file stores them and the lists offer them: alphabetical.
const QStringList Names = {"Aqua",  "Black",   "Blue", "Blue (light)", "Button Face",
                           "Cream", "Fuchsia", "Gray", "Green",        "Green (light)",
                           "Lime",  "Maroon",  "Navy", "Olive",        "Purple",
                           "Red",   "Silver",  "Teal", "White",        "Yellow"};

TEST(ColourTable, ListsHoldTheNamesAlphabeticallyAndTheShortOneLacksButtonFace) {
    EXPECT_EQ(colours::allNames(), Names);
    QStringList withoutButtonFace = Names;
    withoutButtonFace.removeOne("Button Face");
    EXPECT_EQ(colours::namesWithoutButtonFace(), withoutButtonFace);
    EXPECT_EQ(colours::sizeNames(), QStringList({"8", "10", "12", "14", "18"}));
}

// The plain names are the basic colour keywords of the web, which Qt knows by name too: each
// must paint what its keyword paints.
TEST(ColourTable, PlainNamesPaintTheirKeywordColour) {
    for (const QString& name : colours::allNames()) {
        if (name.contains('(') || name == "Button Face" || name == "Cream")
            continue;
        const QColor keyword = QColor::fromString(name.toLower());
        ASSERT_TRUE(keyword.isValid()) << name.toStdString() << " is no colour keyword";
        EXPECT_EQ(colours::colourNamed(name).value_or(QColor()).name(), keyword.name())
            << name.toStdString();
    }
}

// The two light ones are the desktop's own "sky blue" and "money green".
TEST(ColourTable, LightBlueAndLightGreenAreTheDesktopsSkyBlueAndMoneyGreen) {
    EXPECT_EQ(colours::colourNamed("Blue (light)").value_or(QColor()).name(), "#a6caf0");
    EXPECT_EQ(colours::colourNamed("Green (light)").value_or(QColor()).name(), "#c0dcc0");
}

TEST(ColourTable, TheDarkOnesAreNineFixedColours) {
    QStringList dark;
    for (const QString& name : colours::allNames()) {
        if (colours::isDark(colours::colourNamed(name).value_or(QColor())))
            dark << name;
    }
    EXPECT_EQ(dark, QStringList({"Black", "Blue", "Gray", "Green", "Maroon", "Navy", "Olive",
                                 "Purple", "Teal"}));
}

// The code paints fixed colours by these constants; each must be the colour of its name.
TEST(ColourTable, EachConstantIsTheColourOfItsName) {
    const std::pair<const char*, const QColor*> constants[] = {
        {"Aqua", &colours::Aqua},       {"Black", &colours::Black},
        {"Blue", &colours::Blue},       {"Blue (light)", &colours::BlueLight},
        {"Fuchsia", &colours::Fuchsia}, {"Gray", &colours::Gray},
        {"Green", &colours::Green},     {"Green (light)", &colours::GreenLight},
        {"Lime", &colours::Lime},       {"Maroon", &colours::Maroon},
        {"Navy", &colours::Navy},       {"Olive", &colours::Olive},
        {"Purple", &colours::Purple},   {"Red", &colours::Red},
        {"Silver", &colours::Silver},   {"Teal", &colours::Teal},
        {"White", &colours::White},     {"Yellow", &colours::Yellow},
    };
    for (const auto& [name, constant] : constants) {
        EXPECT_EQ(constant->name(), colours::colourNamed(name).value_or(QColor()).name())
            << "the constant for " << name;
        EXPECT_EQ(constant->alpha(), 255) << name;
    }
}

TEST(ColourTable, ThemeColoursFollowTheDesktopAndNamesMatchInAnyCase) {
    EXPECT_EQ(colours::colourNamed("Button Face"), buttonFace());
    EXPECT_EQ(colours::colourNamed("cream"), cream());
    EXPECT_EQ(colours::colourNamed("NAVY")->rgb() & 0xFFFFFF, 0x000080u);
    for (const char* unknown : {"Dark blue", "", "Navy ", "Grey"})
        EXPECT_FALSE(colours::colourNamed(QString::fromLatin1(unknown)).has_value()) << unknown;
}

TEST(ColourTable, DarkTestComparesExactValues) {
    EXPECT_TRUE(colours::isDark(QColor(0x00, 0x00, 0x80)));
    EXPECT_FALSE(colours::isDark(QColor(0x00, 0x00, 0x81)));
    EXPECT_FALSE(colours::isDark(QColor(0x10, 0x10, 0x10)));
}

TEST(ColourTable, TextOnADarkColourIsWhiteAndOtherwiseTheColourAskedFor) {
    struct Case {
        QColor background;
        QColor onLight;
        QColor expected;
    };
    const Case cases[] = {
        {colours::Navy, colours::Navy, colours::White}, // the title on a navy window
        {colours::Black, colours::Black, colours::White},
        {colours::Silver, colours::Navy, colours::Navy},
        {colours::Silver, colours::Black, colours::Black},
        {QColor(0x00, 0x00, 0x81), colours::Black, colours::Black}, // near Navy is not dark
        {colours::White, colours::Black, colours::Black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.background.name().toStdString());
        EXPECT_EQ(colours::textOn(c.background, c.onLight), c.expected);
    }
}

TEST(ColourTable, SizesAreOnlyTheListedOnes) {
    EXPECT_EQ(colours::sizeNamed("8"), 8);
    EXPECT_EQ(colours::sizeNamed("18"), 18);
    for (const char* other : {"9", "08", " 10", "", "ten"})
        EXPECT_FALSE(colours::sizeNamed(QString::fromLatin1(other)).has_value()) << other;
}

} // namespace
