// The array statements over ranges of variable elements: fill, value lists, copies and gathers
// for every plain kind, and the query language over int arrays (element tests and operations,
// conditional updates, searches, counts and sorts). Every element access is bounded: an index
// outside its array is recorded as a fault, which the statement reports, and nothing is touched
// beyond it.
#pragma once
#include <cstdint>

// A run of elements of one array: its first element, its element count and its name (for the
// bound message).
template <class T>
struct ARRAYVIEW {
  T* data = nullptr;
  int32_t count = 0;
  const char* name = "";

  bool Contains(int64_t i) const { return data && i >= 0 && i < count; }
};
typedef ARRAYVIEW<int32_t> INTARRAYVIEW;

// What went wrong in a statement: the first access outside an array, and how many operations
// met a zero divisor (each is one "Divide by Zero" line for the debugger).
struct ARRAYFAULT {
  bool outOfRange = false;
  const char* name = "";
  int64_t index = 0;
  int32_t count = 0;
  int zeroDivisors = 0;

  template <class T>
  bool Check(const ARRAYVIEW<T>& view, int64_t i)
  {
    if (view.Contains(i)) return true;
    if (!outOfRange) {
      outOfRange = true;
      name = view.name;
      index = i;
      count = view.count;
    }
    return false;
  }
};

// Element tests: the low byte of a test code (any other low byte never passes).
enum ARRAYTESTCODE : int32_t {
  ARRAYTEST_ALWAYS = 0,
  ARRAYTEST_AND = 1,  // (v AND x) not 0
  ARRAYTEST_OR = 2,   // (v OR x) not 0
  ARRAYTEST_XOR = 3,  // (v XOR x) not 0
  ARRAYTEST_EQUAL = 4,
  ARRAYTEST_NOT_AND = 5,  // (v AND x) is 0
  ARRAYTEST_NOT_OR = 6,   // (v OR x) is 0
  ARRAYTEST_NOT_XOR = 7,  // (v XOR x) is 0
  ARRAYTEST_NOT_EQUAL = 8,
  ARRAYTEST_GREATER_EQUAL = 9,
  ARRAYTEST_LESS_EQUAL = 10,
  ARRAYTEST_GREATER = 11,
  ARRAYTEST_LESS = 12,
};
constexpr int32_t kArrayTestMask = 0xff;
// Test bits of the searches and counts.
constexpr int32_t kArrayTestNoMatch = 0x1000;   // passing the test is enough
constexpr int32_t kArrayTestBackward = 0x2000;  // scan from the end of the range

// Element operations: the low 16 bits of an op code (any other value gives the first operand).
enum ARRAYOPCODE : int32_t {
  ARRAYOP_FIRST = 0,
  ARRAYOP_SECOND = 1,
  ARRAYOP_ADD = 2,
  ARRAYOP_SUBTRACT = 3,
  ARRAYOP_MULTIPLY = 4,
  ARRAYOP_DIVIDE = 5,
  ARRAYOP_AND = 6,
  ARRAYOP_OR = 7,
  ARRAYOP_XOR = 8,
  ARRAYOP_AND_NOT = 9,
  ARRAYOP_REMAINDER = 10,
};
constexpr int32_t kArrayOpMask = 0xffff;
constexpr int32_t kArrayOpSwap = 0x10000;  // the element and the operand change places first

// How the sorts' pair test combines the test of the left element (t1) and of the right one
// (t2): the bits from 16 up of the criterion, whose low byte is the test (0: never holds).
enum ARRAYPAIRCODE : int32_t {
  ARRAYPAIR_LEFT_ONLY = 0x10000,   // t1 and not t2
  ARRAYPAIR_RIGHT_ONLY = 0x20000,  // t2 and not t1
  ARRAYPAIR_LEFT = 0x30000,
  ARRAYPAIR_RIGHT = 0x40000,
  ARRAYPAIR_ONE_OF = 0x50000,  // exactly one of them
  ARRAYPAIR_BOTH = 0x60000,
  ARRAYPAIR_EITHER = 0x70000,  // at least one
};
constexpr uint32_t kArrayPairMask = 0xffff0000u;

bool ArrayTest(int32_t v, int32_t test, int32_t x);
// kArrayOpSwap swaps the operands first; ARRAYOP_DIVIDE and ARRAYOP_REMAINDER with a zero divisor
// leave the first operand
// (division) or give 0 (remainder), counting the zero divisor; INT_MIN / -1 wraps to INT_MIN and
// its remainder is 0.
int32_t ArrayOp(int32_t v, int32_t op, int32_t y, ARRAYFAULT* fault = nullptr);
bool ArrayPairTest(int32_t p, int32_t q, int32_t code, int32_t x);

