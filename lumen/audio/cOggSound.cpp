#include "audio/cOggSound.h"

COGGSOUND::COGGSOUND() : m_buffer(nullptr) {}

COGGSOUND::~COGGSOUND()
{
  Release();
}

void COGGSOUND::Release()
{
  m_buffer = nullptr;
}
