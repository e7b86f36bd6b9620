// The splash window shown while the windows are built, with its loading dots.
#pragma once

#include "base/controls/widgets.h"

#include <QWidget>

class TSplashForm : public QWidget {
    Q_OBJECT
  public:
    TSplashForm();
    // Eleven steps of the dot cycle, each repainted at once and followed by a 200 ms sleep.
    void AnimateLoadingDots();

    kovima::PictureBox* Image1;
    kovima::Label* Label1;
    kovima::Label* Label2;
    kovima::Label* Label9;
    kovima::Label* LblLoading;
};
