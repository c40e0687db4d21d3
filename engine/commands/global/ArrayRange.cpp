/*
 * Runs queries over int arrays: ArrayTest and ArrayOp work on single values, and the range
 * functions apply them to the elements that ArrayRangeLength lets through. A test code holds the
 * comparison in its low byte and scan flags above it; an op code holds the operation in its low
 * half and a swap flag above it. Positions that the clipped range does not already bound go
 * through ARRAYFAULT::Check before use. The first one outside ends the work, and what was written
 * before it stays.
 */
#include "commands/global/ArrayRange.h"
#include <climits>

bool ArrayTest(int32_t v, int32_t test, int32_t x)
{
  switch (test & kArrayTestMask) {
    case ARRAYTEST_ALWAYS: return true;
    case ARRAYTEST_AND: return (v & x) != 0;
    case ARRAYTEST_OR: return (v | x) != 0;
    case ARRAYTEST_XOR: return (v ^ x) != 0;
    case ARRAYTEST_EQUAL: return v == x;
    case ARRAYTEST_NOT_AND: return (v & x) == 0;
    case ARRAYTEST_NOT_OR: return (v | x) == 0;
    case ARRAYTEST_NOT_XOR: return (v ^ x) == 0;
    case ARRAYTEST_NOT_EQUAL: return v != x;
    case ARRAYTEST_GREATER_EQUAL: return v >= x;
    case ARRAYTEST_LESS_EQUAL: return v <= x;
    case ARRAYTEST_GREATER: return v > x;
    case ARRAYTEST_LESS: return v < x;
    default: return false;
  }
}

int32_t ArrayOp(int32_t v, int32_t op, int32_t y, ARRAYFAULT* fault)
{
  // With the swap flag the element becomes the second operand: v = 3, y = 10 and subtract give -7
  // plain and 7 swapped. The divisor is then the element, so zero elements count as zero divisors.
  int32_t a = v, b = y;
  if (op & kArrayOpSwap) {
    a = y;
    b = v;
  }
  // Signed overflow is undefined in C++, so add, subtract and multiply run on unsigned values,
  // which wrap modulo 2^32.
  const uint32_t ua = static_cast<uint32_t>(a), ub = static_cast<uint32_t>(b);
  switch (op & kArrayOpMask) {
    case ARRAYOP_SECOND: return b;
    case ARRAYOP_ADD: return static_cast<int32_t>(ua + ub);
    case ARRAYOP_SUBTRACT: return static_cast<int32_t>(ua - ub);
    case ARRAYOP_MULTIPLY: return static_cast<int32_t>(ua * ub);
    case ARRAYOP_DIVIDE:
      if (b == 0) {
        if (fault) ++fault->zeroDivisors;
        return a;
      }
      // The true quotient, 2^31, does not fit in an int32_t, and the plain division can trap.
      if (a == INT_MIN && b == -1) return INT_MIN;
      return a / b;
    case ARRAYOP_AND: return a & b;
    case ARRAYOP_OR: return a | b;
    case ARRAYOP_XOR: return a ^ b;
    case ARRAYOP_AND_NOT: return a & ~b;
    case ARRAYOP_REMAINDER:
      if (b == 0) {
        if (fault) ++fault->zeroDivisors;
        return 0;
      }
      // Any remainder by -1 is 0, and answering here keeps INT_MIN % -1, which is undefined, from
      // being evaluated.
      if (b == -1) return 0;
      return a % b;
    case ARRAYOP_FIRST:
    default: return a;
  }
}

bool ArrayPairTest(int32_t p, int32_t q, int32_t code, int32_t x)
{
  // Both elements take the same test against the same x; only the high half of the code decides
  // how the answers combine. Left-only with greater-than is 0x1000B: for p = 9, q = 2, x = 5 the
  // left passes, the right fails and the pair holds.
  const bool t1 = ArrayTest(p, code, x);
  const bool t2 = ArrayTest(q, code, x);
  switch (static_cast<uint32_t>(code) & kArrayPairMask) {
    case ARRAYPAIR_LEFT_ONLY: return t1 && !t2;
    case ARRAYPAIR_RIGHT_ONLY: return t2 && !t1;
    case ARRAYPAIR_LEFT: return t1;
    case ARRAYPAIR_RIGHT: return t2;
    case ARRAYPAIR_ONE_OF: return t1 != t2;
    case ARRAYPAIR_BOTH: return t1 && t2;
    case ARRAYPAIR_EITHER: return t1 || t2;
    default: return false;
  }
}

