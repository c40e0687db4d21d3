// One variable tree of the debugger (the Global or the Local page): the nodes of a variable frame's
// declarations, one VARIABLE_INFO per item, built and drawn on the UI thread while the script
// thread stands in the pause.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include "debugger/VariableInfo.h"

class CVARIABLEFRAME;
struct VARIABLE_DECL;
struct SPRITE_OBJ;
struct SOUND;
struct BUTTON_GROUP;

// The kinds the trees show, in the order they are built, with the menu item that shows each.
constexpr int kTreeKinds = 10;
struct TREEKIND {
  int menuId;
  int frameKind;  // VALUEKIND
  int rowKind;    // VARIABLE_INFO::KIND
};
extern const TREEKIND kTreeKindTable[kTreeKinds];

// Tree-view steps by message (TVM_GETNEXTITEM with the code), null where there is none.
HTREEITEM TreeStep(HWND tree, HTREEITEM item, UINT code);
void TreeSelect(HWND tree, HTREEITEM item);
void TreeExpand(HWND tree, HTREEITEM item, UINT action);
// The item's rectangle (its text only, or the whole row); false when it is not shown.
bool TreeItemRect(HWND tree, HTREEITEM item, bool textOnly, RECT& rect);

// Orders two rows by a column: type by kind then label, label ignoring case then place, place;
// missing records and other columns are equal.
int CompareVariableRows(const VARIABLE_INFO* a, const VARIABLE_INFO* b, int column);

class CVARIABLETREE {
public:
  void Attach(HWND tree) { m_Tree = tree; }
  HWND GetHandle() const { return m_Tree; }

  // Refreshes the tree from the frame: a kind shown with no node at the top level is added (after
  // the nodes there), one shown with nodes is refreshed in place, one not shown loses its nodes;
  // with clear every item goes first. The selected row is selected again afterwards.
  void Fill(const CVARIABLEFRAME* frame, bool clear, const bool (&shown)[kTreeKinds]);
  void DeleteAll();
  // The top-level rows ordered by the column (0 label, 1 place, 2 type), their children kept.
  void SortByColumn(int column);

  VARIABLE_INFO* RecordOf(HTREEITEM item) const;
  HTREEITEM ItemAt(POINT client) const;
  HTREEITEM GetSelected() const;
  // Columns of the header over the tree; the value column's left edge and width.
  LRESULT OnCustomDraw(NMTVCUSTOMDRAW* draw, HWND header, HFONT font, bool hex, bool readStorage);
  // The tree lets its item go: the record goes with it.
  static void OnDeleteItem(const NMTREEVIEWA* notify);

private:
  // Steps through the detail rows below an element in the order they are listed: appending them
  // (add) or visiting those already there (update), by position. Depth 0 rows hang below the
  // element, depth 1 rows below the last row of depth 0.
  struct ROWCURSOR {
    HTREEITEM element;
    bool add;
    HTREEITEM at[2];
  };
  static ROWCURSOR Rows(HTREEITEM element, bool add) { return {element, add, {nullptr, nullptr}}; }
  // The cursor's next row at the depth and its record; null when there is none.
  VARIABLE_INFO* NextRow(ROWCURSOR& rows, int depth);
  void FixedRow(ROWCURSOR& rows, int depth, int32_t rowKind, const char* owner, const char* label, const char* text);
  void SpriteRows(ROWCURSOR& rows, SPRITE_OBJ& sprite, const char* owner);
  void SoundRows(ROWCURSOR& rows, SOUND& sound, const char* owner);
  void ButtonRows(ROWCURSOR& rows, BUTTON_GROUP& group, const char* owner);
  void AddButtonObjects(HTREEITEM object, BUTTON_GROUP& group, const char* owner);
  void ButtonObjectRows(ROWCURSOR& rows, BUTTON_GROUP& group, int button, const char* owner);

  HTREEITEM Add(HTREEITEM parent, VARIABLE_INFO* record);
  bool HasTopLevelKind(int rowKind) const;
  HTREEITEM FindDeclaration(const VARIABLE_DECL& decl, int rowKind) const;
  void AddDeclaration(const VARIABLE_DECL& decl, int rowKind);
  void AddElement(HTREEITEM parent, const VARIABLE_DECL& decl, int rowKind, int i, VARIABLE_INFO* record);
  void UpdateDeclaration(HTREEITEM node, const VARIABLE_DECL& decl, int rowKind);
  void AddDetails(HTREEITEM element, const VARIABLE_DECL& decl, int rowKind, int i);
  void DeleteChildren(HTREEITEM item);
  int CountChildren(HTREEITEM item) const;
  void Reselect(HTREEITEM from, const VARIABLE_INFO& kept);

  HWND m_Tree = nullptr;
};
