/*
 * Builds and refreshes the rows of a variable tree from the declarations of a frame, and paints
 * them in columns. Fill finds each declaration's node by name, place and kind, then adds, updates
 * or deletes it. Each tree item owns one record, handed over by Add and freed when the item goes.
 * Building and refreshing share the same row functions, stepped by a cursor that either adds rows
 * or walks the existing ones, so both passes must ask for the same rows in the same order.
 */
#include "debugger/VariableTree.h"
#include "core/cLineList.h"
#include "core/cRect.h"
#include "elements/Button.h"
#include "elements/Sound.h"
#include "elements/Sprite.h"
#include "script/VariableFrame.h"
#include "resource.h"

// The position in this table is also the index into Fill's shown flags, so a moved line needs the
// flags moved with it.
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

// The field must be 0 to 3, as nothing here checks it. The result points into the rectangle, so an
// edit through it lands in the variable.
int32_t* FieldOf(RECT& rect, int field)
{
  LONG* fields[] = {&rect.left, &rect.top, &rect.right, &rect.bottom};
  return reinterpret_cast<int32_t*>(fields[field]);
}

// Same order as FieldOf and as LEFT to BOTTOM: AddDetails uses one counter as name index and as
// field.
const char* const kFieldNames[] = {"left", "top", "right", "bottom"};

// The part of a path after its last backslash; empty without one.
const char* AfterLastBackslash(const CSTRING& path)
{
  const char* s = path.GetString();
  if (!s) return "";
  const char* last = nullptr;
  for (const char* p = s; *p; ++p)
    if (*p == '\\') last = p;
  // The result points into the path's own text, so callers use it within the same expression. For
  // "img\hero.png" it is "hero.png".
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

// The caller owns the record until it goes to Add. The place stays empty, as only the
// declaration's top node carries one.
VARIABLE_INFO* Element(const VARIABLE_DECL& decl, int rowKind, int i)
{
  auto* record = new VARIABLE_INFO;
  record->kind = rowKind;
  record->ownerName = decl.name;
  record->label.Format("[ %d ]", i);
  return record;
}

}  // namespace

namespace {

// The search records of the walks over the top level.
struct KIND_SEARCH {
  bool found = false;
  int32_t rowKind = 0;
};

// The name and place are borrowed from the declaration, which must outlive the walk.
struct VARIABLE_SEARCH {
  CTREEITEM item;
  const char* name = nullptr;
  const char* place = nullptr;
  int32_t rowKind = 0;
  bool found = false;
};

// An item without a handle has no record, so callers may pass the empty result of a search or
// selection directly.
VARIABLE_INFO* UserRecord(const CTREEITEM& item)
{
  CTREEITEM named = item;
  return item.GetHandle() ? reinterpret_cast<VARIABLE_INFO*>(named.m_User.Get()) : nullptr;
}

bool MatchKindNode(CTREEITEM item, void* value, bool* stop)
{
  auto* search = static_cast<KIND_SEARCH*>(value);
  const VARIABLE_INFO* record = UserRecord(item);
  if (record && record->kind == search->rowKind) search->found = *stop = true;
  return true;
}

// Label, place and kind: same-named variables of two kinds stay apart.
bool MatchDeclarationNode(CTREEITEM item, void* value, bool* stop)
{
  auto* search = static_cast<VARIABLE_SEARCH*>(value);
  const VARIABLE_INFO* record = UserRecord(item);
  if (!record || record->kind != search->rowKind || record->label != search->name || record->place != search->place)
    return true;
  search->item = item;
  search->found = *stop = true;
  return true;
}

// Every match is selected in turn: the last one visited stays selected.
bool ReselectVariableRow(CTREEITEM item, void* value, bool*)
{
  // The kind is not compared. The "width" rows under "texture size" and "image size" of one sprite
  // have equal label, place and owner, so both match.
  const auto* kept = static_cast<const VARIABLE_INFO*>(value);
  const VARIABLE_INFO* record = UserRecord(item);
  if (record && record->label == kept->label && record->place == kept->place && record->ownerName == kept->ownerName)
    item.m_Select.Set(true);
  return true;
}

// Takes the record off the item just before the item goes; the tree frees it once the deletion
// is over, so nothing reached through the item can find a freed record.
bool DeleteVariableInfo(CTREEITEM item, void* gone)
{
  if (VARIABLE_INFO* record = UserRecord(item)) {
    // With the value cleared, OnDeleteItem receives 0 for this item and deletes nothing, so the
    // record is freed once, by Delete.
    item.m_User.Set(0);
    static_cast<std::vector<VARIABLE_INFO*>*>(gone)->push_back(record);
  }
  return true;
}

}  // namespace

