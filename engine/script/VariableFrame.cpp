/*
 * Owns the declared variables of a scope from loading to release: it builds them from stored
 * tables, resets their values and frees them. Live frames are linked through g_firstFrame, and a
 * release walks that list so that references in other frames do not outlive their targets. Read
 * also derives two shortcuts for ResetValues, a bit set of the kinds in use and a short list of
 * scalar addresses, which must be rebuilt whenever the tables change. The sound functions at the
 * end reach frames through the script list and the environment instead.
 */
#include "script/VariableFrame.h"
#include <cstring>
#include <new>
#include "game/Environment.h"
#include "game/ScriptReader.h"
#include "script/Script.h"
#include "script/TextWatch.h"
#include "elements/Sound.h"

namespace {

// Largest element count of one declaration; far beyond any game, small enough that the storage
// of every kind stays allocatable in principle.
constexpr int32_t kMaxElements = 1 << 24;
// Storage of all the elements of one frame together: a damaged count must not make a file of a few
// bytes ask for gigabytes (16M list elements are 3.7 GB), yet 16M ints still fit.
constexpr size_t kMaxFrameStorage = size_t(256) << 20;
// Stored size of a declaration record without its two texts.
constexpr size_t kDeclRecordSize = 148;

// Constant-initialised, so a frame constructed during static initialisation finds a valid list
// head.
CVARIABLEFRAME* g_firstFrame = nullptr;

// The count must be the number of elements actually constructed. Cells need no destructor, and the
// cleared pointer makes a second call do nothing.
void FreeStorage(VARIABLE_DECL& decl)
{
  if (!decl.storage) return;
  if (!decl.reference) DestroyElements(decl.kind, decl.storage, static_cast<size_t>(decl.count));
  ::operator delete(decl.storage);
  decl.storage = nullptr;
}

}  // namespace

CVARIABLEFRAME CENVIRONMENT::globals;

CVARIABLEFRAME::CVARIABLEFRAME() : m_nextFrame(g_firstFrame), m_previousFrame(nullptr)
{
  for (auto& table : m_tables) table = {0, nullptr};
  if (g_firstFrame) g_firstFrame->m_previousFrame = this;
  g_firstFrame = this;
}

CVARIABLEFRAME::~CVARIABLEFRAME()
{
  Release();
  // A frame without a predecessor is the head, so the head moves on to its successor.
  if (m_previousFrame) m_previousFrame->m_nextFrame = m_nextFrame;
  else g_firstFrame = m_nextFrame;
  if (m_nextFrame) m_nextFrame->m_previousFrame = m_previousFrame;
}

VARIABLE_DECL* CVARIABLEFRAME::GetDecl(int kind, int index) const
{
  if (kind < 0 || kind >= kValueKinds) return nullptr;
  const VARIABLE_TABLE& table = m_tables[kind];
  if (index < 0 || index >= table.count || !table.decls) return nullptr;
  return &table.decls[index];
}

// Compares addresses without reading through decl, so null simply yields false.
bool CVARIABLEFRAME::Owns(const VARIABLE_DECL* decl) const
{
  for (const auto& table : m_tables) {
    if (table.decls && decl >= table.decls && decl < table.decls + table.count) return true;
  }
  return false;
}

bool CVARIABLEFRAME::Read(SCRIPTREADER& reader)
{
  Release();
  // One allowance is shared by the fourteen tables; ReadTable subtracts from it as it goes.
  size_t storageLeft = kMaxFrameStorage;
  for (int kind = 0; kind < kValueKinds; ++kind) {
    if (!ReadTable(reader, kind, storageLeft)) {
      Release();
      return false;
    }
  }
  m_kindsInUse = 0;
  for (int kind = 0; kind < kValueKinds; ++kind)
    if (m_tables[kind].count > 0) m_kindsInUse |= 1u << kind;
  // Collects the scalar addresses until the first declaration that does not qualify, which sets -1
  // and ends both loops. Eight single ints fill the list and a ninth gives -1; a frame with no
  // declarations ends at 0, and its reset does nothing.
  m_scalarCount = 0;
  for (int kind = 0; kind < kValueKinds && m_scalarCount >= 0; ++kind) {
    const VARIABLE_TABLE& table = m_tables[kind];
    for (int i = 0; i < table.count && m_scalarCount >= 0; ++i) {
      const VARIABLE_DECL& decl = table.decls[i];
      const bool scalar =
          (kind == KIND_INT || kind == KIND_FLOAT) && !decl.reference && decl.count == 1 && decl.storage;
      if (scalar && m_scalarCount < kScalarFrame) m_scalars[m_scalarCount++] = static_cast<int32_t*>(decl.storage);
      else m_scalarCount = -1;
    }
  }
  return true;
}

