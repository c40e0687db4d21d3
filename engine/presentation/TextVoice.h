// The voice of a message line: the voice values the line carries, and the record that finds the
// line's voice file (by name or by number) and loads it into the sound element a script attached.
#pragma once
#include <cstdint>
#include "core/cString.h"

struct SOUND;

// The voice part of a line; every backlog line keeps one.
struct TEXTVOICEDATA {
  CSTRING voiceFile;
  CSTRING voiceArchive;
  int32_t voiceNumber = -1;
  int32_t voiceCharacter = -1;
  int32_t displayCharacter = -1;
  int32_t extraValue = -1;
};

class TEXTVOICE {
public:
  TEXTVOICE() = default;
  TEXTVOICE(const TEXTVOICE&) = delete;
  TEXTVOICE& operator=(const TEXTVOICE&) = delete;

  // As at construction: on, nothing attached, no voice, "wav" first.
  void Reset();
  // Switching off stops an attached buffer; while off, Play loads nothing.
  void SetEnabled(bool enabled);
  bool IsEnabled() const { return m_Enabled; }
  void Attach(SOUND* sound) { m_Attached = sound; }
  SOUND* GetAttached() const { return m_Attached; }
  // The variable of the attached element is going away: nothing may point at it any more.
  void Forget(const SOUND* sound);

  // True with a buffer attached; otherwise the debugger hears of it once per record.
  bool CheckAttached();
  // Locates the voice and loads it into the attached buffer at the voice volume; the buffer is
  // not started. False when the switch is off, nothing is attached, or the voice is not found or
  // does not load.
  bool Play();
  // The same lookup without loading.
  bool Exists();
  // The voice data of a line, with the current voice number at its first.
  void Take(const TEXTVOICEDATA& data);

  // The file of the voice file name: under the voice folder, or a member of the voice archive.
  bool FindByName();
  // The numbered voice of the voice character under its voice folder or in its archive; the
  // other extension is tried when the first is missing and kept for the next lookup.
  bool FindById();

  TEXTVOICEDATA data;
  CSTRING filePath;
  CSTRING archivePath;
  CSTRING extension{"wav"};
  int32_t currentNumber = -1;

private:
  bool Locate();

  bool m_Enabled = true;
  SOUND* m_Attached = nullptr;
  bool m_Warned = false;
};

extern const char kVoiceNotAttachedMessage[];  // "ボイスバッファがアタッチされていません。"