VARIABLE_INFO* CVARIABLETREE::RecordOf(const CTREEITEM& item) const { return UserRecord(item); }

CTREEITEM CVARIABLETREE::GetSelected() const { return m_View ? m_View->m_SelectItem.Get() : CTREEITEM(); }

// Walks down from the first visible row and tests each full row rectangle, so a point beside the
// text also hits. Gives an empty item when no row contains the point.
CTREEITEM CVARIABLETREE::ItemAt(POINT client) const
{
  if (!m_View) return CTREEITEM();
  CTREEITEM item = m_View->m_FirstVisible.Get();
  // Runs once more than the count: with 10 it tests up to 11 rows, which takes in a row cut off at
  // the bottom edge.
  for (int n = m_View->m_VisibleCount.Get(); n >= 0 && item.GetHandle(); --n) {
    const RECT row = item.m_FullRect.Get();
    if (PtInRect(&row, client)) return item;
    if (!item.MoveNextVisible()) break;
  }
  return CTREEITEM();
}

// Takes ownership of the record in either case. After a refusal it is already freed, so callers
// must check the handle before they touch the record again. The item text is empty because
// OnCustomDraw paints the columns from the record.
CTREEITEM CVARIABLETREE::Add(CTREEITEM& parent, VARIABLE_INFO* record)
{
  CTREEITEM item = parent.AddChild("", reinterpret_cast<LPARAM>(record));
  // Refused: no item owns the record.
  if (!item.GetHandle()) delete record;
  return item;
}

// Frees the record of an item that goes without passing through Delete, which clears the value
// beforehand.
void CVARIABLETREE::OnDeleteItem(const NMTREEVIEWA* notify)
{
  if (notify) delete reinterpret_cast<VARIABLE_INFO*>(notify->itemOld.lParam);
}

// Removes the items first and frees their records afterwards. With includeSelf false the item
// keeps its place and its record, and only what lies below it goes.
void CVARIABLETREE::Delete(CTREEITEM& item, bool includeSelf)
{
  item.DeleteChildrenIf(DeleteVariableInfo, &m_Gone, includeSelf);
  for (VARIABLE_INFO* record : m_Gone) delete record;
  // Emptied so that the next call does not free the same records again.
  m_Gone.clear();
}

// Ties pass on to the next criterion: kind, then label, then place. Two int rows labelled "x"
// sorted by type are therefore ordered by place. A missing record or the value column compares as
// equal, so those rows get no order from here.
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

// The first two arguments are the items' record pointers; the third is the column given to
// SortWith.
int CALLBACK CompareRowsProc(LPARAM first, LPARAM second, LPARAM column)
{
  return CompareVariableRows(reinterpret_cast<const VARIABLE_INFO*>(first),
                             reinterpret_cast<const VARIABLE_INFO*>(second), static_cast<int>(column));
}

}  // namespace

void CVARIABLETREE::SortByColumn(int column)
{
  if (!m_View) return;
  m_View->m_Root.Get().SortWith(CompareRowsProc, column);
  InvalidateRect(GetHandle(), nullptr, TRUE);
}

void CVARIABLETREE::DeleteAll()
{
  // The view object can be there while its window is not, so both are checked before an item is
  // touched.
  if (!m_View || !ExistingWindow(m_View)) return;
  CTREEITEM root = m_View->m_Root.Get();
  Delete(root, true);
}

// Fill asks this once per kind to spare a search for each declaration when the tree holds none of
// that kind.
bool CVARIABLETREE::HasTopLevelKind(CTREEITEM& root, int rowKind) const
{
  KIND_SEARCH search;
  search.rowKind = rowKind;
  bool stop = false;
  root.Walk(MatchKindNode, false, &search, &stop, true);
  return search.found;
}

