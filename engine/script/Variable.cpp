/*
 * Does the per-kind work on script variables: a switch over the value kind picks the C++ type to
 * build, destroy, reset or copy, and declarations turn raw element pointers into checked
 * positions. ResolveVariable gives an operand its first element, and AdvanceByIndex and
 * MoveToPosition then go from pointer to position, check the sum and form the new pointer. CellFor
 * and StoreParameter use the same declarations to bind or copy call arguments. A new kind must be
 * added to each switch it concerns, because an unlisted one falls silently into the default.
 */
#include "script/Variable.h"
#include <cstring>
#include <new>
#include <type_traits>
#include "elements/Button.h"
#include "game/ErrorReport.h"
#include "elements/Font.h"
#include "elements/Input.h"
#include "script/Operand.h"
#include "elements/Sound.h"
#include "elements/Sprite.h"
#include "system/cFile.h"
#include "core/cLineList.h"
#include "core/cRect.h"
#include "core/cString.h"

const char kBoundViolationMessage[] = "配列[ %s ]の領域を超えてアクセスしました。";
const char kUnboundReferenceMessage[] = "参照先が決定されていないリファレンス変数にアクセスしました";

namespace {

const char kBadVariableIndexMessage[] = "存在しない変数が参照されました(内部ｴﾗｰ)";
const char kBadDimensionMessage[] = "配列の次元の指定が不正です(内部ｴﾗｰ)";

// When the constructor of element i throws, i has not been advanced, so the cleanup destroys just
// the finished elements in reverse order: a throw at i = 2 destroys 1, then 0. The storage itself
// stays with the caller.
template <class T>
void ConstructAll(void* storage, size_t n)
{
  T* p = static_cast<T*>(storage);
  size_t i = 0;
  try {
    for (; i < n; ++i) new (p + i) T();
  } catch (...) {
    while (i) p[--i].~T();
    throw;
  }
}

template <class T>
void DestroyAll(void* storage, size_t n)
{
  T* p = static_cast<T*>(storage);
  for (size_t i = n; i > 0; --i) p[i - 1].~T();
}

void ZeroAll(void* storage, size_t n, size_t size) { std::memset(storage, 0, n * size); }

template <class T>
T* As(void* p)
{
  return static_cast<T*>(p);
}
template <class T>
const T* As(const void* p)
{
  return static_cast<const T*>(p);
}

// The line list offers no copy: the lines are appended one by one, and the source keeps its cursor.
void CopyLineList(CLINELIST& destination, const CLINELIST& source)
{
  // Clearing first would lose the lines if both sides were the same list; CopyElement returns
  // before that can happen.
  destination.Clear();
  CLINELIST& from = const_cast<CLINELIST&>(source);
  const int count = from.GetCount();
  for (int i = 0; i < count; ++i) {
    const char* line = from.GetLine(i);
    // A null line is appended as an empty one, so the following lines keep their numbers.
    destination.Append(line ? line : "");
  }
}

}  // namespace

// The result 0 doubles as the mark of an unknown kind; PositionOf tests for it before dividing by
// the size.
size_t ElementSizeOfKind(int kind)
{
  switch (kind) {
    case KIND_INT: return sizeof(int32_t);
    case KIND_BOOL: return sizeof(BOOLVALUE);
    case KIND_FLOAT: return sizeof(float);
    case KIND_STRING: return sizeof(CSTRING);
    case KIND_SPRITE: return sizeof(SPRITE_OBJ);
    case KIND_SOUND: return sizeof(SOUND);
    case KIND_TIMER: return sizeof(TIMERVALUE);
    case KIND_FONT: return sizeof(FONT);
    case KIND_FILE: return sizeof(CEASYFILE);
    case KIND_RECT: return sizeof(CRECT);
    case KIND_RECTLIST: return sizeof(CRECTLIST);
    case KIND_LISTSTRING: return sizeof(CLINELIST);
    case KIND_BUTTON: return sizeof(BUTTON_GROUP);
    case KIND_INPUT: return sizeof(INPUT_OBJ);
    default: return 0;
  }
}

