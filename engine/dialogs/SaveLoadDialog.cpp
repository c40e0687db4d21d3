/*
 * Runs the save and load screen from opening to closing, sharing g_SaveScreen with the script
 * thread. Run sets the mode and blocks in ShowModalDialog, while SaveLoadDialogProc and the tab's
 * SaveLoadTabProc pass messages to the single g_SaveLoadDialog. A slot button records the slot,
 * writes the thumbnail and comment files when saving, and marks the script as handed over. OnTimer
 * then polls until the script has run or its thread no longer runs statements, and closes the
 * screen. When saving, the slot buttons stay disabled until the requested thumbnail is no longer
 * pending.
 */
#include "dialogs/SaveLoadDialog.h"
#include <cstdio>
#include "bridge/RequestChannel.h"
#include "bridge/SharedState.h"
#include "dialogs/ModalDialog.h"
#include "game/Environment.h"
#include "resource.h"
#include "script/Debugger.h"
#include "script/RunLoop.h"
#include "system/cDirectory.h"
#include "system/cFile.h"

CSAVELOADDIALOG g_SaveLoadDialog;

// The number put into both file names is the slot counted from 0, while the labels show it plus 1:
// the slot labelled No 18 uses spd17.sav and std17.sav.
const char kThumbnailName[] = "spd%02d.sav";
const char kCommentName[] = "std%02d.sav";
const char kCommentPrompt[] = "ここにコメントを追加できます";

namespace {

const char kThumbsFolder[] = "Thumbs";
const char kSaveCaption[] = "データセーブ";
const char kLoadCaption[] = "データロード";
const char kSaveButton[] = "セーブ";
const char kLoadButton[] = "ロード";
const char kCancelButton[] = "キャンセル";
const char kEmptyLabel[] = "No -- Time --/--/--/--:--";
const char kNoSaveLabel[] = "No %02d Time --/--/--/--:--";
const char kSavedLabel[] = "No %02d Time %02d/%02d/%02d/%02d:%02d";
const char kThumbnailFailed[] = "サムネイルを保存できませんでした: %s";
const char kCommentFailed[] = "コメントを保存できませんでした: %s";
const char kFontFace[] = "MS Gothic";
constexpr int kFontHeights[3] = {12, 10, 14};
constexpr int kFontWeight = 400;
constexpr int kWidth = 445, kHeight = 485;
constexpr int kRowHeight = 80;
constexpr int kUnbrokenLine = 2;  // the comment line that gets no break of its own

WINDOWCREATEINFO Child(HWND parent, RECT rect, DWORD style, DWORD exStyle = 0, const char* caption = nullptr,
                       const char* className = nullptr)
{
  WINDOWCREATEINFO info;
  info.instance = GetModuleHandleA(nullptr);
  info.parent = parent;
  info.rect = rect;
  info.style = WS_CHILD | WS_VISIBLE | style;
  info.exStyle = exStyle;
  info.caption = caption;
  info.className = className;
  return info;
}

// The format must hold exactly one %s, for the path. A text longer than the buffer is cut off by
// snprintf, and a null path prints as nothing.
void ReportFailure(const char* format, const CSTRING& path)
{
  char text[MAX_PATH + 64];
  std::snprintf(text, sizeof text, format, path.GetString() ? path.GetString() : "");
  g_Debugger.AddSystemMessage("None", text, -1);
}

// The script thread runs statements and so will run the handed script.
bool ScriptThreadRuns() { return IsRunning() && g_ScriptThread.exitFlag.load() == 0 && !g_RequestChannel.IsClosed(); }

}  // namespace

bool CSAVELOADDIALOG::IsSaving() const { return g_SaveScreen.saving.load() != 0; }

CSTRING CSAVELOADDIALOG::SlotFile(const char* nameFormat, int slot)
{
  char name[32];
  std::snprintf(name, sizeof name, nameFormat, slot);
  CSTRING path = g_Environment.folders.SavePath(kThumbsFolder);
  path.AppendPath(name);
  return path;
}

// The lines "a", "", "b" give "a\r\nb": index 1 is skipped and index 2 is the last kept line, so
// it gets no break. With "c" added the result is "a\r\nb\r\nc\r\n", since index 2 now has a kept
// line after it and index 3 is not the special one.
std::string CSAVELOADDIALOG::JoinCommentLines(const std::vector<std::string>& lines)
{
  std::string comment;
  for (size_t j = 0; j < lines.size(); ++j) {
    if (lines[j].empty()) continue;
    comment += lines[j];
    bool keptAfter = false;
    for (size_t k = j + 1; k < lines.size() && !keptAfter; ++k) keptAfter = !lines[k].empty();
    // Line 2 ran into the next one in the old files: kept where nothing follows, never merged.
    if (j != kUnbrokenLine || keptAfter) comment += "\r\n";
  }
  return comment;
}