// An empty item means not found; callers test its handle.
CTREEITEM CVARIABLETREE::FindDeclaration(CTREEITEM& root, const VARIABLE_DECL& decl, int rowKind) const
{
  VARIABLE_SEARCH search;
  search.name = decl.name;
  search.place = decl.place;
  search.rowKind = rowKind;
  bool stop = false;
  root.Walk(MatchDeclarationNode, false, &search, &stop, true);
  return search.found ? search.item : CTREEITEM();
}

void CVARIABLETREE::AddDeclaration(CTREEITEM& root, const VARIABLE_DECL& decl, int rowKind)
{
  auto* r0 = new VARIABLE_INFO;
  r0->kind = rowKind;
  r0->label = decl.name;
  r0->place = decl.place;
  // A single variable is its own element, so its node carries the value directly. An array of 3
  // gets a node with the children "[ 0 ]", "[ 1 ]" and "[ 2 ]". UpdateDeclaration relies on this
  // shape.
  if (decl.count == 1) {
    AddElement(root, decl, rowKind, 0, r0);
    return;
  }
  // An array node holds no reference: nothing to edit in it.
  r0->readOnly = true;
  CTREEITEM array = Add(root, r0);
  // Add has freed the record by now, and there is no node to hang elements on.
  if (!array.GetHandle()) return;
  for (int i = 0; i < decl.count; ++i) AddElement(array, decl, rowKind, i, Element(decl, rowKind, i));
}

// Takes over the record. References and texts are filled in before Add, since a refused insertion
// frees the record.
void CVARIABLETREE::AddElement(CTREEITEM& parent, const VARIABLE_DECL& decl, int rowKind, int i, VARIABLE_INFO* record)
{
  void* element = decl.ElementAt(i);
  switch (rowKind) {
    case VARIABLE_INFO::INT: record->intRef = static_cast<int32_t*>(element); break;
    case VARIABLE_INFO::BOOL: record->boolRef = static_cast<BOOLVALUE*>(element); break;
    case VARIABLE_INFO::FLOAT: record->floatRef = static_cast<float*>(element); break;
    case VARIABLE_INFO::STRING: record->stringRef = static_cast<CSTRING*>(element); break;
    case VARIABLE_INFO::RECT:
      // The row's own text is a snapshot and not editable; the four field rows below it lead into
      // the rectangle.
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
    // Buttons and lists show no value of their own; their content is in the rows below.
    default: record->readOnly = true; break;
  }
  CTREEITEM item = Add(parent, record);
  if (item.GetHandle()) AddDetails(item, decl, rowKind, i);
}

// Gives the next row at a depth: 0 is below the element, 1 below the last depth 0 row. When adding
// it makes a new record, otherwise it moves to the existing row. A step left out in one of the two
// modes would shift the rows that follow onto wrong records.
VARIABLE_INFO* CVARIABLETREE::NextRow(ROWCURSOR& rows, int depth)
{
  CTREEITEM& parent = depth == 0 ? rows.element : rows.at[0];
  if (!parent.GetHandle()) return nullptr;
  CTREEITEM& at = rows.at[depth];
  VARIABLE_INFO* record = nullptr;
  if (rows.add) {
    record = new VARIABLE_INFO;
    at = Add(parent, record);
    if (!at.GetHandle()) record = nullptr;  // freed by the refused insertion
  } else {
    // Without a position yet, the walk starts at the parent's first child; after that it goes from
    // sibling to sibling.
    at = at.GetHandle() ? at.m_Next.Get() : parent.m_Child.Get();
    record = RecordOf(at);
  }
  // A new depth 0 row starts a new level below it. Without this reset, "width" of "image size"
  // would be sought after the children of "texture size".
  if (depth == 0) rows.at[1] = CTREEITEM();
  return record;
}