// Elements of a range from start a: count 0 = to the end; limited to the end of the array;
// 0 for a negative count or a start outside the array.
int32_t ArrayRangeLength(int32_t start, int32_t count, int32_t total);

// The query statements. Each returns the value of the int register.
struct ARRAYQUERY {
  int32_t test = 0;
  int32_t operand = 0;
  int32_t op = 0;
  int32_t opOperand = 0;
  int32_t match = 0;
};

int32_t ArrayUpdateWhere(const INTARRAYVIEW& a, int32_t start, const ARRAYQUERY& q, int32_t count, ARRAYFAULT& f);
int32_t ArrayUpdateWhereIndexed(const INTARRAYVIEW& data, int32_t start, const INTARRAYVIEW& index, int32_t indexStart,
                                const ARRAYQUERY& q, int32_t count, ARRAYFAULT& f);
int32_t ArrayCollectWhere(const INTARRAYVIEW& source, int32_t start, const INTARRAYVIEW& destination,
                          int32_t destinationStart, const ARRAYQUERY& q, int32_t count, ARRAYFAULT& f);
int32_t ArrayFindNth(const INTARRAYVIEW& a, int32_t start, const ARRAYQUERY& q, int32_t count, int32_t n,
                     ARRAYFAULT& f);
int32_t ArrayFindAll(const INTARRAYVIEW& a, int32_t start, const INTARRAYVIEW& destination, int32_t destinationStart,
                     const ARRAYQUERY& q, int32_t count, ARRAYFAULT& f);
int32_t ArrayFindIndexed(const INTARRAYVIEW& data, int32_t start, const INTARRAYVIEW& index, int32_t indexStart,
                         const ARRAYQUERY& q, int32_t count, ARRAYFAULT& f);
int32_t ArrayCountWhere(const INTARRAYVIEW& a, int32_t start, const ARRAYQUERY& q, int32_t count, ARRAYFAULT& f);

// Neighbour-exchange sort of the range; paired (may be null) exchanges the elements of the same
// indices along. A criterion that holds both ways cannot make it run forever: it stops after
// as many passes as the range has elements.
void ArraySort(const INTARRAYVIEW& a, int32_t start, int32_t first, int32_t second, int32_t operand, int32_t keyOp,
               int32_t keyOperand, int32_t count, const INTARRAYVIEW* paired, ARRAYFAULT& f);

// Kind-generic range statements (int, bool, float, string elements).
template <class T, class V>
void ArrayFill(const ARRAYVIEW<T>& a, int32_t start, const V& value, int32_t count)
{
  const int32_t n = ArrayRangeLength(start, count, a.count);
  for (int32_t i = 0; i < n; ++i) a.data[start + i] = value;
}

// Copies as many elements as fit in both arrays; overlapping runs of one array copy as if
// through a buffer.
template <class T>
void ArrayCopy(const ARRAYVIEW<T>& destination, int32_t destinationStart, const ARRAYVIEW<T>& source,
               int32_t sourceStart, int32_t count)
{
  if (!destination.Contains(destinationStart) || !source.Contains(sourceStart)) return;
  int32_t n = ArrayRangeLength(destinationStart, count, destination.count);
  const int32_t fromSource = source.count - sourceStart;
  if (n > fromSource) n = fromSource;
  T* to = destination.data + destinationStart;
  const T* from = source.data + sourceStart;
  if (to == from) return;
  if (to > from && to < from + n) {
    for (int32_t i = n - 1; i >= 0; --i) to[i] = from[i];
  } else {
    for (int32_t i = 0; i < n; ++i) to[i] = from[i];
  }
}

// destination[start + i] := source[source start + index[index start + i]] over the index range.
template <class T>
void ArrayGather(const ARRAYVIEW<T>& destination, int32_t destinationStart, const ARRAYVIEW<T>& source,
                 int32_t sourceStart, const INTARRAYVIEW& index, int32_t indexStart, int32_t count, ARRAYFAULT& f)
{
  if (!destination.Contains(destinationStart) || !source.Contains(sourceStart) || !index.Contains(indexStart)) return;
  const int32_t n = ArrayRangeLength(indexStart, count, index.count);
  for (int32_t i = 0; i < n; ++i) {
    const int64_t from = static_cast<int64_t>(sourceStart) + index.data[indexStart + i];
    const int64_t to = static_cast<int64_t>(destinationStart) + i;
    if (!f.Check(source, from) || !f.Check(destination, to)) return;
    destination.data[to] = source.data[from];
  }
}
