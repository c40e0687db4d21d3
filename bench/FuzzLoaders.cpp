// Mutation fuzzing of the game-data loaders. Valid inputs come from the test-side writers; every
// case mutates one of them with a seeded generator and feeds it to the real loader, each case under
// the structured-exception guard. Loads must fail cleanly: a case that faults, leaves the heap
// damaged or runs too long is printed with its seed and mutations, and
//   fuzz_loaders --target NAME --seed S --case N
// replays exactly that case. Inputs handed over as memory end at a no-access page, so a read one
// byte past the end faults instead of going unseen.
//
// Targets: pack, zlc3, linelist, rectlist, scramble, script, decl, smf, bmp, trailer, sprite, texture,
// datafile.
// Options: --cases N (per target, default 4000), --seed S (default 1), --target a,b (default all),
// --case N (only that case), --heapcheck (validate every heap after each case), --hang SECONDS
// (default 10; the watchdog ends the run and names the case), --slow MS (default 1000; a case
// over it counts as a fault).
#include <windows.h>
#include <malloc.h>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "game/Environment.h"
#include "script/ExceptionGuard.h"
#include "GameWriter.h"
#include "script/Script.h"
#include "game/ScriptReader.h"
#include "ScriptWriter.h"
#include "script/CommandTable.h"
#include "script/VariableFrame.h"
#include "core/cLineList.h"
#include "system/cPack.h"
#include "core/cRect.h"
#include "system/cScramble.h"
#include "ManualTimers.h"
#include "commands/file/DataFile.h"
#include "system/cFile.h"
#include "SoundWriter.h"
#include "audio/cDSound.h"
#include "audio/cOggSound.h"
#include "audio/cSoundStream.h"
#include "audio/cWaveFile.h"
#include "audio/cMidi.h"
#include "MidiRecorder.h"
#include "MidiWriter.h"
#include "GuardedMemory.h"
#include "PictureWriter.h"
#include "graphics/cAnimation.h"
#include "graphics/cBitmap.h"
#include "graphics/cDgraphics.h"
#include "graphics/cPictureHeader.h"
#include "graphics/cTexture.h"
#include "PictureFiles.h"
#include "graphics/gdi/cDibCanvas.h"
#include "graphics/gdi/cEffect.h"
#include "graphics/gdi/cGdiGraphics.h"
#include "graphics/gdi/cGdiSprite.h"

using namespace halvotest;

