// Audio tracks of the CD in the default drive through the MCI "cdaudio" device. A track plays to
// the start of the next one (the last to the end of the disc); MCI tells the notify window
// (MM_MCINOTIFY) when a play has ended, and a looping track is then played again from there.
//
// Plays and notifications run on the window's thread, stops also on the script thread: the state
// is atomic, and MCI serialises its own commands.
#pragma once
#include <windows.h>
#include <atomic>
#include <cstdint>

class CCDAUDIO {
public:
  enum { kPlaying = 1, kLooping = 2, kStopped = 4, kPaused = 8 };
  // Red Book discs hold tracks 1 to 99.
  enum { kFirstTrack = 1, kLastTrack = 99 };

  CCDAUDIO() = default;
  ~CCDAUDIO();
  CCDAUDIO(const CCDAUDIO&) = delete;
  CCDAUDIO& operator=(const CCDAUDIO&) = delete;

  // Opens the default drive's CD device in track time format, its plays notifying the window.
  // False when already open, or when MCI refuses (then nothing stays open).
  bool Open(HWND window, const char* element);
  bool Play(int track);
  // Play, then the loop bit, also when the play failed.
  bool PlayLoop(int track);
  // Clears the loop bit, so the notification the stop itself causes is ignored.
  bool Stop();
  bool Close();
  // MM_MCINOTIFY with the device id of its lParam: a looping track whose play ended is played
  // again. True when it was.
  bool OnNotify(uint32_t device);
  int IsPlaying() const { return m_State.load() & (kPlaying | kLooping); }
  int IsLooping() const { return m_State.load() & kLooping; }
  int32_t GetState() const { return m_State.load(); }
  int32_t GetTrack() const { return m_Track.load(); }
  uint32_t GetDevice() const { return m_Device.load(); }
  // The answer of the last MCI command that failed; 0 when the last operation succeeded.
  uint32_t GetError() const { return m_Error.load(); }

private:
  bool Fail(uint32_t error);
  // The disc's track count, 0 when MCI does not tell it.
  int TrackCount();

  HWND m_Window = nullptr;
  std::atomic<int32_t> m_State{0};
  std::atomic<int32_t> m_Track{0};
  std::atomic<uint32_t> m_Device{0};
  std::atomic<uint32_t> m_Error{0};
};
