/*
 * Copies one picture of the game into a chosen folder as a BMP and can then set that file as the
 * desktop wallpaper. ServeImageSave hands the request to the one global dialog object and runs the
 * modal dialog; the dialog procedure stores each message in that object before calling its
 * handlers. OK and Cancel both end by posting WM_DESTROY, whose handler calls EndDialog. The
 * request pointer is valid only during the run, while the chosen folder stays for the next
 * opening.
 */
#include "dialogs/ImageSaveDialog.h"
#include <string>
#include "dialogs/ModalDialog.h"
#include "dialogs/SelectDialog.h"
#include "game/Environment.h"
#include "resource.h"
#include "system/cRegistry.h"

CIMAGESAVEDIALOG g_ImageSaveDialog;

const WALLPAPERPOSITION kWallpaperPosition[kWallpaperPositions] = {
    {"中央に表示", 0, 0},
    {"並べて表示", 1, 0},
    {"拡大して表示", 0, 2},
};

const char kImageFolderTitle[] = "画像の保存先を選択してください";

namespace {

const char kDesktopKey[] = "Control Panel\\Desktop";

// The wrappers belong to a global object, so a handle from an earlier opening is let go before the
// new one is taken.
void Bind(CWINDOWCONTROL& control, HWND dialog, int id)
{
  control.Detach();
  control.SetHandle(GetDlgItem(dialog, id));
}

}  // namespace

// With "cg\ev01.png" the backslash at index 2 erases three characters, leaving "ev01.png"; the
// last dot is then at 4, and the result is "ev01.bmp". Only the last extension goes, so "a.b.png"
// gives "a.b.bmp". A null name gives ".bmp".
CSTRING CIMAGESAVEDIALOG::BitmapName(const char* pictureName)
{
  std::string name(pictureName ? pictureName : "");
  // The name alone: the file goes into the chosen folder, never into a folder the name gives.
  // Byte by byte is safe here: neither separator is a trail byte of a Shift-JIS character.
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    // A lead byte is skipped together with its trail byte, which may have the backslash's code: 表
    // is 0x95 0x5C and would otherwise be cut in two.
    if ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) {
      ++i;
      continue;
    }
    if (c == '\\' || c == '/' || c == ':') {
      name.erase(0, i + 1);
      // The loop's ++i wraps this to 0, so the shortened name is scanned again from its start.
      i = static_cast<size_t>(-1);
    }
  }
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  name += ".bmp";
  return CSTRING(name.c_str());
}

void CIMAGESAVEDIALOG::OnInitDialog()
{
  Release();
  SetHandle(m_Dialog);
  m_Rect.Center(nullptr);
  Bind(m_Browse, m_Dialog, IDC_IMAGESAVE_BROWSE);
  Bind(m_Wallpaper, m_Dialog, IDC_IMAGESAVE_WALLPAPER);
  Bind(m_Ok, m_Dialog, IDOK);
  Bind(m_Cancel, m_Dialog, IDCANCEL);
  Bind(m_FolderEdit, m_Dialog, IDC_IMAGESAVE_FOLDER);
  Bind(m_Position, m_Dialog, IDC_IMAGESAVE_POSITION);
  for (const WALLPAPERPOSITION& position : kWallpaperPosition) m_Position.m_Items.Add(position.text);
  m_Position.m_Items.m_Sel.Set(0);
  // The position list is of use only with the wallpaper box ticked; OnCommand switches it along
  // with the box.
  m_Position.m_Enable.Set(false);
  m_FolderEdit.m_String.Set(m_Folder.GetString() ? m_Folder.GetString() : "");
  // OK needs a destination: it starts enabled only when a folder remains from an earlier opening,
  // else after the first choice.
  m_Ok.m_Enable.Set(!m_Folder.IsEmpty());
  if (!m_Request || !m_Request->wallpaperAllowed) m_Wallpaper.m_Enable.Set(false);
}

