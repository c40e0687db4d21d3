// One variable tree of the debugger (the Global or the Local page): the nodes of a variable frame's
// declarations, one VARIABLE_INFO per item, built and drawn on the UI thread while the script
// thread stands in the pause.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <vector>
#include "debugger/VariableInfo.h"
#include "window/cHeaderControl.h"
#include "window/cTreeView.h"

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

// Orders two rows by a column: type by kind then label, label ignoring case then place, place;
// missing records and other columns are equal.
int CompareVariableRows(const VARIABLE_INFO* a, const VARIABLE_INFO* b, int column);

class CVARIABLETREE {
public:
  void Attach(CTREEVIEW* view) { m_View = view; }
  HWND GetHandle() const { return m_View ? m_View->GetHandle() : nullptr; }
  CTREEVIEW* GetView() const { return m_View; }

  // Refreshes the tree from the frame: a kind shown with no node at the top level is added (after
  // the nodes there), one shown with nodes is refreshed in place, one not shown loses its nodes;
  // with clear every item goes first. The selected row is selected again afterwards.
  void Fill(const CVARIABLEFRAME* frame, bool clear, const bool (&shown)[kTreeKinds]);
  void DeleteAll();
  // The top-level rows ordered by the column (0 label, 1 place, 2 type), their children kept.
  void SortByColumn(int column);

  VARIABLE_INFO* RecordOf(const CTREEITEM& item) const;
  // The first visible row whose whole rectangle holds the point; detached for none.
  CTREEITEM ItemAt(POINT client) const;
  CTREEITEM GetSelected() const;
  // The item of a handle the control gave (a notification's).
  CTREEITEM Named(HTREEITEM handle) const { return CTREEITEM::Named(m_View, handle); }
  // Draws the four columns of a row after the tree drew it, lined up with the header; storage is
  // read only with readStorage, else the text taken then shows.
  LRESULT OnCustomDraw(NMTVCUSTOMDRAW* draw, CHEADERCONTROL& header, HFONT font, bool hex, bool readStorage);
  // An item the window let go of without the tree's own deletion (its destruction): the record
  // still on it goes with it.
  static void OnDeleteItem(const NMTREEVIEWA* notify);

private:
  // Steps through the detail rows below an element in the order they are listed: appending them
  // (add) or visiting those already there (update), by position. Depth 0 rows hang below the
  // element, depth 1 rows below the last row of depth 0.
  struct ROWCURSOR {
    CTREEITEM element;
    bool add;
    CTREEITEM at[2];
  };
  static ROWCURSOR Rows(const CTREEITEM& element, bool add) { return {element, add, {CTREEITEM(), CTREEITEM()}}; }
  // The cursor's next row at the depth and its record; null when there is none.
  VARIABLE_INFO* NextRow(ROWCURSOR& rows, int depth);
  void FixedRow(ROWCURSOR& rows, int depth, int32_t rowKind, const char* owner, const char* label, const char* text);
  void SpriteRows(ROWCURSOR& rows, SPRITE_OBJ& sprite, const char* owner);
  void SoundRows(ROWCURSOR& rows, SOUND& sound, const char* owner);
  void ButtonRows(ROWCURSOR& rows, BUTTON_GROUP& group, const char* owner);
  void AddButtonObjects(CTREEITEM& object, BUTTON_GROUP& group, const char* owner);
  void ButtonObjectRows(ROWCURSOR& rows, BUTTON_GROUP& group, int button, const char* owner);

  // The new last child of the parent (the top level for the root item) with the record; the
  // record is freed when the control refuses it.
  CTREEITEM Add(CTREEITEM& parent, VARIABLE_INFO* record);
  bool HasTopLevelKind(CTREEITEM& root, int rowKind) const;
  CTREEITEM FindDeclaration(CTREEITEM& root, const VARIABLE_DECL& decl, int rowKind) const;
  void AddDeclaration(CTREEITEM& root, const VARIABLE_DECL& decl, int rowKind);
  void AddElement(CTREEITEM& parent, const VARIABLE_DECL& decl, int rowKind, int i, VARIABLE_INFO* record);
  void UpdateDeclaration(CTREEITEM& node, const VARIABLE_DECL& decl, int rowKind);
  void AddDetails(CTREEITEM& element, const VARIABLE_DECL& decl, int rowKind, int i);
  // The item's subtree (with the item itself when includeSelf), records freed once the items are
  // gone.
  void Delete(CTREEITEM& item, bool includeSelf);

  CTREEVIEW* m_View = nullptr;
  std::vector<VARIABLE_INFO*> m_Gone;  // records of the items a deletion took, freed after it
};
