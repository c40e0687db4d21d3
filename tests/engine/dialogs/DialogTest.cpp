// The dialogs in this process, from the program's own resource script: each template opens; the
// image-save dialog, which nothing in the engine opens, turns a PNG of the picture archive into a
// BMP and writes the wallpaper values of each position; the save and load screen leaves no
// thumbnail bitmap behind. A thread of the test plays the player while the dialog runs modally.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <cstring>
#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "GameWriter.h"
#include "PictureFiles.h"
#include "TestWindow.h"
#include "bridge/DialogRequest.h"
#include "bridge/SharedState.h"
#include "dialogs/ImageSaveDialog.h"
#include "dialogs/ModalDialog.h"
#include "dialogs/SaveLoadDialog.h"
#include "game/Environment.h"
#include "graphics/cBitmap.h"
#include "resource.h"
#include "window/cApplication.h"

using namespace halvotest;

namespace {

// Relative to HKEY_CURRENT_USER; ReadDword and DesktopValues both open it.
const char kDesktopKey[] = "Control Panel\\Desktop";

// EnumWindows callback. The data points to a pair: the caption to look for goes in, the matching
// window comes out. Returning FALSE ends the enumeration at the first match.
BOOL CALLBACK FindOwnDialog(HWND window, LPARAM data)
{
  auto& found = *reinterpret_cast<std::pair<std::string, HWND>*>(data);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  char cls[64] = {}, caption[256] = {};
  GetClassNameA(window, cls, sizeof cls);
  GetWindowTextA(window, caption, sizeof caption);
  // "#32770" is the class name Windows gives its dialogs. The process check skips another
  // program's dialog with the same caption, and the visibility check holds the player back until
  // the dialog is shown.
  if (pid == GetCurrentProcessId() && strcmp(cls, "#32770") == 0 && IsWindowVisible(window) && found.first == caption) {
    found.second = window;
    return FALSE;
  }
  return TRUE;
}

HWND WaitForOwnDialog(const char* caption)
{
  // Polls 500 times at 20 ms, so it waits about ten seconds before it gives up and returns null.
  for (int i = 0; i < 500; ++i) {
    std::pair<std::string, HWND> found{caption, nullptr};
    EnumWindows(FindOwnDialog, reinterpret_cast<LPARAM>(&found));
    if (found.second) return found.second;
    Sleep(20);
  }
  return nullptr;
}

// Runs `dialog` on this thread while `player` acts on the window with that caption from another.
void Drive(const char* caption, const std::function<void()>& dialog, const std::function<void(HWND)>& player)
{
  // The thread has to start first, because dialog() blocks this thread until the player closes the
  // window. The join keeps the arguments captured by reference alive for as long as the player
  // uses them, and makes what it stored readable by the caller.
  std::thread actor([&] {
    HWND window = WaitForOwnDialog(caption);
    EXPECT_NE(window, nullptr) << caption;
    if (window) player(window);
  });
  dialog();
  actor.join();
}

// Gives 0xFFFFFFFF when the key or the value is missing, or when the value is not a DWORD. Two
// reads of an absent value therefore compare equal.
DWORD ReadDword(const char* name)
{
  DWORD value = 0xFFFFFFFF, size = sizeof value;
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kDesktopKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return value;
  DWORD type = 0;
  // The type has to be checked as well as the result: a short REG_SZ such as "1" takes two bytes
  // with its terminator and would fit into the four-byte buffer.
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    value = 0xFFFFFFFF;
  RegCloseKey(key);
  return value;
}

// The desktop's wallpaper values as they were, put back at the end.
class DesktopValues {
public:
  DesktopValues()
  {
    for (int i = 0; i < 3; ++i) saved_[i].present = Read(kNames[i], saved_[i]);
  }
  // Values that existed get their old type and bytes back, and values that did not exist are
  // deleted. As a destructor it also runs when a failed ASSERT leaves the test early.
  ~DesktopValues()
  {
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
      return;
    for (int i = 0; i < 3; ++i) {
      if (saved_[i].present)
        RegSetValueExA(key, kNames[i], 0, saved_[i].type, saved_[i].bytes.data(),
                       static_cast<DWORD>(saved_[i].bytes.size()));
      else RegDeleteValueA(key, kNames[i]);
    }
    RegCloseKey(key);
  }

private:
  // A value as raw bytes with its type, so that a string can be restored as a string after a DWORD
  // was written over it.
  struct VALUE {
    bool present = false;
    DWORD type = 0;
    std::vector<BYTE> bytes;
  };
  static bool Read(const char* name, VALUE& v)
  {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kDesktopKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    DWORD size = 0;
    // The first query passes no buffer and only asks for type and size; the second one fills the
    // bytes. A value of size 0 counts as present without a second query.
    bool ok = RegQueryValueExA(key, name, nullptr, &v.type, nullptr, &size) == ERROR_SUCCESS;
    v.bytes.resize(size);
    if (ok && size) ok = RegQueryValueExA(key, name, nullptr, &v.type, v.bytes.data(), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
  }
  // Runs parallel to saved_: entry i there belongs to name i here.
  static constexpr const char* kNames[3] = {"TileWallpaper", "WallpaperStyle", "Wallpaper"};
  VALUE saved_[3];
};

// Gives each test an owner window for its dialogs and a temporary folder. The folders, archives
// and overrides are globals shared by all tests of the process, so TearDown clears them.
class DialogTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    g_Application.SetWindowClass(CS_OWNDC, lumentest::RecordingProc, GetModuleHandleA(nullptr), "dialog test");
    owner_ = lumentest::MakeWindow(640, 480);
    g_Application.m_DialogOwner = owner_;
  }
  void TearDown() override
  {
    // Cleared before the window goes, so that the application is not left with the handle of a
    // destroyed window.
    g_Application.m_DialogOwner = nullptr;
    DestroyWindow(owner_);
    g_Environment.folders.save.Clear();
    g_Environment.folders.picture.Clear();
    g_Environment.archives.picture.Clear();
    g_Environment.overrides.picture.Clear();
  }
  HWND owner_ = nullptr;
  TempFolder folder_{"dialogs"};
};

