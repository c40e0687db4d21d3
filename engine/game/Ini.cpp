/*
 * Reads halvo.hvi from front to back into a CINI object and answers questions about the settings
 * it holds. ReadFrom pulls each section through small readers that share one SCRIPTREADER, so the
 * calls must keep the file's order: one value too many or too few shifts everything after it. The
 * first failure ends the reading with false, which ReadFile turns into a report and a stop. The
 * query functions check their index first and give false, 0 or an empty text for entries the file
 * did not hold.
 */
#include "game/Ini.h"
#include <windows.h>
#include <shlobj.h>
#include <vector>
#include "game/ErrorReport.h"
#include "game/ScriptReader.h"
#include "system/cDirectory.h"
#include "system/cPack.h"
#include "graphics/cDgraphics.h"
#include "graphics/gdi/cGdiGraphics.h"

CINI g_Ini;

namespace {

const char kOpenFailed[] = "初期化ファイルのオープンに失敗しました\n%s";

// One entry per pair of display modes; the zero depth is filled in by GetDisplayModeSize.
const DISPLAYMODESIZE kDisplaySizes[4] = {{640, 480, 0}, {800, 600, 0}, {1024, 768, 0}, {1280, 1024, 0}};

// Every element of the file passes through these readers; each checks its count or length
// against what is left of the file before anything is allocated for it.
bool ReadSkip(SCRIPTREADER& reader, size_t count)
{
  if (count > reader.Remaining()) return reader.Fail();
  // The skipped bytes are read into a scratch buffer and dropped, which moves the reader past
  // them.
  std::vector<unsigned char> rest(count);
  return reader.ReadBytes(rest.data(), count);
}

// A text of `length` bytes without terminator.
bool ReadTextBytes(SCRIPTREADER& reader, int32_t length, CSTRING& text)
{
  // The negative test comes first, since the cast would turn -1 into a huge size.
  if (length < 0 || static_cast<size_t>(length) > reader.Remaining()) return reader.Fail();
  // The extra zero byte ends the text. A zero byte inside the text ends it earlier, though all its
  // bytes are consumed.
  std::vector<char> bytes(static_cast<size_t>(length) + 1, '\0');
  if (!reader.ReadBytes(bytes.data(), static_cast<size_t>(length))) return false;
  text = bytes.data();
  return true;
}

// A string outside a list: a negative length has no meaning there.
bool ReadString(SCRIPTREADER& reader, CSTRING& text)
{
  int32_t length = 0;
  return reader.ReadInt(length) && ReadTextBytes(reader, length, text);
}

// Count, then the entries; an entry of negative length adds no line.
bool ReadStringList(SCRIPTREADER& reader, CLINELIST& list)
{
  int32_t count = 0;
  if (!reader.ReadInt(count)) return false;
  // Each entry takes at least the 4 bytes of its length, so with 40 bytes left a count of 11 is
  // refused.
  if (count < 0 || !reader.CanHold(static_cast<uint32_t>(count), 4)) return reader.Fail();
  for (int32_t i = 0; i < count; ++i) {
    int32_t length = 0;
    if (!reader.ReadInt(length)) return false;
    if (length < 0) continue;
    CSTRING text;
    if (!ReadTextBytes(reader, length, text)) return false;
    list.Append(text.GetString());
  }
  return true;
}

// Byte count, then the bytes.
bool ReadCountedBytes(SCRIPTREADER& reader, std::vector<unsigned char>& bytes)
{
  int32_t count = 0;
  if (!reader.ReadInt(count)) return false;
  if (count < 0 || static_cast<size_t>(count) > reader.Remaining()) return reader.Fail();
  bytes.resize(static_cast<size_t>(count));
  return reader.ReadBytes(bytes.data(), bytes.size());
}

// A byte array of flags, kept as read.
bool ReadByteArray(SCRIPTREADER& reader, CPOINTER<bool>& flags)
{
  std::vector<unsigned char> bytes;
  if (!ReadCountedBytes(reader, bytes)) return false;
  const int n = static_cast<int>(bytes.size());
  flags.SetOptions(true, false);
  flags.Allocate(n, __FILE__, __LINE__);
  // Whatever is not zero counts as on.
  for (int i = 0; i < n; ++i) *flags.GetAt(i) = bytes[static_cast<size_t>(i)] != 0;
  return true;
}

// A byte array whose bytes are int32 values; a partial last value is dropped.
bool ReadIntArray(SCRIPTREADER& reader, CPOINTER<int>& values)
{
  std::vector<unsigned char> bytes;
  if (!ReadCountedBytes(reader, bytes)) return false;
  // Ten bytes give two values; the last two bytes are still consumed, so the reader stands at the
  // next element.
  const int n = static_cast<int>(bytes.size() / 4);
  values.SetOptions(true, false);
  values.Allocate(n, __FILE__, __LINE__);
  for (int i = 0; i < n; ++i) *values.GetAt(i) = ReadInt32LE(&bytes[static_cast<size_t>(i) * 4]);
  return true;
}

// Count, then that many records of at least recordSize bytes each, read by readOne.
template <class T, class F>
bool ReadRecords(SCRIPTREADER& reader, CPOINTER<T>& records, size_t recordSize, F readOne)
{
  // recordSize is the smallest size a record can have in the file, not sizeof(T), and serves only
  // to check the count before allocating. If readOne fails midway, the array keeps its full count
  // with the remaining records unread.
  int32_t count = 0;
  if (!reader.ReadInt(count)) return false;
  if (count < 0 || !reader.CanHold(static_cast<uint32_t>(count), recordSize)) return reader.Fail();
  records.SetOptions(true, false);
  records.Allocate(count, __FILE__, __LINE__);
  for (int32_t i = 0; i < count; ++i)
    if (!readOne(*records.GetAt(i))) return false;
  return true;
}

}  // namespace

