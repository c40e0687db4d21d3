#include "debugger/VariableTree.h"
#include <cstring>
#include "core/cLineList.h"
#include "core/cRect.h"
#include "elements/Button.h"
#include "elements/Sound.h"
#include "elements/Sprite.h"
#include "script/VariableFrame.h"
#include "resource.h"

const TREEKIND kTreeKindTable[kTreeKinds] = {
    {IDM_DEBUG_SPRITE, KIND_SPRITE, VARIABLE_INFO::SPRITE},
    {IDM_DEBUG_SOUND, KIND_SOUND, VARIABLE_INFO::SOUND},
    {IDM_DEBUG_BUTTON, KIND_BUTTON, VARIABLE_INFO::BUTTON},
    {IDM_DEBUG_INT, KIND_INT, VARIABLE_INFO::INT},
    {IDM_DEBUG_BOOL, KIND_BOOL, VARIABLE_INFO::BOOL},
    {IDM_DEBUG_FLOAT, KIND_FLOAT, VARIABLE_INFO::FLOAT},
    {IDM_DEBUG_STRING, KIND_STRING, VARIABLE_INFO::STRING},
    {IDM_DEBUG_LISTSTRING, KIND_LISTSTRING, VARIABLE_INFO::LISTSTRING},
    {IDM_DEBUG_RECT, KIND_RECT, VARIABLE_INFO::RECT},
    {IDM_DEBUG_RECTLIST, KIND_RECTLIST, VARIABLE_INFO::RECTLIST},
};

namespace {

static_assert(sizeof(LONG) == sizeof(int32_t), "a rectangle's fields are the int rows' references");

int32_t* FieldOf(RECT& rect, int field)
{
  LONG* fields[] = {&rect.left, &rect.top, &rect.right, &rect.bottom};
  return reinterpret_cast<int32_t*>(fields[field]);
}

const char* const kFieldNames[] = {"left", "top", "right", "bottom"};

// The part of a path after its last backslash; empty without one.
const char* AfterLastBackslash(const CSTRING& path)
{
  const char* s = path.GetString();
  if (!s) return "";
  const char* last = nullptr;
  for (const char* p = s; *p; ++p)
    if (*p == '\\') last = p;
  return last ? last + 1 : "";
}

void FormatRect(CSTRING& text, const RECT& r)
{
  text.Format("{ %d, %d, %d, %d, }", static_cast<int>(r.left), static_cast<int>(r.top), static_cast<int>(r.right),
              static_cast<int>(r.bottom));
}

// The sound's "mode" row: a looping sound reads "loop" while it plays.
const char* SoundMode(SOUND& sound)
{
  if (sound.IsLooping()) return "loop";
  return sound.IsPlaying() ? "play" : "stop";
}

VARIABLE_INFO* Element(const VARIABLE_DECL& decl, int rowKind, int i)
{
  auto* record = new VARIABLE_INFO;
  record->kind = rowKind;
  record->ownerName = decl.name;
  record->label.Format("[ %d ]", i);
  return record;
}

}  // namespace

HTREEITEM TreeStep(HWND tree, HTREEITEM item, UINT code)
{
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
}

void TreeSelect(HWND tree, HTREEITEM item)
{
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

void TreeExpand(HWND tree, HTREEITEM item, UINT action)
{
  SendMessageA(tree, TVM_EXPAND, action, reinterpret_cast<LPARAM>(item));
}

bool TreeItemRect(HWND tree, HTREEITEM item, bool textOnly, RECT& rect)
{
  // The message takes the item in the rectangle it fills.
  std::memcpy(&rect, &item, sizeof item);
  return SendMessageA(tree, TVM_GETITEMRECT, textOnly ? TRUE : FALSE, reinterpret_cast<LPARAM>(&rect)) != 0;
}

VARIABLE_INFO* CVARIABLETREE::RecordOf(HTREEITEM item) const
{
  if (!item) return nullptr;
  TVITEMA tv{};
  tv.mask = TVIF_PARAM | TVIF_HANDLE;
  tv.hItem = item;
  if (!SendMessageA(m_Tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv))) return nullptr;
  return reinterpret_cast<VARIABLE_INFO*>(tv.lParam);
}

