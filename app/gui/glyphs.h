// The button glyphs: a magnifying glass, a green tick, a red cross and a door.
#pragma once

#include <QIcon>

namespace kovima::glyphs {
QIcon magnifier();
QIcon tick();
QIcon cross();
QIcon door();
} // namespace kovima::glyphs