// A dialog procedure that ends the dialog during WM_INITDIALOG, so no player is needed. It reports
// how many of the known controls exist through the dialog's result.
INT_PTR CALLBACK EndAtOnce(HWND dialog, UINT message, WPARAM, LPARAM)
{
  if (message != WM_INITDIALOG) return FALSE;
  // The controls the procedures bind, by id, are in the template.
  const int ids[] = {IDC_IMAGESAVE_FOLDER,
                     IDC_IMAGESAVE_BROWSE,
                     IDC_IMAGESAVE_WALLPAPER,
                     IDC_IMAGESAVE_POSITION,
                     IDC_SELECT_LIST,
                     IDOK,
                     IDCANCEL};
  int found = 0;
  for (int id : ids) found += GetDlgItem(dialog, id) ? 1 : 0;
  // The 100 keeps a template with none of these controls apart from a dialog that failed to open:
  // DialogBox functions report failure as 0 or -1.
  EndDialog(dialog, 100 + found);
  return TRUE;
}

TEST_F(DialogTest, EveryTemplateOpensWithItsControls)
{
  // The image-save template must hold six of the seven ids and so ends with 106, while the save
  // and load template holds none and ends with 100.
  struct CASE {
    WORD id;
    int controls;
  } cases[] = {{IDD_SAVELOAD, 0}, {IDD_IMAGESAVE, 6}, {IDD_SELECT, 2}};
  for (const CASE& c : cases) EXPECT_EQ(ShowModalDialog(c.id, EndAtOnce), 100 + c.controls) << c.id;
}

