/*
 * Stores rule characters zero-padded to a fixed size, so that lookups can compare whole
 * characters.
 */
#include "graphics/font/cHyphenation.h"
#include <cstring>

CHYPHNATION::CHYPHNATION() : m_Character{} { m_Error.SetClassName("CHYPHNATION"); }

void CHYPHNATION::SetCharacter(const char* text, bool doubleByte)
{
  std::memset(m_Character, 0, sizeof(m_Character));
  if (!text) return;
  m_Character[0] = text[0];
  // A zero first byte means empty text, so the byte after it is not read.
  if (doubleByte && text[0] != 0) m_Character[1] = text[1];
}

bool CHYPHNATIONLIST::Contains(const char* text) const
{
  if (!text || text[0] == 0) return false;
  for (const CHYPHNATION& rule : GetList())
    if (std::strncmp(rule.m_Character, text, sizeof(rule.m_Character)) == 0) return true;
  return false;
}