int32_t ArrayRangeLength(int32_t start, int32_t count, int32_t total)
{
  // A refused start gives length 0, so the callers' loops do not run and need no start check of
  // their own.
  if (start < 0 || start >= total || count < 0) return 0;
  const int32_t rest = total - start;
  // Comparing count with the rest avoids the sum start + count, which could overflow. With total
  // 10 and start 7 the rest is 3: count 2 gives 2, while counts 0 and 5 give 3.
  return count == 0 || count > rest ? rest : count;
}

namespace {

bool Matches(int32_t v, const ARRAYQUERY& q, ARRAYFAULT& f)
{
  if (!ArrayTest(v, q.test, q.operand)) return false;
  // The operation is skipped here, so it cannot count a zero divisor either.
  if (q.test & kArrayTestNoMatch) return true;
  return ArrayOp(v, q.op, q.opOperand, &f) == q.match;
}

// An element that passes the test takes the operation's value.
bool UpdateIfPasses(int32_t& v, const ARRAYQUERY& q, ARRAYFAULT& f)
{
  // True means that the test passed, even if the operation left the value as it was, so the update
  // counts are counts of passes.
  if (!ArrayTest(v, q.test, q.operand)) return false;
  v = ArrayOp(v, q.op, q.opOperand, &f);
  return true;
}

// Calls visit(index) for each element of the range in scan order until it returns false.
template <class VISIT>
void Scan(int32_t start, int32_t n, bool backward, VISIT visit)
{
  for (int32_t k = 0; k < n; ++k) {
    // Start 2 and n 3 visit 4, 3, 2 when backward and 2, 3, 4 otherwise.
    const int32_t i = backward ? start + n - 1 - k : start + k;
    if (!visit(i)) return;
  }
}

}  // namespace

int32_t ArrayUpdateWhere(const INTARRAYVIEW& a, int32_t start, const ARRAYQUERY& q, int32_t count, ARRAYFAULT& f)
{
  const int32_t n = ArrayRangeLength(start, count, a.count);
  int32_t changed = 0;
  for (int32_t i = start; i < start + n; ++i)
    if (UpdateIfPasses(a.data[i], q, f)) ++changed;
  return changed;
}

int32_t ArrayUpdateWhereIndexed(const INTARRAYVIEW& data, int32_t start, const INTARRAYVIEW& index, int32_t indexStart,
                                const ARRAYQUERY& q, int32_t count, ARRAYFAULT& f)
{
  if (!data.Contains(start)) return 0;
  const int32_t n = ArrayRangeLength(indexStart, count, index.count);
  int32_t changed = 0;
  for (int32_t k = indexStart; k < indexStart + n; ++k) {
    // Index values are offsets from start, added in 64 bits so that a large one cannot wrap back
    // into the array. An index listed twice updates its element twice and counts twice.
    const int64_t i = static_cast<int64_t>(start) + index.data[k];
    if (!f.Check(data, i)) return changed;
    if (UpdateIfPasses(data.data[i], q, f)) ++changed;
  }
  return changed;
}

int32_t ArrayCollectWhere(const INTARRAYVIEW& source, int32_t start, const INTARRAYVIEW& destination,
                          int32_t destinationStart, const ARRAYQUERY& q, int32_t count, ARRAYFAULT& f)
{
  if (!destination.Contains(destinationStart)) return 0;
  const int32_t n = ArrayRangeLength(start, count, source.count);
  int32_t written = 0;
  for (int32_t i = start; i < start + n; ++i) {
    if (!ArrayTest(source.data[i], q.test, q.operand)) continue;
    // The target moves on only for elements that pass, so the results lie without gaps. Source 1,
    // 8, 3, 9 with the test "greater than 4" and the operation "add 1" writes 9, 10 and returns 2.
    const int64_t to = static_cast<int64_t>(destinationStart) + written;
    if (!f.Check(destination, to)) return written;
    destination.data[to] = ArrayOp(source.data[i], q.op, q.opOperand, &f);
    ++written;
  }
  return written;
}

