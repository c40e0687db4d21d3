// The DirectSound device: one object (g_DirectSound) that opens the sound device for the game
// window, holds the primary buffer and creates every secondary buffer. Its factories fill a sound
// object from a file: a whole WAVE file, a WAVE stream, a whole Ogg Vorbis file, an Ogg Vorbis
// stream. The device preference file dsdrv.inf names the device to try first.
#pragma once
#include <windows.h>
#include <mmreg.h>
#include <dsound.h>
#include <cstdint>
#include "core/cError.h"
#include "system/cPack.h"
#include "core/cString.h"

class CDSOUNDBUFFER;
class COGGSOUND;
class COGGSTREAM;
class CDWAVESTREAM;

// The device preference record. Of it only the GUID is used: it selects the device.
struct DSDEVICEINFO {
  enum { kFileBytes = 192, kMagicBytes = 16, kCapsBytes = 96, kTextAreaBytes = 28 };
  static const char kMagic[kMagicBytes + 1];  // "DSPREINFO01_____", stored without its NUL

  DSDEVICEINFO();
  // Reads dsdrv.inf field by field; false when it cannot be opened or its magic differs. A short
  // file leaves the fields it does not reach as they were.
  bool Load(const char* path);

  GUID guid;
  DSCAPS caps;
  CSTRING description;
  CSTRING moduleName;
  int32_t score;
  bool usable;
};

class CDSOUND {
public:
  enum {
    OPTION_GLOBAL_FOCUS = 0x02,
    OPTION_SOFTWARE = 0x04,
    OPTION_SOFTWARE2 = 0x08,
    OPTION_3D = 0x10,
    kFlagSets = 32,
    kPrimaryFirst2d = 9,
    kSecondaryFirst3dSoftware = 3,
    kSecondaryFirst2dSoftware = 17,
    kCapsBytes = 96,
  };

  CDSOUND();
  ~CDSOUND();
  CDSOUND(const CDSOUND&) = delete;
  CDSOUND& operator=(const CDSOUND&) = delete;

  bool Create(HWND window, unsigned options, const DSDEVICEINFO* preferred);
  bool CreateDevice(const DSDEVICEINFO* preferred);
  bool SetPrimaryFormat(WAVEFORMATEX format);
  bool CreateBuffer(CDSOUNDBUFFER* target, DSBUFFERDESC description, bool want3d);
  bool CreateStreamBuffer(CDSOUNDBUFFER* target, WAVEFORMATEX format, int seconds);
  void Release();

  // Factories: no pack, the plain file; a pack and no entry, the member of that name; a pack and
  // an entry, the member the entry describes.
  bool LoadWave(CDSOUNDBUFFER* target, const char* name, const char* pack, const PACK_ENTRY* entry);
  bool OpenWaveStream(CDWAVESTREAM* target, const char* name, const char* pack, const PACK_ENTRY* entry);
  bool LoadOgg(COGGSOUND* target, const char* name, const char* pack, const PACK_ENTRY* entry);
  bool OpenOggStream(COGGSTREAM* target, const char* name, const char* pack, const PACK_ENTRY* entry);

  IDirectSound* GetDevice() const { return m_Device; }
  IDirectSoundBuffer* GetPrimary() const { return m_Primary; }
  int GetPrimaryFlagIndex() const { return m_PrimaryFlagIndex; }
  int GetCooperativeLevel() const { return m_CooperativeLevel; }
  bool HasGlobalFocus() const { return m_GlobalFocus != 0; }
  bool HasSoftwareFlag() const { return m_Software != 0; }
  bool Has3dFlag() const { return m_3d != 0; }
  uint32_t GetPrimaryFlagSet(int i) const { return m_PrimaryFlags[i]; }
  uint32_t GetSecondaryFlagSet(int i) const { return m_SecondaryFlags[i]; }
  const DSCAPS& GetCaps() const { return m_Caps; }
  HRESULT GetLastResult() const { return m_LastResult; }
  int GetError() const { return m_Error.GetError(); }

private:
  void InitFlagTables();
  void Begin()
  {
    m_LastResult = S_OK;
    m_Error.SetError(0);
  }
  bool Fail(int code)
  {
    m_Error.SetError(code);
    return false;
  }
  bool ReadCaps();
  // A factory's start: no target fails; the target's sound goes first (always, or when it has one).
  bool BeginFactory(CDSOUNDBUFFER* target, bool releaseAlways);
  // The names of a filled target; true.
  static bool Named(CDSOUNDBUFFER* target, const char* name, const char* pack);
  // The file through the loader as the factories take it.
  static bool LoadBytes(CFILE& file, const char* name, const char* pack, const PACK_ENTRY* entry);
  // The memory source, decoder and format of an Ogg file; false with the code stored.
  bool OpenOgg(COGGSOUND* target, CFILE& file, const char* name, const char* pack, const PACK_ENTRY* entry,
               WAVEFORMATEX& format);

  IDirectSound* m_Device;
  IDirectSoundBuffer* m_Primary;
  int32_t m_PrimaryFlagIndex;
  int32_t m_CooperativeLevel;
  uint8_t m_GlobalFocus;
  uint8_t m_Software;
  uint8_t m_3d;
  uint32_t m_PrimaryFlags[kFlagSets];
  uint32_t m_SecondaryFlags[kFlagSets];
  DSCAPS m_Caps;
  HRESULT m_LastResult;
  CDSOUNDERROR m_Error;
};

extern CDSOUND g_DirectSound;
extern DSDEVICEINFO g_DsDeviceInfo;
