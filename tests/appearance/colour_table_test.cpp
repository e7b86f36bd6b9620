// The colour table: names in list order, their colours, the dark set, and the size list.
#include "appearance/colour_table.h"

#include "support/folder.h"

using namespace kovima;

namespace {

struct ColourCase {
    const char* name;
    QRgb rgb;
    bool dark;
    const QColor* constant; // the name the code paints this colour by
};

const ColourCase FixedColours[] = {
    {"Aqua", 0x00FFFF, false, &colours::Aqua},
    {"Black", 0x000000, true, &colours::Black},
    {"Blue", 0x0000FF, true, &colours::Blue},
    {"Blue (light)", 0xA6CAF0, false, &colours::BlueLight},
    {"Fuchsia", 0xFF00FF, false, &colours::Fuchsia},
    {"Gray", 0x808080, true, &colours::Gray},
    {"Green", 0x008000, true, &colours::Green},
    {"Green (light)", 0xC0DCC0, false, &colours::GreenLight},
    {"Lime", 0x00FF00, false, &colours::Lime},
    {"Maroon", 0x800000, true, &colours::Maroon},
    {"Navy", 0x000080, true, &colours::Navy},
    {"Olive", 0x808000, true, &colours::Olive},
    {"Purple", 0x800080, true, &colours::Purple},
    {"Red", 0xFF0000, false, &colours::Red},
    {"Silver", 0xC0C0C0, false, &colours::Silver},
    {"Teal", 0x008080, true, &colours::Teal},
    {"White", 0xFFFFFF, false, &colours::White},
    {"Yellow", 0xFFFF00, false, &colours::Yellow},
};

TEST(ColourTable, EveryFixedNamePaintsItsColourAndKnowsWhetherItIsDark) {
    for (const ColourCase& c : FixedColours) {
        SCOPED_TRACE(c.name);
        const auto colour = colours::colourNamed(QString::fromLatin1(c.name));
        ASSERT_TRUE(colour.has_value());
        EXPECT_EQ(colour->rgb() & 0xFFFFFF, c.rgb);
        EXPECT_EQ(colours::isDark(*colour), c.dark);
        EXPECT_EQ(c.constant->rgba(), qRgb(qRed(c.rgb), qGreen(c.rgb), qBlue(c.rgb)));
    }
}

TEST(ColourTable, ListsHoldTheNamesInOrderAndTheShortOneLacksButtonFace) {
    const QStringList& all = colours::allNames();
    ASSERT_EQ(all.size(), 20);
    EXPECT_EQ(all.first(), "Aqua");
    EXPECT_EQ(all[4], "Button Face");
    EXPECT_EQ(all[5], "Cream");
    EXPECT_EQ(all.last(), "Yellow");
    QStringList expected = all;
    expected.removeAt(4);
    EXPECT_EQ(colours::namesWithoutButtonFace(), expected);
    EXPECT_EQ(colours::sizeNames(), QStringList({"8", "10", "12", "14", "18"}));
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
