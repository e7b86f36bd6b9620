// The font code's choices as a person reads them in Quillo's lists.
#include "editor/font_line.h"

namespace quillo {

// Builds the wording of the font choices, once on first use, and hands out references to the same
// lists afterwards. The position of an entry is the number that the editor window stores in the
// matching field of kovima::FontCode, so the order carries meaning.
const QStringList& sizeChoices() {
    static const QStringList list = [] {
        QStringList sizes;
        for (const int points : kovima::FontCodeSizes)
            sizes << QStringLiteral("%1 pt").arg(points);
        return sizes;
    }();
    return list;
}

// One family fewer than textFontChoices; the shared entries keep the same positions.
const QStringList& mediaFontChoices() {
    static const QStringList list = {kovima::fontCodeFamily(0), kovima::fontCodeFamily(1)};
    return list;
}

const QStringList& textFontChoices() {
    static const QStringList list = {kovima::fontCodeFamily(0), kovima::fontCodeFamily(1),
                                     kovima::fontCodeFamily(2) + QStringLiteral(" (Greek)")};
    return list;
}

const QStringList& alignChoices() {
    static const QStringList list = {QStringLiteral("Left"), QStringLiteral("Centred")};
    return list;
}

const QStringList& pictureChoices() {
    static const QStringList list = {QStringLiteral("Whole picture"),
                                     QStringLiteral("Stretched picture")};
    return list;
}

} // namespace quillo