// Modes come in pairs, 16 bits for the even one and 32 for the odd. Mode 5 gives entry 2, 1024 x
// 768, at 32 bits. Out of range, size is left untouched.
bool GetDisplayModeSize(int displayMode, DISPLAYMODESIZE& size)
{
  if (displayMode < 0 || displayMode > 7) return false;
  size = kDisplaySizes[displayMode / 2];
  size.bitsPerPixel = displayMode % 2 ? 32 : 16;
  return true;
}

bool CINI::FlagAt(const CPOINTER<bool>& flags, int index)
{
  // Checked before GetAt: flags the file did not hold are off, without a range report.
  if (index < 0 || index >= static_cast<int>(flags.GetCount())) return false;
  const bool* flag = flags.GetAt(index);
  return flag && *flag;
}

int CINI::GetTextSpeed(int index) const
{
  if (index < 0 || index >= static_cast<int>(textSpeeds.GetCount())) return 0;
  const int* speed = textSpeeds.GetAt(index);
  return speed ? *speed : 0;
}

// Neither a wrong list, a missing line nor a null line yields a null pointer, so callers can use
// the result as a string directly.
const char* CINI::GetListLine(int list, int index)
{
  if (list < 0 || list >= kLists || index < 0 || index >= lists[list].GetCount()) return "";
  const char* line = lists[list].GetLine(index);
  return line ? line : "";
}

CSTRING CINI::GetProgramFolder() const
{
  CSTRING path;
  path.LoadModuleFileName(nullptr);
  CSTRING folder(path.GetDirectory());
  // An empty folder stays empty, since a lone backslash would name the root of the current drive.
  if (!folder.IsEmpty()) folder += "\\";
  return folder;
}

// Leaves filePath as it is, which ReadFrom relies on: ReadFile passes it the text of that same
// member as the path. startupCompleted and anotherInstance keep their values too.
void CINI::Clear()
{
  displayMode = displayFrequency = 0;
  soundByte0 = soundByte1 = cdAudio = 0;
  for (CLINELIST& list : lists) list.Clear();
  featureFlags.Free();
  textSpeeds.Free();
  columnCount = 0;
  textFlags.Free();
  pixelWidth = 0;
  menuFlags.Free();
  volumes.Free();
  voiceDigits = 0;
  voiceChars.Free();
  inputs.Free();
  options.Free();
  userFolder.Clear();
  version = 0;
}

void CINI::ReadFile()
{
  filePath = GetProgramFolder();
  filePath += "halvo.hvi";
  if (ReadFrom(filePath.GetString())) return;
  // Does not return. The same message covers a file that is missing, short or corrupt, as ReadFrom
  // answers false for all of them.
  StopWithError(kOpenFailed, filePath.GetString());
}