// Sets kind, owner and label along with the text, on new and existing rows alike; does nothing
// when there is no row.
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
  // Each line becomes a group row with two rows below it: a 256 by 128 texture shows "{ 256 128
  // }", then "width" 256 and "height" 128. The values are read once here, so the group and its
  // parts agree.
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
  // A refresh takes this step without writing, and the same for the format rows. Otherwise the
  // cursor would still stand at the start and "mode" would overwrite "name".
  VARIABLE_INFO* name = NextRow(rows, 0);
  if (name && rows.add) name->SetText(VARIABLE_INFO::STRING, owner, "name", AfterLastBackslash(sound.GetFileName()));
  for (const auto& f : formats) {
    VARIABLE_INFO* record = NextRow(rows, 0);
    if (!record || !rows.add) continue;
    record->SetText(VARIABLE_INFO::INT, owner, f.label, nullptr);
    // Set after SetText, which has no part in the reference. GetValueText asks the sound before it
    // falls back to the fixed text, so the element must live as long as the row.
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
  // The old number is overwritten only after it was read above, because the comparison below needs
  // it to notice a changed count.
  if (num) num->SetText(VARIABLE_INFO::INT, owner, "num", text.Format("%d", group.count));
  VARIABLE_INFO* object = NextRow(rows, 0);
  // A copy of the cursor's position: the button rows hang below "object" and are walked with
  // cursors of their own.
  CTREEITEM objectItem = rows.at[0];
  if (!object) return;
  if (rows.add) {
    object->SetText(VARIABLE_INFO::GROUP, owner, "object", nullptr);
    AddButtonObjects(objectItem, group, owner);
    return;
  }
  // With 2 buttons shown and 3 in the group, everything below "object" is dropped and built anew,
  // while "object" itself stays. With equal counts the existing items are kept and only their
  // texts are refreshed.
  if (shown != group.count) {
    Delete(objectItem, false);
    AddButtonObjects(objectItem, group, owner);
    return;
  }
  CTREEITEM button = objectItem.m_Child.Get();
  for (int j = 0; j < group.count && button.GetHandle(); ++j, button = button.m_Next.Get()) {
    ROWCURSOR buttonRows = Rows(button, false);
    ButtonObjectRows(buttonRows, group, j, owner);
  }
}

void CVARIABLETREE::AddButtonObjects(CTREEITEM& object, BUTTON_GROUP& group, const char* owner)
{
  // The count is read again before each button.
  for (int j = 0; j < group.count; ++j) {
    auto* record = new VARIABLE_INFO;
    record->kind = VARIABLE_INFO::BUTTON_OBJECT;
    record->ownerName = owner ? owner : "";
    record->label.Format("[ %d ]", j);
    record->readOnly = true;
    CTREEITEM button = Add(object, record);
    // The refused record is already freed; the loop goes on with the next button.
    if (!button.GetHandle()) continue;
    ROWCURSOR buttonRows = Rows(button, true);
    ButtonObjectRows(buttonRows, group, j, owner);
  }
}

// The flag, forced frame and position rows read the button by group and index when drawn; the
// fixed texts are taken again at each refresh, "sprite" then a string row.
void CVARIABLETREE::ButtonObjectRows(ROWCURSOR& rows, BUTTON_GROUP& group, int button, const char* owner)
{
  // May be null when the button is gone; the fixed rows then read "null", "false" and "{ 0 0 }".
  const BUTTON_OBJ* b = group.Button(button);
  // Steps the cursor in both modes but fills the row only when adding. The row keeps the group and
  // index rather than the button's address, so each read looks the button up again.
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
  // Must come directly before "x" and "y", which attach at depth 1 to the last depth 0 row.
  FixedRow(rows, 0, VARIABLE_INFO::GROUP, owner, "pos", text.Format("{ %d %d }", b ? b->x : 0, b ? b->y : 0));
  reference(1, VARIABLE_INFO::INT, "x", VARIABLE_INFO::BUTTON_X);
  reference(1, VARIABLE_INFO::INT, "y", VARIABLE_INFO::BUTTON_Y);
}

