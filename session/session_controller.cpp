// Starting, stopping and resetting sessions; mode and sequence changes.
#include "app/main_window.h"

using namespace kovima;

void TForm1::BtnStartStopClick() {}

void TForm1::CbxModeChange() {}

void TForm1::CbxSequenceChange() {}

void TForm1::CheckBox1Click() {}

void TForm1::ApplySequenceRule() {}

