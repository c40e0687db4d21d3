// The backlog: the message lines already shown, newest first, each with copies of its laid-out
// glyphs and its voice data, so that scripts can show the history and replay a voice.
#pragma once
#include <cstdint>
#include "core/cList.h"
#include "graphics/font/cFontRenderer.h"
#include "presentation/TextVoice.h"

class CBACKLOGLINE : public CLISTTEMPLATE<CFONTOPERATOR> {
public:
  CBACKLOGLINE() = default;
  CBACKLOGLINE(const CBACKLOGLINE&) = default;
  CBACKLOGLINE& operator=(const CBACKLOGLINE&) = default;

  TEXTVOICEDATA voice;
};

class CBACKLOG : public CLISTTEMPLATE<CBACKLOGLINE> {
public:
  // A new line at the front with the voice data, the list trimmed to the maximum, then the
  // glyphs copied in. With a maximum of 0 the line goes again at once and nothing is copied.
  void AddLine(const TEXTVOICEDATA& voice, const CFONTRENDERER& glyphs);
  // Line n (0 the newest) with the cursor on it; null outside the lines.
  CBACKLOGLINE* GetLine(int n);
  // Stores the most lines kept; -1 unlimited. Below -1 means 0 (no line kept): no count can be
  // negative, and keeping nothing is the nearest a game asking for less than nothing can get.
  void SetMaximum(int32_t lines) { maximumLines = lines < -1 ? 0 : lines; }
  int32_t GetMaximum() const { return maximumLines; }
  // Glyphs using a sprite font that is going away lose it.
  void ForgetSpriteFont(const CBASESPRITEFONT* font);

  TEXTVOICE voice;  // replays a line's voice

private:
  int32_t maximumLines = -1;
};

// Glyphs of the list using the sprite font lose it.
void ForgetSpriteFontIn(std::list<CFONTOPERATOR>& glyphs, const CBASESPRITEFONT* font);