// Adds a pack with one 12 x 9 picture, pic.png, and an output folder to the dialog fixture. The
// base SetUp runs first and the base TearDown last.
class ImageSaveTest : public DialogTest {
protected:
  void SetUp() override
  {
    DialogTest::SetUp();
    picture_ = PatternPicture(12, 9, false);
    PackWriter pack;
    pack.Add("pic.png", PngFile(picture_));
    ASSERT_TRUE(pack.Save(folder_ / "graph.pak"));
    g_Environment.archives.picture = (folder_ / "graph.pak").c_str();
    CreateDirectoryA((folder_ / "out").c_str(), nullptr);
    // The path is stored with its trailing backslash, and the tests then look for the results
    // directly under out.
    g_ImageSaveDialog.m_Folder = (folder_ / "out\\").c_str();
  }
  void TearDown() override
  {
    g_ImageSaveDialog.m_Folder.Clear();
    DialogTest::TearDown();
  }
  // Fills the global request, runs the dialog modally and lets the player act on it. The player
  // must end by closing the dialog, or the call does not return. Afterwards the open flag has to
  // be back at 0.
  void Serve(const char* name, bool wallpaperAllowed, const std::function<void(HWND)>& player)
  {
    g_ImageSaveRequest.pictureName = name;
    g_ImageSaveRequest.wallpaperAllowed = wallpaperAllowed;
    Drive(
        "画像保存", [] { ServeImageSave(&g_ImageSaveRequest); }, player);
    EXPECT_EQ(g_ImageSaveDialogOpen.load(), 0);
  }
  Picture picture_;
};