// The storage must be raw memory for n elements. The four plain kinds need no constructor, since
// zero bytes already mean 0, false and 0.0.
void ConstructElements(int kind, void* storage, size_t n)
{
  switch (kind) {
    case KIND_INT:
    case KIND_BOOL:
    case KIND_FLOAT:
    case KIND_TIMER: ZeroAll(storage, n, ElementSizeOfKind(kind)); break;
    case KIND_STRING: ConstructAll<CSTRING>(storage, n); break;
    case KIND_SPRITE: ConstructAll<SPRITE_OBJ>(storage, n); break;
    case KIND_SOUND: ConstructAll<SOUND>(storage, n); break;
    case KIND_FONT: ConstructAll<FONT>(storage, n); break;
    case KIND_FILE: ConstructAll<CEASYFILE>(storage, n); break;
    case KIND_RECT: ConstructAll<CRECT>(storage, n); break;
    case KIND_RECTLIST: ConstructAll<CRECTLIST>(storage, n); break;
    case KIND_LISTSTRING: ConstructAll<CLINELIST>(storage, n); break;
    case KIND_BUTTON: ConstructAll<BUTTON_GROUP>(storage, n); break;
    case KIND_INPUT: ConstructAll<INPUT_OBJ>(storage, n); break;
    default: break;
  }
}

// Int, bool, float and timer elements have no destructor and fall to the default. The memory is
// not freed here.
void DestroyElements(int kind, void* storage, size_t n)
{
  switch (kind) {
    case KIND_STRING: DestroyAll<CSTRING>(storage, n); break;
    case KIND_SPRITE: DestroyAll<SPRITE_OBJ>(storage, n); break;
    case KIND_SOUND: DestroyAll<SOUND>(storage, n); break;
    case KIND_FONT: DestroyAll<FONT>(storage, n); break;
    case KIND_FILE: DestroyAll<CEASYFILE>(storage, n); break;
    case KIND_RECT: DestroyAll<CRECT>(storage, n); break;
    case KIND_RECTLIST: DestroyAll<CRECTLIST>(storage, n); break;
    case KIND_LISTSTRING: DestroyAll<CLINELIST>(storage, n); break;
    case KIND_BUTTON: DestroyAll<BUTTON_GROUP>(storage, n); break;
    case KIND_INPUT: DestroyAll<INPUT_OBJ>(storage, n); break;
    default: break;
  }
}

// Works on elements that are already constructed and leaves them constructed, so DestroyElements
// is still due afterwards.
void ResetElements(int kind, void* storage, size_t n)
{
  switch (kind) {
    case KIND_INT:
    case KIND_BOOL:
    case KIND_FLOAT:
    case KIND_TIMER: ZeroAll(storage, n, ElementSizeOfKind(kind)); break;
    case KIND_RECT:
      for (size_t i = 0; i < n; ++i) As<CRECT>(storage)[i] = CRECT(0, 0, 0, 0);
      break;
    case KIND_STRING:
      for (size_t i = 0; i < n; ++i) As<CSTRING>(storage)[i].Clear();
      break;
    case KIND_SPRITE:
      for (size_t i = 0; i < n; ++i) As<SPRITE_OBJ>(storage)[i].Reset();
      break;
    case KIND_SOUND:
      for (size_t i = 0; i < n; ++i) As<SOUND>(storage)[i].Reset();
      break;
    case KIND_FONT:
      for (size_t i = 0; i < n; ++i) As<FONT>(storage)[i].Reset();
      break;
    case KIND_FILE:
      for (size_t i = 0; i < n; ++i) As<CEASYFILE>(storage)[i].Close();
      break;
    case KIND_RECTLIST:
      for (size_t i = 0; i < n; ++i) As<CRECTLIST>(storage)[i].Clear();
      break;
    case KIND_LISTSTRING:
      for (size_t i = 0; i < n; ++i) As<CLINELIST>(storage)[i].Clear();
      break;
    case KIND_BUTTON:
      for (size_t i = 0; i < n; ++i) As<BUTTON_GROUP>(storage)[i].Clear();
      break;
    case KIND_INPUT:
      for (size_t i = 0; i < n; ++i) As<INPUT_OBJ>(storage)[i].Reset();
      break;
    default: break;
  }
}

