// The subject and topic catalogue: the two lists, choices and Refresh.
#include "app/main_window.h"

using namespace kovima;

void TForm1::FillCatalogue() {}

void TForm1::ListTopics() {}

void TForm1::CbxSubjectClick() {}

void TForm1::CbxTopicChange() {}

void TForm1::BtnRefreshClick() {}

