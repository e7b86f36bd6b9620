// Marking answers, the advance after marking, the end screens and the statistics.
#include "app/main_window.h"

using namespace kovima;

void TForm1::BmbCorrectClick() {}
void TForm1::BmbIncorrectClick() {}
void TForm1::AdvanceAfterMarking() {}
void TForm1::ShowEndScreen(const QString&) {}
void TForm1::UpdatePercentage() {}
void TForm1::ResetStatistics() {}
void TForm1::ShowStatistics() {}
void TForm1::HideStatistics() {}
void TForm1::EnableStatistics() {}
void TForm1::DisableStatistics() {}
