// halvo.exe's save and load screen, driven from outside by real clicks and keys as a player
// does: the thumbnail of the frame presented and its four colours, the comment's bytes, the save
// and load scripts' boxes while the screen is still up, the page kept between openings, and the
// slot the statements read afterwards.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <string>
#include <vector>
#include "GameScript.h"
#include "PictureFiles.h"
#include "commands/sprite/SpriteCodes.h"
#include "graphics/cTextureStages.h"
#include "resource.h"
#include "script/GlobalCodes.h"
#include "script/Operator.h"
#include "script/Variable.h"

using namespace halvotest;

namespace {

constexpr int kWidth = 640, kHeight = 480;
// The four quadrants of the game's picture: top left, top right, bottom left, bottom right.
constexpr uint32_t kQuadrants[4] = {0xE02010, 0x10C030, 0x2040E0, 0xF0E020};
constexpr int kThumbnailBytes = 14454;
constexpr int kCornerTolerance = 16;

Picture FourColours()
{
  Picture p;
  p.width = kWidth;
  p.height = kHeight;
  p.pixels.resize(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      p.pixels[static_cast<size_t>(y) * kWidth + x] =
          0xFF000000u | kQuadrants[(y >= kHeight / 2 ? 2 : 0) + (x >= kWidth / 2 ? 1 : 0)];
  return p;
}

Expr GlobalAtLeast(int i, int value) { return {item::Global(0, i), item::Int(value), item::Op(OP_GREATER_EQUAL)}; }

std::string TextOf(HWND window)
{
  char text[512] = {};
  SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

struct FOUND {
  const char* className;
  const char* text;  // null: any
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectChild(HWND window, LPARAM data)
{
  FOUND& f = *reinterpret_cast<FOUND*>(data);
  char cls[64] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (_stricmp(cls, f.className) == 0 && (!f.text || TextOf(window) == f.text)) f.windows.push_back(window);
  return TRUE;
}

// Children of that class (and text), top to bottom on the screen.
std::vector<HWND> Children(HWND parent, const char* className, const char* text = nullptr)
{
  FOUND f{className, text, {}};
  EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&f));
  std::stable_sort(f.windows.begin(), f.windows.end(), [](HWND a, HWND b) {
    RECT ra, rb;
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    return ra.top < rb.top;
  });
  return f.windows;
}

// The slot labels of the page, top to bottom.
std::vector<std::string> Labels(HWND tab)
{
  std::vector<std::string> texts;
  for (HWND l : Children(tab, "Static"))
    if (TextOf(l).rfind("No ", 0) == 0) texts.push_back(TextOf(l));
  return texts;
}

bool AllEnabled(const std::vector<HWND>& windows, bool enabled)
{
  if (windows.empty()) return false;
  for (HWND w : windows)
    if ((IsWindowEnabled(w) != FALSE) != enabled) return false;
  return true;
}

bool WaitUntilEnabled(const std::vector<HWND>& windows, DWORD timeoutMs = 10000)
{
  const DWORD start = GetTickCount();
  do {
    if (AllEnabled(windows, true)) return true;
    Sleep(30);
  } while (GetTickCount() - start < timeoutMs);
  return false;
}

bool WaitUntilGone(HWND window, DWORD timeoutMs = 10000)
{
  const DWORD start = GetTickCount();
  while (IsWindow(window) && IsWindowVisible(window)) {
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(30);
  }
  return true;
}

void ClickAtScreen(POINT point)
{
  ASSERT_TRUE(lumentest::PointAtScreen(point));
  Click();
}

void ClickWindow(HWND window)
{
  RECT r;
  GetWindowRect(window, &r);
  ClickAtScreen(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
}

// A tab's rectangle is a pointer message: asked through a buffer in the game's memory.
POINT TabCentre(const GameProcess& game, HWND tab, int index)
{
  POINT centre{0, 0};
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, game.Id());
  if (!process) return centre;
  void* remote = VirtualAllocEx(process, nullptr, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
  RECT r{};
  if (remote && SendMessageA(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(remote)))
    ReadProcessMemory(process, remote, &r, sizeof r, nullptr);
  if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  CloseHandle(process);
  centre = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  MapWindowPoints(tab, nullptr, &centre, 1);
  return centre;
}

std::string FileText(const std::string& path)
{
  const Bytes bytes = ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// "No %02d Time yy/mm/dd/hh:mm" of the file's last write, in local time.
std::string SavedLabel(int number, const std::string& path)
{
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return "";
  FILETIME local;
  SYSTEMTIME t;
  FileTimeToLocalFileTime(&data.ftLastWriteTime, &local);
  FileTimeToSystemTime(&local, &t);
  char label[64];
  snprintf(label, sizeof label, "No %02d Time %02d/%02d/%02d/%02d:%02d", number, t.wYear % 100, t.wMonth, t.wDay,
           t.wHour, t.wMinute);
  return label;
}

class SaveLoadScreenTest : public ::testing::Test {
protected:
  GameBuilder Game(const ScriptWriter& main, const ScriptWriter& save, const ScriptWriter& load)
  {
    GameBuilder game = CaptionGame("セーブロード", main, {{"save", save}, {"load", load}});
    game.hvi.displayMode = 1;
    game.hvi.Script(HviWriter::SCRIPT_SAVE, "save");
    game.hvi.Script(HviWriter::SCRIPT_LOAD, "load");
    game.hvi.Folder(HviWriter::FOLDER_SAVE, "save");
    game.hvi.Folder(HviWriter::FOLDER_PICTURE, "graph");
    game.global.globals.Add(KIND_SPRITE, Decl::Var("s0"));
    game.File("graph\\four.png", PngFile(FourColours()));
    return game;
  }
  // A script that sets g0 and shows a box of that caption.
  static ScriptWriter BoxScript(const char* caption)
  {
    ScriptWriter s;
    s.Add(stmt::Function());
    s.Add(stmt::Evaluate({item::Global(0, 0), item::Int(1), item::Op(OP_ASSIGN)}));
    s.Add(stmt::Code(CMD_SHOW_MESSAGE, {{item::Str(caption)}, {item::Str("slot")}}));
    return s;
  }
  HWND Start(const GameBuilder& game)
  {
    if (!game.WriteTo(folder_.Path()) || !game_.Start(folder_.Path())) return nullptr;
    return game_.WaitForWindow();
  }
  std::string Thumbs(const char* name, int slot) const
  {
    char file[32];
    snprintf(file, sizeof file, name, slot);
    return folder_ / (std::string("save\\Thumbs\\") + file);
  }
  // Sets the comment of the row, clicks its slot button; the save script's box comes while the
  // screen is still up, then the screen closes.
  void SaveRow(HWND screen, int row, const char* comment)
  {
    HWND tab = Children(screen, WC_TABCONTROLA).at(0);
    const std::vector<HWND> buttons = Children(tab, "Button", "セーブ");
    ASSERT_EQ(buttons.size(), 5u);
    ASSERT_TRUE(WaitUntilEnabled(buttons));
    const std::vector<HWND> comments = Children(tab, "Edit");
    ASSERT_EQ(comments.size(), 5u);
    SendMessageA(comments[row], WM_SETTEXT, 0, reinterpret_cast<LPARAM>(comment));
    ASSERT_TRUE(lumentest::BringToFront(screen));
    ClickWindow(buttons[row]);
    HWND box = game_.WaitForDialog("セーブ");
    ASSERT_NE(box, nullptr) << "no box of the save script";
    EXPECT_TRUE(IsWindowVisible(screen)) << "the screen closed before its script ran";
    ASSERT_TRUE(Answer(game_, "セーブ", IDOK).found);
    EXPECT_TRUE(WaitUntilGone(screen)) << "the screen stayed after its script";
  }

  TempFolder folder_{"saveload"};
  GameProcess game_;
};

TEST_F(SaveLoadScreenTest, SaveStoresThumbnailAndCommentAndRunsTheSaveScript)
{
  const Expr sprite = {item::Global(KIND_SPRITE, 0)};
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(stmt::Code(CMD_SPRITE_LOAD, {sprite, {item::Str("four.png")}}));
  s.Add(stmt::Code(CMD_SPRITE_SET_BLEND, {sprite, {item::Int(BLENDPRESET_COPY)}}));
  s.Add(stmt::Code(CMD_SPRITE_SET_POSITION, {sprite, {item::Int(0)}, {item::Int(0)}}));
  s.Add(stmt::Code(CMD_SPRITE_DRAW,
                   {sprite, {item::Bool(false)}, {item::Bool(false)}, {item::Bool(false)}, {item::Int(0)}}));
  s.Add(Caption("drawn"));
  s.Add(WaitMs(4000));  // the menu's save screen opens here, before any frame was presented
  s.Add(stmt::Code(CMD_SCREEN_PRESENT, {{item::Bool(false)}}));
  s.Add(WaitMs(30));                                            // 8
  s.Add(stmt::If(GlobalAtLeast(0, 1), -1));                     // until the save script ran
  s.Add(stmt::Code(CMD_OPEN_SYSTEM_SCREEN, {{item::Int(5)}}));  // 10
  s.Add(stmt::Code(CMD_GET_SAVE_SCREEN_SLOT));
  KeepResult(s, 0, 1);
  s.Add(stmt::Code(CMD_GET_SAVE_SCREEN_SLOT));
  KeepResult(s, 0, 2);
  s.Add(Caption("slot %d %d", {Global(1), Global(2)}));
  s.Add(stmt::If({item::Global(0, 1), item::Int(0), item::Op(OP_LESS)}, -8));  // again while a slot was chosen
  s.Add(WaitMs(50));
  s.Add(stmt::Jump(-1));
  HWND window = Start(Game(s, BoxScript("セーブ"), BoxScript("ロード")));
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(WaitForCaption(window, "drawn"));

  // The menu's save item: no frame presented yet, so the slot buttons wait.
  PostMessageA(window, WM_COMMAND, IDM_SAVE, 0);
  HWND screen = game_.WaitForDialog("データセーブ");
  ASSERT_NE(screen, nullptr);
  HWND tab = Children(screen, WC_TABCONTROLA).at(0);
  const std::vector<HWND> buttons = Children(tab, "Button", "セーブ");
  ASSERT_EQ(buttons.size(), 5u);
  EXPECT_TRUE(AllEnabled(buttons, false)) << "enabled before a frame was presented";
  ASSERT_TRUE(WaitUntilEnabled(buttons));

  // Page 3, then row 2: slot 11.
  ASSERT_TRUE(lumentest::BringToFront(screen));
  lumentest::Settle(screen);
  ClickAtScreen(TabCentre(game_, tab, 2));
  EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 2);
  ASSERT_EQ(Labels(tab).size(), 5u);
  EXPECT_EQ(Labels(tab)[1], "No 12 Time --/--/--/--:--");
  SaveRow(screen, 1, "a\r\nb\r\nc");

  const std::string thumbnail = Thumbs("spd%02d.sav", 11);
  const Bytes file = ReadFileBytes(thumbnail);
  EXPECT_EQ(file.size(), static_cast<size_t>(kThumbnailBytes));
  int bits = 0;
  const Picture p = ReadBmpFile(thumbnail, &bits);
  ASSERT_EQ(p.width, 80);
  ASSERT_EQ(p.height, 60);
  EXPECT_EQ(bits, 24);
  const POINT corners[4] = {{0, 0}, {79, 0}, {0, 59}, {79, 59}};
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(NearColour(p.At(corners[i].x, corners[i].y), kQuadrants[i], kCornerTolerance))
        << "corner " << i << ": " << Hex(p.At(corners[i].x, corners[i].y));
  EXPECT_EQ(FileText(Thumbs("std%02d.sav", 11)), "a\r\nb\r\nc");

  // OpenSystemScreen(5): the screen opens again on page 3 with slot 11's time; the comment lines,
  // saved on the other rows, keep every break but that of a last line 2.
  struct COMMENT {
    int row;
    const char* typed;
    const char* stored;
  } comments[] = {
      {0, "a\r\n\r\nb", "a\r\nb"},
      {2, "a\r\nb\r\nc\r\nd", "a\r\nb\r\nc\r\nd\r\n"},
      {3, "a\r\nb", "a\r\nb\r\n"},
  };
  bool first = true;
  for (const COMMENT& c : comments) {
    SCOPED_TRACE(c.typed);
    screen = game_.WaitForDialog("データセーブ");
    ASSERT_NE(screen, nullptr) << WindowCaption(window);
    tab = Children(screen, WC_TABCONTROLA).at(0);
    if (first) {
      EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 2);
      const std::vector<std::string> texts = Labels(tab);
      ASSERT_EQ(texts.size(), 5u);
      EXPECT_EQ(texts[1], SavedLabel(12, thumbnail));
      EXPECT_EQ(texts[0], "No 11 Time --/--/--/--:--");
      first = false;
    }
    SaveRow(screen, c.row, c.typed);
    const int slot = 10 + c.row;
    EXPECT_TRUE(WaitForCaption(window, "slot " + std::to_string(slot) + " -1")) << WindowCaption(window);
    EXPECT_EQ(FileText(Thumbs("std%02d.sav", slot)), c.stored);
  }

  // Esc: nothing chosen, and the game goes on.
  screen = game_.WaitForDialog("データセーブ");
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(lumentest::BringToFront(screen));
  Tap(VK_ESCAPE);
  EXPECT_TRUE(WaitUntilGone(screen));
  EXPECT_TRUE(WaitForCaption(window, "slot -1 -1")) << WindowCaption(window);
  CloseAndQuit(game_, window);
}

TEST_F(SaveLoadScreenTest, LoadButtonsAreReadyAtOnceAndEscChoosesNothing)
{
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(Caption("load"));
  s.Add(stmt::Code(CMD_OPEN_SYSTEM_SCREEN, {{item::Int(6)}}));  // 2
  s.Add(stmt::Code(CMD_GET_LOAD_SCREEN_SLOT));
  KeepResult(s, 0, 1);
  s.Add(Caption("loaded %d", {Global(1)}));
  s.Add(stmt::If(GlobalAtLeast(1, 0), -5));  // again until a slot was chosen
  s.Add(WaitMs(50));
  s.Add(stmt::Jump(-1));
  HWND window = Start(Game(s, BoxScript("セーブ"), BoxScript("ロード")));
  ASSERT_NE(window, nullptr);

  HWND screen = game_.WaitForDialog("データロード");
  ASSERT_NE(screen, nullptr);
  HWND tab = Children(screen, WC_TABCONTROLA).at(0);
  std::vector<HWND> buttons = Children(tab, "Button", "ロード");
  ASSERT_EQ(buttons.size(), 5u);
  EXPECT_TRUE(AllEnabled(buttons, true));
  // Esc typed in a comment box closes the screen as Esc anywhere on it does.
  ASSERT_TRUE(lumentest::BringToFront(screen));
  lumentest::Settle(screen);
  ClickWindow(Children(tab, "Edit").at(0));
  Tap(VK_ESCAPE);
  EXPECT_TRUE(WaitUntilGone(screen));
  EXPECT_TRUE(WaitForCaption(window, "loaded -1")) << WindowCaption(window);

  screen = game_.WaitForDialog("データロード");
  ASSERT_NE(screen, nullptr);
  tab = Children(screen, WC_TABCONTROLA).at(0);
  buttons = Children(tab, "Button", "ロード");
  ASSERT_EQ(buttons.size(), 5u);
  ASSERT_TRUE(lumentest::BringToFront(screen));
  lumentest::Settle(screen);
  ClickWindow(buttons[0]);
  ASSERT_NE(game_.WaitForDialog("ロード"), nullptr) << "no box of the load script";
  EXPECT_TRUE(IsWindowVisible(screen));
  ASSERT_TRUE(Answer(game_, "ロード", IDOK).found);
  EXPECT_TRUE(WaitUntilGone(screen));
  EXPECT_TRUE(WaitForCaption(window, "loaded 0")) << WindowCaption(window);
  CloseAndQuit(game_, window);
}

}  // namespace
