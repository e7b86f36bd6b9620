// Automatic advance: arming, the interval timer's tick, pausing and resuming.
#include "app/main_window.h"

using namespace kovima;

void TForm1::BtnClockClick() {}

void TForm1::DisarmAutoAdvance() {}

void TForm1::ResumeAutoAdvance() {}

void TForm1::TimerTimer() {}

