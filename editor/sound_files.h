// Sounds in mediafiles/: a chosen file brought in for a mark, and the sounds a topic names that
// are missing.
#pragma once

#include "editor/topic_model.h"

#include <QString>

namespace quillo {

// The name under which `source` is in mediafiles/, as a sound mark can hold it: a file inside it
// keeps its place (its path below the folder); any other is copied in under its own name, or, when
// a different file has that name in any letter case, under the first free "name (2).ext",
// "name (3).ext", ...; a file of the same bytes there is used as it is. Brackets in a name become
// parentheses. Nothing in mediafiles/ is ever replaced. Throws IoError when the copy fails.
QString bringIntoMediaFiles(const QString& source);

// "Sound not found: NAME (question LABEL)." for the first sound of the topic (a mark in a question
// or answer, or a sound on a media line) that mediafiles/ does not hold as a file; empty when
// every sound is there.
QString missingSoundText(const Topic& topic);

} // namespace quillo