// The mode is stored before the dialog opens because OnInitDialog reads it for the captions and
// the thumbnail request. Release follows the modal loop, so the pictures and fonts are deleted
// only after the controls that used them are gone.
void CSAVELOADDIALOG::Run(bool saving)
{
  g_SaveScreen.saving = saving ? 1 : 0;
  ShowModalDialog(IDD_SAVELOAD, SaveLoadDialogProc);
  Release();
  m_Dialog = nullptr;
}

// Builds the screen in code on the bare dialog. It first drops whatever an earlier opening left
// and resets the slot and script state, so a stale SCRIPT_RAN cannot close the new screen.
void CSAVELOADDIALOG::OnInitDialog()
{
  Release();
  SetHandle(m_Dialog);
  g_SaveScreen.slot = -1;
  g_SaveScreen.script = SAVESCREENSTATE::SCRIPT_IDLE;
  m_ScriptHanded = false;
  for (int i = 0; i < 3; ++i) m_Fonts[i].Create(kFontFace, kFontHeights[i], kFontWeight, false, false, false);
  m_Font.Set(m_Fonts[FONT_10].GetHandle());
  const bool saving = IsSaving();
  // The size is set before Center is called, as a centred position depends on it.
  m_Rect.Resize(kWidth, kHeight);
  m_Caption.Set(saving ? kSaveCaption : kLoadCaption);
  m_Rect.Center(g_MainWindow.GetHandle());
  // Saving needs a picture of the game, which arrives later: the timer polls for it and OnTimer
  // enables the slot buttons. Loading needs none, so its buttons work at once and no timer runs
  // yet.
  m_WaitingForThumbnail = saving;
  if (saving) {
    g_Environment.capture.RequestThumbnail();
    m_Timer.Set(kPollMs);
  }
  m_CancelButton.Create(Child(m_Dialog, RECT{360, 433, 435, 457}, 0, 0, kCancelButton));
  m_CancelButton.m_Font.Set(m_Fonts[FONT_12].GetHandle());
  m_Tab.Create(Child(m_Dialog, RECT{0, 0, 440, 430}, TCS_BOTTOM));
  m_Tab.m_Font.Set(m_Fonts[FONT_10].GetHandle());
  m_Tab.m_Subclass.Set(SaveLoadTabProc);
  for (int page = 1; page <= kPages; ++page) {
    char label[8];
    std::snprintf(label, sizeof label, "%2d", page);
    m_Tab.m_Items.Add(label);
  }
  // The row controls are children of the tab, so their WM_COMMAND messages go to the tab and are
  // picked up by SaveLoadTabProc, not by the dialog procedure. Rows are 80 apart: row 0 starts at
  // y = 8, row 1 at y = 88.
  HWND tab = m_Tab.GetHandle();
  for (int i = 0; i < kRows; ++i) {
    const int y = i * kRowHeight + 8;
    m_Thumbnails[i].Create(Child(tab, RECT{8, y, 80, y + 60}, SS_BITMAP, WS_EX_CLIENTEDGE));
    m_Thumbnails[i].m_Font.Set(m_Fonts[FONT_10].GetHandle());
    m_Labels[i].Create(Child(tab, RECT{100, y, 350, y + 16}, SS_SUNKEN, 0, kEmptyLabel));
    m_Labels[i].m_Font.Set(m_Fonts[FONT_12].GetHandle());
    m_SlotButtons[i].Create(Child(tab, RECT{360, y, 430, y + 64}, 0, 0, saving ? kSaveButton : kLoadButton));
    m_SlotButtons[i].m_Font.Set(m_Fonts[FONT_14].GetHandle());
    m_SlotButtons[i].m_Enable.Set(!saving);
    const int y2 = i * kRowHeight + 27;
    m_Comments[i].Create(Child(tab, RECT{100, y2, 350, y2 + 45},
                               ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN, WS_EX_CLIENTEDGE));
    m_Comments[i].m_Font.Set(m_Fonts[FONT_12].GetHandle());
  }
  ShowPage(m_CurrentPage);
}