bool CVARIABLEFRAME::ReadTable(SCRIPTREADER& reader, int kind, size_t& storageLeft)
{
  uint32_t count;
  // The two length fields, three further integers and 32 strides, at four bytes each, make 148
  // bytes, the least a record can take. A count the data cannot hold is refused before the table
  // is allocated.
  if (!reader.ReadUInt(count) || !reader.CanHold(count, kDeclRecordSize)) return false;
  VARIABLE_TABLE& table = m_tables[kind];
  if (count == 0) return true;
  table.decls = new (std::nothrow) VARIABLE_DECL[count];
  if (!table.decls) return reader.Fail();
  std::memset(table.decls, 0, sizeof(VARIABLE_DECL) * count);
  table.count = static_cast<int32_t>(count);  // the zeroed records release as empty ones

  for (uint32_t i = 0; i < count; ++i) {
    VARIABLE_DECL& decl = table.decls[i];
    decl.kind = kind;
    uint32_t nameLength, placeLength, reference, elements, spare;
    if (!reader.ReadUInt(nameLength) || !reader.ReadField(nameLength, decl.name, sizeof decl.name) ||
        !reader.ReadUInt(placeLength) || !reader.ReadField(placeLength, decl.place, sizeof decl.place) ||
        !reader.ReadUInt(reference) || !reader.ReadUInt(elements) || !reader.ReadUInt(spare)) {
      return false;
    }
    for (int d = 0; d < kDeclStrides; ++d) {
      uint32_t stride;
      if (!reader.ReadUInt(stride)) return false;
      decl.strides[d] = static_cast<int32_t>(stride);
    }
    // Set before ElementSize is called, which uses it to choose between the cell width and the
    // width of the kind.
    decl.reference = reference != 0;
    decl.spare = static_cast<int32_t>(spare);
    // The allowance is compared by division, so size times elements cannot overflow. With the full
    // 256 MB left, 4-byte ints would allow 67,108,864 elements, so the cap of 16,777,216 decides
    // first.
    const size_t size = decl.ElementSize();
    // Signed element counts below 1 and counts or storage no game needs are refused before
    // allocating.
    if (static_cast<int32_t>(elements) < 1 || static_cast<int32_t>(elements) > kMaxElements ||
        (size && elements > storageLeft / size)) {
      return reader.Fail();
    }
    storageLeft -= size * elements;
    void* storage = ::operator new(size* elements, std::nothrow);
    if (!storage) return reader.Fail();
    if (decl.reference) {
      std::memset(storage, 0, size * elements);
    } else {
      // ConstructElements has already destroyed what it built when it throws, so the handler has
      // just the raw memory to free.
      try {
        ConstructElements(kind, storage, elements);
      } catch (const std::bad_alloc&) {
        ::operator delete(storage);
        return reader.Fail();
      }
    }
    // Set last: if the read fails earlier, Release finds null storage here and does not destroy
    // elements that were never built.
    decl.storage = storage;
    decl.count = static_cast<int32_t>(elements);
  }
  return true;
}

void CVARIABLEFRAME::ResetValues()
{
  if (m_scalarCount >= 0) {
    static_assert(sizeof(float) == sizeof(int32_t), "a float zero is an int zero");
    for (int i = 0; i < m_scalarCount; ++i) *m_scalars[i] = 0;
    return;
  }
  // Takes the lowest set bit and then clears it: with bits 0 and 3 set, kind 0 is reset, then kind
  // 3, and the loop ends.
  for (uint32_t kinds = m_kindsInUse; kinds; kinds &= kinds - 1) {
    const int kind = __builtin_ctz(kinds);
    const VARIABLE_TABLE& table = m_tables[kind];
    for (int i = 0; i < table.count; ++i) {
      VARIABLE_DECL& decl = table.decls[i];
      if (!decl.storage) continue;
      if (decl.reference) {
        std::memset(decl.storage, 0, sizeof(REFERENCE_CELL) * static_cast<size_t>(decl.count));
      } else if (kind == KIND_INT || kind == KIND_FLOAT) {
        // The commonest locals, kept inline: every return resets its script's variables.
        static_assert(sizeof(float) == sizeof(int32_t), "a float zero is an int zero");
        if (decl.count == 1) *static_cast<int32_t*>(decl.storage) = 0;
        else std::memset(decl.storage, 0, sizeof(int32_t) * static_cast<size_t>(decl.count));
      } else {
        ResetElements(kind, decl.storage, static_cast<size_t>(decl.count));
      }
    }
  }
}

