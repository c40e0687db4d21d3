/*
 * Opens the DirectSound device and turns WAVE and Ogg files into playable sound objects. Create
 * must succeed first: it picks the device, the cooperative level and the primary buffer, and
 * stores the option flags that later steer CreateBuffer. The factories empty their target, read
 * the file, and get their buffer through CreateBuffer, which walks a table of flag sets until the
 * device accepts one. Whole sounds are then filled under a lock, while streams only get a buffer
 * of fixed duration here. Each public operation that starts with Begin clears the last error and
 * result, and failures leave their code in m_Error.
 */
#include "audio/cDSound.h"
#include <cstring>
#include "audio/cDSoundBuffer.h"
#include "audio/cSoundStream.h"
#include "audio/cWaveFile.h"
#include "audio/cOggSound.h"

CDSOUND g_DirectSound;
DSDEVICEINFO g_DsDeviceInfo;

const char DSDEVICEINFO::kMagic[kMagicBytes + 1] = "DSPREINFO01_____";

namespace {

// The fields of DSCAPS in their file order, each a little-endian uint32.
DWORD DSCAPS::*const kCapsFields[] = {
    &DSCAPS::dwSize,
    &DSCAPS::dwFlags,
    &DSCAPS::dwMinSecondarySampleRate,
    &DSCAPS::dwMaxSecondarySampleRate,
    &DSCAPS::dwPrimaryBuffers,
    &DSCAPS::dwMaxHwMixingAllBuffers,
    &DSCAPS::dwMaxHwMixingStaticBuffers,
    &DSCAPS::dwMaxHwMixingStreamingBuffers,
    &DSCAPS::dwFreeHwMixingAllBuffers,
    &DSCAPS::dwFreeHwMixingStaticBuffers,
    &DSCAPS::dwFreeHwMixingStreamingBuffers,
    &DSCAPS::dwMaxHw3DAllBuffers,
    &DSCAPS::dwMaxHw3DStaticBuffers,
    &DSCAPS::dwMaxHw3DStreamingBuffers,
    &DSCAPS::dwFreeHw3DAllBuffers,
    &DSCAPS::dwFreeHw3DStaticBuffers,
    &DSCAPS::dwFreeHw3DStreamingBuffers,
    &DSCAPS::dwTotalHwMemBytes,
    &DSCAPS::dwFreeHwMemBytes,
    &DSCAPS::dwMaxContigFreeHwMemBytes,
    &DSCAPS::dwUnlockTransferRateHwBuffers,
    &DSCAPS::dwPlayCpuOverheadSwBuffers,
    &DSCAPS::dwReserved1,
    &DSCAPS::dwReserved2,
};
// 24 fields of 4 bytes make the 96 bytes of the record; a field added or dropped would shift the
// file offsets of those after it.
static_assert(sizeof kCapsFields / sizeof kCapsFields[0] * 4 == DSDEVICEINFO::kCapsBytes, "DSCAPS fields");

// Offsets of the record in dsdrv.inf.
enum { AT_GUID = 16, AT_CAPS = 32, AT_SCORE = 184, AT_USABLE = 188 };

// Tried in this order, and the first level the device accepts is kept. All three are non-zero,
// which lets Create use 0 for "none accepted".
const DWORD kCooperativeLevels[] = {DSSCL_EXCLUSIVE, DSSCL_PRIORITY, DSSCL_NORMAL};

// The flags stay 0 here because CreateBuffer overwrites them with each flag set it tries. The
// format is held by pointer, so it must outlive the creation call.
DSBUFFERDESC Description(DWORD bytes, WAVEFORMATEX* format)
{
  DSBUFFERDESC d{};
  d.dwSize = sizeof d;
  d.dwBufferBytes = bytes;
  d.lpwfxFormat = format;
  return d;
}

const char* Text(const char* s) { return s ? s : ""; }

}  // namespace

// ---- DSDEVICEINFO ----

DSDEVICEINFO::DSDEVICEINFO() : guid{}, caps{}, score(0), usable(false) { caps.dwSize = sizeof caps; }

