// The screen capture: a screenshot to a numbered BMP file or the save screen's 80 x 60 thumbnail.
// The UI thread files the request (g_CaptureRequest, bridge/SharedState.h); ScreenPresent takes it from the back buffer just before the
// frame is shown, so the picture is the frame the player sees.
#pragma once
#include <atomic>
#include <cstdint>
#include "bridge/SharedState.h"
#include "core/cString.h"
#include "graphics/cBitmap.h"

class CAPTURESTATE {
public:
  static constexpr int kThumbnailWidth = 80;
  static constexpr int kThumbnailHeight = 60;
  static constexpr int kScreenshotNames = 9999;  // ScreenShot0000.bmp .. ScreenShot9998.bmp

  // Requests of the UI thread: the next frame becomes a screenshot file or the thumbnail.
  void RequestScreenshot();
  void RequestThumbnail();
  bool IsPending() const { return g_CaptureRequest.load() != CAPTURE_NONE; }

  // Serves a waiting request from the back buffer of the drawing back end in use.
  void CaptureScreenIfRequested();
  // Serves only a waiting thumbnail: the frame shown again while a script waits for the save
  // screen is the one the player saves.
  void CaptureThumbnailIfRequested();
  // Captures the back buffer for the request taken (CAPTURE_THUMBNAIL or CAPTURE_SCREENSHOT).
  void Serve(int32_t request);

  bool GrabDirect3D();
  bool GrabGdi();
  // The next free name in the screenshot folder, written from the full capture; false when no
  // name is free (nothing is overwritten) or the file cannot be written.
  bool SaveScreenshot();
  void MakeThumbnail();
  // The screenshot folder's next free file name; empty when all are taken.
  CSTRING NextScreenshotName() const;

  CBITMAP full;       // the last captured frame, display size, 24 bits per pixel
  CBITMAP thumbnail;  // 80 x 60, 24 bits per pixel
};

extern const char kNoScreenshotFolderMessage[];