namespace {

// ---- seeded generator and mutations ----

struct RNG {
  uint64_t s;
  explicit RNG(uint64_t seed) : s(seed) {}
  uint64_t Next()
  {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  size_t Below(size_t n) { return n ? static_cast<size_t>(Next() % n) : 0; }
  bool OneIn(size_t n) { return Below(n) == 0; }
};

uint64_t CaseSeed(uint64_t seed, size_t target, uint64_t index)
{
  RNG r(seed * 0x100000001B3ull ^ (static_cast<uint64_t>(target) << 48) ^ index);
  return r.Next();
}

const int32_t kBoundaries[] = {0,          1,           -1,         2,          255,        256,
                               0x7F,       0x80,        0xFFFF,     0x10000,    0x7FFFFFFF, INT_MIN,
                               0x7FFFFFFE, INT_MIN + 1, 0x40000000, 0x3FFFFFFF, 1 << 24,    (1 << 24) + 1};

// Applies 1-4 mutations; answers what was done, one short word per mutation.
std::string Mutate(Bytes& b, RNG& r)
{
  std::string log;
  const int count = 1 + static_cast<int>(r.Below(4));
  for (int m = 0; m < count; ++m) {
    char text[96];
    const size_t n = b.size();
    switch (r.Below(n ? 7 : 1) + (n ? 0 : 5)) {
      case 0: {  // bit flip
        size_t at = r.Below(n);
        int bit = static_cast<int>(r.Below(8));
        b[at] = static_cast<char>(b[at] ^ (1 << bit));
        std::snprintf(text, sizeof text, "flip@%zu.%d", at, bit);
        break;
      }
      case 1: {  // interesting byte
        static const unsigned char values[] = {0x00, 0xFF, 0x7F, 0x80};
        size_t at = r.Below(n);
        unsigned char v = values[r.Below(4)];
        b[at] = static_cast<char>(v);
        std::snprintf(text, sizeof text, "byte@%zu=%02x", at, v);
        break;
      }
      case 2:
      case 3: {  // int32 field to a boundary value (aligned most of the time, as the fields are)
        if (n < 4) {
          std::snprintf(text, sizeof text, "i32:short");
          break;
        }
        size_t at = r.Below(n - 3);
        if (!r.OneIn(4)) at &= ~size_t(3);
        int32_t v = kBoundaries[r.Below(sizeof kBoundaries / sizeof kBoundaries[0])];
        if (r.OneIn(5)) v = static_cast<int32_t>(n - at + r.Below(9)) - 4;  // about the bytes left
        PatchI32(b, at, v);
        std::snprintf(text, sizeof text, "i32@%zu=%d", at, v);
        break;
      }
      case 4: {  // truncation
        size_t to = r.OneIn(3) ? n - std::min<size_t>(n, 1 + r.Below(8)) : r.Below(n);
        b.resize(to);
        std::snprintf(text, sizeof text, "trunc->%zu", to);
        break;
      }
      case 5: {  // extension by random or zero bytes
        size_t more = 1 + r.Below(64);
        bool zeros = r.OneIn(2);
        for (size_t i = 0; i < more; ++i) b.push_back(zeros ? 0 : static_cast<char>(r.Next()));
        std::snprintf(text, sizeof text, "ext+%zu%s", more, zeros ? "z" : "r");
        break;
      }
      default: {  // chunk duplication
        size_t from = r.Below(n);
        size_t len = 1 + r.Below(std::min<size_t>(n - from, 256));
        size_t to = r.Below(n + 1);
        std::string chunk = b.substr(from, len);
        b.insert(to, chunk);
        std::snprintf(text, sizeof text, "dup[%zu+%zu]@%zu", from, len, to);
        break;
      }
    }
    if (!log.empty()) log += ' ';
    log += text;
  }
  return log;
}

// ---- the run: one case at a time, watched ----

struct OPTIONS {
  uint64_t cases = 4000;
  uint64_t seed = 1;
  int64_t only = -1;
  bool heapCheck = false;
  double hangSeconds = 10;
  double slowMs = 1000;
  std::vector<std::string> targets;
};

// What the watchdog names when a case does not end.
struct WATCH {
  std::atomic<LONGLONG> startedAt{0};  // 0 = no case running
  char current[512] = {};
} g_Watch;

LONGLONG Ticks()
{
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

double TickMs(LONGLONG ticks)
{
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return static_cast<double>(ticks) * 1000.0 / static_cast<double>(f.QuadPart);
}

double g_HangMs = 10000;
bool g_Pristine = false;
std::atomic<uint64_t> g_Faults{0};  // the case runs its input untouched

DWORD WINAPI Watchdog(void*)
{
  for (;;) {
    Sleep(100);
    LONGLONG at = g_Watch.startedAt.load();
    if (at && TickMs(Ticks() - at) > g_HangMs) {
      // After a fault the process may hold a lock the abandoned case took: replay this case alone.
      std::printf("HANG %s%s\n", g_Watch.current, g_Faults ? " (after an earlier fault)" : "");
      std::fflush(stdout);
      ExitProcess(3);
    }
  }
}

bool HeapsValid()
{
  if (_heapchk() != _HEAPOK) return false;
  HANDLE heaps[256];
  DWORD n = GetProcessHeaps(256, heaps);
  for (DWORD i = 0; i < n && i < 256; ++i) {
    if (!HeapValidate(heaps[i], 0, nullptr)) return false;
  }
  return true;
}

// One case's outcome as the target saw it: loaded, failed cleanly, or a broken promise of the
// loader (e.g. it answered success with sizes that do not fit what it read).
enum OUTCOME { LOADED, REFUSED, INCONSISTENT, THREW };

struct TALLY {
  uint64_t ran = 0, loaded = 0, refused = 0, faults = 0;
};

struct FUZZFOLDER {
  TempFolder folder{"fuzz"};
  int fileSerial = 0;
  std::string Path(const char* name) { return folder / name; }
};

// Touches every byte a loader handed out, so that a size larger than the buffer shows.
unsigned Touch(const unsigned char* p, int size)
{
  unsigned sum = 0;
  for (int i = 0; p && i < size; ++i) sum += p[i];
  return sum;
}

// ---- inputs and targets ----

Bytes LineText()
{
  return "first line\r\nsecond\nthird\r\r\n\xE6\x97\xA5\xE6\x9C\xAC\r\n"  // a few raw bytes too
         "\x93\xFA\x96\x7B\x8C\xEA\r\nlead byte at end \x82\r\n\r\nlast without end";
}

Bytes RectFile(int count)
{
  ByteWriter w;
  w.I32(count);
  for (int i = 0; i < count; ++i) w.I32(i * 10).I32(i * 5).I32(i * 10 + 40).I32(i * 5 + 30);
  return w.Get();
}

Bytes SamplePack()
{
  PackWriter p;
  p.Add("plain.txt", LineText());
  p.AddCompressed("lines.txt", LineText());
  p.Add("rects.dat", RectFile(5));
  p.AddCompressed("rects.zlc", RectFile(7));
  p.AddCompressed("picture.bmp", PictureLikeBytes(600, 3));
  p.Add("empty", Bytes());
  p.Add("\x89\xE6\x91\x9C.png", PictureLikeBytes(64, 4));  // a Shift-JIS name
  return p.Build();
}

const char* const kPackNames[] = {
    "plain.txt", "lines.txt", "rects.dat", "rects.zlc", "picture.bmp", "empty", "\x89\xE6\x91\x9C.png", "missing.txt"};

DeclTables SampleDecls()
{
  DeclTables t;
  for (int kind = 0; kind < 14; ++kind) {
    if (kind % 3 == 2) continue;  // some tables stay empty
    t.Add(kind, Decl::Var("v" + std::to_string(kind)));
    if (kind < 4) t.Add(kind, Decl::Array("a" + std::to_string(kind), {2, 3}));
  }
  Decl named = Decl::Var("\x93\xBE\x93\x5F");
  named.place = "main.txt(12)";
  t.Add(KIND_INT, named);
  t.Add(KIND_INT, Decl::Ref("r", 3));
  t.Add(KIND_STRING, Decl::Ref("s", 1));
  return t;
}

ScriptWriter SampleScript()
{
  ScriptWriter w;
  w.Flags(1, 0, 1);
  w.Local(KIND_INT, Decl::Var("n"));
  w.Local(KIND_INT, Decl::Array("grid", {3, 4}));
  w.Local(KIND_STRING, Decl::Var("title"));
  w.Local(KIND_INT, Decl::Ref("alias", 2));
  w.Local(KIND_RECT, Decl::Var("area"));
  w.Local(KIND_LISTSTRING, Decl::Var("words"));
  w.Label(1);
  w.Label(4);
  Statement s0 = stmt::Function({item::Local(KIND_INT, 0), item::Local(KIND_STRING, 0)});
  s0.debugText = "func";
  w.Add(s0);
  TextLine line = TextLine::Of("\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD");
  line.voiceFile = "v001.ogg";
  line.voiceArchive = "voice.pak";
  w.Add(stmt::Text(line));
  w.Add(stmt::Evaluate({item::Local(KIND_INT, 0), item::Int(5), item::Op(OP_ASSIGN)}));
  w.Add(stmt::Code(CodeOf(GROUP_SOUND, 0x00), {{item::Str("bgm.ogg")}, {}, {item::Float(1.5f), item::Bool(true)}}));
  w.Add(stmt::Switch({item::Local(KIND_INT, 0)}, {{1, 2, 0}, {2, 3, 0}, {0, 4, 1}}));
  w.Add(stmt::If({item::Local(KIND_INT, 0), item::Int(3), item::Op(OP_LESS)}, 2));
  w.Add(stmt::Text(TextLine::Of("")));
  w.Add(stmt::Return({item::Result(KIND_INT)}));
  return w;
}

struct TARGET {
  const char* name;
  std::vector<Bytes> inputs;
  // Runs one mutated input; pick chooses among the target's ways of loading it.
  OUTCOME (*run)(FUZZFOLDER& c, const Bytes& data, size_t input, RNG& pick);
};

std::vector<Bytes> SampleBitmaps()
{
  std::vector<Bytes> out;
  for (int bits : {8, 16, 24, 32}) {
    for (bool topDown : {false, true}) {
      BmpWriter w(7, 5, bits);
      if (bits == 8 && topDown) w.Palette({0x000000, 0xFF0000, 0x00FF00, 0x0000FF});
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
          w.Pixel(x, y, static_cast<uint32_t>((x * 131 + y * 977) * 2654435761u) & (bits == 8 ? 7 : 0xFFFFFFFF));
      if (bits == 32 && topDown) w.Masks(0xFF0000, 0xFF00, 0xFF);
      w.TopDown(topDown);
      out.push_back(w.Build());
    }
  }
  BmpWriter r565(3, 3, 16);
  r565.Masks(0xF800, 0x7E0, 0x1F);
  out.push_back(r565.Build());
  // Packed rows of 1 and 4 bits, and run-length streams with every kind of escape.
  for (int bits : {1, 4}) {
    for (bool topDown : {false, true}) {
      BmpWriter w(11, 4, bits);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 11; ++x) w.Pixel(x, y, static_cast<uint32_t>(x * 7 + y * 3) & ((1u << bits) - 1));
      if (bits == 4 && topDown) w.Palette({0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
      out.push_back(w.TopDown(topDown).Build());
    }
  }
  const Bytes rle8("\x03\x01\x00\x03\x02\x03\x04\x00\x00\x00\x06\x05\x00\x00\x00\x02\x02\x01\x02\x06\x00\x01", 22);
  out.push_back(BmpWriter(6, 4, 8)
                    .Palette({0x102030, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF})
                    .Rle(rle8)
                    .Build());
  const Bytes rle4("\x05\x12\x02\x34\x00\x00\x00\x05\x56\x78\x90\x00\x02\xAB\x00\x00\x00\x02\x03\x00\x03\xCD\x00\x01",
                   24);
  out.push_back(BmpWriter(7, 3, 4).Rle(rle4).Build());
  return out;
}

std::vector<Bytes> SampleTrailers()
{
  std::vector<TrailerFrame> frames(3);
  for (int i = 0; i < 3; ++i) {
    frames[i].time = static_cast<uint16_t>(30 + 10 * i);
    frames[i].u = static_cast<uint16_t>(16 * i);
    frames[i].x = static_cast<int16_t>(-i);
    frames[i].text = "cell";
  }
  frames[2].textFillsField = true;
  return {PictureLikeBytes(200, 5) + AnimTrailer(16, 16, frames), AnimTrailer(8, 4, frames, "animv450"),
          PictureLikeBytes(50, 6) + AnimTrailer(4, 4, {})};
}

// Pack archives: the directory by count, index and name, members plain and inflated.
OUTCOME RunPack(FUZZFOLDER& c, const Bytes& data, size_t, RNG& pick)
{
  const std::string path = c.Path("case.pak");
  if (!WriteFileBytes(path, data)) return REFUSED;
  bool any = false;
  CFILE f;
  const int count = f.GetEntryCount(path.c_str());
  if (count < 0 || (count > 0 && static_cast<size_t>(count) > (data.size() - 4) / PACK_ENTRY_BYTES))
    return INCONSISTENT;
  const int last = std::min(count, 10) + 1;
  for (int i = -1; i <= last; ++i) {
    const bool expand = pick.OneIn(3) ? false : true;
    if (f.LoadByIndex(path.c_str(), i, expand)) {
      any = true;
      const PACK_ENTRY e = f.GetCurrentEntry();
      if (f.GetDataSize() < 0 || !f.GetData()) return INCONSISTENT;
      if (!expand && (e.offset < 0 || e.size != f.GetDataSize() ||
                      static_cast<size_t>(e.offset) + static_cast<size_t>(e.size) > data.size())) {
        return INCONSISTENT;
      }
      Touch(f.GetData(), f.GetDataSize());
      if (!expand && f.Decompress()) Touch(f.GetData(), f.GetDataSize());
    }
  }
  for (const char* name : kPackNames) {
    f.SetTrailingZeros(static_cast<int>(pick.Below(3)));
    if (f.LoadByName(path.c_str(), name, true)) {
      any = true;
      Touch(f.GetData(), f.GetDataSize());
      PACK_ENTRY e = f.GetCurrentEntry();
      if (f.LoadEntry(path.c_str(), e, pick.OneIn(2))) Touch(f.GetData(), f.GetDataSize());
    }
  }
  return any ? LOADED : REFUSED;
}

// "ZLC3" files and streams: whole-file loading, in-place inflation, the stream call, file to file.
OUTCOME RunZlc3(FUZZFOLDER& c, const Bytes& data, size_t, RNG& pick)
{
  const std::string path = c.Path("case.zlc");
  if (!WriteFileBytes(path, data)) return REFUSED;
  bool any = false;
  CFILE f;
  f.SetTrailingZeros(static_cast<int>(pick.Below(2)));
  if (f.LoadFile(path.c_str(), true)) {
    any = true;
    Touch(f.GetData(), f.GetDataSize());
  }
  if (f.LoadFile(path.c_str(), false)) {
    if (f.GetDataSize() != static_cast<int>(data.size())) return INCONSISTENT;
    if (f.Decompress()) {
      any = true;
      Touch(f.GetData(), f.GetDataSize());
    }
  }
  if (data.size() >= ZLC3_HEADER_BYTES) {
    GUARDEDCOPY stream(data.substr(ZLC3_HEADER_BYTES));
    int stated = ReadI32(data, 4);
    if (pick.OneIn(4)) stated = kBoundaries[pick.Below(sizeof kBoundaries / sizeof kBoundaries[0])];
    LZCOMPRESS z;
    void* out = z.Uncompress(stream.Data(), static_cast<int>(stream.Size()), stated);
    if (out) {
      any = true;
      Touch(static_cast<unsigned char*>(out), stated);
      std::free(out);
    }
  }
  if (pick.OneIn(4)) {
    LZCOMPRESS z;
    if (z.DecompressFile(path.c_str(), c.Path("case.out").c_str())) any = true;
  }
  return any ? LOADED : REFUSED;
}

// A loaded list: every line there and counted.
template <class LIST>
OUTCOME CheckLines(LIST& list)
{
  int walked = 0;
  for (list.MoveFirst(); !list.IsAtEnd(); list.MoveNext()) {
    if (!list.GetCurrentLine()) return INCONSISTENT;
    ++walked;
  }
  return walked == std::max(list.GetCount(), 0) ? LOADED : INCONSISTENT;
}

// The file of a list target's case: input 0 is the bare file, 1 a whole pack, 2 the member's own
// content damaged and then packed sound (plain and compressed), so the parser sees damage behind a
// valid stream too. From a pack, the member is loaded by either name.
struct LISTCASE {
  std::string path;
  const char* member = nullptr;  // null: the bare file
  bool written = false;

  LISTCASE(FUZZFOLDER& c, const Bytes& data, size_t input, RNG& pick, const char* plainName, const char* compressedName)
    : path(c.Path(input ? "list.pak" : plainName))
  {
    Bytes file = data;
    if (input == 2) {
      PackWriter p;
      p.Add(plainName, data).AddCompressed(compressedName, data);
      file = p.Build();
    }
    if (input) member = pick.OneIn(2) ? plainName : compressedName;
    written = WriteFileBytes(path, file);
  }
  template <class LIST>
  bool Load(LIST& list) const
  {
    return member ? list.LoadFromFile(member, path.c_str()) : list.LoadFromFile(path.c_str());
  }
};

// Line lists, narrow and wide, from a bare file and from packs.
OUTCOME RunLineList(FUZZFOLDER& c, const Bytes& data, size_t input, RNG& pick)
{
  const LISTCASE lc(c, data, input, pick, "plain.txt", "lines.txt");
  if (!lc.written) return REFUSED;
  CLINELIST narrow;
  narrow.Append("kept");
  if (!lc.Load(narrow)) return narrow.GetCount() == 1 ? REFUSED : INCONSISTENT;
  if (CheckLines(narrow) != LOADED) return INCONSISTENT;
  if (input != 1 && narrow.GetCount() > static_cast<int>(data.size()) + 1) return INCONSISTENT;
  CWLINELIST wide;
  if (!lc.Load(wide) || wide.GetCount() != narrow.GetCount()) return INCONSISTENT;
  return CheckLines(wide);
}

// Rectangle lists from a bare file and from packs.
OUTCOME RunRectList(FUZZFOLDER& c, const Bytes& data, size_t input, RNG& pick)
{
  const LISTCASE lc(c, data, input, pick, "rects.dat", "rects.zlc");
  if (!lc.written) return REFUSED;
  CRECTLIST list;
  list.Add(1, 2, 3, 4);
  if (!lc.Load(list)) return list.GetCount() == 1 ? REFUSED : INCONSISTENT;
  if (input != 1 && (data.size() < 4 || list.GetCount() - 1 > static_cast<int>((data.size() - 4) / 16))) {
    return INCONSISTENT;
  }
  for (int i = 0; i < list.GetCount(); ++i) list.GetRect(i);
  list.HitTest(15, 10);
  return LOADED;
}

// The scrambler over whole images and bare buffers, modes from the damaged header or picked.
OUTCOME RunScramble(FUZZFOLDER&, const Bytes& data, size_t, RNG& pick)
{
  GUARDEDCOPY copy(data);
  const int length = static_cast<int>(copy.Size());
  CSCRAMBLER s;
  s.RestoreImage(copy.Data(), length);
  UnscrambleBuffer(copy.Data(), length);
  const int row = static_cast<int>(pick.Below(12)) - 2, group = static_cast<int>(pick.Below(5)) - 1;
  CSCRAMBLER::ScrambleImage(copy.Data(), length, row, group);
  s.PermuteBytes(copy.Data(), length, group);
  s.Scramble(copy.Data(), length, row);
  s.Unscramble(copy.Data(), length, row);
  return LOADED;  // the scrambler has no failure to tell: surviving is the test
}

// Compiled scripts: inputs 0/1 are the restored image (non-debug/debug) parsed straight;
// 2/3 the scrambled image restored first; now and then the file is loaded by name instead.
OUTCOME CheckScript(CSCRIPT& script);

OUTCOME RunScript(FUZZFOLDER& c, const Bytes& data, size_t input, RNG& pick)
{
  const bool debugImage = input % 2 == 1;
  g_DebugBuild = !g_Pristine && pick.OneIn(16) ? !debugImage : debugImage;  // a global.dat flag that does not match
  // On the heap: a faulting case is abandoned with its destructors unrun, and a frame on the
  // stack would stay in the list of live frames after its memory was reused.
  CSCRIPT& script = *new CSCRIPT;
  bool ok;
  if (input >= 2 && pick.OneIn(8)) {
    ok = WriteFileBytes(c.Path("case.spt"), data) && script.Load("case.spt");
  } else {
    GUARDEDCOPY copy(data);
    if (input >= 2) UnscrambleBuffer(copy.Data(), static_cast<int>(copy.Size()));
    ok = script.Parse(copy.Data(), copy.Size());
  }
  OUTCOME outcome = ok ? LOADED : script.statementCount == 0 && script.labelCount == 0 ? REFUSED : INCONSISTENT;
  if (ok) outcome = CheckScript(script);
  delete &script;
  return outcome;
}

OUTCOME CheckScript(CSCRIPT& script)
{
  for (int i = 0; i < script.statementCount; ++i) {
    SCRIPT* s = script.GetStatement(i);
    if (!s) return INCONSISTENT;
    auto itemsFit = [&](const CPOINTER<OPERATOR>& items, int count) {
      for (int k = 0; k < count; ++k) {
        const OPERATOR* op = items.GetAt(k);
        if (!op) return false;
        if (op->kind >= 0 && op->kind < kValueKinds && !script.locals.GetDecl(op->kind, op->varIndex)) return false;
        if (op->stringLength > 0 && (!op->text.GetString() || op->text.GetLength() > op->stringLength)) return false;
      }
      return true;
    };
    if (!itemsFit(s->operators, s->operatorCount)) return INCONSISTENT;
    for (int a = 0; a < s->argumentCount; ++a) {
      const ARGUMENT* arg = s->arguments.GetAt(a);
      if (!arg || !itemsFit(arg->items, arg->itemCount)) return INCONSISTENT;
    }
    for (int k = 0; k < s->caseCount; ++k) {
      if (!s->cases.GetAt(k)) return INCONSISTENT;
    }
    if (s->code == CMD_TEXT_LINE) {
      const TEXTSTRUCT* t = s->text.GetAt(0);
      if (!t || t->operationCount < 0 || (t->operationCount > 0 && !t->operations.GetAt(t->operationCount - 1))) {
        return INCONSISTENT;
      }
    }
  }
  script.locals.ResetValues();
  return LOADED;
}

// Declaration tables straight through the frame reader.
OUTCOME CheckFrame(const CVARIABLEFRAME& frame, bool ok, size_t consumed, size_t size)
{
  if (!ok) {
    for (int k = 0; k < kValueKinds; ++k) {
      if (frame.GetCount(k) != 0) return INCONSISTENT;
    }
    return REFUSED;
  }
  if (consumed > size) return INCONSISTENT;
  for (int k = 0; k < kValueKinds; ++k) {
    for (int i = 0; i < frame.GetCount(k); ++i) {
      const VARIABLE_DECL* d = frame.GetDecl(k, i);
      if (!d || d->count < 1 || !d->storage || std::memchr(d->name, 0, sizeof d->name) == nullptr) return INCONSISTENT;
    }
  }
  return LOADED;
}

OUTCOME RunDecls(FUZZFOLDER&, const Bytes& data, size_t, RNG&)
{
  GUARDEDCOPY copy(data);
  SCRIPTREADER reader(copy.Data(), copy.Size());
  CVARIABLEFRAME& frame = *new CVARIABLEFRAME;  // on the heap for the reason given at RunScript
  const bool ok = frame.Read(reader);
  const OUTCOME outcome = CheckFrame(frame, ok, reader.Offset(), copy.Size());
  if (outcome == LOADED) frame.ResetValues();
  delete &frame;
  return outcome;
}

// ---- the scripts' typed data files ----

// The records the reader expects, in order: tag and element count.
const int32_t kDataLayout[][2] = {
    {DATATAG_INT, 3}, {DATATAG_STRING, 2}, {DATATAG_LISTSTRING, 3}, {DATATAG_BOOL, 3}, {DATATAG_FLOAT, 2}};

Bytes Le32(int32_t v)
{
  Bytes b(4, '\0');
  WriteInt32LE(&b[0], v);
  return b;
}

Bytes Text32(const Bytes& text) { return Le32(static_cast<int32_t>(text.size())) + text; }

// Whole files of the layout, written field by field.
std::vector<Bytes> SampleDataFiles()
{
  std::vector<Bytes> out;
  for (int variant = 0; variant < 2; ++variant) {
    Bytes f = Le32(DATATAG_INT) + Le32(1) + Le32(-2) + Le32(0x7FFFFFFF);
    f += Le32(DATATAG_STRING) + Text32(variant ? "\x83\x5C" : "save") + Text32("");
    f += Le32(DATATAG_LISTSTRING) + Le32(2) + Text32("a") + Text32("\x95\x5C") + Le32(kNeverUsedLineCount) + Le32(0);
    f += Le32(DATATAG_BOOL) + Bytes("\x01\x00\x05", 3);
    f += Le32(DATATAG_FLOAT) + Bytes("\x00\x00\x80\x3F\x00\x00\xC0\x7F", 8);
    out.push_back(f);
  }
  return out;
}

// Reads the layout from the source into arrays of 4 (records of more elements drop the rest);
// the trail of outcomes, one letter per record.
std::string ReadDataLayout(DATASOURCE& source)
{
  int32_t ints[4] = {}, floats[4] = {};
  BOOLVALUE bools[4] = {};
  CSTRING* strings = new CSTRING[4];
  CLINELIST* lists = new CLINELIST[4];
  std::string trail;
  for (const auto& r : kDataLayout) {
    const int32_t tag = r[0], n = r[1];
    DATARECORD record;
    const DATAREAD read = ReadDataRecord(source, tag, n, record);
    trail += read == DATAREAD_OK ? 'o' : read == DATAREAD_WRONG_TAG ? 't' : 'd';
    if (read != DATAREAD_OK) break;
    switch (tag) {
      case DATATAG_INT: StorePlainRecord(record, ints, 4, 4); break;
      case DATATAG_BOOL: StorePlainRecord(record, bools, 4, 1); break;
      case DATATAG_FLOAT: StorePlainRecord(record, floats, 4, 4); break;
      case DATATAG_STRING: StoreStringRecord(record, {strings, 4}); break;
      case DATATAG_LISTSTRING: StoreListRecord(record, {lists, 4}); break;
      default: break;
    }
  }
  for (BOOLVALUE b : bools)
    if (b > 1) trail += '!';  // a bool read is 0 or 1
  delete[] strings;
  delete[] lists;
  return trail;
}

// The reader over memory that ends at a no-access page, and now and then over the same bytes in
// a file: both must come to the same records.
OUTCOME RunDataFile(FUZZFOLDER& c, const Bytes& data, size_t, RNG& pick)
{
  GUARDEDCOPY copy(data);
  MEMORYDATASOURCE memory(copy.Data(), copy.Size());
  const std::string trail = ReadDataLayout(memory);
  if (trail.find('!') != std::string::npos || memory.Left() < 0) return INCONSISTENT;
  if (pick.OneIn(4)) {
    const std::string path = c.Path("save.dat");
    if (!WriteFileBytes(path, data)) return REFUSED;
    CEASYFILE file;
    if (!file.OpenRead(path.c_str())) return REFUSED;
    FILEDATASOURCE source(file);
    if (ReadDataLayout(source) != trail) return INCONSISTENT;
  }
  return trail.find_first_not_of('o') == std::string::npos ? LOADED : REFUSED;
}

// ---- sound: WAVE headers, Ogg data, dsdrv.inf ----

// A window of its own class for a device the cases share.
HWND DeviceWindow(const char* className, DWORD style, int width, int height)
{
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = className;
  RegisterClassA(&wc);
  return CreateWindowA(className, "fuzz", style, 0, 0, width, height, nullptr, nullptr, wc.hInstance, nullptr);
}

// One sound device for every case, on a window of its own.
CDSOUND& SoundDevice()
{
  static CDSOUND* device = [] {
    HWND window = DeviceWindow("fuzz_sound", WS_OVERLAPPEDWINDOW, 64, 64);
    CDSOUND* d = new CDSOUND;
    if (!d->Create(window, CDSOUND::OPTION_SOFTWARE, nullptr))
      std::printf("no sound device: the buffer paths are not fuzzed\n");
    return d;
  }();
  return *device;
}

ManualTimers g_FuzzTimers;

// The bytes of a loaded buffer, all of them, through a lock.
bool TouchBuffer(CDSOUNDBUFFER& b)
{
  if (b.IsEmpty()) return true;
  if (!b.Lock(0, b.GetBufferBytes())) return false;
  Touch(b.GetRegion(0), static_cast<int>(b.GetRegionSize(0)));
  Touch(b.GetRegion(1), static_cast<int>(b.GetRegionSize(1)));
  return b.Unlock();
}

std::vector<Bytes> SmfInputs()
{
  SmfWriter song;
  song.Track().Tempo(0, 500000).Event(0, Bytes("\xFF\x58\x04\x04\x02\x18\x08", 7)).Tempo(480, 250000).EndOfTrack(10);
  song.Track().Event(0, Bytes("\xC0\x05", 2)).Event(0, Bytes("\x07", 1)).Event(5, Bytes("\x90\x3C\x64", 3));
  song.Event(0, Bytes("\x40\x64", 2))
      .Event(20, Bytes("\xE0\x00\x40", 3))
      .Event(30, Bytes("\x80\x3C\x00", 3))
      .EndOfTrack();
  song.Track().Event(0, Bytes("\xF0\x05\x7E\x7F\x09\x01\xF7", 7)).Event(3, Bytes("\xFF\x03\x04name", 7)).EndOfTrack();
  SmfWriter single;
  single.format = 0;
  single.division = 96;
  single.Track().Event(0, Bytes("\x91\x30\x50", 3)).Event(0x81, Bytes("\x30\x00", 2)).EndOfTrack();
  return {song.Build(), single.Build()};
}

// Standard MIDI Files: the parse of a guarded copy, its lists checked, now and then played a while
// through a recording port.
OUTCOME RunSmf(FUZZFOLDER&, const Bytes& data, size_t, RNG& pick)
{
  MidiRecorder port;
  UseMidiPort use(port);
  UseTimers timers(g_FuzzTimers);
  CMIDI midi;
  if (!midi.OpenDevice()) return INCONSISTENT;
  GUARDEDCOPY copy(data);
  if (!midi.Parse(copy.Data(), static_cast<int>(copy.Size()))) return midi.GetTrackCount() ? INCONSISTENT : REFUSED;
  if (midi.GetTrackCount() < 1 || midi.GetTrackCount() > CMIDI::kMaxTracks) return INCONSISTENT;
  for (int t = 0; t < midi.GetTrackCount(); ++t) {
    const std::vector<CMIDI::EVENT>& e = midi.GetTrack(t).events;
    if (e.empty() || e.size() > CMIDI::kMaxRecords) return INCONSISTENT;
    for (size_t i = 1; i < e.size(); ++i) {
      if (e[i].time < e[i - 1].time || e[i].sendLength > CMIDI::kMessageBytes) return INCONSISTENT;
    }
  }
  if (pick.OneIn(4) && midi.PlayLoop(10)) {
    for (int i = 0; i < 20; ++i) midi.Tick();
    midi.Stop();
  }
  return LOADED;
}

std::vector<Bytes> WaveInputs()
{
  WaveWriter fact(22050, 16, 1);
  fact.formatChunkSize = 18;
  fact.chunksBeforeData.push_back({"fact", Bytes("\x40\x1f\0\0", 4)});
  WaveWriter stream(8000, 8, 1);
  return {WaveWriter().Build(RampSamples16(300, 2)), fact.Build(RampSamples16(500, 1)),
          stream.Build(Bytes(8000 * 4 + 100, '\x80'))};
}

// WAVE files: the parse of the image in memory, the header read of the file and of a pack member,
// the device's whole load, and now and then a stream opened and filled.
OUTCOME RunWave(FUZZFOLDER& c, const Bytes& data, size_t, RNG& pick)
{
  bool any = false;
  {
    GUARDEDCOPY copy(data);
    CWAVEFILE w;
    if (w.Parse(copy.Data(), static_cast<int>(copy.Size()))) {
      any = true;
      if (!w.GetFormat() || w.GetSampleData() < copy.Data() ||
          w.GetSampleData() + w.GetSampleBytes() > copy.Data() + copy.Size()) {
        return INCONSISTENT;
      }
      Touch(w.GetSampleData(), static_cast<int>(w.GetSampleBytes()));
    }
  }
  const std::string path = c.Path("case.wav");
  if (!WriteFileBytes(path, data)) return REFUSED;
  CWAVEFILE h;
  if (h.ReadHeader(path.c_str(), nullptr, false)) {
    any = true;
    if (static_cast<uint64_t>(h.GetHeaderSize()) + h.GetSampleBytes() > data.size()) return INCONSISTENT;
  }
  if (pick.OneIn(3)) {
    PackWriter p;
    p.Add("lead.bin", Bytes(13, 'l')).Add("case.wav", data);
    const std::string pack = c.Path("case.pak");
    if (p.Save(pack) && h.ReadHeader("case.wav", pack.c_str(), false)) {
      if (static_cast<uint64_t>(h.GetHeaderSize()) + h.GetSampleBytes() >
          data.size() + PackWriter::DirectoryEnd(2) + 13) {
        return INCONSISTENT;
      }
    }
  }
  CDSOUND& device = SoundDevice();
  if (device.GetDevice() && pick.OneIn(2)) {
    CDSOUNDBUFFER b;
    if (device.LoadWave(&b, path.c_str(), nullptr, nullptr) && !TouchBuffer(b)) return INCONSISTENT;
  }
  if (device.GetDevice() && pick.OneIn(6)) {
    UseTimers use(g_FuzzTimers);
    CDWAVESTREAM s;
    if (device.OpenWaveStream(&s, path.c_str(), nullptr, nullptr)) {
      any = true;
      if (s.PlayLooping()) {
        for (int i = 0; i < 6; ++i) s.FillNextHalf();
        s.Stop();
      }
    }
  }
  return any ? LOADED : REFUSED;
}

std::vector<Bytes> OggInputs()
{
  return {EncodeOgg(ToneSamples16(4000, 1, 11025, 440, 8000), 1, 11025),
          EncodeOgg(ToneSamples16(6000, 2, 22050, 300, 6000), 2, 22050, 0.1f)};
}

// Sets the checksum of every whole page again, so that damage behind a page header reaches the
// decoder instead of stopping at the page check.
Bytes WithPageChecksums(Bytes b)
{
  for (size_t at = b.find("OggS"); at != std::string::npos && at + 27 <= b.size(); at = b.find("OggS", at + 4)) {
    const size_t segments = static_cast<unsigned char>(b[at + 26]);
    if (at + 27 + segments > b.size()) break;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += static_cast<unsigned char>(b[at + 27 + i]);
    if (at + 27 + segments + body > b.size()) break;
    ogg_page page;
    page.header = reinterpret_cast<unsigned char*>(&b[at]);
    page.header_len = static_cast<long>(27 + segments);
    page.body = reinterpret_cast<unsigned char*>(&b[at]) + 27 + segments;
    page.body_len = static_cast<long>(body);
    ogg_page_checksum_set(&page);
  }
  return b;
}

// Ogg data: the decoder over a guarded copy, its length and a fill of a buffer (once or looping),
// the device's whole load from a file, and now and then a stream played and refilled.
OUTCOME RunOgg(FUZZFOLDER& c, const Bytes& mutated, size_t, RNG& pick)
{
  const Bytes data = pick.OneIn(3) ? mutated : WithPageChecksums(mutated);
  CDSOUND& device = SoundDevice();
  bool any = false;
  GUARDEDCOPY copy(data);
  COGGSOUND s;
  s.SetMemorySource(copy.Data(), static_cast<int32_t>(copy.Size()), false);
  if (s.OpenDecoder()) {
    any = true;
    const int64_t frames = s.CountFrames();
    const int channels = s.GetStreamChannels();
    if (frames < 0 || channels <= 0) return INCONSISTENT;
    const int64_t bytes = std::min<int64_t>(frames * channels * 2 + 4096, 1 << 20);
    WAVEFORMATEX f = InitPcmFormat(22050, 16, 2);
    DSBUFFERDESC d{};
    d.dwSize = sizeof d;
    d.dwBufferBytes = static_cast<DWORD>(bytes - bytes % 4);
    d.lpwfxFormat = &f;
    if (device.GetDevice() && device.CreateBuffer(&s, d, false) && s.Lock(0, s.GetBufferBytes())) {
      s.DecodeIntoLock(pick.OneIn(2));
      s.Unlock();
    }
  }
  s.Release();
  if (!device.GetDevice()) return any ? LOADED : REFUSED;
  const std::string path = c.Path("case.ogg");
  if (!WriteFileBytes(path, data)) return REFUSED;
  if (pick.OneIn(2)) {
    COGGSOUND whole;
    if (device.LoadOgg(&whole, path.c_str(), nullptr, nullptr)) {
      any = true;
      if (!TouchBuffer(whole)) return INCONSISTENT;
    }
  }
  if (pick.OneIn(5)) {
    UseTimers use(g_FuzzTimers);
    COGGSTREAM stream;
    if (device.OpenOggStream(&stream, path.c_str(), nullptr, nullptr) && stream.PlayLooping()) {
      for (int i = 0; i < 4; ++i) {
        stream.GetBuffer()->Stop();
        stream.GetBuffer()->SetCurrentPosition(i % 2 ? stream.GetBufferBytes() / 2 + 4 : 4);
        g_FuzzTimers.Fire(stream.GetRefillTimer());
      }
      stream.Stop();
    }
  }
  return any ? LOADED : REFUSED;
}

Bytes DeviceFile()
{
  ByteWriter w;
  w.FixedNoNul(DSDEVICEINFO::kMagic, 16).I32(0x11223344).U16(0x5566).U16(0x7788).Raw("\1\2\3\4\5\6\7\x08", 8);
  w.I32(96);
  for (int i = 1; i < 24; ++i) w.I32(i);
  w.Fixed("device", 28).Fixed("module", 28).I32(3).U8(1).U8(0).U8(0).U8(0);
  return w.Get();
}

// dsdrv.inf: the record read field by field; a record that was taken must have had the magic.
OUTCOME RunDeviceInfo(FUZZFOLDER& c, const Bytes& data, size_t, RNG& pick)
{
  const std::string path = c.Path("dsdrv.inf");
  if (!WriteFileBytes(path, data)) return REFUSED;
  DSDEVICEINFO info;
  if (!info.Load(path.c_str())) return REFUSED;
  if (data.compare(0, 16, DSDEVICEINFO::kMagic) != 0 || info.caps.dwSize != sizeof(DSCAPS)) return INCONSISTENT;
  if (pick.OneIn(40) && SoundDevice().GetDevice()) {
    // The device named (present or not) is tried first; the default one must still open.
    CDSOUND d;
    if (!d.Create(FindWindowA("fuzz_sound", nullptr), CDSOUND::OPTION_SOFTWARE, &info)) return INCONSISTENT;
  }
  return LOADED;
}

// Windows bitmaps: parsed from memory that ends at a no-access page (now and then loaded from a
// file), every pixel walked, copied and stretched into a 32-bit picture through the effects, and
// now and then made into a DIB canvas.
OUTCOME RunBitmap(FUZZFOLDER& c, const Bytes& data, size_t, RNG& pick)
{
  GUARDEDCOPY copy(data);
  CBITMAP& b = *new CBITMAP;  // on the heap for the reason given at RunScript
  const bool fromFile = pick.OneIn(16);
  bool ok;
  if (fromFile) {
    ok = WriteFileBytes(c.Path("case.bmp"), data) && b.LoadFile(c.Path("case.bmp").c_str());
  } else {
    ok = b.LoadFromMemory(copy.Data(), copy.Size());
  }
  OUTCOME outcome = ok ? LOADED : REFUSED;
  if (ok) {
    const size_t rows = static_cast<size_t>(b.GetStride()) * static_cast<size_t>(b.GetHeight());
    if (b.GetWidth() <= 0 || b.GetHeight() <= 0 || b.GetStride() < b.GetBytesPerRow() ||
        static_cast<size_t>(b.GetOffBits()) + rows > b.GetImageSize() || b.GetPaletteSize() > BMP_MAX_PALETTE) {
      outcome = INCONSISTENT;
    } else if (b.Lock(CRECT())) {
      unsigned sum = 0;
      CPIXELBUFFER& p = b.GetPixelBuffer();
      for (int y = 0; y < b.GetHeight(); ++y) sum += Touch(p.GetPixelAddress(0, y, true), b.GetBytesPerRow());
      CBITMAP target;
      const int w = static_cast<int>(std::min(b.GetWidth(), 64)), h = static_cast<int>(std::min(b.GetHeight(), 64));
      if (target.Create(w + static_cast<int>(pick.Below(3)), h, 32, 0) && target.Lock(CRECT())) {
        CEFFECT e;
        e.SetBuffers(&target.GetPixelBuffer(), &p);
        e.SetColor(static_cast<uint32_t>(pick.Next()));
        e.Run(static_cast<int>(pick.Below(CEFFECT::TYPE_COUNT)));
        target.Unlock();
      }
      b.Unlock();
      if (pick.OneIn(8) && b.GetWidth() <= 512 && b.GetHeight() <= 512) {
        CDIBCANVAS canvas;
        if (canvas.CreateFromBitmap(&b)) Touch(canvas.GetBitmap().GetBits(), static_cast<int>(rows));
      }
      (void)sum;
    } else {
      outcome = INCONSISTENT;
    }
  } else if (b.GetBits()) {
    outcome = INCONSISTENT;
  }
  if (!fromFile) b.Forget();  // the guarded block is not the bitmap's to free
  delete &b;
  return outcome;
}

DWORD g_FuzzNow = 1;
DWORD FuzzClock() { return g_FuzzNow; }

// Animation trailers: parsed from the end of guarded memory, every frame read, stepped by a clock
// of the driver's own, the cells checked against a sheet.
OUTCOME RunTrailer(FUZZFOLDER&, const Bytes& data, size_t, RNG& pick)
{
  GUARDEDCOPY copy(data);
  CANIMATION& a = *new CANIMATION;
  a.SetClock(FuzzClock);
  const bool ok = a.LoadFromMemory(copy.Data(), static_cast<uint32_t>(copy.Size()));
  OUTCOME outcome = ok ? LOADED : (a.totalFrame.Get() == 0 ? REFUSED : INCONSISTENT);
  if (ok) {
    const int n = a.totalFrame.Get();
    if (static_cast<uint64_t>(n) * ANIME_FRAME_BYTES + ANIME_TRAILER_BYTES > copy.Size() || a.cellWidth.Get() <= 0 ||
        a.cellHeight.Get() <= 0) {
      outcome = INCONSISTENT;
    }
    for (int i = 0; i < n && outcome == LOADED; ++i) {
      ANIMEFRAMEDATA f;
      ANIMEBLTINFO blt;
      if (!a.frameProperty.Get(&f, i) || !a.bltInfoProperty.Get(&blt, i) || !std::memchr(f.text, 0, sizeof f.text)) {
        outcome = INCONSISTENT;
      }
    }
    a.SetMode(static_cast<uint32_t>(pick.Below(8)));
    for (int step = 0; step < 8; ++step) {
      g_FuzzNow += static_cast<DWORD>(pick.Below(70000));
      a.AdvanceByTime();
      if (a.currentFrame.Get() < 0 || a.currentFrame.Get() > n) outcome = INCONSISTENT;
    }
    a.CheckSheet(static_cast<int>(pick.Below(300)), static_cast<int>(pick.Below(300)));
  }
  delete &a;
  return outcome;
}

std::vector<Bytes> SampleSprites()
{
  std::vector<TrailerFrame> frames(3);
  for (int i = 0; i < 3; ++i) {
    frames[i].time = static_cast<uint16_t>(20 + 10 * i);
    frames[i].u = static_cast<uint16_t>(12 * i);
    frames[i].x = static_cast<int16_t>(-4 * i);
    frames[i].y = static_cast<int16_t>(3 - 5 * i);
  }
  std::vector<Bytes> out;
  for (int bits : {8, 24, 32}) {
    BmpWriter w(40, 20, bits);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x)
        w.Pixel(x, y, static_cast<uint32_t>((x * 37 + y * 101) * 2654435761u) & (bits == 8 ? 0xFF : 0xFFFFFFFF));
    out.push_back(w.Build() + AnimTrailer(16, 16, frames));
  }
  return out;
}

// Software sprites: a picture file with its trailer loaded by the GDI display, every frame drawn
// (with and without its offset) at a chosen place on a small target, stepped by the driver's
// clock, then drawn whole and scaled. A frame without its blit record is a fault; cells may reach
// past the sheet, and drawing them must read only the sheet (a read outside it faults the run).
OUTCOME RunSprite(FUZZFOLDER& c, const Bytes& data, size_t, RNG& pick)
{
  const std::string path = c.Path("sprite.bmp");
  if (!WriteFileBytes(path, data)) return REFUSED;
  // On the heap for the reason given at RunScript.
  CGDIGRAPHICS& display = *new CGDIGRAPHICS;
  CGDISPRITE& target = *new CGDISPRITE;
  CGDISPRITE& sprite = *new CGDISPRITE;
  OUTCOME outcome = REFUSED;
  if (display.CreateSprite(&target, 64, 48, 32)) {
    display.SetDrawTarget(&target);
    if (display.LoadSprite(&sprite, path.c_str())) {
      outcome = LOADED;
      CANIMATION& a = sprite.GetAnimation();
      a.SetClock(FuzzClock);
      const int n = a.totalFrame.Get();
      for (int i = 0; i < n; ++i) {
        ANIMEBLTINFO blt;
        if (!a.bltInfoProperty.Get(&blt, i)) outcome = INCONSISTENT;
      }
      sprite.SetSoftSpriteSourceRect(0, 0, 0, 0);
      sprite.SetSoftSpriteEffectType(static_cast<int>(pick.Below(CEFFECT::TYPE_COUNT)));
      sprite.SetSoftSpritePosition(static_cast<int>(pick.Below(128)) - 64, static_cast<int>(pick.Below(96)) - 48);
      for (int i = 0; i <= n; ++i) sprite.Draw(i, pick.OneIn(2) ? CSPRITEENUMS::ADD_FRAME_OFFSET : 0);
      for (int step = 0; step < 4; ++step) {
        g_FuzzNow += static_cast<DWORD>(pick.Below(100));
        sprite.Draw(0, CSPRITEENUMS::ADVANCE_BY_TIME | CSPRITEENUMS::ADD_FRAME_OFFSET);
      }
      const float scale = 0.25f * static_cast<float>(1 + pick.Below(12));
      sprite.SetSoftSpriteScale(scale, scale);
      sprite.Draw(0, CSPRITEENUMS::DRAW_AS_SET);
      sprite.StoreSoftSpriteSourceRect(static_cast<int>(pick.Below(60)) - 10, static_cast<int>(pick.Below(40)) - 10,
                                       static_cast<int>(pick.Below(60)) - 10, static_cast<int>(pick.Below(40)) - 10);
      sprite.Draw(0, CSPRITEENUMS::DRAW_AS_SET);
    }
  }
  delete &sprite;
  delete &target;
  delete &display;
  return outcome;
}

// ---- the Direct3D picture loader, on the device ----

// One Direct3D device for every case, on a window of its own.
CDGRAPHICS& PictureDevice()
{
  static CDGRAPHICS* device = [] {
    HWND window = DeviceWindow("fuzz_pictures", WS_OVERLAPPED | WS_CAPTION, 160, 120);
    CDGRAPHICS* d = new CDGRAPHICS;
    if (!window || !d->Create(window, 128, 96, 32, DGFLAG_ENGINE, 60))
      std::printf("no Direct3D device: the texture loader is not fuzzed\n");
    return d;
  }();
  return *device;
}

std::vector<Bytes> SamplePictures()
{
  Picture small;
  small.width = 9;
  small.height = 7;
  for (int i = 0; i < 9 * 7; ++i) small.pixels.push_back(static_cast<DWORD>(i * 2654435761u) | 0x80000000u);
  Picture runs = SolidPicture(20, 4, 0xFF336699u);
  for (size_t i = 0; i < runs.pixels.size(); i += 5) runs.pixels[i] = 0x80FFFFFFu;
  std::vector<TrailerFrame> frames(2);
  frames[1].u = 4;
  std::vector<Bytes> out = SampleBitmaps();
  out.push_back(PngFile(small));
  out.push_back(JpegFile(small, 80));
  out.push_back(DdsFile(small));
  out.push_back(TgaFile(small, false));
  out.push_back(TgaFile(runs, true));
  out.push_back(Joined(PngFile(small), AnimTrailer(4, 4, frames)));
  out.push_back(Joined(Zlc3(BmpWriter(9, 7, 24).Build()), AnimTrailer(4, 4, frames)));
  return out;
}

// Pictures of every kind the texture loader takes, loaded by the device from a file into the
// pools and formats the engine asks for; the header gate first on guarded memory. A loaded
// texture's level 0 is read whole: an image larger than its level, or a level that cannot be
// read, is a broken promise.
OUTCOME RunTexture(FUZZFOLDER& c, const Bytes& data, size_t, RNG& pick)
{
  GUARDEDCOPY copy(data);
  PICTUREINFO header;
  CheckPictureHeader(copy.Data(), copy.Size(), header);
  CDGRAPHICS& device = PictureDevice();
  if (!device.GetDevice()) return REFUSED;
  const std::string path = c.Path("picture");
  if (!WriteFileBytes(path, data)) return REFUSED;
  static const D3DPOOL pools[] = {D3DPOOL_MANAGED, D3DPOOL_SYSTEMMEM, D3DPOOL_MANAGED, D3DPOOL_DEFAULT};
  static const D3DFORMAT formats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4};
  const D3DPOOL pool = pools[pick.Below(4)];
  const D3DFORMAT format = formats[pick.Below(4)];
  CTEXTURE& texture = *new CTEXTURE;  // on the heap for the reason given at RunScript
  OUTCOME outcome = REFUSED;
  if (device.LoadTexture(&texture, path.c_str(), nullptr, nullptr, pool, 0, format)) {
    outcome = LOADED;
    const CRECT image = texture.GetImageRect(), level = texture.GetLevelRect();
    if (texture.IsEmpty() || image.Width() <= 0 || image.Height() <= 0 || image.right > level.right ||
        image.bottom > level.bottom) {
      outcome = INCONSISTENT;
    } else if (pool != D3DPOOL_DEFAULT) {
      D3DLOCKED_RECT locked{};
      if (FAILED(texture.GetInterface()->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) {
        outcome = INCONSISTENT;
      } else {
        const int bytes = level.Width() * (format == D3DFMT_A4R4G4B4 ? 2 : 4);
        for (int y = 0; y < level.Height(); ++y)
          Touch(static_cast<unsigned char*>(locked.pBits) + y * locked.Pitch, bytes);
        texture.GetInterface()->UnlockRect(0);
      }
    }
  } else if (!texture.IsEmpty()) {
    outcome = INCONSISTENT;
  }
  delete &texture;
  return outcome;
}

std::vector<TARGET> MakeTargets()
{
  const ScriptWriter script = SampleScript();
  auto restored = [&](bool debugBuild) {
    Bytes image = script.Image(debugBuild);
    return image.substr(0, CSCRAMBLER::HEADER_BYTES) + script.Body(debugBuild);
  };
  PackWriter rectPack;
  rectPack.Add("rects.dat", RectFile(6)).AddCompressed("rects.zlc", RectFile(9));
  std::vector<TARGET> t;
  t.push_back({"pack", {SamplePack()}, RunPack});
  t.push_back({"zlc3", {Zlc3(LineText() + LineText()), Zlc3(PictureLikeBytes(3000, 9), 9), Zlc3(Bytes())}, RunZlc3});
  t.push_back({"linelist", {LineText(), SamplePack(), LineText()}, RunLineList});
  t.push_back({"rectlist", {RectFile(4), rectPack.Build(), RectFile(6)}, RunRectList});
  t.push_back({"scramble",
               {script.Image(false), CompiledImage(Bytes("abcdefghijklmnopq")), CompiledImage(Bytes())},
               RunScramble});
  t.push_back({"script", {restored(false), restored(true), script.Image(false), script.Image(true)}, RunScript});
  t.push_back({"decl", {SampleDecls().Build()}, RunDecls});
  t.push_back({"smf", SmfInputs(), RunSmf});
  t.push_back({"wave", WaveInputs(), RunWave});
  t.push_back({"ogg", OggInputs(), RunOgg});
  t.push_back({"dsdrv", {DeviceFile()}, RunDeviceInfo});
  t.push_back({"bmp", SampleBitmaps(), RunBitmap});
  t.push_back({"trailer", SampleTrailers(), RunTrailer});
  t.push_back({"sprite", SampleSprites(), RunSprite});
  t.push_back({"texture", SamplePictures(), RunTexture});
  t.push_back({"datafile", SampleDataFiles(), RunDataFile});
  return t;
}

struct CASEDATA {
  TARGET* target;
  FUZZFOLDER* context;
  const Bytes* data;
  size_t input;
  RNG* pick;
  OUTCOME outcome;
};

}  // namespace

int main(int argc, char** argv)
{
  OPTIONS o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : "0"; };
    if (a == "--cases") o.cases = std::strtoull(value(), nullptr, 10);
    else if (a == "--seed") o.seed = std::strtoull(value(), nullptr, 10);
    else if (a == "--case") o.only = std::strtoll(value(), nullptr, 10);
    else if (a == "--heapcheck") o.heapCheck = true;
    else if (a == "--hang") o.hangSeconds = std::atof(value());
    else if (a == "--slow") o.slowMs = std::atof(value());
    else if (a == "--target") {
      std::string list = value();
      for (size_t at = 0; at <= list.size();) {
        size_t comma = list.find(',', at);
        if (comma == std::string::npos) comma = list.size();
        o.targets.push_back(list.substr(at, comma - at));
        at = comma + 1;
      }
    } else {
      std::printf("unknown option %s\n", a.c_str());
      return 2;
    }
  }
  g_HangMs = o.hangSeconds * 1000.0;
  CEFFECT::Initialize();
  CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);

  FUZZFOLDER context;
  g_Environment.folders.script = context.folder.Path().c_str();
  std::vector<TARGET> targets = MakeTargets();
  if (o.heapCheck && !HeapsValid()) std::printf("heap already damaged before the first case\n");

  uint64_t totalFaults = 0;
  for (size_t t = 0; t < targets.size(); ++t) {
    TARGET& target = targets[t];
    if (!o.targets.empty() && std::find(o.targets.begin(), o.targets.end(), target.name) == o.targets.end()) continue;
    TALLY tally;
    double worstMs = 0;
    const double began = TickMs(Ticks());
    const uint64_t first = o.only >= 0 ? static_cast<uint64_t>(o.only) : 0;
    const uint64_t end = o.only >= 0 ? first + 1 : o.cases;
    for (uint64_t k = first; k < end; ++k) {
      RNG r(CaseSeed(o.seed, t, k));
      const size_t input = r.Below(target.inputs.size());
      Bytes data = target.inputs[input];
      // Every 50th case runs the input untouched: the valid file must load.
      g_Pristine = k % 50 == 0;
      std::string mutations = g_Pristine ? std::string("none") : Mutate(data, r);
      std::snprintf(g_Watch.current, sizeof g_Watch.current, "target=%s seed=%llu case=%llu input=%zu size=%zu: %s",
                    target.name, static_cast<unsigned long long>(o.seed), static_cast<unsigned long long>(k), input,
                    data.size(), mutations.c_str());
      CASEDATA cd{&target, &context, &data, input, &r, REFUSED};
      const LONGLONG start = Ticks();
      g_Watch.startedAt = start;
      const bool survived = RunGuarded([&cd]() {
        try {
          cd.outcome = cd.target->run(*cd.context, *cd.data, cd.input, *cd.pick);
        } catch (...) {
          cd.outcome = THREW;
        }
      });
      g_Watch.startedAt = 0;
      const double ms = TickMs(Ticks() - start);
      worstMs = std::max(worstMs, ms);
      ++tally.ran;
      const char* fault = nullptr;
      if (!survived) fault = "ACCESS VIOLATION";
      else if (o.heapCheck && !HeapsValid()) fault = "HEAP DAMAGED";
      else if (cd.outcome == INCONSISTENT) fault = "INCONSISTENT RESULT";
      else if (cd.outcome == THREW) fault = "C++ EXCEPTION LEFT THE LOADER";
      else if (g_Pristine && cd.outcome != LOADED) {
        fault = "VALID INPUT REFUSED";
      }
      // A case this slow stands for a file that makes the loader work or allocate far beyond its
      // size (a few damaged bytes asking for gigabytes).
      if (!fault && ms > o.slowMs) fault = "SLOW";
      if (fault) {
        ++tally.faults;
        ++g_Faults;
        std::printf("%s (%.0f ms) %s\n", fault, ms, g_Watch.current);
        std::fflush(stdout);
      } else if (cd.outcome == LOADED) {
        ++tally.loaded;
      } else {
        ++tally.refused;
      }
    }
    std::printf("%-9s %6llu cases: %6llu loaded, %6llu refused cleanly, %llu faults; worst case %.1f ms, all %.1f s\n",
                target.name, static_cast<unsigned long long>(tally.ran), static_cast<unsigned long long>(tally.loaded),
                static_cast<unsigned long long>(tally.refused), static_cast<unsigned long long>(tally.faults), worstMs,
                (TickMs(Ticks()) - began) / 1000.0);
    std::fflush(stdout);
    totalFaults += tally.faults;
  }
  g_DebugBuild = 0;
  g_Environment.folders.script.Clear();
  std::printf("%s\n", totalFaults ? "FAULTS FOUND" : "no faults");
  return totalFaults ? 1 : 0;
}
