#include "dialogs/KeyAssignPage.h"
#include "game/KeyAssign.h"
#include "resource.h"

CKEYASSIGNDIALOG g_KeyAssignDialog;

namespace {

// The rows, in action order.
const char* const kActionNames[CKEYASSIGNPAGE::kActions] = {
    "テキストを次へ進める",
    "テキストを飛ばす",
    "テキストを強制的に飛ばす",
    "テキストウインドウを消す",
    "テキスト表示スピードアップ",
    "テキスト表示スピードダウン",
    "ディスプレイチェンジ",
    "エフェクトオンオフ",
    "ゲーム終了",
    "環境設定",
    "画面保存",
};

const struct {
  const char* title;
  int width;
} kColumnHeads[CKEYASSIGNDIALOG::kColumns] = {{"種類", 150}, {"キーボード", 100}, {"ジョイスティック", 100}};

// A name for every index: one outside its list (a damaged halvo.hvi) shows as none.
const char* ShownName(const char* (*nameOf)(int), int index, int count)
{
  return nameOf(index >= 0 && index < count ? index : 0);
}

// The box's item whose text is the cell's, selected; nothing when the text is not there.
void SelectByText(CCOMBOBOX& box, const char* text)
{
  if (!text) return;
  const int index = box.m_Items.FindByString(text).GetIndex();
  if (index >= 0) box.m_Items.m_Sel.Set(index);
}

// The index of the cell's text in the box, or the old index when it is not there.
int32_t IndexOfText(CCOMBOBOX& box, const char* text, int32_t old)
{
  const int index = text ? box.m_Items.FindByString(text).GetIndex() : -1;
  return index >= 0 ? index : old;
}

// The box's chosen item's text into the row's cell; nothing when no item is chosen.
void CopyChoice(CCOMBOBOX& box, CLISTITEM& row, int column)
{
  CCOMBOBOXITEM chosen = box.m_Items.GetAt(box.m_Items.m_Sel.Get());
  if (chosen.GetIndex() < 0) return;
  if (const char* text = chosen.m_String.Get()) row.SetSubItemText(column, text);
}

}  // namespace

void CKEYASSIGNDIALOG::Fill()
{
  list.m_Window.FromDlgItem(m_Dialog, IDC_KEYASSIGN_LIST);
  keyBox.m_Window.FromDlgItem(m_Dialog, IDC_KEYASSIGN_KEY);
  joystickBox.m_Window.FromDlgItem(m_Dialog, IDC_KEYASSIGN_JOYSTICK);
  for (int i = 0; i < CKEYASSIGNPAGE::kKeyNames; ++i) keyBox.m_Items.Add(CKEYASSIGNPAGE::KeyName(i));
  for (int i = 0; i < CKEYASSIGNPAGE::kJoystickNames; ++i) joystickBox.m_Items.Add(CKEYASSIGNPAGE::JoystickName(i));
  for (const auto& column : kColumnHeads) list.m_Columns.Add(column.title, column.width);
  list.m_Style.Add(LVS_SHOWSELALWAYS);
  list.m_ListExStyle.Set(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  const CKEYASSIGNPAGE& assigned = g_KeyAssignPage;
  for (int action = 0; action < CKEYASSIGNPAGE::kActions; ++action) {
    CLISTITEM row = list.m_Items.Add(kActionNames[action], 0);
    row.SetSubItemText(COLUMN_KEY,
                       ShownName(CKEYASSIGNPAGE::KeyName, assigned.keyIndices[action], CKEYASSIGNPAGE::kKeyNames));
    row.SetSubItemText(COLUMN_JOYSTICK, ShownName(CKEYASSIGNPAGE::JoystickName, assigned.joystickIndices[action],
                                                  CKEYASSIGNPAGE::kJoystickNames));
  }
  list.m_Items.GetAt(0).m_Select.Set(true);
}

bool CKEYASSIGNDIALOG::OnRowChanged(NMHDR* header)
{
  if (!list.OnNotify(m_WParam, header) || header->code != LVN_ITEMCHANGED) return false;
  CLISTITEM row = list.m_Items.GetSelected();
  if (!row.IsValid()) return true;
  SelectByText(keyBox, row.GetSubItem(COLUMN_KEY).m_String.Get());
  SelectByText(joystickBox, row.GetSubItem(COLUMN_JOYSTICK).m_String.Get());
  return true;
}

bool CKEYASSIGNDIALOG::OnBoxChanged()
{
  CLISTITEM row = list.m_Items.GetSelected();
  if (!row.IsValid()) return false;
  bool mine = false;
  if (keyBox.OnCommand(m_WParam, m_LParam)) {
    CopyChoice(keyBox, row, COLUMN_KEY);
    mine = true;
  }
  if (joystickBox.OnCommand(m_WParam, m_LParam)) {
    CopyChoice(joystickBox, row, COLUMN_JOYSTICK);
    mine = true;
  }
  return mine;
}

void CKEYASSIGNDIALOG::Apply()
{
  CKEYASSIGNPAGE& assigned = g_KeyAssignPage;
  for (int action = 0; action < CKEYASSIGNPAGE::kActions; ++action) {
    CLISTITEM row = list.m_Items.GetAt(action);
    if (!row.IsValid()) continue;
    assigned.keyIndices[action] =
        IndexOfText(keyBox, row.GetSubItem(COLUMN_KEY).m_String.Get(), assigned.keyIndices[action]);
    assigned.joystickIndices[action] =
        IndexOfText(joystickBox, row.GetSubItem(COLUMN_JOYSTICK).m_String.Get(), assigned.joystickIndices[action]);
  }
  // The columns go with the window: the wrapper counts them, and the next opening adds its own.
  for (int column = kColumns - 1; column >= 0; --column) list.m_Columns.Delete(column);
  list.Detach();
  keyBox.Detach();
  joystickBox.Detach();
}

INT_PTR CALLBACK KeyAssignPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
  CKEYASSIGNDIALOG& page = g_KeyAssignDialog;
  page.SetMessage(dialog, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG: page.Fill(); return TRUE;
    case WM_NOTIFY: page.OnRowChanged(reinterpret_cast<NMHDR*>(lParam)); return TRUE;
    case WM_COMMAND: page.OnBoxChanged(); return TRUE;
    case WM_DESTROY: page.Apply(); return TRUE;
    default: return FALSE;
  }
}
