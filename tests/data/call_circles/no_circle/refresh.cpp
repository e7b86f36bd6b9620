// Refreshing the window draws it.
#include "form.h"

void Form::refresh() {
    draw();
}