void CIMAGESAVEDIALOG::OnCommand()
{
  if (m_Browse.OnCommand(m_WParam, m_LParam)) {
    CSTRING chosen;
    if (ChooseFolder(kImageFolderTitle, m_Folder.GetString(), chosen)) {
      m_Folder = chosen;
      m_Folder.AppendPath("");  // ends in a backslash
      m_FolderEdit.m_String.Set(m_Folder.GetString());
      m_Ok.m_Enable.Set(true);
    }
    return;
  }
  if (m_Wallpaper.OnCommand(m_WParam, m_LParam)) {
    m_Position.m_Enable.Set(m_Wallpaper.GetCheck());
    return;
  }
  const int id = LOWORD(m_WParam);
  if (id == IDOK) {
    // Saving comes before the close is posted, because SavePicture still reads the wallpaper box
    // and the position list.
    SavePicture();
    PostMessageA(m_Dialog, WM_DESTROY, 0, 0);
  } else if (id == IDCANCEL) {
    PostMessageA(m_Dialog, WM_DESTROY, 0, 0);
  }
}

bool CIMAGESAVEDIALOG::SavePicture()
{
  bool saved = false;
  if (m_Request && !m_Folder.IsEmpty() &&
      g_Environment.LoadPictureCanvas(&m_Picture, m_Request->pictureName.GetString())) {
    // The file name is appended to a copy, so m_Folder stays a plain folder for the next save.
    CSTRING path(m_Folder);
    path.AppendPath(BitmapName(m_Request->pictureName.GetString()).GetString());
    saved = m_Picture.GetBitmap().SaveToFile(path.GetString());
    // The desktop will refer to this file by its path, so a failed save must leave the wallpaper
    // alone.
    if (saved && m_Request->wallpaperAllowed && m_Wallpaper.GetCheck())
      SetWallpaper(m_Position.m_Items.m_Sel.Get(), path.GetString());
  }
  // The canvas is a member of a global object; its pixels are dropped here whether or not the save
  // worked.
  m_Picture.Release();
  return saved;
}

bool CIMAGESAVEDIALOG::SetWallpaper(int position, const char* file)
{
  // An index outside the table, such as -1, falls back to the centred entry.
  if (position < 0 || position >= kWallpaperPositions) position = 0;
  CREGISTRY desktop;
  if (!desktop.Open(HKEY_CURRENT_USER, kDesktopKey)) return false;
  const WALLPAPERPOSITION& values = kWallpaperPosition[position];
  // Both values must be in the registry before the call below, since Windows reads them when it
  // applies the wallpaper. If the first write fails, the second is not tried.
  const bool written = desktop.WriteDword("TileWallpaper", values.tileWallpaper) &&
                       desktop.WriteDword("WallpaperStyle", values.wallpaperStyle);
  desktop.Close();
  if (!written) return false;
  return SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, const_cast<char*>(file), SPIF_UPDATEINIFILE) != FALSE;
}

void CIMAGESAVEDIALOG::OnDestroy() { EndDialog(m_Dialog, 0); }

void CIMAGESAVEDIALOG::Release()
{
  CWINDOWCONTROL* controls[] = {&m_Browse, &m_Wallpaper, &m_Ok, &m_Cancel, &m_FolderEdit, &m_Position};
  for (CWINDOWCONTROL* control : controls) control->Detach();
  m_Picture.Release();
  Detach();
}

INT_PTR CALLBACK ImageSaveDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
  CIMAGESAVEDIALOG& save = g_ImageSaveDialog;
  save.SetMessage(dialog, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG: save.OnInitDialog(); return TRUE;
    case WM_COMMAND: save.OnCommand(); return TRUE;
    case WM_DESTROY: save.OnDestroy(); return TRUE;
    default: return FALSE;
  }
}

int32_t ServeImageSave(CWINDOWREQUEST* request)
{
  if (!request) return 0;
  CIMAGESAVEDIALOG& save = g_ImageSaveDialog;
  // Set before the dialog opens, because OnInitDialog already reads wallpaperAllowed from it.
  save.m_Request = static_cast<IMAGESAVEREQUEST*>(request);
  g_ImageSaveDialogOpen = 1;
  ShowModalDialog(IDD_IMAGESAVE, ImageSaveDialogProc);
  g_ImageSaveDialogOpen = 0;
  save.Release();
  save.m_Request = nullptr;
  save.m_Dialog = nullptr;
  return 0;
}
