// The main window's side of the topic readers: check on choice, load at start.
#include "app/main_window.h"

using namespace kovima;

void TForm1::CheckTopicFile() {}

void TForm1::LoadTopic() {}

void TForm1::FinishTopicLoad() {}

