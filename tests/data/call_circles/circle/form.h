// A window whose operations live in three files, all declared here.
#pragma once

class Form {
  public:
    void open();
    void refresh();
    void draw();

  private:
    bool m_shown = false;
};
