// Drawing the window opens it first when it is not shown: the circle back to open.cpp.
#include "form.h"

void Form::draw() {
    if (!m_shown)
        open();
    m_shown = true;
}
