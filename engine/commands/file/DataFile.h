// The typed data file that scripts write and read (save data and the like): a plain run of
// records without header or count, each a little-endian int32 tag, the value kind of the array,
// then the payload of n elements, n given by the script:
//   int     n x int32            bool  n x 1 byte (read back as 0 or 1)   float  n x IEEE single
//   string  per text: int32 byte length, the bytes (no zero)
//   list    per list: int32 line count (-1: never held a line), per line: int32 length, bytes
// Every record is checked whole against the bytes left before anything is stored, here and
// nowhere else.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "script/Variable.h"

class CEASYFILE;
class CSTRING;
class CLINELIST;
struct OPERATORRESULT;

enum DATATAG : int32_t {
  DATATAG_INT = KIND_INT,
  DATATAG_BOOL = KIND_BOOL,
  DATATAG_FLOAT = KIND_FLOAT,
  DATATAG_STRING = KIND_STRING,
  DATATAG_LISTSTRING = KIND_LISTSTRING,
};
// The line count of a list that never held a line.
constexpr int32_t kNeverUsedLineCount = -1;

// Where records come from: the bytes left and an exact take of the next ones.
class DATASOURCE {
public:
  virtual ~DATASOURCE() = default;
  virtual int64_t Left() const = 0;
  virtual bool Take(void* out, int count) = 0;
};

class MEMORYDATASOURCE : public DATASOURCE {
public:
  MEMORYDATASOURCE(const void* bytes, size_t size) : m_At(static_cast<const unsigned char*>(bytes)), m_Left(size) {}
  int64_t Left() const override { return static_cast<int64_t>(m_Left); }
  bool Take(void* out, int count) override;

private:
  const unsigned char* m_At;
  size_t m_Left;
};

// The file open for reading in a file element, from its current position.
class FILEDATASOURCE : public DATASOURCE {
public:
  explicit FILEDATASOURCE(CEASYFILE& file);
  int64_t Left() const override { return m_Left; }
  bool Take(void* out, int count) override;

private:
  CEASYFILE& m_File;
  int64_t m_Left;
};

// One record as read, before it is stored.
struct DATARECORD {
  int32_t tag = -1;
  std::vector<unsigned char> plain;  // ints, bools and floats as stored (bools as 0 or 1)
  std::vector<std::string> texts;    // the strings, or the lines of all lists one after another
  std::vector<int32_t> lineCounts;   // per list its line count, -1 for a never-used list
};

enum DATAREAD { DATAREAD_OK, DATAREAD_WRONG_TAG, DATAREAD_DAMAGED };

// Reads one record of n elements (n below 0 counts as 0) expecting the tag. DAMAGED: the record
// is cut short, or a length or count is negative or runs past the bytes left; then nothing of it
// is trusted. A tag other than the five is a wrong tag.
DATAREAD ReadDataRecord(DATASOURCE& source, int32_t tag, int32_t n, DATARECORD& record);

// The elements of an array from its first given element: data and how many the declaration holds
// from there. A record's elements past them are written as zero, empty or never-used and dropped
// on reading.
template <class T>
struct DATAELEMENTS {
  T* data = nullptr;
  int32_t available = 0;
};

// The elements of a kind from the one an argument designates to the end of its declaration (only
// that one for a temporary or through a reference); null data when it designates none.
void* ArgumentElementsOf(const OPERATORRESULT* argument, int kind, int32_t& available);
template <class T>
DATAELEMENTS<T> ArgumentElements(const OPERATORRESULT* argument, int kind)
{
  DATAELEMENTS<T> e;
  int32_t available = 0;
  e.data = static_cast<T*>(ArgumentElementsOf(argument, kind, available));
  e.available = available;
  return e;
}
// The count a script gives, within 0 and the elements there are.
int32_t ClipCount(int32_t n, int32_t available);

// Record images, appended to out.
void AppendPlainRecord(std::string& out, int32_t tag, const void* data, int32_t available, int32_t n, int elementSize);
void AppendStringRecord(std::string& out, const DATAELEMENTS<CSTRING>& strings, int32_t n);
void AppendListRecord(std::string& out, const DATAELEMENTS<CLINELIST>& lists, int32_t n);

// Stores a record read with the same tag into the elements (those past them are dropped).
void StorePlainRecord(const DATARECORD& record, void* data, int32_t available, int elementSize);
void StoreStringRecord(const DATARECORD& record, const DATAELEMENTS<CSTRING>& strings);
void StoreListRecord(const DATARECORD& record, const DATAELEMENTS<CLINELIST>& lists);

// The payload bytes of one element of a plain tag; 0 for the others.
int PlainElementSize(int32_t tag);
