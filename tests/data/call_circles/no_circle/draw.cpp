// Drawing the window: open() is named here in a comment, a text and a lambda of its own, and
// never called, so nothing leads back to open.cpp.
#include "form.h"

#include <cstdio>

void Form::draw() {
    const auto open = [this] { m_shown = true; };
    if (!m_shown)
        open();
    std::puts("open()");
    /* open(); */
}
