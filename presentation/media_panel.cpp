// The media panel: a question's picture or text, the default picture, and their toggles.
#include "app/main_window.h"

using namespace kovima;

void TForm1::DisplayMediaFileIfApplicable() {}

void TForm1::SizePictureCaption() {}

void TForm1::ShowDefaultPicture() {}

void TForm1::ApplyPictureAspect() {}

void TForm1::Image1Click() {}

void TForm1::Image1ContextPopup() {}

void TForm1::MemoMediaClick() {}

