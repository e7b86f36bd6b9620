// Opening the window: it is refreshed at once.
#include "form.h"

void Form::open() {
    refresh();
}