// Page -1 means the page the tab shows now; any other value also moves the tab there. The first
// opening passes -1 too, as m_CurrentPage starts with it. Each row's slot is page * 5 + row, so
// row 2 of page index 3 is slot 17.
void CSAVELOADDIALOG::ShowPage(int page)
{
  if (page == -1) {
    m_CurrentPage = m_Tab.m_Items.m_Show.Get();
  } else {
    m_Tab.m_Items.m_Show.Set(page);
    m_CurrentPage = page;
  }
  // Guards the slot arithmetic below: a tab with no selection or an out-of-range page would give
  // slots outside 0 to 49.
  if (m_CurrentPage < 0 || m_CurrentPage >= kPages) m_CurrentPage = 0;
  for (int i = 0; i < kRows; ++i) {
    const int n = m_CurrentPage * kRows + i;
    const CSTRING thumbnail = SlotFile(kThumbnailName, n);
    CEASYFILE file;
    SYSTEMTIME t{};
    // The thumbnail file decides whether a slot counts as saved, and its write time is the save
    // time shown. The comment is looked up separately, so a slot without a thumbnail can still
    // show one.
    if (file.OpenRead(thumbnail.GetString()) && file.GetLastWriteTime(&t)) {
      file.Close();
      m_Labels[i].m_Caption.Format(kSavedLabel, n + 1, t.wYear % 100, t.wMonth, t.wDay, t.wHour, t.wMinute);
      SetThumbnail(
          i, static_cast<HBITMAP>(LoadImageA(nullptr, thumbnail.GetString(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
    } else {
      m_Labels[i].m_Caption.Format(kNoSaveLabel, n + 1);
      SetThumbnail(i, nullptr);
    }
    CSTRING comment;
    if (comment.LoadFromFile(SlotFile(kCommentName, n).GetString()))
      m_Comments[i].m_String.Set(comment.GetString() ? comment.GetString() : "");
    else m_Comments[i].m_String.Set(kCommentPrompt);
  }
}

// Takes ownership of the bitmap; null clears the row. The static gets the new picture before the
// old one is deleted, so it does not keep showing a deleted handle.
void CSAVELOADDIALOG::SetThumbnail(int row, HBITMAP bitmap)
{
  m_Thumbnails[row].m_LabelBitmap.Set(bitmap);
  if (m_Bitmaps[row]) DeleteObject(m_Bitmaps[row]);
  m_Bitmaps[row] = bitmap;
}

void CSAVELOADDIALOG::SetSlotButtonsEnabled(bool enabled)
{
  for (CBUTTON& button : m_SlotButtons) button.m_Enable.Set(enabled);
}

void CSAVELOADDIALOG::OnSlotButton()
{
  // Edit boxes on the tab send WM_COMMAND as well, so other notification codes are dropped here.
  // The flag stops a second slot from being chosen once a script has been handed over.
  if (HIWORD(m_WParam) != BN_CLICKED || m_ScriptHanded) return;
  for (int i = 0; i < kRows; ++i) {
    if (!m_SlotButtons[i].OnCommand(m_WParam, m_LParam)) continue;
    if (IsSaving()) SaveSlot(i);
    else LoadSlot(i);
    return;
  }
}

// Writes the side files first and hands over the script last. A thumbnail or comment that cannot
// be written is reported to the debugger, but the script is still handed over. After a successful
// write the box is set to the stored text, so it shows the comment without its empty lines.
void CSAVELOADDIALOG::SaveSlot(int row)
{
  const int slot = m_CurrentPage * kRows + row;
  g_SaveScreen.slot = slot;
  CDIRECTORY().Create(g_Environment.folders.SavePath(kThumbsFolder).GetString());
  const CSTRING thumbnail = SlotFile(kThumbnailName, slot);
  if (!g_Environment.capture.thumbnail.SaveToFile(thumbnail.GetString())) ReportFailure(kThumbnailFailed, thumbnail);
  std::vector<std::string> lines;
  const int count = m_Comments[row].m_Line.GetCount();
  for (int j = 0; j < count; ++j) {
    const char* line = m_Comments[row].m_Line.Get(j);
    lines.push_back(line ? line : "");
  }
  const std::string comment = JoinCommentLines(lines);
  const CSTRING commentPath = SlotFile(kCommentName, slot);
  // An emptied comment is stored empty too, so the old one does not come back.
  if (CSAFESAVE::SaveFile(commentPath.GetString(), comment.c_str(), static_cast<int>(comment.size())))
    m_Comments[row].m_String.Set(comment.c_str());
  else ReportFailure(kCommentFailed, commentPath);
  HandScript();
}

void CSAVELOADDIALOG::LoadSlot(int row)
{
  g_SaveScreen.slot = m_CurrentPage * kRows + row;
  HandScript();
}

// Both callers have stored the slot by now, so it is in place before the script state changes to
// SCRIPT_HANDED.
void CSAVELOADDIALOG::HandScript()
{
  m_ScriptHanded = true;
  SetSlotButtonsEnabled(false);
  // With no script thread to take the script, waiting would have no end, so the screen closes at
  // once. A save still refreshes the page first, as its files are already written.
  if (!ScriptThreadRuns()) {
    if (IsSaving()) ShowPage(-1);
    Close();
    return;
  }
  g_SaveScreen.script = SAVESCREENSTATE::SCRIPT_HANDED;
  // Needed again when saving, because OnTimer stopped the timer once the thumbnail was ready.
  m_Timer.Set(kPollMs);
}

// WM_DESTROY is posted instead of ending the dialog here, so the handler that called Close returns
// before OnDestroy runs EndDialog.
void CSAVELOADDIALOG::Close()
{
  m_Timer.Set(0);
  PostMessageA(m_Dialog, WM_DESTROY, 0, 0);
}

void CSAVELOADDIALOG::OnCommand()
{
  // Also while a handed script runs: one that asks for this screen again waits for it to close.
  if (LOWORD(m_WParam) == IDCANCEL || m_CancelButton.OnCommand(m_WParam, m_LParam)) Close();
}

void CSAVELOADDIALOG::OnNotify()
{
  NMHDR* header = reinterpret_cast<NMHDR*>(m_LParam);
  // TCN_SELCHANGE comes after the tab has switched, so -1 picks up the new page.
  if (m_Tab.OnNotify(m_WParam, header) && header->code == TCN_SELCHANGE) ShowPage(-1);
}

// One timer serves two waits in turn: first for the thumbnail, then for the script. They cannot
// overlap, as the slot buttons that hand over a script are disabled during the first.
void CSAVELOADDIALOG::OnTimer()
{
  if (m_WaitingForThumbnail && !g_Environment.capture.IsPending()) {
    m_WaitingForThumbnail = false;
    SetSlotButtonsEnabled(true);
    m_Timer.Set(0);
  }
  if (!m_ScriptHanded) return;
  // The thread is checked on every tick, so a script thread that stops before reporting SCRIPT_RAN
  // does not leave the screen waiting.
  if (g_SaveScreen.script.load() != SAVESCREENSTATE::SCRIPT_RAN && ScriptThreadRuns()) return;
  g_SaveScreen.script = SAVESCREENSTATE::SCRIPT_IDLE;
  if (IsSaving()) ShowPage(-1);
  Close();
}

void CSAVELOADDIALOG::OnDestroy() { EndDialog(m_Dialog, 0); }

// Runs both after the dialog closes and at the next opening, so it must bear being repeated: each
// bitmap handle is nulled once deleted and is not deleted twice.
void CSAVELOADDIALOG::Release()
{
  m_Timer.Set(0);
  m_Tab.m_Subclass.Remove();
  m_Tab.Detach();
  m_CancelButton.Detach();
  for (int i = 0; i < kRows; ++i) {
    m_Thumbnails[i].Detach();
    m_Labels[i].Detach();
    m_Comments[i].Detach();
    m_SlotButtons[i].Detach();
    if (m_Bitmaps[i]) DeleteObject(m_Bitmaps[i]);
    m_Bitmaps[i] = nullptr;
  }
  for (CGDIFONT& font : m_Fonts) font.Delete();
  Detach();
}

INT_PTR CALLBACK SaveLoadDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
  CSAVELOADDIALOG& screen = g_SaveLoadDialog;
  screen.SetMessage(dialog, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG: screen.OnInitDialog(); return TRUE;
    case WM_TIMER: screen.OnTimer(); return TRUE;
    case WM_NOTIFY: screen.OnNotify(); return TRUE;
    case WM_COMMAND: screen.OnCommand(); return TRUE;
    case WM_DESTROY: screen.OnDestroy(); return TRUE;
    default: return FALSE;
  }
}

LRESULT CALLBACK SaveLoadTabProc(HWND tab, UINT message, WPARAM wParam, LPARAM lParam)
{
  CSAVELOADDIALOG& screen = g_SaveLoadDialog;
  // Passes the screen's own dialog handle, not the tab's, so m_Dialog keeps naming the dialog that
  // Close and EndDialog work on.
  screen.SetMessage(screen.m_Dialog, wParam, lParam);
  switch (message) {
    case WM_COMMAND: screen.OnSlotButton(); break;
    // Esc in a comment box closes its parent: taken as the player's Esc on the screen, so the tab
    // and the slot controls on it stay.
    case WM_CLOSE: PostMessageA(screen.m_Dialog, WM_COMMAND, IDCANCEL, 0); return 0;
    default: break;
  }
  return screen.m_Tab.m_Subclass.CallOld(tab, message, wParam, lParam);
}
