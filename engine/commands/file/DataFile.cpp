/*
 * Turns script arrays into byte records and back. For writing, an Append function adds a record
 * image to a string that the caller puts in the file. For reading, ReadDataRecord fills a
 * DATARECORD from a DATASOURCE, and a Store function then copies it into the array, which is right
 * only after DATAREAD_OK. The Append functions and ReadDataRecord share one layout, so a change to
 * one needs the matching change in the other.
 */
#include "commands/file/DataFile.h"
#include <cstring>
#include "core/cLineList.h"
#include "core/cString.h"
#include "script/Operand.h"
#include "system/cFile.h"

// The count starts at 1, the element itself, and is widened only when a declaration that is not a
// reference contains the element. Position 3 in a declaration of 10 gives 7. A null result comes
// with a count of 0, so loops bounded by the count do not touch it.
void* ArgumentElementsOf(const OPERATORRESULT* argument, int kind, int32_t& available)
{
  available = 0;
  if (!argument || !argument->value[kind]) return nullptr;
  void* element = argument->value[kind];
  const VARIABLE_DECL* decl = argument->decl[kind];
  int64_t position = 0;
  available = 1;
  if (decl && !decl->reference && decl->PositionOf(element, position))
    available = static_cast<int32_t>(decl->count - position);
  return element;
}

int32_t ClipCount(int32_t n, int32_t available) { return n < 0 ? 0 : n > available ? available : n; }

bool MEMORYDATASOURCE::Take(void* out, int count)
{
  if (count < 0 || static_cast<size_t>(count) > m_Left) return false;
  if (count) std::memcpy(out, m_At, static_cast<size_t>(count));
  m_At += count;
  m_Left -= static_cast<size_t>(count);
  return true;
}

// Any mode but 1 leaves m_Left at 0, so a take of one byte or more fails without touching the
// file. A file of 100 bytes at position 40 starts with 60 left.
FILEDATASOURCE::FILEDATASOURCE(CEASYFILE& file) : m_File(file), m_Left(0)
{
  if (file.GetMode() != 1) return;
  const int size = file.GetSize();
  const int position = file.GetPosition();
  if (size > 0 && position >= 0 && position <= size) m_Left = size - position;
}

bool FILEDATASOURCE::Take(void* out, int count)
{
  if (count < 0 || count > m_Left) return false;
  if (count == 0) return true;
  // After a short read the file position no longer matches m_Left; with 0 left, later takes of one
  // byte or more fail too.
  if (m_File.Read(out, count) != count) {
    m_Left = 0;
    return false;
  }
  m_Left -= count;
  return true;
}

int PlainElementSize(int32_t tag)
{
  switch (tag) {
    case DATATAG_INT: return sizeof(int32_t);
    case DATATAG_BOOL: return sizeof(BOOLVALUE);
    case DATATAG_FLOAT: return sizeof(float);
    default: return 0;
  }
}

namespace {

bool TakeInt32(DATASOURCE& source, int32_t& value)
{
  unsigned char b[4];
  if (!source.Take(b, 4)) return false;
  value = ReadInt32LE(b);
  return true;
}

// A length or count that the bytes left can hold, each unit at least unitBytes long.
bool TakeCount(DATASOURCE& source, int32_t& count, int unitBytes)
{
  // The product is formed in 64 bits, since a large count times unitBytes could overflow an int32.
  // Left is asked after the count field is consumed, so it covers just the bytes behind it.
  return TakeInt32(source, count) && count >= 0 && static_cast<int64_t>(count) * unitBytes <= source.Left();
}

bool TakeText(DATASOURCE& source, std::string& text)
{
  int32_t length = 0;
  if (!TakeCount(source, length, 1)) return false;
  text.assign(static_cast<size_t>(length), '\0');
  return source.Take(&text[0], length);
}

void AppendInt32(std::string& out, int32_t value)
{
  char b[4];
  WriteInt32LE(b, value);
  out.append(b, 4);
}

void AppendText(std::string& out, const char* text)
{
  const size_t length = text ? std::strlen(text) : 0;
  AppendInt32(out, static_cast<int32_t>(length));
  if (length) out.append(text, length);
}

}  // namespace