int32_t ArrayFindNth(const INTARRAYVIEW& a, int32_t start, const ARRAYQUERY& q, int32_t count, int32_t n, ARRAYFAULT& f)
{
  int32_t found = -1;
  Scan(start, ArrayRangeLength(start, count, a.count), (q.test & kArrayTestBackward) != 0, [&](int32_t i) {
    if (!Matches(a.data[i], q, f)) return true;
    // n counts matches from 1 in scan order, so a backward scan with n = 1 finds the last match.
    // The result is an offset from start, not an index into the array.
    if (n == 1) {
      found = i - start;
      return false;
    }
    --n;
    return true;
  });
  return found;
}

int32_t ArrayFindAll(const INTARRAYVIEW& a, int32_t start, const INTARRAYVIEW& destination, int32_t destinationStart,
                     const ARRAYQUERY& q, int32_t count, ARRAYFAULT& f)
{
  if (!destination.Contains(destinationStart)) return 0;
  int32_t written = 0;
  Scan(start, ArrayRangeLength(start, count, a.count), (q.test & kArrayTestBackward) != 0, [&](int32_t i) {
    if (!Matches(a.data[i], q, f)) return true;
    const int64_t to = static_cast<int64_t>(destinationStart) + written;
    if (!f.Check(destination, to)) return false;
    // Offsets are stored in scan order, so a backward scan writes them from high to low.
    destination.data[to] = i - start;
    ++written;
    return true;
  });
  return written;
}

int32_t ArrayFindIndexed(const INTARRAYVIEW& data, int32_t start, const INTARRAYVIEW& index, int32_t indexStart,
                         const ARRAYQUERY& q, int32_t count, ARRAYFAULT& f)
{
  if (!data.Contains(start)) return -1;
  const int32_t n = ArrayRangeLength(indexStart, count, index.count);
  for (int32_t k = indexStart; k < indexStart + n; ++k) {
    const int64_t i = static_cast<int64_t>(start) + index.data[k];
    if (!f.Check(data, i)) return -1;
    // Unlike ArrayFindNth, this gives the position in the index array itself, counted from its
    // first element and not from indexStart.
    if (Matches(data.data[i], q, f)) return k;
  }
  return -1;
}

int32_t ArrayCountWhere(const INTARRAYVIEW& a, int32_t start, const ARRAYQUERY& q, int32_t count, ARRAYFAULT& f)
{
  const int32_t n = ArrayRangeLength(start, count, a.count);
  int32_t matched = 0;
  for (int32_t i = start; i < start + n; ++i)
    if (Matches(a.data[i], q, f)) ++matched;
  return matched;
}

void ArraySort(const INTARRAYVIEW& a, int32_t start, int32_t first, int32_t second, int32_t operand, int32_t keyOp,
               int32_t keyOperand, int32_t count, const INTARRAYVIEW* paired, ARRAYFAULT& f)
{
  const int32_t n = ArrayRangeLength(start, count, a.count);
  if (n < 2) return;
  // The range is contiguous, so checking its two ends covers every paired element, before anything
  // has moved.
  if (paired && !(f.Check(*paired, start) && f.Check(*paired, static_cast<int64_t>(start) + n - 1))) return;
  for (int32_t pass = 0; pass < n; ++pass) {
    bool exchanged = false;
    for (int32_t i = start; i < start + n - 1; ++i) {
      const int32_t left = a.data[i], right = a.data[i + 1];
      // The first criterion alone forces an exchange, and 0 turns it off. The second only permits
      // one, which then needs a strictly greater key on the left, so equal keys stay in place.
      // With first 0, second 0x60000 (both, always) and key op 0, the values 3, 1, 2 become 1, 2,
      // 3 in one pass, and a second pass without exchanges ends the sort.
      bool swap = first != 0 && ArrayPairTest(left, right, first, operand);
      if (!swap)
        swap = ArrayPairTest(left, right, second, operand) &&
               ArrayOp(left, keyOp, keyOperand, &f) > ArrayOp(right, keyOp, keyOperand, &f);
      if (!swap) continue;
      a.data[i] = right;
      a.data[i + 1] = left;
      if (paired) {
        const int32_t t = paired->data[i];
        paired->data[i] = paired->data[i + 1];
        paired->data[i + 1] = t;
      }
      exchanged = true;
    }
    if (!exchanged) return;
  }
}
