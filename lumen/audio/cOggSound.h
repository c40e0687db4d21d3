// Ogg Vorbis sound: a sound buffer holding a whole decoded Ogg Vorbis file. The audio library
// builds it on its sound buffer; what exists now is the part the script variables rely on: it
// is constructed without a buffer and releases its buffer when destroyed.
#pragma once

class COGGSOUND {
public:
  COGGSOUND();
  ~COGGSOUND();
  // Releases the sound buffer; the object becomes empty. Never fails.
  void Release();
  // True while the object holds a sound buffer.
  bool HasBuffer() const { return m_buffer != nullptr; }

protected:
  void* m_buffer;   // the sound buffer; null = empty
};
