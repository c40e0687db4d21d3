// The start-up sequence: REQUEST_START turns the settings into a running engine on the UI thread.
#include <windows.h>
#include "script/Debugger.h"
#include "elements/Font.h"
#include "game/Environment.h"
#include "game/ErrorReport.h"
#include "host/GlobalData.h"
#include "game/Ini.h"
#include "game/KeyAssign.h"
#include "host/MainWindow.h"
#include "host/Shutdown.h"
#include "game/MenuItems.h"
#include "game/StartupLog.h"
#include "script/RunLoop.h"
#include "script/Script.h"
#include "presentation/Skip.h"
#include "graphics/cDgraphics.h"
#include "graphics/gdi/cGdiGraphics.h"
#include "window/cDisplayMode.h"
#include "core/cTextUtil.h"
#include "presentation/TextSystem.h"
#include "window/cWindow.h"
#include "audio/cDSound.h"
#include "audio/cWaveFile.h"
#include "commands/stream/StreamChannel.h"
#include "commands/midi/MidiMusic.h"
#include "commands/cdda/CdMusic.h"
#include "commands/mixer/MixerCommand.h"

namespace {

const char kSkipMapFailed[] = "スキップマップのロードに失敗しました\n%s";
const char kBadColourDepth[] = "8, 24Bitカラーでは動作しません";
const char kDeviceFailed[] = "DirectGraphicsの初期化に失敗しました";
const char kSoundDeviceFailed[] = "DirectSoundの初期化に失敗しました";
const char kDeviceInfoFile[] = "dsdrv.inf";
const char kTextureTooSmall[] = "ハードウェアが要求するテクスチャサイズを作成できません";
constexpr DWORD kMinimumTextureSize = 1024;

// Menu ids and the flags of section c that ask for them.
enum { MENU_FILE = 0, MENU_SAVE = 1, MENU_LOAD = 2, MENU_CAPTURE = 3, MENU_SETTINGS = 4, MENU_QUIT = 17 };
const char kFileMenu[] = "ファイル(&F)";
const char kSaveItem[] = "セーブ(&S)";
const char kLoadItem[] = "ロード(&L)";
const char kCaptureItem[] = "画像取り込み(&P)";
const char kSettingsItem[] = "環境設定(&S)";
const char kQuitItem[] = "終了(&E)";

// Another game window of our class with the caption this game will take: never our own.
bool OtherGameWindowExists(const char* caption)
{
  // Our own window may match as well, so the search goes on behind each match until a different
  // handle turns up or none is left.
  HWND own = g_MainWindow.GetHandle();
  for (HWND found = FindWindowExA(nullptr, nullptr, kMainWindowTitle, caption); found;
       found = FindWindowExA(nullptr, found, kMainWindowTitle, caption))
    if (found != own) return true;
  return false;
}

}  // namespace

// The settings are read first because Apply and the steps it calls work from the lists, flags and
// values held in this object.
void CINI::Initialize()
{
  ConnectErrorReport();
  ReadFile();
  LogStartupStep(STARTUP_SETTINGS);
  if (!g_SkipMapList.Load()) {
    StopWithError(kSkipMapFailed, g_SkipMapList.GetPathText());
  }
  LogStartupStep(STARTUP_SKIPMAP);
  Apply();
}

// The order carries dependencies: BuildFolders comes before the files opened through
// g_Environment, LoadGlobalData sets g_DebugBuild for the centring below, and the sound, CD and
// mixer steps use the existing game window.
void CINI::Apply()
{
  g_Environment.BuildFolders();
  LogStartupStep(STARTUP_FOLDERS);
  LoadGlobalData();
  LogStartupStep(STARTUP_GLOBALDATA);
  CheckOtherInstance();
  ApplyCaption();
  ApplyIcon();
  LoadStartScripts();
  LogStartupStep(STARTUP_SCRIPTS);
  ApplyFeatureFlags();
  BuildMenuBar();
  LogStartupStep(STARTUP_MENU);
  ApplyDisplay();
  LogStartupStep(STARTUP_DISPLAY);
  ApplySound();
  LogStartupStep(STARTUP_SOUND);
  ApplyCdAudio();
  LogStartupStep(STARTUP_CDAUDIO);
  ApplyMidi();
  LogStartupStep(STARTUP_MIDI);
  ApplyTextSettings();
  LogStartupStep(STARTUP_TEXT);
  ApplyMixer();
  LogStartupStep(STARTUP_MIXER);
  g_KeyAssignPage.ApplySettings(*this);
  LogStartupStep(STARTUP_KEYASSIGN);
  // The cursor is the arrow until the scripts change it.
  g_Environment.cursors.LoadArrow();
  LogStartupStep(STARTUP_CURSOR);
  // Centring waits until ApplyDisplay has given the client area its final size; a debug build
  // leaves the window where it is.
  if (!g_DebugBuild) g_MainWindow.m_Rect.Center(nullptr);
  // When CheckOtherInstance found another game window, this one stays hidden and the "shown" step
  // is not logged, yet start-up still counts as completed.
  if (!anotherInstance) {
    g_MainWindow.m_Visible.Set(true);
    LogStartupStep(STARTUP_SHOWN);
  }
  startupCompleted = 1;
}