// Length checks use the count really read. A file of 100 bytes, for example, fills the GUID and
// the first 17 caps fields (the last one ends at byte 100), while score and usable keep their
// values.
bool DSDEVICEINFO::Load(const char* path)
{
  CEASYFILE file;
  if (!path || !file.OpenRead(path)) return false;
  unsigned char b[kFileBytes] = {};
  const int n = file.Read(b, kFileBytes);
  file.Close();
  if (n < kMagicBytes || std::memcmp(b, kMagic, kMagicBytes)) return false;
  // Each field only when the file reaches its end.
  auto has = [n](int at, int bytes) { return n >= at + bytes; };
  if (has(AT_GUID, 16)) {
    // The three integer parts are stored little-endian and are put together byte by byte; Data4 is
    // a plain byte array and is copied as it stands.
    guid.Data1 = static_cast<uint32_t>(ReadInt32LE(b + AT_GUID));
    guid.Data2 = static_cast<uint16_t>(b[AT_GUID + 4] | b[AT_GUID + 5] << 8);
    guid.Data3 = static_cast<uint16_t>(b[AT_GUID + 6] | b[AT_GUID + 7] << 8);
    std::memcpy(guid.Data4, b + AT_GUID + 8, 8);
  }
  for (size_t i = 0; i < sizeof kCapsFields / sizeof kCapsFields[0]; ++i) {
    const int at = AT_CAPS + static_cast<int>(i) * 4;
    if (has(at, 4)) caps.*kCapsFields[i] = static_cast<DWORD>(ReadInt32LE(b + at));
  }
  caps.dwSize = sizeof caps;  // the record's own size, whatever the file says
  if (has(AT_SCORE, 4)) score = ReadInt32LE(b + AT_SCORE);
  if (has(AT_USABLE, 1)) usable = b[AT_USABLE] != 0;
  return true;
}

// ---- CDSOUND ----

CDSOUND::CDSOUND()
  : m_Device(nullptr),
    m_Primary(nullptr),
    m_PrimaryFlagIndex(0),
    m_CooperativeLevel(0),
    m_GlobalFocus(0),
    m_Software(0),
    m_3d(0),
    m_PrimaryFlags{},
    m_SecondaryFlags{},
    m_Caps{},
    m_LastResult(S_OK)
{
  InitFlagTables();
  m_Error.SetClassName("CDSOUND");
}

CDSOUND::~CDSOUND() { Release(); }

// The index of a set is also its rank in the search, and the start constants in the header depend
// on this layout: 3D sets at 0-2 (hardware), 3-5 (software) and 6-8 (no location), then 2D sets at
// 9-16, 17-24 and 25-31. Reordering a list here means changing those constants too. Within a
// location the set with the most controls comes first, so a buffer gets as many as the device
// grants.
void CDSOUND::InitFlagTables()
{
  // Location, then controls: 3D with volume and frequency, volume, frequency (0-8); then the eight
  // combinations of volume, pan and frequency in hardware, in software and without a location.
  const DWORD locations[] = {DSBCAPS_LOCHARDWARE, DSBCAPS_LOCSOFTWARE, 0};
  const DWORD controls3d[] = {DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY,
                              DSBCAPS_CTRL3D | DSBCAPS_CTRLVOLUME, DSBCAPS_CTRL3D | DSBCAPS_CTRLFREQUENCY};
  const DWORD controls[] = {DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY,
                            DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN,
                            DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLFREQUENCY,
                            DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY,
                            DSBCAPS_CTRLVOLUME,
                            DSBCAPS_CTRLPAN,
                            DSBCAPS_CTRLFREQUENCY,
                            0};
  int i = 0;
  for (DWORD location : locations) {
    for (DWORD c : controls3d) {
      m_PrimaryFlags[i] = DSBCAPS_PRIMARYBUFFER | location | c;
      m_SecondaryFlags[i++] = DSBCAPS_GETCURRENTPOSITION2 | location | c;
    }
  }
  for (DWORD location : locations) {
    // Without a location the set without any control is left out: 7 sets, ending at 31.
    for (DWORD c : controls) {
      // 9 sets with 3D plus 8, 8 and 7 without make 32; one more would write past both tables. The
      // break leaves only the inner loop, which is enough because this is the last location.
      if (i == kFlagSets) break;
      m_PrimaryFlags[i] = DSBCAPS_PRIMARYBUFFER | location | c;
      m_SecondaryFlags[i++] = DSBCAPS_GETCURRENTPOSITION2 | location | c;
    }
  }
}

