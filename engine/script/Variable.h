// Value kinds of script variables, the declaration record, reference cells, and the two ways the
// interpreter reaches a variable: pointing an operand at it and storing a call argument into it.
#pragma once
#include <cstddef>
#include <cstdint>

class CSTRING;
struct OPERATORRESULT;

// The fourteen value kinds. The number is the same in compiled operand kinds, in the per-kind
// slots of operands and evaluated arguments, and in the order of the declaration tables.
enum VALUEKIND : int {
  KIND_INT = 0,
  KIND_BOOL = 1,
  KIND_FLOAT = 2,
  KIND_STRING = 3,
  KIND_SPRITE = 4,
  KIND_SOUND = 5,
  KIND_TIMER = 6,
  KIND_FONT = 7,
  KIND_FILE = 8,
  KIND_RECT = 9,
  KIND_RECTLIST = 10,
  KIND_LISTSTRING = 11,
  KIND_BUTTON = 12,
  KIND_INPUT = 13,
};
constexpr int kValueKinds = 14;
constexpr int kDeclNameSize = 260;  // name and declaring place fields, NUL included
constexpr int kDeclStrides = 32;

// Element types of the plain kinds. A bool element is one byte: 0 false, anything else true.
typedef unsigned char BOOLVALUE;
typedef uint32_t TIMERVALUE;  // GetTickCount at the timer's start

struct VARIABLE_DECL;

// One cell of a reference variable. The target is held as a declaration and an element index,
// never as a raw pointer: stepping a reference moves the index, and the pointer is formed only
// after the index was checked against the target's element count.
struct REFERENCE_CELL {
  enum : int32_t { UNBOUND = 0, BOUND = 1, NOT_A_VARIABLE = 2 };
  VARIABLE_DECL* target;  // declaration owning the target element (BOUND only)
  int64_t index;          // element index in the target
  int32_t state;          // all-zero is unbound: a reset zero-fills the cells
};

// One declared variable: an array of elements of one kind, or of reference cells.
struct VARIABLE_DECL {
  void* storage;                  // owned element array (or cells)
  char name[kDeclNameSize];       // shown in the bound-check message
  char place[kDeclNameSize];      // where it was declared (the debugger's column)
  int32_t reference;              // non-zero: the elements are reference cells
  int32_t count;                  // elements of all dimensions together, at least 1
  int32_t spare;                  // kept, read by nothing
  int32_t strides[kDeclStrides];  // stride of dimension d in elements
  int32_t kind;                   // value kind of the table the declaration was read into

  // Width of one element of this declaration (a cell for a reference variable).
  size_t ElementSize() const;
  void* ElementAt(int64_t i) const { return static_cast<char*>(storage) + i * ElementSize(); }
  // Flat position of p in the storage; false when p is not the start of one of its elements.
  bool PositionOf(const void* p, int64_t& position) const;
  bool Contains(int64_t position) const { return position >= 0 && position < count; }
  // The elements of a release: from the one at p up to, not including, element end (0, or an end
  // past the elements: through the last). False when p is no element of this declaration.
  bool RunFrom(const void* p, int32_t end, int64_t& first, int64_t& stop) const;

  // Bound-checked moves of a value slot that designates an element of this declaration. Every
  // failure is reported through the runtime error report and stops the program.
  void CheckPosition(const void* p) const;
  void AdvanceByIndex(void*& slot, int index, int dimension) const;
  void MoveToPosition(void*& slot, const void* other) const;
  [[noreturn]] void ReportBoundViolation() const;
};

// Width of one element of a kind (not of a reference cell); 0 for a kind outside 0-13.
size_t ElementSizeOfKind(int kind);

// Life of elements of a kind: construct n elements into raw storage (destroying the built ones
// when a constructor throws), destroy n, put n into the initial state of the kind.
void ConstructElements(int kind, void* storage, size_t n);
void DestroyElements(int kind, void* storage, size_t n);
void ResetElements(int kind, void* storage, size_t n);

// Copy of one element of an object kind into another (sprite, sound, font, file, liststring,
// button). A deep copy: the copy owns its own state, so releasing or resetting one side never
// touches what the other holds.
void CopyElement(int kind, void* destination, const void* source);

// A table of declarations of one kind, as a frame holds it.
struct VARIABLE_TABLE {
  int32_t count;
  VARIABLE_DECL* decls;
};

// Points an operand's slots at element 0 (cell 0) of declaration index of the table, unless the
// value slot is already set. An index outside the table is reported and stops the program.
void ResolveVariable(void*& valueSlot, VARIABLE_DECL*& declSlot, const VARIABLE_TABLE& table, int index);

// The reference cell that designates what a value pointer and declaration pointer of one kind
// name: unbound for no element, the same target for a reference, refused on reading for an
// immediate or a temporary.
REFERENCE_CELL CellFor(int kind, void* value, VARIABLE_DECL* decl);

// Stores one call argument into element 0 of a parameter of the called script: a reference
// parameter is bound to the argument's element, any other one receives a copy of its value.
void StoreParameter(int kind, VARIABLE_DECL& parameter, const OPERATORRESULT& argument);

// The message texts of the variable layer.
extern const char kBoundViolationMessage[];    // "配列[ %s ]の領域を超えてアクセスしました。"
extern const char kUnboundReferenceMessage[];  // "参照先が決定されていないリファレンス変数に..."
