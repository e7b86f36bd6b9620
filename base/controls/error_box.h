// The message box in which a program with windows shows unexpected I/O errors and refused launches.
#pragma once

namespace kovima {

// Makes seams::showErrorBox open a modal critical message box over the active window, and
// seams::showNotice a box beside it that leaves it the focus.
void installMessageErrorBox();

} // namespace kovima