// DirectSound checks dwSize, so it is set before the call. CreateBuffer reads the caps again after
// each new buffer, since the free hardware counts may have changed.
bool CDSOUND::ReadCaps()
{
  m_Caps = DSCAPS{};
  m_Caps.dwSize = sizeof m_Caps;
  m_LastResult = m_Device->GetCaps(&m_Caps);
  return SUCCEEDED(m_LastResult);
}

// A preferred device that cannot be opened is no failure by itself: the null GUID then asks for
// the system's default device.
bool CDSOUND::CreateDevice(const DSDEVICEINFO* preferred)
{
  if (preferred) {
    m_LastResult = DirectSoundCreate(&preferred->guid, &m_Device, nullptr);
    if (SUCCEEDED(m_LastResult)) return true;
    m_Device = nullptr;
    Fail(CERRORCODE::ERR_CREATE);
  }
  m_LastResult = DirectSoundCreate(nullptr, &m_Device, nullptr);
  if (SUCCEEDED(m_LastResult)) {
    // Removes the code the failed attempt at the preferred device may have left.
    m_Error.SetError(0);
    return true;
  }
  m_Device = nullptr;
  return Fail(CERRORCODE::ERR_CREATE);
}

bool CDSOUND::Create(HWND window, unsigned options, const DSDEVICEINFO* preferred)
{
  Begin();
  if (!CreateDevice(preferred)) return false;
  ReadCaps();
  m_CooperativeLevel = 0;
  for (DWORD level : kCooperativeLevels) {
    m_LastResult = m_Device->SetCooperativeLevel(window, level);
    if (SUCCEEDED(m_LastResult)) {
      m_CooperativeLevel = static_cast<int32_t>(level);
      break;
    }
  }
  // Release leaves m_LastResult alone, so the answer to the last level tried can still be read
  // after the failure.
  if (!m_CooperativeLevel) {
    Release();
    return Fail(CERRORCODE::ERR_SETCOOPERATIVELEVEL);
  }
  m_3d = (options & OPTION_3D) ? 1 : 0;
  // Without the 3D option the search starts at 9, behind the sets that hold DSBCAPS_CTRL3D. Size
  // and format stay zero in the description, as DirectSound demands for a primary buffer.
  for (int i = m_3d ? 0 : kPrimaryFirst2d; i < kFlagSets && !m_Primary; ++i) {
    DSBUFFERDESC d{};
    d.dwSize = sizeof d;
    d.dwFlags = m_PrimaryFlags[i];
    m_LastResult = m_Device->CreateSoundBuffer(&d, &m_Primary, nullptr);
    if (SUCCEEDED(m_LastResult)) m_PrimaryFlagIndex = i;
    else m_Primary = nullptr;
  }
  if (!m_Primary) {
    Release();
    return Fail(CDSOUNDERROR::ERR_BUFFER_CREATE);
  }
  // Either software option sets the same flag, which moves the start of the search in CreateBuffer
  // and is also what SetPrimaryFormat requires.
  m_GlobalFocus = (options & OPTION_GLOBAL_FOCUS) ? 1 : 0;
  m_Software = (options & (OPTION_SOFTWARE | OPTION_SOFTWARE2)) ? 1 : 0;
  return true;
}

bool CDSOUND::SetPrimaryFormat(WAVEFORMATEX format)
{
  Begin();
  if (!m_Primary) return Fail(CERRORCODE::ERR_POINTER_NULL);
  if (!m_Software) return Fail(CDSOUNDERROR::ERR_SETFORMAT_FLAG);
  m_LastResult = m_Primary->SetFormat(&format);
  return SUCCEEDED(m_LastResult) || Fail(CDSOUNDERROR::ERR_SETFORMAT);
}