void CopyElement(int kind, void* destination, const void* source)
{
  // Copying an element onto itself must do nothing: the file case would close the file and the
  // line list case would empty its own source.
  if (destination == source) return;
  switch (kind) {
    case KIND_SPRITE: As<SPRITE_OBJ>(destination)->CopyFrom(*As<SPRITE_OBJ>(source)); break;
    case KIND_SOUND: As<SOUND>(destination)->CopyFrom(*As<SOUND>(source)); break;
    case KIND_FONT: As<FONT>(destination)->CopyFrom(*As<FONT>(source)); break;
    // An open file cannot be duplicated by the file object: the copy starts closed, so the
    // callee's reset can never close the caller's file.
    case KIND_FILE: As<CEASYFILE>(destination)->Close(); break;
    case KIND_LISTSTRING: CopyLineList(*As<CLINELIST>(destination), *As<CLINELIST>(source)); break;
    case KIND_BUTTON: As<BUTTON_GROUP>(destination)->CopyFrom(*As<BUTTON_GROUP>(source)); break;
    default: break;
  }
}

// A reference variable steps by whole cells whatever its kind, so the position arithmetic below
// serves both sorts of declaration.
size_t VARIABLE_DECL::ElementSize() const { return reference ? sizeof(REFERENCE_CELL) : ElementSizeOfKind(kind); }

bool VARIABLE_DECL::PositionOf(const void* p, int64_t& position) const
{
  const size_t size = ElementSize();
  if (!storage || !p || size == 0 || count <= 0) return false;
  // Unsigned address arithmetic: p may belong to another array altogether.
  const uintptr_t start = reinterpret_cast<uintptr_t>(storage);
  const uintptr_t at = reinterpret_cast<uintptr_t>(p);
  if (at < start) return false;
  const uintptr_t offset = at - start;
  // With 4-byte elements and a count of 5, offset 8 gives position 2, offset 6 is refused as the
  // middle of an element, and offset 20 is refused as one past the last.
  if (offset % size != 0 || offset / size >= static_cast<uintptr_t>(count)) return false;
  position = static_cast<int64_t>(offset / size);
  return true;
}

bool VARIABLE_DECL::RunFrom(const void* p, int32_t end, int64_t& first, int64_t& stop) const
{
  if (reference || !PositionOf(p, first)) return false;
  // With a count of 10, an end of 0 or 12 becomes 10 and an end of 4 stays 4. Stop can lie at or
  // below first, for example when p is element 6 and end is 4; callers must treat that as an empty
  // run.
  stop = end == 0 || end > count ? count : end;
  return true;
}

void VARIABLE_DECL::ReportBoundViolation() const { StopWithError(kBoundViolationMessage, name); }

void VARIABLE_DECL::CheckPosition(const void* p) const
{
  int64_t position;
  if (!PositionOf(p, position)) ReportBoundViolation();
}

void VARIABLE_DECL::AdvanceByIndex(void*& slot, int index, int dimension) const
{
  // Tested first because dimension indexes the strides array.
  if (dimension < 0 || dimension >= kDeclStrides) {
    StopWithError("%s", kBadDimensionMessage);
  }
  int64_t position;
  if (!PositionOf(slot, position)) ReportBoundViolation();
  // Computed in 64 bits, so a huge index cannot wrap back into range. From position 3, index 2
  // with stride 10 gives 23; the slot is changed only after that passes the check.
  const int64_t moved = position + static_cast<int64_t>(index) * strides[dimension];
  if (!Contains(moved)) ReportBoundViolation();
  slot = ElementAt(moved);
}

