// Reading, applying and saving the appearance settings file.
#include "app/main_window.h"

using namespace kovima;

void TForm1::LoadAppearanceSettings() {}

void TForm1::SaveAppearanceSettings() {}

void TForm1::ApplyStatisticsContrast() {}