// Adds the rows below an element that is already in the tree. Ints, bools, floats and strings have
// none, as their node holds the whole value.
void CVARIABLETREE::AddDetails(CTREEITEM& element, const VARIABLE_DECL& decl, int rowKind, int i)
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
      // Editable straight into the variable's rectangle. The text of the parent row catches up at
      // the next UpdateDeclaration.
      row->intRef = FieldOf(rect, f);
      Add(element, row);
    }
  } else if (rowKind == VARIABLE_INFO::LISTSTRING) {
    auto* list = static_cast<CLINELIST*>(storage);
    for (int j = 0; j < list->GetCount(); ++j) {
      VARIABLE_INFO* row = Element(decl, VARIABLE_INFO::STRING, j);
      // List and line number instead of the line's address: GetValueText and Commit check the
      // number against the current count, so a shortened list is noticed.
      row->lines = list;
      row->index = j;
      Add(element, row);
    }
  } else if (rowKind == VARIABLE_INFO::RECTLIST) {
    auto* list = static_cast<CRECTLIST*>(storage);
    for (int j = 0; j < list->GetCount(); ++j) {
      // The field stays WHOLE_ENTRY, which makes this row show all four numbers as one text; the
      // parts below carry the single fields.
      VARIABLE_INFO* row = Element(decl, VARIABLE_INFO::RECT, j);
      row->entries = list;
      row->index = j;
      row->readOnly = true;
      CTREEITEM entry = Add(element, row);
      // The handle test stops the parts of a refused entry before any record is made.
      for (int f = 0; entry.GetHandle() && f < 4; ++f) {
        auto* part = new VARIABLE_INFO;
        part->kind = VARIABLE_INFO::INT;
        part->ownerName = decl.name;
        part->label = kFieldNames[f];
        part->entries = list;
        part->index = j;
        // For entry 2, f = 3 gives index 2 and field BOTTOM, which Commit resolves again at each
        // edit.
        part->field = f;
        Add(entry, part);
      }
    }
  }
}

// Brings an existing node up to date without replacing it. Rows holding references need nothing
// here; fixed texts are taken again, and lists are rebuilt when their length changed.
void CVARIABLETREE::UpdateDeclaration(CTREEITEM& node, const VARIABLE_DECL& decl, int rowKind)
{
  // Follows the shape AddDeclaration built: the node itself for a single variable, its children
  // for an array.
  CTREEITEM element = decl.count == 1 ? node : node.m_Child.Get();
  for (int i = 0; i < decl.count && element.GetHandle(); ++i, element = element.m_Next.Get()) {
    VARIABLE_INFO* record = RecordOf(element);
    void* storage = decl.ElementAt(i);
    // Only this element is skipped; index and item still advance together, so later elements stay
    // matched to their storage.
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
        // An equal count needs no rebuild, since the rows read their content by index. A negative
        // count is taken as 0, matching the loops in AddDetails, which add nothing for it.
        if (element.m_Child.m_Count.Get() == (count < 0 ? 0 : count)) break;
        // Keeps the element's own item and record, which AddDetails then fills again.
        Delete(element, false);
        AddDetails(element, decl, rowKind, i);
        break;
      }
      default: break;  // the rows read their references
    }
  }
}

// Brings the tree in line with the frame. With clear the old rows go first; otherwise existing
// nodes are updated in place. Kinds not shown lose their nodes. Without a frame or a window the
// tree stays as it is.
void CVARIABLETREE::Fill(const CVARIABLEFRAME* frame, bool clear, const bool (&shown)[kTreeKinds])
{
  if (!m_View || !ExistingWindow(m_View) || !frame) return;
  VARIABLE_INFO kept;
  const VARIABLE_INFO* selected = RecordOf(GetSelected());
  const bool keep = selected != nullptr;
  if (keep) {
    // Copied as text, because the selected record may be freed by the deletions below.
    kept.label = selected->label.GetString();
    kept.place = selected->place.GetString();
    kept.ownerName = selected->ownerName.GetString();
    kept.selectionSaved = true;
  }
  if (clear) DeleteAll();
  // The root item once, for every builder.
  CTREEITEM root = m_View->m_Root.Get();
  for (int k = 0; k < kTreeKinds; ++k) {
    const TREEKIND& kind = kTreeKindTable[k];
    // Taken before this kind's declarations are added. In a cleared tree it is false, so shown
    // declarations are added without a search.
    const bool found = HasTopLevelKind(root, kind.rowKind);
    for (int d = 0; d < frame->GetCount(kind.frameKind); ++d) {
      const VARIABLE_DECL* decl = frame->GetDecl(kind.frameKind, d);
      // Reference declarations get no rows.
      if (!decl || decl->reference) continue;
      // A hidden kind is searched for regardless, as its node has to be found to be deleted.
      CTREEITEM node = found || !shown[k] ? FindDeclaration(root, *decl, kind.rowKind) : CTREEITEM();
      if (!shown[k]) {
        if (node.GetHandle()) Delete(node, true);
      } else if (node.GetHandle()) {
        UpdateDeclaration(node, *decl, kind.rowKind);
      } else {
        AddDeclaration(root, *decl, kind.rowKind);
      }
    }
  }
  if (keep) {
    bool stop = false;
    // Comes after the building, when the new rows exist. It descends below the top level, because
    // the selected row may have been a part or an element.
    m_View->m_Root.Get().Walk(ReselectVariableRow, true, &kept, &stop, true);
  }
  InvalidateRect(GetHandle(), nullptr, TRUE);
}