bool CINI::ReadFrom(const char* path)
{
  Clear();
  filePath = path;
  CFILE file;
  if (!path || !file.LoadFile(path, false)) return false;
  // The reader works on the data held by file, so file has to stay alive until the last section is
  // read.
  SCRIPTREADER reader(file.GetData(), static_cast<size_t>(file.GetDataSize()));

  // Blocks A, B and C, 4096 bytes each after the version.
  if (!reader.ReadUInt(version) || !reader.ReadInt(displayMode) || !reader.ReadInt(displayFrequency) ||
      !ReadSkip(reader, 4088) || !reader.ReadByte(soundByte0) || !reader.ReadByte(soundByte1) ||
      !ReadSkip(reader, 4094) || !reader.ReadByte(cdAudio) || !ReadSkip(reader, 4095))
    return false;
  // Up to here 4 + 3 * 4096 = 12292 bytes are consumed, which is kSectionsOffset. The size itself
  // is not used; the call only rejects a mode outside 0-7.
  DISPLAYMODESIZE size;
  if (!GetDisplayModeSize(displayMode, size)) return false;

  // Section a.
  for (CLINELIST& list : lists)
    if (!ReadStringList(reader, list)) return false;
  if (!ReadByteArray(reader, featureFlags)) return false;
  // Section b.
  if (!ReadIntArray(reader, textSpeeds) || !reader.ReadInt(columnCount) || !ReadByteArray(reader, textFlags))
    return false;
  // A version 0 file has no such field. Reading it regardless would take 4 bytes from section c,
  // so pixelWidth keeps the 0 that Clear gave it.
  if (version >= 1 && !reader.ReadInt(pixelWidth)) return false;
  // Section c.
  if (!ReadByteArray(reader, menuFlags)) return false;
  // Section d.
  if (!ReadRecords(reader, volumes, 6, [&](CINI_VOLUME_ONE& v) {
        // Read field by field because a record fills 4 + 1 + 1 = 6 bytes in the file, while the
        // struct in memory may be padded.
        return reader.ReadInt(v.value) && reader.ReadByte(v.byte0) && reader.ReadByte(v.byte1);
      }))
    return false;
  // Section e.
  if (!reader.ReadInt(voiceDigits)) return false;
  // The minimum of 12 is three length fields of 4 bytes, for a record whose texts are all empty.
  if (!ReadRecords(reader, voiceChars, 12, [&](CINI_VOICE_CHAR& c) {
        return ReadString(reader, c.folder) && ReadString(reader, c.archiveName) &&
               ReadString(reader, c.overrideFolder);
      }))
    return false;
  // Section f.
  if (!ReadRecords(reader, inputs, 8,
                   [&](CINI_INPUT_ONE& in) { return reader.ReadInt(in.keyIndex) && reader.ReadInt(in.joystickIndex); }))
    return false;
  // Section g.
  if (!ReadByteArray(reader, options)) return false;
  // For older versions userFolder stays empty, as Clear left it.
  if (version >= 2) {
    CSTRING subFolder;
    if (!ReadString(reader, subFolder)) return false;
    char documents[MAX_PATH] = {};
    // When Windows gives no documents folder, the path is built from the sub-folder alone.
    if (SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, documents))) userFolder = documents;
    else userFolder = "";
    userFolder.AppendPath(subFolder.GetString() ? subFolder.GetString() : "");
    // Code that uses userFolder, such as WriteErrorFile, appends names directly and needs this
    // separator.
    if (!userFolder.IsEmpty() && !EndsWithSeparator(userFolder.GetString())) userFolder += "\\";
  }
  // Bytes left over after the last section are not looked at, so a longer file is accepted.
  return !reader.Failed();
}

// This and the three option queries below answer false until the settings are read, and for
// options beyond the end of the array.
bool IsGlyphQuadFontOn() { return g_Ini.IsOptionOn(CINI::kOptionGlyphQuadFont); }

bool IsGdiDrawingOn() { return g_Ini.IsOptionOn(CINI::kOptionGdiDrawing); }

bool UsesUserSaveFolder() { return g_Ini.IsOptionOn(CINI::kOptionUserSaveFolder); }

bool LeavesSystemMixerAlone() { return g_Ini.IsOptionOn(CINI::kOptionLeaveMixer); }

bool IsDisplayWindowed()
{
  // The GDI option decides which display is asked; without it the answer comes from the Direct3D
  // side.
  if (IsGdiDrawingOn()) return g_GdiGraphics.IsGdiDisplayWindowed();
  return g_DGraphics.IsWindowed();
}