void CVARIABLEFRAME::Release()
{
  // Both shortcuts are dropped first, because the scalar addresses point into storage about to be
  // freed. A reset of the empty frame then walks nothing.
  m_kindsInUse = 0;
  m_scalarCount = -1;
  bool any = false;
  for (const auto& table : m_tables) any = any || table.decls;
  if (!any) {
    for (auto& table : m_tables) table.count = 0;
    return;
  }
  // Must run before the tables are deleted, since Owns recognises a target by its address within
  // them. This frame is skipped because its own cells are freed with it.
  for (CVARIABLEFRAME* frame = g_firstFrame; frame; frame = frame->m_nextFrame) {
    if (frame != this) frame->UnbindReferencesTo(*this);
  }
  // Also depends on the tables still being in place, for the same ownership test.
  DropTextWatchIn(*this);
  for (auto& table : m_tables) {
    for (int i = 0; i < table.count && table.decls; ++i) FreeStorage(table.decls[i]);
    delete[] table.decls;
    table = {0, nullptr};
  }
}

void CVARIABLEFRAME::UnbindReferencesTo(const CVARIABLEFRAME& released)
{
  for (const auto& table : m_tables) {
    for (int i = 0; i < table.count; ++i) {
      const VARIABLE_DECL& decl = table.decls[i];
      if (!decl.reference || !decl.storage) continue;
      auto* cells = static_cast<REFERENCE_CELL*>(decl.storage);
      for (int c = 0; c < decl.count; ++c) {
        // Cells that designate variables of another frame keep their binding.
        if (cells[c].target && released.Owns(cells[c].target)) cells[c] = {nullptr, 0, REFERENCE_CELL::UNBOUND};
      }
    }
  }
}

void CVARIABLEFRAME::ApplySoundVolumes()
{
  const VARIABLE_TABLE& table = m_tables[KIND_SOUND];
  for (int i = 0; i < table.count; ++i) {
    const VARIABLE_DECL& decl = table.decls[i];
    // A reference holds cells, not SOUND objects; the sounds it designates are handled through
    // their own declarations.
    if (decl.reference || !decl.storage) continue;
    for (int e = 0; e < decl.count; ++e) static_cast<SOUND*>(decl.storage)[e].ApplyVolume();
  }
}

void CVARIABLEFRAME::StopSounds()
{
  const VARIABLE_TABLE& table = m_tables[KIND_SOUND];
  for (int i = 0; i < table.count; ++i) {
    const VARIABLE_DECL& decl = table.decls[i];
    // Cells must not be treated as sounds here either.
    if (decl.reference || !decl.storage) continue;
    for (int e = 0; e < decl.count; ++e) {
      static_cast<SOUND*>(decl.storage)[e].Stop(true, true, false, true);
    }
  }
}

namespace {

template <class F>
void ForEveryFrame(F f)
{
  // This moves the list's own cursor and leaves it at the end, so f must not move it and a caller
  // cannot be partway through the same list.
  for (g_ScriptList.MoveFirst(); !g_ScriptList.IsAtEnd(); g_ScriptList.MoveNext()) {
    if (CSCRIPT* s = g_ScriptList.GetCurrent()) f(s->locals);
  }
  f(g_Environment.globals);
}

}  // namespace

void ApplyVolumeToAllSounds()
{
  ForEveryFrame([](CVARIABLEFRAME& frame) { frame.ApplySoundVolumes(); });
}

void SetSoundEnabled(int enabled)
{
  g_SoundEnabled = enabled;
  // Switching on only stores the flag; no stopped sound is restarted here.
  if (enabled == 0) ForEveryFrame([](CVARIABLEFRAME& frame) { frame.StopSounds(); });
}
