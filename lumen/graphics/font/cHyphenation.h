// Line-break rule characters: one character per entry, and the list the layout looks them up in.
#pragma once
#include "core/cError.h"
#include "core/cList.h"

class CHYPHNATION {
public:
  CHYPHNATION();
  // Two bytes of text when doubleByte is set, else one; the rest stays zero.
  void SetCharacter(const char* text, bool doubleByte);
  const char* GetCharacter() const { return m_Character; }

  CERROR m_Error;
  char m_Character[4];
};

class CHYPHNATIONLIST : public CLISTTEMPLATE<CHYPHNATION> {
public:
  // True when text is one of the rule characters. A whole character must match: an empty text,
  // or the lead byte of a rule character alone, matches nothing.
  bool Contains(const char* text) const;
};