TEST_F(ImageSaveTest, PngFromThePackBecomesABitmapWithItsPixels)
{
  Serve("pic.png", false, [](HWND dialog) {
    // Without the record's permission there is no wallpaper to set.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_IMAGESAVE_WALLPAPER)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_IMAGESAVE_POSITION)));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    // Posted rather than sent, so the player can finish without waiting for the dialog to carry
    // out the command.
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  const Picture saved = ReadBmpFile(folder_ / "out\\pic.bmp");
  // The sizes are asserted before the loops because both pictures are indexed with the same
  // coordinates.
  ASSERT_EQ(saved.width, picture_.width);
  ASSERT_EQ(saved.height, picture_.height);
  // Counts every differing pixel but reports only the first three, so a wholly wrong picture does
  // not flood the log.
  int wrong = 0;
  for (int y = 0; y < saved.height; ++y)
    for (int x = 0; x < saved.width; ++x)
      if (!NearColour(saved.At(x, y), picture_.At(x, y), 0) && ++wrong <= 3)
        ADD_FAILURE() << x << "," << y << ": " << Hex(saved.At(x, y)) << " for " << Hex(picture_.At(x, y));
  EXPECT_EQ(wrong, 0);
}

TEST_F(ImageSaveTest, NoFolderKeepsOkDisabledAndAMissingPictureSavesNothing)
{
  g_ImageSaveDialog.m_Folder.Clear();
  Serve("pic.png", true, [](HWND dialog) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  });
  g_ImageSaveDialog.m_Folder = (folder_ / "out\\").c_str();
  // Taken before the dialog that is confirmed with the wallpaper box ticked, so the user's desktop
  // values return even if that run writes them.
  const DesktopValues keep;
  const DWORD tile = ReadDword("TileWallpaper");
  Serve("none.png", true, [](HWND dialog) {
    SendMessageA(GetDlgItem(dialog, IDC_IMAGESAVE_WALLPAPER), BM_CLICK, 0, 0);
    // Position 1 is the one with a TileWallpaper of 1, and that is the value compared before and
    // after.
    SendMessageA(GetDlgItem(dialog, IDC_IMAGESAVE_POSITION), CB_SETCURSEL, 1, 0);
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(GetFileAttributesA((folder_ / "out\\none.bmp").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(ReadDword("TileWallpaper"), tile);
}

TEST_F(ImageSaveTest, EachPositionWritesItsWallpaperValues)
{
  const DesktopValues keep;
  for (int position = 0; position < kWallpaperPositions; ++position) {
    SCOPED_TRACE(position);
    Serve("pic.png", true, [position](HWND dialog) {
      HWND list = GetDlgItem(dialog, IDC_IMAGESAVE_POSITION);
      // The list must offer one entry per row of kWallpaperPosition, since the selected index
      // picks the row.
      EXPECT_EQ(SendMessageA(list, CB_GETCOUNT, 0, 0), kWallpaperPositions);
      EXPECT_FALSE(IsWindowEnabled(list));
      // BM_CLICK notifies the dialog as a real click does, and SendMessage returns after that is
      // handled, so the list's new state can be checked at once.
      SendMessageA(GetDlgItem(dialog, IDC_IMAGESAVE_WALLPAPER), BM_CLICK, 0, 0);
      EXPECT_TRUE(IsWindowEnabled(list)) << "the list follows the check box";
      // CB_SETCURSEL sends no selection notice to the dialog, so the expected values appear only
      // if the dialog asks the list for its selection itself.
      SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
      PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(ReadDword("TileWallpaper"), kWallpaperPosition[position].tileWallpaper);
    EXPECT_EQ(ReadDword("WallpaperStyle"), kWallpaperPosition[position].wallpaperStyle);
  }
  // The table's own values, as the desktop settings know them.
  EXPECT_EQ(kWallpaperPosition[1].tileWallpaper, 1u);
  EXPECT_EQ(kWallpaperPosition[2].wallpaperStyle, 2u);
}

TEST_F(ImageSaveTest, TheSavedNameIsThePicturesNameAloneWithBmp)
{
  // Folders are dropped, including "..", and only the last extension is replaced, so a.b.tga
  // becomes a.b.bmp. In Shift-JIS the second byte of ソ equals the backslash, so a byte-wise search
  // for the separator would cut that name.
  struct CASE {
    const char* name;
    const char* saved;
  } cases[] = {{"pic.png", "pic.bmp"}, {"sub\\ev01.jpg", "ev01.bmp"}, {"..\\..\\x.png", "x.bmp"},
               {"ソ.png", "ソ.bmp"},   {"noext", "noext.bmp"},        {"a.b.tga", "a.b.bmp"}};
  for (const CASE& c : cases) EXPECT_STREQ(CIMAGESAVEDIALOG::BitmapName(c.name).GetString(), c.saved) << c.name;
}

// The bitmap the control shows now, or null for none. The handle stays the screen's own; the test
// only looks at it.
HBITMAP ShownPicture(HWND statik)
{
  return reinterpret_cast<HBITMAP>(SendMessageA(statik, STM_GETIMAGE, IMAGE_BITMAP, 0));
}

// The bitmap controls inside the screen's tab control, from top to bottom. Text labels are of
// class Static too, so the style decides.
std::vector<HWND> Thumbnails(HWND screen)
{
  std::vector<HWND> found;
  HWND tab = FindWindowExA(screen, nullptr, WC_TABCONTROLA, nullptr);
  for (HWND child = FindWindowExA(tab, nullptr, "Static", nullptr); child;
       child = FindWindowExA(tab, child, "Static", nullptr))
    if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_BITMAP) found.push_back(child);
  // FindWindowEx walks in Z order, which need not match the layout. Sorting by the top edge makes
  // index i the i-th row of the page.
  std::sort(found.begin(), found.end(), [](HWND a, HWND b) {
    RECT ra, rb;
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    return ra.top < rb.top;
  });
  return found;
}

TEST_F(DialogTest, SaveLoadScreenDeletesEveryThumbnailItShowed)
{
  g_Environment.folders.save = (folder_ / "save").c_str();
  CreateDirectoryA((folder_ / "save").c_str(), nullptr);
  CreateDirectoryA((folder_ / "save\\Thumbs").c_str(), nullptr);
  // Six files for slots 0 to 5: five fill the first page and slot 5 takes the first row of the
  // second, which leaves four rows empty.
  for (int slot = 0; slot <= 5; ++slot) {
    CBITMAP thumbnail;
    ASSERT_TRUE(thumbnail.Create(80, 60, 24, 0));
    ASSERT_TRUE(thumbnail.SaveToFile(CSAVELOADDIALOG::SlotFile(kThumbnailName, slot).GetString()));
  }
  std::vector<HBITMAP> firstPage, secondPage;
  Drive(
      "データロード", [] { g_SaveLoadDialog.Run(false); },
      [&](HWND screen) {
        for (HWND t : Thumbnails(screen)) firstPage.push_back(ShownPicture(t));
        HWND tab = FindWindowExA(screen, nullptr, WC_TABCONTROLA, nullptr);
        SendMessageA(tab, TCM_SETCURSEL, 1, 0);
        // TCM_SETCURSEL does not send TCN_SELCHANGE, so the notice that makes the screen change
        // its page is sent by hand.
        NMHDR change{tab, 0, static_cast<UINT>(TCN_SELCHANGE)};
        SendMessageA(screen, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&change));
        for (HWND t : Thumbnails(screen)) secondPage.push_back(ShownPicture(t));
        // GetObjectType gives 0 for a handle that is no longer a GDI object. Checked while the
        // screen is still open, this shows that the page change itself deleted the bitmaps, not
        // the closing.
        for (HBITMAP b : firstPage) {
          EXPECT_TRUE(!b || GetObjectType(b) == 0) << "a replaced thumbnail was kept";
        }
        PostMessageA(screen, WM_COMMAND, IDCANCEL, 0);
      });
  ASSERT_EQ(firstPage.size(), 5u);
  ASSERT_EQ(secondPage.size(), 5u);
  for (HBITMAP b : firstPage) EXPECT_NE(b, nullptr);
  EXPECT_NE(secondPage[0], nullptr);  // slot 5
  for (size_t i = 1; i < secondPage.size(); ++i) EXPECT_EQ(secondPage[i], nullptr);
  for (HBITMAP b : secondPage) {
    EXPECT_TRUE(!b || GetObjectType(b) == 0) << "a thumbnail outlived the screen";
  }
  EXPECT_FALSE(g_SaveLoadDialog.IsOpen());
  // The page chosen before closing is still remembered afterwards.
  EXPECT_EQ(g_SaveLoadDialog.GetCurrentPage(), 1);
}

// Saving with no script thread: the slot is recorded and the screen closes at once. The Thumbs
// folder is made with every missing level, and without a save folder the files go beside the game
// (the current folder), never to the root of the drive.
TEST_F(DialogTest, SavingMakesTheThumbsFolderAndStaysOffTheDriveRoot)
{
  // The image that is saved as the slot's thumbnail, so it has to exist before the screen runs.
  ASSERT_TRUE(g_Environment.capture.thumbnail.Create(80, 60, 24, 0));
  char previous[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, previous);
  // Makes the test's folder the current one, so that the case without a save folder writes there.
  // The previous folder is put back at the end, since Windows does not remove a folder that is a
  // process's current one.
  ASSERT_TRUE(SetCurrentDirectoryA(folder_.Path().c_str()));
  struct CASE {
    const char* saveFolder;  // under the test's folder; null: none
    const char* thumbs;      // where the files must land, under the test's folder
  } cases[] = {{"a\\b", "a\\b\\Thumbs\\"}, {nullptr, "Thumbs\\"}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.thumbs);
    if (c.saveFolder) g_Environment.folders.save = (folder_ / c.saveFolder).c_str();
    else g_Environment.folders.save.Clear();
    Drive(
        "データセーブ", [] { g_SaveLoadDialog.Run(true); },
        [](HWND screen) {
          HWND tab = FindWindowExA(screen, nullptr, WC_TABCONTROLA, nullptr);
          HWND first = FindWindowExA(tab, nullptr, "Button", "セーブ");
          ASSERT_NE(first, nullptr);
          // The save buttons stay disabled while a capture is still requested. Clearing the
          // request below stands in for the present, after which the button must be enabled within
          // about two seconds (200 x 10 ms).
          EXPECT_FALSE(IsWindowEnabled(first));
          // What the script thread's next present does.
          g_CaptureRequest = CAPTURE_NONE;
          for (int i = 0; i < 200 && !IsWindowEnabled(first); ++i) Sleep(10);
          ASSERT_TRUE(IsWindowEnabled(first));
          SendMessageA(first, BM_CLICK, 0, 0);
        });
    // Reads the chosen slot and resets it to -1 in one step, so the next case cannot pass on this
    // one's slot.
    const int slot = g_SaveScreen.slot.exchange(-1);
    EXPECT_GE(slot, 0);
    char name[32];
    snprintf(name, sizeof name, "spd%02d.sav", slot);
    // A 24-bit bitmap of 80 x 60: 240 bytes a row without padding, 14400 in all, plus 54 bytes of
    // headers gives 14454.
    EXPECT_EQ(ReadFileBytes(folder_ / (std::string(c.thumbs) + name)).size(), 14454u);
    snprintf(name, sizeof name, "std%02d.sav", slot);
    // The player enters no comment, so the expected length is that of the prompt plus two bytes.
    EXPECT_EQ(ReadFileBytes(folder_ / (std::string(c.thumbs) + name)).size(), strlen(kCommentPrompt) + 2);
  }
  SetCurrentDirectoryA(previous);
  g_Environment.capture.thumbnail.Clear();
}

}  // namespace
