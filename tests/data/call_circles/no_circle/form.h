// A window whose operations live in three files, all declared here (no circle: see draw.cpp).
#pragma once

class Form {
  public:
    void open();
    void refresh();
    void draw();

  private:
    bool m_shown = false;
};
