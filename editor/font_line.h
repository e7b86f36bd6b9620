// The font code's choices as a person reads them in Quillo's lists (the code: kovima::FontCode).
#pragma once

#include "presentation/font_code.h"

#include <QStringList>

namespace quillo {

// What a person reads in the lists of choices, in the order of the code's letters.
const QStringList& sizeChoices();      // "8 pt" ... "18 pt"
const QStringList& mediaFontChoices(); // "Arial", "Lucida Console"
const QStringList& textFontChoices();  // "Arial", "Lucida Console", "SPIonic (Greek)"
const QStringList& alignChoices();     // "Left", "Centred"
const QStringList& pictureChoices();   // "Whole picture", "Stretched picture"

} // namespace quillo
