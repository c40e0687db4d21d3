// A label that can show an icon or a bitmap.
#include "window/cStatic.h"

HICON CSTATICICON::Get()
{
  return IsValid() ? reinterpret_cast<HICON>(SendMessageA(m_Handle, STM_GETICON, 0, 0)) : nullptr;
}

void CSTATICICON::Set(HICON icon)
{
  if (IsValid()) SendMessageA(m_Handle, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}

HBITMAP CSTATICBITMAP::Get()
{
  return IsValid() ? reinterpret_cast<HBITMAP>(SendMessageA(m_Handle, STM_GETIMAGE, IMAGE_BITMAP, 0)) : nullptr;
}

void CSTATICBITMAP::Set(HBITMAP bitmap)
{
  if (IsValid()) SendMessageA(m_Handle, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
}

CSTATIC::CSTATIC()
{
  // CWINDOWCONTROL's own icon property is the window's class icon; this one is the label's.
  m_LabelIcon.Attach(this);
  m_LabelBitmap.Attach(this);
}

CSTATIC::~CSTATIC()
{
  m_LabelIcon.Attach(nullptr);
  m_LabelBitmap.Attach(nullptr);
}

bool CSTATIC::Create(WINDOWCREATEINFO info) { return CreateControlWindow(*this, info, "STATIC"); }
