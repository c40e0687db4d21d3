// A label that can show an icon or a bitmap.
#pragma once
#include "window/cControl.h"

class CSTATICPROPERTY : public CWINPROPERTY {};

class CSTATICICON : public CSTATICPROPERTY {
public:
  HICON Get();
  void Set(HICON icon);
};

class CSTATICBITMAP : public CSTATICPROPERTY {
public:
  HBITMAP Get();
  void Set(HBITMAP bitmap);
};

class CSTATIC : public CWINDOWCONTROL {
public:
  CSTATIC();
  ~CSTATIC() override;
  bool Create(WINDOWCREATEINFO info) override;
  CSTATICICON m_LabelIcon;
  CSTATICBITMAP m_LabelBitmap;
};
