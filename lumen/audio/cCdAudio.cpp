/*
 * Plays CD tracks by sending MCI commands to one opened device, whose id in m_Device is zero while
 * nothing is open. Open must come first, because Play builds its range in the track time format
 * that Open sets. A play returns at once; its end comes back through OnNotify, which starts the
 * track kept in m_Track again while the loop bit is set.
 */
#include "audio/cCdAudio.h"
#include <mmsystem.h>
#include "audio/cMci.h"

namespace {

const char kCdAudioDevice[] = "cdaudio";

}  // namespace

CCDAUDIO::~CCDAUDIO() { Close(); }

bool CCDAUDIO::Fail(uint32_t error)
{
  m_Error = error;
  return false;
}

bool CCDAUDIO::Open(HWND window, const char* element)
{
  m_Error = 0;
  if (m_Device.load()) return false;
  MCI_OPEN_PARMSA open{};
  open.lpstrDeviceType = kCdAudioDevice;
  open.lpstrElementName = element;  // not flagged: the default drive
  // A refused open may still write an id: it is not ours to keep.
  if (const uint32_t r = g_Mci->Send(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_WAIT, &open)) return Fail(r);
  MCI_SET_PARMS set{};
  set.dwTimeFormat = MCI_FORMAT_TMSF;
  if (const uint32_t r = g_Mci->Send(open.wDeviceID, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, &set)) {
    // Plays in another time format would start at the wrong place.
    g_Mci->Send(open.wDeviceID, MCI_CLOSE, MCI_WAIT, nullptr);
    return Fail(r);
  }
  m_Window = window;
  m_Device = open.wDeviceID;
  m_State = kStopped;
  return true;
}

int CCDAUDIO::TrackCount()
{
  MCI_STATUS_PARMS status{};
  status.dwItem = MCI_STATUS_NUMBER_OF_TRACKS;
  // On failure the count of 0 makes Play leave out MCI_TO.
  if (g_Mci->Send(m_Device.load(), MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, &status)) return 0;
  return static_cast<int>(status.dwReturn);
}

bool CCDAUDIO::Play(int track)
{
  m_Error = 0;
  if (!m_Device.load()) return false;
  if (track < kFirstTrack || track > kLastTrack) return Fail(MCIERR_OUTOFRANGE);
  MCI_PLAY_PARMS play{};
  play.dwCallback = reinterpret_cast<DWORD_PTR>(m_Window);
  play.dwFrom = MCI_MAKE_TMSF(track, 0, 0, 0);
  uintptr_t flags = MCI_NOTIFY | MCI_FROM;
  // The disc has no track after its last one: that plays to the disc's end.
  if (track < TrackCount()) {
    // Track 3 of 10 plays from 3:0:0:0 to 4:0:0:0, the very start of track 4.
    play.dwTo = MCI_MAKE_TMSF(track + 1, 0, 0, 0);
    flags |= MCI_TO;
  }
  if (const uint32_t r = g_Mci->Send(m_Device.load(), MCI_PLAY, flags, &play)) return Fail(r);
  m_Track = track;
  m_State = kPlaying;
  return true;
}

bool CCDAUDIO::PlayLoop(int track)
{
  const bool played = Play(track);
  m_State |= kLooping;
  return played;
}

bool CCDAUDIO::Stop()
{
  m_Error = 0;
  // Cleared before the command goes out, so a notification that arrives during the stop already
  // finds no loop bit.
  m_State = kStopped;
  if (!m_Device.load()) return false;
  if (const uint32_t r = g_Mci->Send(m_Device.load(), MCI_STOP, MCI_WAIT, nullptr)) return Fail(r);
  return true;
}

bool CCDAUDIO::Close()
{
  m_Error = 0;
  const uint32_t device = m_Device.load();
  if (!device) return false;
  // A refused stop does not keep the device from being closed. A refused close keeps m_Device, so
  // Close can be called again.
  Stop();
  if (const uint32_t r = g_Mci->Send(device, MCI_CLOSE, MCI_WAIT, nullptr)) return Fail(r);
  m_Device = 0;
  m_Window = nullptr;
  m_State = 0;
  m_Track = 0;
  return true;
}

bool CCDAUDIO::OnNotify(uint32_t device)
{
  m_Error = 0;
  if (!device || device != m_Device.load() || !IsLooping()) return false;
  MCI_STATUS_PARMS status{};
  status.dwItem = MCI_STATUS_MODE;
  if (const uint32_t r = g_Mci->Send(device, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT, &status)) return Fail(r);
  // A notification that finds the device in another mode, such as playing again, restarts nothing.
  if (status.dwReturn != MCI_MODE_STOP) return false;
  PlayLoop(m_Track.load());
  return true;
}