void CINI::ApplyTextSettings()
{
  CTEXTSYSTEM& text = g_TextSystem;
  // Entries below kNoWaitSpeed are speeds; the entry at kNoWaitSpeed is the number of the chosen
  // speed, which is why the next line passes it to SetSpeedIndex. Both are set before
  // ApplyTextSpeed.
  for (int i = 0; i < CTEXTSYSTEM::kNoWaitSpeed; ++i) text.SetSpeed(i, GetTextSpeed(i));
  text.SetSpeedIndex(GetTextSpeed(CTEXTSYSTEM::kNoWaitSpeed));
  text.ApplyTextSpeed();
  CFONTRENDERER& r = text.renderer;
  r.m_Indent = IsTextFlagOn(5);
  r.m_LineStartRules = IsTextFlagOn(13);
  // Flag 1 chooses between two ways of breaking lines, so exactly one of these is on. Both limits
  // below are stored either way.
  r.m_BreakByCount = IsTextFlagOn(1);
  r.m_BreakByWidth = !IsTextFlagOn(1);
  r.m_MaximumColumns = columnCount;
  r.m_MaximumWidth = pixelWidth;
  // Inverted: newlines count when flag 3 is on and are ignored when it is off.
  r.m_IgnoreNewlines = !IsTextFlagOn(3);
}

// A zero byte turns its option on. With soundByte0 = 0 and soundByte1 = 1 the result is
// OPTION_SOFTWARE with OPTION_SOFTWARE2, without OPTION_GLOBAL_FOCUS.
unsigned CINI::SoundOptions() const
{
  unsigned chosen = CDSOUND::OPTION_SOFTWARE;
  if (soundByte0 == 0) chosen |= CDSOUND::OPTION_SOFTWARE2;
  if (soundByte1 == 0) chosen |= CDSOUND::OPTION_GLOBAL_FOCUS;
  return chosen;
}

void CINI::ApplySound()
{
  // A missing, damaged or foreign dsdrv.inf leaves the choice to the default device.
  CSTRING path(g_Environment.folders.install);
  path += kDeviceInfoFile;
  const DSDEVICEINFO* preferred = g_DsDeviceInfo.Load(path.GetString()) ? &g_DsDeviceInfo : nullptr;
  if (!g_DirectSound.Create(g_MainWindow.GetHandle(), SoundOptions(), preferred))
    StopWithError("%s", kSoundDeviceFailed);
  // 44100 samples a second, 16 bits, two channels: 4 bytes a frame, 176400 bytes a second.
  g_DirectSound.SetPrimaryFormat(InitPcmFormat(44100, 16, 2));
  StartStreamChannels();
}

void CINI::ApplyCdAudio()
{
  if (cdAudio) StartCdAudio(g_MainWindow.GetHandle());
}

void CINI::ApplyMidi() { StartMidi(); }

void CINI::ApplyMixer() { OpenMixerLines(g_MainWindow.GetHandle(), LeavesSystemMixerAlone()); }

void CINI::CheckOtherInstance()
{
  // A game without a caption line keeps the title as its caption.
  const char* caption = GetListLine(LIST_GAME, 1);
  if (OtherGameWindowExists(*caption ? caption : kMainWindowTitle)) anotherInstance = 1;
}

void CINI::ApplyCaption()
{
  const char* caption = GetListLine(LIST_GAME, 1);
  // The caption goes in as an argument, so a percent sign in it is not taken for a format code.
  if (*caption) g_MainWindow.m_Caption.Format("%s", caption);
}

void CINI::ApplyIcon()
{
  const char* icon = GetListLine(LIST_GAME, 2);
  if (!*icon) return;
  CSTRING path(GetListLine(LIST_FOLDERS, 2));
  if (path.IsEmpty()) path = icon;
  else path.AppendPath(icon);
  HANDLE image = LoadImageA(nullptr, path.GetString(), IMAGE_ICON, 16, 16, LR_LOADFROMFILE);
  // An icon that cannot be loaded is no error: the window keeps the one it has.
  if (image) g_MainWindow.m_Icon.SetIcon(static_cast<HICON>(image), ICON_SMALL);
}

void CINI::LoadStartScripts()
{
  // Lines past the six slots have no meaning and are left alone.
  for (int i = 0; i < kScriptSlots && i < lists[LIST_SCRIPTS].GetCount(); ++i) {
    CSTRING name(GetListLine(LIST_SCRIPTS, i));
    // An empty line leaves its slot unset, and later names keep their own positions, which matters
    // because slots are found by number, as END_CALL is below.
    if (name.IsEmpty()) continue;
    // "start" becomes "start.spt"; a name that already contains ".spt" is kept as it is.
    if (name.Find(".spt") < 0) name += ".spt";
    LoadScript(nullptr, name.GetString());
    g_Environment.scriptNames[i] = name;
  }
  // The run loop finds it among the loaded scripts, whose names are in lower case.
  g_EndCallFunction = g_Environment.scriptNames[SCRIPTNAMES::END_CALL];
  // Only this copy is lowered; the name in scriptNames keeps its spelling.
  g_EndCallFunction.MakeLower();
}