// Asks for item notices, then for the notice after each item is painted, and draws the columns
// over the control's own output. With readStorage false the value column shows the text last read,
// since storage may be touched only during the pause.
LRESULT CVARIABLETREE::OnCustomDraw(NMTVCUSTOMDRAW* draw, CHEADERCONTROL& header, HFONT font, bool hex,
                                    bool readStorage)
{
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: return CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPOSTPAINT: break;
    default: return CDRF_DODEFAULT;
  }
  CTREEITEM item = Named(reinterpret_cast<HTREEITEM>(draw->nmcd.dwItemSpec));
  VARIABLE_INFO* record = reinterpret_cast<VARIABLE_INFO*>(draw->nmcd.lItemlParam);
  const RECT text = item.m_TextRect.Get();
  // Not shown: the control gave no rectangle.
  if (text.bottom <= text.top) return CDRF_DODEFAULT;
  HDC dc = draw->nmcd.hdc;
  // Only stock and system objects: nothing is created per paint, and the DC goes back as it came.
  const int saved = SaveDC(dc);
  if (font) SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  const bool disabled = !IsWindowEnabled(GetHandle());
  const bool selected = item.GetHandle() == GetSelected().GetHandle();
  RECT row = draw->nmcd.rc;
  // Starts at the text, so what the control drew to the left of it stays visible.
  row.left = text.left;
  FillRect(dc, &row, GetSysColorBrush(disabled ? COLOR_MENU : COLOR_WINDOW));
  const int columns = header.m_Items.m_Count.Get();
  RECT band = row;
  if (columns > 0) {
    const RECT last = header.m_Items.GetAt(columns - 1).m_Rect.Get();
    // The highlight ends with the last column: a row reaching to 800 with columns up to 600 is
    // marked to 600, and the rest keeps the plain background.
    if (band.right > last.right) band.right = last.right;
  }
  if (selected) {
    FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  }
  // A row without a record keeps its background but gets no cells. Header columns beyond the
  // fourth have no text here.
  for (int c = 0; record && c < columns && c < 4; ++c) {
    RECT cell = header.m_Items.GetAt(c).m_Rect.Get();
    cell.top = text.top;
    cell.bottom = text.bottom;
    // The first column starts at the item's own indent, so labels follow their level; the other
    // cells keep to the header.
    if (c == 0) cell.left = text.left;
    const char* value = "";
    switch (c) {
      case 0: value = record->label.GetString(); break;
      case 1: value = record->place.GetString(); break;
      case 2: value = record->GetTypeName(); break;
      default: value = readStorage ? record->GetValueText(hex) : record->displayText.GetString(); break;
    }
    // DT_NOPREFIX shows an ampersand in a string as it is instead of underlining the next
    // character.
    DrawTextA(dc, value ? value : "", -1, &cell, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  }
  // Drawn by inverting pixels, so it comes once, after the fill and the text.
  if (selected) DrawFocusRect(dc, &band);
  // Gives back the font, background mode and text colour changed above.
  RestoreDC(dc, saved);
  return CDRF_DODEFAULT;
}
