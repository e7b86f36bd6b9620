// The colour names of the appearance settings, their colours, the dark ones, and the size lists.
#include "appearance/colour_table.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>

namespace kovima::colours {

namespace {

struct Entry {
    const char* name;
    QRgb rgb; // unused for the two theme colours
    bool dark;
};

// These two constants serve both the table rows and the comparisons in colourNamed, which is how
// the theme colours are told from the fixed ones.
constexpr const char* ButtonFaceName = "Button Face";
constexpr const char* CreamName = "Cream";

// The row order is what the lists show, since namesWhere walks the table from top to bottom; a row
// added here changes both colour lists.
constexpr std::array<Entry, 20> Table = {{
    {"Aqua", 0x00FFFF, false},          {"Black", 0x000000, true},   {"Blue", 0x0000FF, true},
    {"Blue (light)", 0xA6CAF0, false},  {ButtonFaceName, 0, false},  {CreamName, 0, false},
    {"Fuchsia", 0xFF00FF, false},       {"Gray", 0x808080, true},    {"Green", 0x008000, true},
    {"Green (light)", 0xC0DCC0, false}, {"Lime", 0x00FF00, false},   {"Maroon", 0x800000, true},
    {"Navy", 0x000080, true},           {"Olive", 0x808000, true},   {"Purple", 0x800080, true},
    {"Red", 0xFF0000, false},           {"Silver", 0xC0C0C0, false}, {"Teal", 0x008080, true},
    {"White", 0xFFFFFF, false},         {"Yellow", 0xFFFF00, false},
}};

QStringList namesWhere(bool withButtonFace) {
    QStringList names;
    for (const Entry& e : Table) {
        if (withButtonFace || qstrcmp(e.name, ButtonFaceName) != 0)
            names << QString::fromLatin1(e.name);
    }
    return names;
}

} // namespace

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const QStringList& allNames() {
    static const QStringList names = namesWhere(true);
    return names;
}

const QStringList& namesWithoutButtonFace() {
    static const QStringList names = namesWhere(false);
    return names;
}

const QStringList& sizeNames() {
    static const QStringList names = {QStringLiteral("8"), QStringLiteral("10"),
                                      QStringLiteral("12"), QStringLiteral("14"),
                                      QStringLiteral("18")};
    return names;
}

// The theme colours are fetched at each call, as their table value is unused. A fixed colour comes
// back opaque, because fromRgb ignores the alpha byte the table leaves at zero.
std::optional<QColor> colourNamed(const QString& name) {
    for (const Entry& e : Table) {
        if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) != 0)
            continue;
        if (qstrcmp(e.name, ButtonFaceName) == 0)
            return buttonFace();
        if (qstrcmp(e.name, CreamName) == 0)
            return cream();
        return QColor::fromRgb(e.rgb);
    }
    return std::nullopt;
}

// The text must match a listed size exactly: "12" gives 12, while "9" or "12 " gives nullopt.
// toInt therefore sees listed numbers only.
std::optional<int> sizeNamed(const QString& name) {
    if (!sizeNames().contains(name))
        return std::nullopt;
    return name.toInt();
}

bool isDark(const QColor& colour) {
    // QColor::rgb() sets the alpha byte, so black arrives as 0xFF000000; the mask brings it to the
    // table's 24-bit form. 0x808080 then counts as dark, 0x818181 does not.
    const QRgb rgb = colour.rgb() & 0xFFFFFF;
    for (const Entry& e : Table) {
        if (e.dark && e.rgb == rgb)
            return true;
    }
    return false;
}

QColor textOn(const QColor& background, const QColor& onLight) {
    return isDark(background) ? White : onLight;
}

} // namespace kovima::colours
