/*
 * Starts every sprite font unbound, in opaque white without a gradient.
 */
#include "graphics/font/cBaseSpriteFont.h"

CBASESPRITEFONT::CBASESPRITEFONT()
  : m_Device(nullptr), m_DrawFlags(0), m_Result(S_OK), m_Colour{1.0f, 1.0f, 1.0f, 1.0f}, m_Gradient(false)
{
}

CBASESPRITEFONT::~CBASESPRITEFONT() {}