// The primary buffer goes before the device that made it. The pointers are set to null, so a
// second call, such as the destructor's after an explicit one, releases nothing twice.
void CDSOUND::Release()
{
  if (m_Primary) m_Primary->Release();
  m_Primary = nullptr;
  if (m_Device) m_Device->Release();
  m_Device = nullptr;
  m_GlobalFocus = m_Software = m_3d = 0;
  m_CooperativeLevel = 0;
}

bool CDSOUND::CreateBuffer(CDSOUNDBUFFER* target, DSBUFFERDESC description, bool want3d)
{
  Begin();
  if (!m_Primary || !target) return Fail(CERRORCODE::ERR_POINTER_NULL);
  // An old sound is given up before the remaining checks, so a request refused below still leaves
  // the target without it.
  if (target->m_Buffer) target->Release();
  if (want3d && !m_3d) return Fail(CDSOUNDERROR::ERR_3D_FLAG);
  // A rate no buffer can play (a damaged header) is not offered to the device at all.
  const WAVEFORMATEX* asked = description.lpwfxFormat;
  if (asked && (asked->nSamplesPerSec < DSBFREQUENCY_MIN || asked->nSamplesPerSec > DSBFREQUENCY_MAX)) {
    target->m_CreationFlags = static_cast<uint32_t>(-1);
    return Fail(CDSOUNDERROR::ERR_BUFFER_CREATE);
  }
  // The software flag skips the hardware sets at the head of the group: a 2D buffer then starts at
  // 17 instead of 9. The search runs on to set 31, so the later groups serve as fallbacks.
  const int first =
      m_Software ? (want3d ? kSecondaryFirst3dSoftware : kSecondaryFirst2dSoftware) : (want3d ? 0 : kPrimaryFirst2d);
  for (int i = first; i < kFlagSets; ++i) {
    // Replaces any flags the caller put in the description.
    description.dwFlags = m_SecondaryFlags[i] | (m_GlobalFocus ? DSBCAPS_GLOBALFOCUS : 0);
    IDirectSoundBuffer* buffer = nullptr;
    m_LastResult = m_Device->CreateSoundBuffer(&description, &buffer, nullptr);
    if (FAILED(m_LastResult) || !buffer) continue;
    const WAVEFORMATEX* f = description.lpwfxFormat;
    target->m_Buffer = buffer;
    target->m_CreationFlags = description.dwFlags;
    target->m_FlagSetIndex = i;
    target->m_Device = this;
    target->m_State = CDSOUNDBUFFER::STATE_STOPPED;
    // Length in milliseconds: 352800 bytes at 176400 bytes a second give 2000. The division is
    // done in double, because bytes times 1000 would overflow 32 bits from about 4.3 million bytes
    // on.
    target->m_Length =
        f && f->nAvgBytesPerSec
            ? static_cast<int32_t>(static_cast<double>(description.dwBufferBytes) / f->nAvgBytesPerSec * 1000.0)
            : 0;
    target->m_SampleRate = f ? static_cast<int32_t>(f->nSamplesPerSec) : 0;
    target->m_Channels = f ? f->nChannels : 0;
    target->m_Bits = f ? f->wBitsPerSample : 0;
    target->m_Caps = DSBCAPS{};
    target->m_Caps.dwSize = sizeof(DSBCAPS);
    // The factories later lock dwBufferBytes from these caps, the size the device reports for the
    // buffer.
    buffer->GetCaps(&target->m_Caps);
    if (!ReadCaps()) Fail(CERRORCODE::ERR_GETCAPS);  // the buffer stays created
    return true;
  }
  target->m_CreationFlags = static_cast<uint32_t>(-1);
  return Fail(CDSOUNDERROR::ERR_BUFFER_CREATE);
}

bool CDSOUND::CreateStreamBuffer(CDSOUNDBUFFER* target, WAVEFORMATEX format, int seconds)
{
  // The product is formed in 64 bits, so a huge byte rate cannot wrap round to a size that looks
  // valid. 4 seconds at 176400 bytes a second ask for 705600 bytes; zero or negative seconds give
  // 0 and are refused.
  const uint64_t bytes = static_cast<uint64_t>(seconds > 0 ? seconds : 0) * format.nAvgBytesPerSec;
  if (bytes == 0 || bytes > DSBSIZE_MAX) {
    Begin();
    return Fail(CDSOUNDERROR::ERR_BUFFER_CREATE);
  }
  return CreateBuffer(target, Description(static_cast<DWORD>(bytes), &format), false);
}