DATAREAD ReadDataRecord(DATASOURCE& source, int32_t tag, int32_t n, DATARECORD& record)
{
  record = DATARECORD();
  if (n < 0) n = 0;
  if (!TakeInt32(source, record.tag)) return DATAREAD_DAMAGED;
  if (record.tag != tag) return DATAREAD_WRONG_TAG;
  if (const int size = PlainElementSize(tag)) {
    // Checked before the resize, so a huge n from the script cannot ask for memory the source
    // could not fill. Three ints need 12 bytes behind the tag.
    if (static_cast<int64_t>(n) * size > source.Left()) return DATAREAD_DAMAGED;
    record.plain.resize(static_cast<size_t>(n) * size);
    if (!source.Take(record.plain.data(), static_cast<int>(record.plain.size()))) return DATAREAD_DAMAGED;
    if (tag == DATATAG_BOOL)
      for (unsigned char& b : record.plain) b = b ? 1 : 0;
    return DATAREAD_OK;
  }
  if (tag == DATATAG_STRING) {
    // Each text is at least its length field.
    if (static_cast<int64_t>(n) * 4 > source.Left()) return DATAREAD_DAMAGED;
    record.texts.resize(static_cast<size_t>(n));
    for (std::string& text : record.texts)
      if (!TakeText(source, text)) return DATAREAD_DAMAGED;
    return DATAREAD_OK;
  }
  if (tag == DATATAG_LISTSTRING) {
    if (static_cast<int64_t>(n) * 4 > source.Left()) return DATAREAD_DAMAGED;
    record.lineCounts.resize(static_cast<size_t>(n));
    for (int32_t& count : record.lineCounts) {
      if (!TakeInt32(source, count)) return DATAREAD_DAMAGED;
      // The -1 stays in lineCounts and adds nothing to texts; StoreListRecord counts on that to
      // find the lines of the lists after it.
      if (count == kNeverUsedLineCount) continue;
      if (count < 0 || static_cast<int64_t>(count) * 4 > source.Left()) return DATAREAD_DAMAGED;
      for (int32_t i = 0; i < count; ++i) {
        record.texts.emplace_back();
        if (!TakeText(source, record.texts.back())) return DATAREAD_DAMAGED;
      }
    }
    return DATAREAD_OK;
  }
  return DATAREAD_WRONG_TAG;
}

// The payload has n elements however few the array holds. With n 5, 3 available and 4-byte
// elements, 12 bytes are copied and 8 zero bytes follow.
void AppendPlainRecord(std::string& out, int32_t tag, const void* data, int32_t available, int32_t n, int elementSize)
{
  if (n < 0) n = 0;
  AppendInt32(out, tag);
  const int32_t present = n < available ? n : available;
  if (present > 0) out.append(static_cast<const char*>(data), static_cast<size_t>(present) * elementSize);
  out.append(static_cast<size_t>(n - (present > 0 ? present : 0)) * elementSize, '\0');
}

void AppendStringRecord(std::string& out, const DATAELEMENTS<CSTRING>& strings, int32_t n)
{
  AppendInt32(out, DATATAG_STRING);
  for (int32_t i = 0; i < n; ++i) AppendText(out, i < strings.available ? strings.data[i].GetString() : nullptr);
}

void AppendListRecord(std::string& out, const DATAELEMENTS<CLINELIST>& lists, int32_t n)
{
  AppendInt32(out, DATATAG_LISTSTRING);
  for (int32_t i = 0; i < n; ++i) {
    // The index test comes first, so no list past the available ones is asked for its count. A
    // count of 0 is written as 0 and stays distinct from never used.
    if (i >= lists.available || lists.data[i].GetCount() < 0) {
      AppendInt32(out, kNeverUsedLineCount);
      continue;
    }
    CLINELIST& list = lists.data[i];
    const int count = list.GetCount();
    AppendInt32(out, count);
    for (int line = 0; line < count; ++line) AppendText(out, list.GetLine(line));
  }
}

void StorePlainRecord(const DATARECORD& record, void* data, int32_t available, int elementSize)
{
  const size_t fit = static_cast<size_t>(available > 0 ? available : 0) * elementSize;
  const size_t bytes = record.plain.size() < fit ? record.plain.size() : fit;
  if (bytes) std::memcpy(data, record.plain.data(), bytes);
}

void StoreStringRecord(const DATARECORD& record, const DATAELEMENTS<CSTRING>& strings)
{
  for (size_t i = 0; i < record.texts.size() && static_cast<int64_t>(i) < strings.available; ++i)
    strings.data[i] = record.texts[i].c_str();
}

// The lines of all lists lie in one run, and line marks where the current list's share begins.
// Line counts 2, -1, 1 give the first list texts 0 and 1, the second none and the third text 2.
void StoreListRecord(const DATARECORD& record, const DATAELEMENTS<CLINELIST>& lists)
{
  size_t line = 0;
  for (size_t i = 0; i < record.lineCounts.size(); ++i) {
    const int32_t count = record.lineCounts[i];
    const size_t lines = count > 0 ? static_cast<size_t>(count) : 0;
    if (static_cast<int64_t>(i) < lists.available) {
      CLINELIST& list = lists.data[i];
      list.Clear();
      // A list that held lines and lost them all reads back so, not as one never used.
      if (count == 0) {
        list.Append("");
        list.Remove(0);
      }
      for (size_t j = 0; j < lines; ++j) list.Append(record.texts[line + j].c_str());
    }
    line += lines;
  }
}
