// Reveals a sprite through the alpha of a mask texture over a few draws, timed or stepped: the
// places where the mask is most opaque appear first, then the whole picture.
#pragma once
#include <windows.h>
#include "core/cError.h"
#include "graphics/cSprite.h"

class CSPRITEEFFECT {
public:
  CSPRITEEFFECT();

  // The whole reveal lasts durationMs: half to bring the mask in, half to fill the picture.
  // Under 2 ms the picture shows at once.
  void StartCrossFade(CTEXTURE* mask, DWORD durationMs);
  void StartStepped(CTEXTURE* mask, float step);
  bool Apply(CSPRITE* sprite);
  // A run broken off: the sprite whose stages and corners it saved gets them back, and the run
  // forgets that sprite. Nothing else of the record changes.
  void PutBack();
  bool IsFinished() const { return m_Phase > PHASE_RESTORE; }
  int GetPhase() const { return m_Phase; }
  float GetLevel() const { return m_Level; }
  int GetError() const { return m_Error.GetError(); }

  enum {
    PHASE_START,    // saves the sprite's stages and puts the mask in
    PHASE_FADE_IN,  // mask alpha minus the level
    PHASE_FILL,     // mask alpha plus the level
    PHASE_FULL,     // one more frame at full opacity
    PHASE_RESTORE,  // the sprite's own stages again
    PHASE_FINISHED,
  };
  static const int STARTED = 0x1;

  CTEXTURESTAGE m_SavedStages[CTEXTURE_STAGES::kStages];
  TLVERTEX m_SavedCorners[CSPRITE::kCorners];
  int m_Flags;
  float m_Step;
  float m_Level;
  int m_Phase;
  bool m_Timed;
  DWORD m_HalfDuration;
  DWORD m_PhaseStart;
  CTEXTURE* m_Mask;

private:
  void Start(CTEXTURE* mask);
  float Elapsed(DWORD now) const;

  CSPRITE* m_Sprite;  // whose stages are saved while a run is under way
  CERROR m_Error;
};