// The Ogg factories release in any case, the WAVE ones only when a buffer exists. An Ogg target
// gets its memory source and decoder before its buffer, so m_Buffer alone does not show whether it
// is empty.
bool CDSOUND::BeginFactory(CDSOUNDBUFFER* target, bool releaseAlways)
{
  Begin();
  if (!target) return Fail(CERRORCODE::ERR_POINTER_NULL);
  if (releaseAlways || target->m_Buffer) target->Release();
  return true;
}

// Comes last in a factory, because a release of the target clears the names. The result is true so
// that a factory can end with this call.
bool CDSOUND::Named(CDSOUNDBUFFER* target, const char* name, const char* pack)
{
  target->m_FileName = Text(name);
  target->m_PackName = Text(pack);
  return true;
}

bool CDSOUND::LoadBytes(CFILE& file, const char* name, const char* pack, const PACK_ENTRY* entry)
{
  if (!pack) return file.LoadFile(name, true);
  if (!entry) return file.LoadByName(pack, name, true);
  return file.LoadEntry(pack, *entry, true);
}

// Once the buffer exists, a failed lock or unlock releases the target again, so no buffer without
// its samples is left behind.
bool CDSOUND::LoadWave(CDSOUNDBUFFER* target, const char* name, const char* pack, const PACK_ENTRY* entry)
{
  if (!BeginFactory(target, false)) return false;
  CWAVEFILE wave;
  if (!wave.Load(name, pack, entry)) return Fail(CERRORCODE::ERR_LOAD);
  // DSBUFFERDESC wants a non-const pointer. The format belongs to the wave object, which lives
  // until the buffer has been created.
  WAVEFORMATEX* format = const_cast<WAVEFORMATEX*>(wave.GetFormat());
  if (!CreateBuffer(target, Description(wave.GetSampleBytes(), format), false)) return false;
  if (!target->Lock(0, target->m_Caps.dwBufferBytes)) {
    target->Release();
    return false;
  }
  target->CopyIntoLock(wave.GetSampleData(), wave.GetSampleBytes());
  if (!target->Unlock()) {
    target->Release();
    return false;
  }
  return Named(target, name, pack);
}

bool CDSOUND::OpenWaveStream(CDWAVESTREAM* target, const char* name, const char* pack, const PACK_ENTRY* entry)
{
  if (!BeginFactory(target, false)) return false;
  CWAVEFILE header;
  bool skipLookup = false;
  if (pack && entry) {
    // The given entry stands for the member: no lookup by name.
    char member[PACK_NAME_BYTES + 1] = {};
    // A pack name may fill all its bytes without a NUL; the extra zero byte of the array ends it.
    std::memcpy(member, entry->name, PACK_NAME_BYTES);
    if (!header.FindByName(pack, member)) return false;
    skipLookup = true;
  }
  if (!header.ReadHeader(name, pack, skipLookup)) return false;
  if (header.GetLength() < CDWAVESTREAM::kMinimumMs) return Fail(CDSOUNDERROR::ERR_STREAM_LENGTH);
  // The zero test on nBlockAlign must stay ahead of the remainder, which would otherwise divide by
  // zero. 16-bit stereo at 44100 Hz passes: 176400 bytes a second is a multiple of 4.
  const WAVEFORMATEX* f = header.GetFormat();
  // Pieces are whole frames of PCM only.
  if (f->wFormatTag != WAVE_FORMAT_PCM || f->nBlockAlign == 0 || f->nAvgBytesPerSec % f->nBlockAlign) {
    return Fail(CERRORCODE::ERR_LOAD);
  }
  if (!target->Prepare(header, pack ? pack : name)) return Fail(CERRORCODE::ERR_LOAD);
  WAVEFORMATEX format = *f;
  // This copy holds just the WAVEFORMATEX itself, so it must not announce extra bytes behind it.
  format.cbSize = 0;
  if (!CreateStreamBuffer(target, format, CDWAVESTREAM::kSeconds)) {
    target->Release();
    return false;
  }
  return true;
}