void CINI::ApplyFeatureFlags()
{
  g_ScriptList.SetPendingScriptPointer(&g_PendingScript);
  g_EffectQuality = IsFeatureOn(0) ? 1 : 0;
  g_ProfilerOn = IsFeatureOn(2) ? 1 : 0;
  // Copies the value as it is now; a later change of g_ProfilerOn does not reach the debugger
  // through this line.
  g_Debugger.profilerOn = g_ProfilerOn.load();
  g_Debugger.microTime = IsFeatureOn(3) ? 1 : 0;
}

void CINI::BuildMenuBar()
{
  CMENUITEMS& bar = g_MenuItems[0];
  CMENUITEMS& file = g_MenuItems[1];
  // Save and load live in the file submenu, so their flags have no effect while the file flag is
  // off.
  if (IsMenuFlagOn(MENU_FILE)) {
    bar.Append(kFileMenu, 0);
    // By the id formula menu 1 covers ids 64 to 127, so 100 and 101 decode to menu 1, items 36 and
    // 37.
    if (IsMenuFlagOn(MENU_SAVE)) file.Append(kSaveItem, 100);
    if (IsMenuFlagOn(MENU_LOAD)) file.Append(kLoadItem, 101);
    // The file entry is item 0 because it is the first one appended; adding another before it
    // would hang the submenu on the wrong item.
    bar.GetItem(0).SetSubMenu(file);
  }
  if (IsMenuFlagOn(MENU_CAPTURE)) bar.Append(kCaptureItem, 1);
  if (IsMenuFlagOn(MENU_SETTINGS)) bar.Append(kSettingsItem, 2);
  if (IsMenuFlagOn(MENU_QUIT)) {
    bar.Append(kQuitItem, 5);
    // Looked up by its text because its position depends on which of the entries before it were
    // switched on.
    bar.FindByString(kQuitItem).m_RightOrder.Set(true);
  }
  g_MainWindow.m_Menu.Set(bar.GetHandle());
  g_MenuChoice = kNoChoice;
  g_PopupChoice = kNoChoice;
}

void CINI::ApplyDisplay()
{
  DISPLAYMODESIZE size{};
  GetDisplayModeSize(displayMode, size);  // the reader accepted only modes 0-7
  CDISPLAYMODE desktop;
  desktop.GetCurrent();
  // Tests the desktop's current depth, not the depth of the chosen mode, and applies to both
  // drawing paths.
  if (desktop.m_Bits == 8 || desktop.m_Bits == 24) StopWithError("%s", kBadColourDepth);
  if (IsGdiDrawingOn()) {
    g_GdiGraphics.Create(g_MainWindow.GetHandle(), size.width, size.height, displayFrequency);
    // Without its back buffer the software display could show nothing: as fatal as a device that
    // cannot be made.
    if (!g_GdiGraphics.CreateSprite(&g_GdiBackBuffer, size.width, size.height, 32)) StopWithError("%s", kDeviceFailed);
    // Drawing and presenting share one 32-bit sprite, so what is drawn goes straight into the
    // buffer that is shown.
    g_GdiGraphics.SetBackBuffer(&g_GdiBackBuffer);
    g_GdiGraphics.SetDrawTarget(&g_GdiBackBuffer);
    SetGdiFontTarget(&g_GdiGraphics);
  } else {
    if (!g_DGraphics.Create(g_MainWindow.GetHandle(), size.width, size.height, size.bitsPerPixel, DGFLAG_ENGINE,
                            displayFrequency)) {
      // Reports the failure first, then shows the two device codes in hexadecimal, and only then
      // stops, so the codes can be read before the program ends.
      ReportRuntimeError("%s", kDeviceFailed);
      ShowGameBox(FormatStatic("%x %x", static_cast<unsigned>(g_DGraphics.GetResult()),
                               static_cast<unsigned>(g_DGraphics.GetError())),
                  "エラーコード", MB_ICONERROR);
      StopOnFatalError();
    }
    const D3DCAPS9& caps = g_DGraphics.GetCaps();
    // Either side below 1024 is fatal: 2048 x 512 is refused, 1024 x 1024 passes.
    if (caps.MaxTextureWidth < kMinimumTextureSize || caps.MaxTextureHeight < kMinimumTextureSize)
      StopWithError("%s", kTextureTooSmall);
    RECT all{0, 0, 0, 0};
    g_DGraphics.Present(true, all);
    g_DGraphics.Present(true, all);
  }
  g_MainWindow.m_Menu.Redraw();
  g_MainWindow.m_Client.SetSize(size.width, size.height);
}