// Adds the position of other to that of slot, so both must be elements of this declaration.
// Positions 3 and 4 give 7, which a count of 7 refuses.
void VARIABLE_DECL::MoveToPosition(void*& slot, const void* other) const
{
  int64_t position, otherPosition;
  if (!PositionOf(slot, position) || !PositionOf(other, otherPosition)) ReportBoundViolation();
  const int64_t moved = position + otherPosition;
  if (!Contains(moved)) ReportBoundViolation();
  slot = ElementAt(moved);
}

void ResolveVariable(void*& valueSlot, VARIABLE_DECL*& declSlot, const VARIABLE_TABLE& table, int index)
{
  // A slot that is already set keeps its declaration too, so the pair stays matched.
  if (valueSlot) return;
  if (index < 0 || index >= table.count || !table.decls) {
    StopWithError("%s", kBadVariableIndexMessage);
  }
  VARIABLE_DECL& decl = table.decls[index];
  declSlot = &decl;
  // For a reference variable this is the address of its first cell, not of the element the cell
  // designates.
  valueSlot = decl.storage;
}

// The order of the tests decides the state: a null value is unbound even without a declaration,
// while a value with no declaration, or one of another kind, becomes NOT_A_VARIABLE.
REFERENCE_CELL CellFor(int kind, void* value, VARIABLE_DECL* decl)
{
  REFERENCE_CELL cell{nullptr, 0, REFERENCE_CELL::UNBOUND};
  if (!value) return cell;
  if (!decl || decl->kind != kind) {
    cell.state = REFERENCE_CELL::NOT_A_VARIABLE;
    return cell;
  }
  int64_t position;
  // Must precede the reference branch, which reads value as a cell and so needs it to be the start
  // of one.
  if (!decl->PositionOf(value, position)) decl->ReportBoundViolation();
  if (decl->reference) return *static_cast<REFERENCE_CELL*>(value);  // binding copies the target
  // Reached only for a declaration that is not a reference, so cells built here do not chain
  // through other references.
  cell.target = decl;
  cell.index = position;
  cell.state = REFERENCE_CELL::BOUND;
  return cell;
}

void StoreParameter(int kind, VARIABLE_DECL& parameter, const OPERATORRESULT& argument)
{
  // The kind indexes the argument's per-kind arrays below, and element 0 must exist before it is
  // written.
  if (kind < 0 || kind >= kValueKinds || !parameter.storage || parameter.count < 1) return;
  void* const value = argument.value[kind];
  if (parameter.reference) {
    *static_cast<REFERENCE_CELL*>(parameter.storage) = CellFor(kind, value, argument.decl[kind]);
    return;
  }
  void* const element = parameter.storage;
  // These four kinds take the evaluated result from the argument itself, so an immediate or an
  // expression works without a variable behind it.
  switch (kind) {
    case KIND_INT: *As<int32_t>(element) = argument.intValue; return;
    case KIND_BOOL: *As<BOOLVALUE>(element) = argument.boolValue; return;
    case KIND_FLOAT: *As<float>(element) = argument.floatValue; return;
    case KIND_STRING: *As<CSTRING>(element) = argument.stringValue; return;
    default: break;
  }
  // The other kinds copy from the element the argument designates; an argument that designates
  // none leaves the parameter in its initial state.
  if (!value) {
    // Without the reset the parameter would keep whatever it held before the call.
    ResetElements(kind, element, 1);
    return;
  }
  // Kinds copied by assignment, and the input object, are handled here because CopyElement has no
  // case for them.
  switch (kind) {
    case KIND_TIMER: *As<TIMERVALUE>(element) = *As<TIMERVALUE>(value); return;
    case KIND_RECT: *As<CRECT>(element) = *As<CRECT>(value); return;
    case KIND_RECTLIST: *As<CRECTLIST>(element) = *As<CRECTLIST>(value); return;
    case KIND_INPUT: As<INPUT_OBJ>(element)->CopyFrom(*As<INPUT_OBJ>(value)); return;
    default: CopyElement(kind, element, value); return;
  }
}
