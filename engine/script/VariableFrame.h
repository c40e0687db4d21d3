// A variable frame: every declared variable of one scope, grouped by value kind. Each loaded
// script has one for its locals; the environment holds the one of the globals.
#pragma once
#include <cstdint>
#include "script/Variable.h"

class SCRIPTREADER;

class CVARIABLEFRAME {
public:
  CVARIABLEFRAME();
  ~CVARIABLEFRAME();
  CVARIABLEFRAME(const CVARIABLEFRAME&) = delete;
  CVARIABLEFRAME& operator=(const CVARIABLEFRAME&) = delete;

  // Reads the fourteen stored declaration tables at the cursor and leaves the cursor after the
  // last one. Anything already in the frame is released first. A table that does not fit the
  // image, a name or place of 260 bytes or more, an element count below 1, or elements that
  // together need more than 256 MB fail the read: the frame is then empty and false is returned.
  bool Read(SCRIPTREADER& reader);
  // Every element back to the initial state of its kind; every reference cell unbound.
  void ResetValues();
  // Destroys every declaration and its elements; the frame is empty afterwards, counts included.
  // References of other frames that designate a variable of this one become unbound.
  void Release();

  void ApplySoundVolumes();
  void StopSounds();

  const VARIABLE_TABLE& Table(int kind) const { return m_tables[kind]; }
  int GetCount(int kind) const { return m_tables[kind].count; }
  VARIABLE_DECL* GetDecl(int kind, int index) const;
  bool Owns(const VARIABLE_DECL* decl) const;

private:
  bool ReadTable(SCRIPTREADER& reader, int kind, size_t& storageLeft);
  void UnbindReferencesTo(const CVARIABLEFRAME& released);

  VARIABLE_TABLE m_tables[kValueKinds];
  uint32_t m_kindsInUse = 0;  // a bit per kind whose table has declarations (a reset walks only those)
  // A frame of a few plain int and float variables alone (most functions' locals) resets by
  // zeroing these, without walking its tables; -1: the frame has other declarations.
  static constexpr int kScalarFrame = 8;
  int32_t* m_scalars[kScalarFrame] = {};
  int m_scalarCount = -1;
  // Every live frame, so that a release can unbind the references that point into it.
  CVARIABLEFRAME* m_nextFrame;
  CVARIABLEFRAME* m_previousFrame;
};

// SOUND::ApplyVolume on every sound of every loaded script (in name order), then of the globals.
void ApplyVolumeToAllSounds();
// Stores the sound switch (g_SoundEnabled); switching off stops every sound variable (their
// buffers kept).
void SetSoundEnabled(int enabled);