HTREEITEM CVARIABLETREE::GetSelected() const
{
  return reinterpret_cast<HTREEITEM>(SendMessageA(m_Tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
}

HTREEITEM CVARIABLETREE::ItemAt(POINT client) const
{
  TVHITTESTINFO hit{};
  hit.pt = client;
  return reinterpret_cast<HTREEITEM>(SendMessageA(m_Tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
}

HTREEITEM CVARIABLETREE::Add(HTREEITEM parent, VARIABLE_INFO* record)
{
  TVINSERTSTRUCTA insert{};
  insert.hParent = parent ? parent : TVI_ROOT;
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_PARAM;
  insert.item.pszText = const_cast<char*>("");
  insert.item.lParam = reinterpret_cast<LPARAM>(record);
  HTREEITEM item =
      reinterpret_cast<HTREEITEM>(SendMessageA(m_Tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
  // Refused: no item owns the record.
  if (!item) delete record;
  return item;
}

void CVARIABLETREE::OnDeleteItem(const NMTREEVIEWA* notify)
{
  if (notify) delete reinterpret_cast<VARIABLE_INFO*>(notify->itemOld.lParam);
}

int CompareVariableRows(const VARIABLE_INFO* a, const VARIABLE_INFO* b, int column)
{
  if (!a || !b) return 0;
  switch (column) {
    case 2:
      if (a->kind != b->kind) return a->kind < b->kind ? -1 : 1;
      return CompareVariableRows(a, b, 0);
    case 0:
      if (a->label < b->label) return -1;
      if (a->label != b->label) return 1;
      return CompareVariableRows(a, b, 1);
    case 1:
      if (a->place < b->place) return -1;
      return a->place == b->place ? 0 : 1;
    default: return 0;
  }
}

namespace {

int CALLBACK CompareRowsProc(LPARAM first, LPARAM second, LPARAM column)
{
  return CompareVariableRows(reinterpret_cast<const VARIABLE_INFO*>(first),
                             reinterpret_cast<const VARIABLE_INFO*>(second), static_cast<int>(column));
}

}  // namespace

void CVARIABLETREE::SortByColumn(int column)
{
  TVSORTCB sort{};
  sort.hParent = TVI_ROOT;
  sort.lpfnCompare = CompareRowsProc;
  sort.lParam = column;
  SendMessageA(m_Tree, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
  InvalidateRect(m_Tree, nullptr, TRUE);
}

void CVARIABLETREE::DeleteAll()
{
  if (m_Tree) SendMessageA(m_Tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
}

void CVARIABLETREE::DeleteChildren(HTREEITEM item)
{
  HTREEITEM child = TreeStep(m_Tree, item, TVGN_CHILD);
  while (child) {
    HTREEITEM next = TreeStep(m_Tree, child, TVGN_NEXT);
    SendMessageA(m_Tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child));
    child = next;
  }
}

int CVARIABLETREE::CountChildren(HTREEITEM item) const
{
  int n = 0;
  for (HTREEITEM child = TreeStep(m_Tree, item, TVGN_CHILD); child; child = TreeStep(m_Tree, child, TVGN_NEXT)) ++n;
  return n;
}

bool CVARIABLETREE::HasTopLevelKind(int rowKind) const
{
  for (HTREEITEM item = TreeStep(m_Tree, nullptr, TVGN_ROOT); item; item = TreeStep(m_Tree, item, TVGN_NEXT)) {
    const VARIABLE_INFO* record = RecordOf(item);
    if (record && record->kind == rowKind) return true;
  }
  return false;
}

HTREEITEM CVARIABLETREE::FindDeclaration(const VARIABLE_DECL& decl, int rowKind) const
{
  // Label, place and kind: same-named variables of two kinds stay apart.
  for (HTREEITEM item = TreeStep(m_Tree, nullptr, TVGN_ROOT); item; item = TreeStep(m_Tree, item, TVGN_NEXT)) {
    const VARIABLE_INFO* record = RecordOf(item);
    if (record && record->kind == rowKind && record->label == decl.name && record->place == decl.place) return item;
  }
  return nullptr;
}

void CVARIABLETREE::AddDeclaration(const VARIABLE_DECL& decl, int rowKind)
{
  auto* r0 = new VARIABLE_INFO;
  r0->kind = rowKind;
  r0->label = decl.name;
  r0->place = decl.place;
  if (decl.count == 1) {
    AddElement(nullptr, decl, rowKind, 0, r0);
    return;
  }
  // An array node holds no reference: nothing to edit in it.
  r0->readOnly = true;
  HTREEITEM array = Add(nullptr, r0);
  if (!array) return;
  for (int i = 0; i < decl.count; ++i) AddElement(array, decl, rowKind, i, Element(decl, rowKind, i));
}

void CVARIABLETREE::AddElement(HTREEITEM parent, const VARIABLE_DECL& decl, int rowKind, int i, VARIABLE_INFO* record)
{
  void* element = decl.ElementAt(i);
  switch (rowKind) {
    case VARIABLE_INFO::INT: record->intRef = static_cast<int32_t*>(element); break;
    case VARIABLE_INFO::BOOL: record->boolRef = static_cast<BOOLVALUE*>(element); break;
    case VARIABLE_INFO::FLOAT: record->floatRef = static_cast<float*>(element); break;
    case VARIABLE_INFO::STRING: record->stringRef = static_cast<CSTRING*>(element); break;
    case VARIABLE_INFO::RECT:
      FormatRect(record->valueText, *static_cast<CRECT*>(element));
      record->readOnly = true;
      break;
    case VARIABLE_INFO::SPRITE:
      record->valueText = AfterLastBackslash(static_cast<SPRITE_OBJ*>(element)->GetFileName());
      record->readOnly = true;
      break;
    case VARIABLE_INFO::SOUND:
      record->valueText = AfterLastBackslash(static_cast<SOUND*>(element)->GetFileName());
      record->readOnly = true;
      break;
    default: record->readOnly = true; break;
  }
  HTREEITEM item = Add(parent, record);
  if (item) AddDetails(item, decl, rowKind, i);
}

VARIABLE_INFO* CVARIABLETREE::NextRow(ROWCURSOR& rows, int depth)
{
  HTREEITEM parent = depth == 0 ? rows.element : rows.at[0];
  if (!parent) return nullptr;
  HTREEITEM item = nullptr;
  VARIABLE_INFO* record = nullptr;
  if (rows.add) {
    record = new VARIABLE_INFO;
    item = Add(parent, record);
    if (!item) record = nullptr;  // freed by the refused insertion
  } else {
    item = rows.at[depth] ? TreeStep(m_Tree, rows.at[depth], TVGN_NEXT) : TreeStep(m_Tree, parent, TVGN_CHILD);
    record = RecordOf(item);
  }
  rows.at[depth] = item;
  if (depth == 0) rows.at[1] = nullptr;
  return record;
}

void CVARIABLETREE::FixedRow(ROWCURSOR& rows, int depth, int32_t rowKind, const char* owner, const char* label,
                             const char* text)
{
  if (VARIABLE_INFO* record = NextRow(rows, depth)) record->SetText(rowKind, owner, label, text);
}

// Every row a fixed text, taken again at each refresh.
void CVARIABLETREE::SpriteRows(ROWCURSOR& rows, SPRITE_OBJ& sprite, const char* owner)
{
  CSTRING text;
  FixedRow(rows, 0, VARIABLE_INFO::STRING, owner, "name", AfterLastBackslash(sprite.GetFileName()));
  FixedRow(rows, 0, VARIABLE_INFO::BOOL, owner, "anime", sprite.animated ? "true" : "false");
  FixedRow(rows, 0, VARIABLE_INFO::INT, owner, "total frame", text.Format("%d", sprite.GetTotalFrames()));
  const struct {
    const char* label;
    const char* first;
    int firstValue;
    const char* second;
    int secondValue;
  } pairs[] = {
      {"texture size", "width", sprite.GetTextureWidth(), "height", sprite.GetTextureHeight()},
      {"image size", "width", sprite.GetImageWidth(), "height", sprite.GetImageHeight()},
      {"pos", "x", sprite.GetX(), "y", sprite.GetY()},
  };
  for (const auto& p : pairs) {
    FixedRow(rows, 0, VARIABLE_INFO::GROUP, owner, p.label, text.Format("{ %d %d }", p.firstValue, p.secondValue));
    FixedRow(rows, 1, VARIABLE_INFO::INT, owner, p.first, text.Format("%d", p.firstValue));
    FixedRow(rows, 1, VARIABLE_INFO::INT, owner, p.second, text.Format("%d", p.secondValue));
  }
}

// The format rows read the element's buffer when drawn; a refresh rewrites only "mode".
void CVARIABLETREE::SoundRows(ROWCURSOR& rows, SOUND& sound, const char* owner)
{
  const struct {
    const char* label;
    int32_t field;
  } formats[] = {
      {"sampling rate", VARIABLE_INFO::SAMPLE_RATE},
      {"bit rate", VARIABLE_INFO::BITS_PER_SAMPLE},
      {"channel", VARIABLE_INFO::CHANNELS},
      {"time", VARIABLE_INFO::LENGTH_MS},
  };
  VARIABLE_INFO* name = NextRow(rows, 0);
  if (name && rows.add) name->SetText(VARIABLE_INFO::STRING, owner, "name", AfterLastBackslash(sound.GetFileName()));
  for (const auto& f : formats) {
    VARIABLE_INFO* record = NextRow(rows, 0);
    if (!record || !rows.add) continue;
    record->SetText(VARIABLE_INFO::INT, owner, f.label, nullptr);
    record->sound = &sound;
    record->field = f.field;
  }
  FixedRow(rows, 0, VARIABLE_INFO::INT, owner, "mode", SoundMode(sound));
}

void CVARIABLETREE::ButtonRows(ROWCURSOR& rows, BUTTON_GROUP& group, const char* owner)
{
  CSTRING text;
  VARIABLE_INFO* num = NextRow(rows, 0);
  // The number shown so far, read back from the row.
  const int shown = num && !rows.add ? num->valueText.ToInt() : -1;
  if (num) num->SetText(VARIABLE_INFO::INT, owner, "num", text.Format("%d", group.count));
  VARIABLE_INFO* object = NextRow(rows, 0);
  HTREEITEM objectItem = rows.at[0];
  if (!object) return;
  if (rows.add) {
    object->SetText(VARIABLE_INFO::GROUP, owner, "object", nullptr);
    AddButtonObjects(objectItem, group, owner);
    return;
  }
  if (shown != group.count) {
    DeleteChildren(objectItem);
    AddButtonObjects(objectItem, group, owner);
    return;
  }
  HTREEITEM button = TreeStep(m_Tree, objectItem, TVGN_CHILD);
  for (int j = 0; j < group.count && button; ++j, button = TreeStep(m_Tree, button, TVGN_NEXT)) {
    ROWCURSOR buttonRows = Rows(button, false);
    ButtonObjectRows(buttonRows, group, j, owner);
  }
}

void CVARIABLETREE::AddButtonObjects(HTREEITEM object, BUTTON_GROUP& group, const char* owner)
{
  // The count is read again before each button.
  for (int j = 0; j < group.count; ++j) {
    auto* record = new VARIABLE_INFO;
    record->kind = VARIABLE_INFO::BUTTON_OBJECT;
    record->ownerName = owner ? owner : "";
    record->label.Format("[ %d ]", j);
    record->readOnly = true;
    HTREEITEM button = Add(object, record);
    if (!button) continue;
    ROWCURSOR buttonRows = Rows(button, true);
    ButtonObjectRows(buttonRows, group, j, owner);
  }
}

// The flag, forced frame and position rows read the button by group and index when drawn; the
// fixed texts are taken again at each refresh, "sprite" then a string row.
void CVARIABLETREE::ButtonObjectRows(ROWCURSOR& rows, BUTTON_GROUP& group, int button, const char* owner)
{
  const BUTTON_OBJ* b = group.Button(button);
  const auto reference = [&](int depth, int32_t rowKind, const char* label, int32_t field) {
    VARIABLE_INFO* record = NextRow(rows, depth);
    if (!record || !rows.add) return;
    record->SetText(rowKind, owner, label, nullptr);
    record->buttons = &group;
    record->index = button;
    record->field = field;
  };
  CSTRING text;
  FixedRow(rows, 0, rows.add ? VARIABLE_INFO::GROUP : VARIABLE_INFO::STRING, owner, "sprite",
           b && b->sprite ? "ok" : "null");
  reference(0, VARIABLE_INFO::BOOL, "enable", VARIABLE_INFO::BUTTON_VISIBLE);
  reference(0, VARIABLE_INFO::INT, "fixed", VARIABLE_INFO::BUTTON_FORCED_FRAME);
  FixedRow(rows, 0, VARIABLE_INFO::BOOL, owner, "on sound", b && b->focusSound ? "true" : "false");
  FixedRow(rows, 0, VARIABLE_INFO::BOOL, owner, "click sound", b && b->decideSound ? "true" : "false");
  FixedRow(rows, 0, VARIABLE_INFO::GROUP, owner, "pos", text.Format("{ %d %d }", b ? b->x : 0, b ? b->y : 0));
  reference(1, VARIABLE_INFO::INT, "x", VARIABLE_INFO::BUTTON_X);
  reference(1, VARIABLE_INFO::INT, "y", VARIABLE_INFO::BUTTON_Y);
}

void CVARIABLETREE::AddDetails(HTREEITEM element, const VARIABLE_DECL& decl, int rowKind, int i)
{
  void* storage = decl.ElementAt(i);
  const char* owner = decl.name;
  ROWCURSOR rows = Rows(element, true);
  if (rowKind == VARIABLE_INFO::SPRITE) {
    SpriteRows(rows, *static_cast<SPRITE_OBJ*>(storage), owner);
  } else if (rowKind == VARIABLE_INFO::SOUND) {
    SoundRows(rows, *static_cast<SOUND*>(storage), owner);
  } else if (rowKind == VARIABLE_INFO::BUTTON) {
    ButtonRows(rows, *static_cast<BUTTON_GROUP*>(storage), owner);
  } else if (rowKind == VARIABLE_INFO::RECT) {
    CRECT& rect = *static_cast<CRECT*>(storage);
    for (int f = 0; f < 4; ++f) {
      auto* row = new VARIABLE_INFO;
      row->kind = VARIABLE_INFO::INT;
      row->ownerName = decl.name;
      row->label = kFieldNames[f];
      row->intRef = FieldOf(rect, f);
      Add(element, row);
    }
  } else if (rowKind == VARIABLE_INFO::LISTSTRING) {
    auto* list = static_cast<CLINELIST*>(storage);
    for (int j = 0; j < list->GetCount(); ++j) {
      VARIABLE_INFO* row = Element(decl, VARIABLE_INFO::STRING, j);
      row->lines = list;
      row->index = j;
      Add(element, row);
    }
  } else if (rowKind == VARIABLE_INFO::RECTLIST) {
    auto* list = static_cast<CRECTLIST*>(storage);
    for (int j = 0; j < list->GetCount(); ++j) {
      VARIABLE_INFO* row = Element(decl, VARIABLE_INFO::RECT, j);
      row->entries = list;
      row->index = j;
      row->readOnly = true;
      HTREEITEM entry = Add(element, row);
      for (int f = 0; entry && f < 4; ++f) {
        auto* part = new VARIABLE_INFO;
        part->kind = VARIABLE_INFO::INT;
        part->ownerName = decl.name;
        part->label = kFieldNames[f];
        part->entries = list;
        part->index = j;
        part->field = f;
        Add(entry, part);
      }
    }
  }
}

void CVARIABLETREE::UpdateDeclaration(HTREEITEM node, const VARIABLE_DECL& decl, int rowKind)
{
  HTREEITEM element = decl.count == 1 ? node : TreeStep(m_Tree, node, TVGN_CHILD);
  for (int i = 0; i < decl.count && element; ++i, element = TreeStep(m_Tree, element, TVGN_NEXT)) {
    VARIABLE_INFO* record = RecordOf(element);
    void* storage = decl.ElementAt(i);
    if (!record) continue;
    switch (rowKind) {
      case VARIABLE_INFO::RECT: FormatRect(record->valueText, *static_cast<CRECT*>(storage)); break;
      case VARIABLE_INFO::SPRITE: {
        auto* sprite = static_cast<SPRITE_OBJ*>(storage);
        record->valueText = AfterLastBackslash(sprite->GetFileName());
        ROWCURSOR rows = Rows(element, false);
        SpriteRows(rows, *sprite, decl.name);
        break;
      }
      case VARIABLE_INFO::SOUND: {
        ROWCURSOR rows = Rows(element, false);
        SoundRows(rows, *static_cast<SOUND*>(storage), decl.name);
        break;
      }
      case VARIABLE_INFO::BUTTON: {
        ROWCURSOR rows = Rows(element, false);
        ButtonRows(rows, *static_cast<BUTTON_GROUP*>(storage), decl.name);
        break;
      }
      case VARIABLE_INFO::LISTSTRING:
      case VARIABLE_INFO::RECTLIST: {
        const int count = rowKind == VARIABLE_INFO::LISTSTRING ? static_cast<CLINELIST*>(storage)->GetCount()
                                                               : static_cast<CRECTLIST*>(storage)->GetCount();
        if (CountChildren(element) == (count < 0 ? 0 : count)) break;
        DeleteChildren(element);
        AddDetails(element, decl, rowKind, i);
        break;
      }
      default: break;  // the rows read their references
    }
  }
}

void CVARIABLETREE::Fill(const CVARIABLEFRAME* frame, bool clear, const bool (&shown)[kTreeKinds])
{
  if (!m_Tree || !frame) return;
  VARIABLE_INFO kept;
  const VARIABLE_INFO* selected = RecordOf(GetSelected());
  const bool keep = selected != nullptr;
  if (keep) {
    kept.label = selected->label.GetString();
    kept.place = selected->place.GetString();
    kept.ownerName = selected->ownerName.GetString();
    kept.selectionSaved = true;
  }
  if (clear) DeleteAll();
  for (int k = 0; k < kTreeKinds; ++k) {
    const TREEKIND& kind = kTreeKindTable[k];
    const bool found = HasTopLevelKind(kind.rowKind);
    for (int d = 0; d < frame->GetCount(kind.frameKind); ++d) {
      const VARIABLE_DECL* decl = frame->GetDecl(kind.frameKind, d);
      if (!decl || decl->reference) continue;
      HTREEITEM node = found || !shown[k] ? FindDeclaration(*decl, kind.rowKind) : nullptr;
      if (!shown[k]) {
        if (node) SendMessageA(m_Tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(node));
      } else if (node) {
        UpdateDeclaration(node, *decl, kind.rowKind);
      } else {
        AddDeclaration(*decl, kind.rowKind);
      }
    }
  }
  if (keep) Reselect(TreeStep(m_Tree, nullptr, TVGN_ROOT), kept);
  InvalidateRect(m_Tree, nullptr, TRUE);
}

void CVARIABLETREE::Reselect(HTREEITEM from, const VARIABLE_INFO& kept)
{
  for (HTREEITEM item = from; item; item = TreeStep(m_Tree, item, TVGN_NEXT)) {
    const VARIABLE_INFO* record = RecordOf(item);
    if (record && record->label == kept.label && record->place == kept.place && record->ownerName == kept.ownerName)
      TreeSelect(m_Tree, item);
    Reselect(TreeStep(m_Tree, item, TVGN_CHILD), kept);
  }
}

LRESULT CVARIABLETREE::OnCustomDraw(NMTVCUSTOMDRAW* draw, HWND header, HFONT font, bool hex, bool readStorage)
{
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: return CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPOSTPAINT: break;
    default: return CDRF_DODEFAULT;
  }
  auto* item = reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec);
  VARIABLE_INFO* record = reinterpret_cast<VARIABLE_INFO*>(draw->nmcd.lItemlParam);
  RECT text{};
  if (!TreeItemRect(m_Tree, item, true, text)) return CDRF_DODEFAULT;
  HDC dc = draw->nmcd.hdc;
  // Only stock and system objects: nothing is created per paint, and the DC goes back as it came.
  const int saved = SaveDC(dc);
  if (font) SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  const bool disabled = !IsWindowEnabled(m_Tree);
  const bool selected = item == GetSelected();
  RECT row = draw->nmcd.rc;
  row.left = text.left;
  FillRect(dc, &row, GetSysColorBrush(disabled ? COLOR_MENU : COLOR_WINDOW));
  const int columns = header ? static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
  RECT last{};
  if (columns > 0)
    SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(columns - 1), reinterpret_cast<LPARAM>(&last));
  RECT band = row;
  if (columns > 0 && band.right > last.right) band.right = last.right;
  if (selected) {
    FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  }
  for (int c = 0; record && c < columns && c < 4; ++c) {
    RECT cell{};
    SendMessageA(header, HDM_GETITEMRECT, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&cell));
    cell.top = text.top;
    cell.bottom = text.bottom;
    if (c == 0) cell.left = text.left;
    const char* value = "";
    switch (c) {
      case 0: value = record->label.GetString(); break;
      case 1: value = record->place.GetString(); break;
      case 2: value = record->GetTypeName(); break;
      default: value = readStorage ? record->GetValueText(hex) : record->displayText.GetString(); break;
    }
    DrawTextA(dc, value ? value : "", -1, &cell, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  }
  if (selected) DrawFocusRect(dc, &band);
  RestoreDC(dc, saved);
  return CDRF_DODEFAULT;
}