// Leaves the target with an open decoder on success. The caller owns the file reader and so
// decides how long the compressed bytes live: LoadOgg drops them on return, OpenOggStream hands
// them to the stream.
bool CDSOUND::OpenOgg(COGGSOUND* target, CFILE& file, const char* name, const char* pack, const PACK_ENTRY* entry,
                      WAVEFORMATEX& format)
{
  if (!LoadBytes(file, name, pack, entry) || !file.GetData()) return Fail(CERRORCODE::ERR_LOAD);
  target->SetMemorySource(file.GetData(), file.GetDataSize(), false);
  if (!target->OpenDecoder()) return Fail(CDSOUNDERROR::ERR_OGG_CALLBACK_OPEN);
  const int rate = target->GetStreamRate();
  // The channel limit below keeps the size of one frame within the 16 bits of nBlockAlign.
  const int channels = target->GetStreamChannels();
  // Only what a sound buffer can play: a damaged header's rate or channel count goes no further.
  if (rate < DSBFREQUENCY_MIN || rate > DSBFREQUENCY_MAX || channels <= 0 ||
      channels > 0xFFFF / COGGSOUND::kBytesPerSample) {
    target->CloseDecoder();
    target->ClearMemorySource();
    return Fail(CDSOUNDERROR::ERR_OGG_CALLBACK_OPEN);
  }
  format = InitPcmFormat(static_cast<uint32_t>(rate), 16, static_cast<uint16_t>(channels));
  return true;
}

bool CDSOUND::LoadOgg(COGGSOUND* target, const char* name, const char* pack, const PACK_ENTRY* entry)
{
  if (!BeginFactory(target, true)) return false;
  CFILE file;
  WAVEFORMATEX format;
  if (!OpenOgg(target, file, name, pack, entry, format)) return false;
  // Frames times bytes per frame: 44100 frames of 16-bit stereo need 176400 bytes. The range is
  // checked on the 64-bit value, before the cast to DWORD could cut it off.
  const int64_t bytes = target->CountFrames() * format.nBlockAlign;
  bool ok =
      bytes > 0 && bytes <= DSBSIZE_MAX && CreateBuffer(target, Description(static_cast<DWORD>(bytes), &format), false);
  if (ok) {
    // A fill that fails leaves no half-decoded sound behind.
    ok = target->Lock(0, target->m_Caps.dwBufferBytes);
    if (ok) {
      const bool decoded = target->DecodeIntoLock(false);
      // Unlock stands on the left of the && so that it also runs when decoding failed; the other
      // way round the buffer would stay locked.
      ok = target->Unlock() && decoded;
    }
    if (!ok && !m_Error.GetError()) Fail(CERRORCODE::ERR_LOAD);
  } else if (!m_Error.GetError()) {
    // Reached without a code when the size was out of range and CreateBuffer was not called; a
    // code set by CreateBuffer is kept.
    Fail(CDSOUNDERROR::ERR_BUFFER_CREATE);
  }
  // The compressed bytes are not kept: they go with the local reader.
  target->CloseDecoder();
  target->ClearMemorySource();
  if (!ok) {
    target->Release();
    return false;
  }
  return Named(target, name, pack);
}

bool CDSOUND::OpenOggStream(COGGSTREAM* target, const char* name, const char* pack, const PACK_ENTRY* entry)
{
  if (!BeginFactory(target, true)) return false;
  CFILE file;
  WAVEFORMATEX format;
  if (!OpenOgg(target, file, name, pack, entry, format)) return false;
  if (!CreateStreamBuffer(target, format, COGGSTREAM::kSeconds)) {
    // Until the buffer exists the bytes still belong to the local reader, so the decoder and the
    // source are dropped before it goes out of scope.
    target->CloseDecoder();
    target->ClearMemorySource();
    target->Release();
    return false;
  }
  // The stream keeps the compressed bytes for its whole life and frees them on release.
  file.Detach();
  // Belongs with the Detach above: one without the other would leave the bytes with two owners or
  // with none.
  target->OwnMemorySource();
  return Named(target, name, pack);
}
