/*
 * These tests call the array functions directly on vectors wrapped in views, with no script
 * running. Tables first pin down the rules for single values: the element test, the operation and
 * the test on a pair. The later tests combine them through ARRAYQUERY, where test and operand pick
 * elements, op and opOperand compute a value, and searches and counts also compare that value with
 * match unless told not to. Problems do not stop a call but are noted in the ARRAYFAULT passed in,
 * so a check that needs a clean record starts with a fresh one.
 */
#include <gtest/gtest.h>
#include <climits>
#include <string>
#include <vector>
#include "commands/global/ArrayRange.h"
#include "core/cString.h"

namespace {

// The view borrows the vector's storage and the name pointer, so the vector must neither be
// resized nor destroyed while the view is in use. The name matters only to tests that read it back
// from a fault.
INTARRAYVIEW View(std::vector<int32_t>& v, const char* name = "a")
{
  INTARRAYVIEW view;
  view.data = v.data();
  view.count = static_cast<int32_t>(v.size());
  view.name = name;
  return view;
}

TEST(ArrayRange, TestsOperationsAndPairTests)
{
  struct T {
    // v is the element, t the test code and x the operand. The bit tests pass on a nonzero result:
    // 6 & 2 is 2 and passes, 4 & 2 is 0 and fails. The code one past ARRAYTEST_LESS fails even for
    // 2 against 3, which LESS itself would pass.
    int32_t v, t, x;
    bool passes;
  } tests[] = {
      {5, ARRAYTEST_ALWAYS, 0, true},
      {6, ARRAYTEST_AND, 2, true},
      {4, ARRAYTEST_AND, 2, false},
      {0, ARRAYTEST_OR, 0, false},
      {1, ARRAYTEST_XOR, 1, false},
      {3, ARRAYTEST_EQUAL, 3, true},
      {4, ARRAYTEST_NOT_AND, 2, true},
      {0, ARRAYTEST_NOT_OR, 0, true},
      {2, ARRAYTEST_NOT_XOR, 2, true},
      {2, ARRAYTEST_NOT_EQUAL, 3, true},
      {3, ARRAYTEST_GREATER_EQUAL, 3, true},
      {3, ARRAYTEST_LESS_EQUAL, 2, false},
      {3, ARRAYTEST_GREATER, 3, false},
      {2, ARRAYTEST_LESS, 3, true},
      {2, ARRAYTEST_LESS + 1, 3, false},
      {3, ARRAYTEST_EQUAL | kArrayTestNoMatch, 3, true},  // the steering bits do not change the test
  };
  for (const T& c : tests) EXPECT_EQ(ArrayTest(c.v, c.t, c.x), c.passes) << c.v << " " << c.t << " " << c.x;

  struct O {
    // v is the left value, o the operation and y the right value. Division truncates toward zero,
    // so -7 / 2 is -3 with remainder -1. The swap bit exchanges the sides first: 2 and 10 under a
    // swapped subtraction give 10 - 2 = 8. An unknown operation returns the left value.
    int32_t v, o, y, result;
    // A zero divisor is counted and still gives a defined result. INT_MIN by -1 is not counted,
    // but it needs handling of its own as well, since the true quotient does not fit in 32 bits
    // and plain C++ division is undefined there.
    int zeroDivisors;
  } ops[] = {
      {7, ARRAYOP_FIRST, 3, 7, 0},
      {7, ARRAYOP_SECOND, 3, 3, 0},
      {7, ARRAYOP_ADD, 3, 10, 0},
      {7, ARRAYOP_SUBTRACT, 3, 4, 0},
      {7, ARRAYOP_MULTIPLY, 3, 21, 0},
      {7, ARRAYOP_DIVIDE, 2, 3, 0},
      {-7, ARRAYOP_DIVIDE, 2, -3, 0},
      {6, ARRAYOP_AND, 3, 2, 0},
      {6, ARRAYOP_OR, 3, 7, 0},
      {6, ARRAYOP_XOR, 3, 5, 0},
      {6, ARRAYOP_AND_NOT, 3, 4, 0},
      {-7, ARRAYOP_REMAINDER, 2, -1, 0},
      {7, ARRAYOP_REMAINDER + 89, 3, 7, 0},
      {7, kArrayOpSwap, 3, 3, 0},
      {7, kArrayOpSwap | ARRAYOP_SECOND, 3, 7, 0},
      {2, kArrayOpSwap | ARRAYOP_SUBTRACT, 10, 8, 0},
      {7, ARRAYOP_DIVIDE, 0, 7, 1},     // zero divisor: the left value stays
      {7, ARRAYOP_REMAINDER, 0, 0, 1},  // remainder by zero into the element: 0
      {INT_MIN, ARRAYOP_DIVIDE, -1, INT_MIN, 0},
      {INT_MIN, ARRAYOP_REMAINDER, -1, 0, 0},
      {INT_MAX, ARRAYOP_ADD, 1, INT_MIN, 0},  // wraps
  };
  for (const O& c : ops) {
    // A fresh record per row, so that the count read below belongs to this row alone.
    ARRAYFAULT f;
    EXPECT_EQ(ArrayOp(c.v, c.o, c.y, &f), c.result) << c.v << " " << c.o << " " << c.y;
    EXPECT_EQ(f.zeroDivisors, c.zeroDivisors);
  }

  // Pair tests with ARRAYTEST_EQUAL (equal to 1): t1 on the left value, t2 on the right.
  struct P {
    // p and q are the left and right values, and code joins a pair rule with an element test. LEFT
    // looks at p alone and so accepts (1, 1), while LEFT_ONLY also needs q to fail. A code without
    // a pair rule, or with two rules added into one that does not exist, never holds in this
    // table.
    int32_t p, q, code;
    bool holds;
  } pairs[] = {
      {1, 0, ARRAYPAIR_LEFT_ONLY | ARRAYTEST_EQUAL, true},
      {0, 1, ARRAYPAIR_LEFT_ONLY | ARRAYTEST_EQUAL, false},
      {0, 1, ARRAYPAIR_RIGHT_ONLY | ARRAYTEST_EQUAL, true},
      {1, 1, ARRAYPAIR_LEFT | ARRAYTEST_EQUAL, true},
      {0, 1, ARRAYPAIR_RIGHT | ARRAYTEST_EQUAL, true},
      {1, 1, ARRAYPAIR_ONE_OF | ARRAYTEST_EQUAL, false},
      {1, 0, ARRAYPAIR_ONE_OF | ARRAYTEST_EQUAL, true},
      {1, 1, ARRAYPAIR_BOTH | ARRAYTEST_EQUAL, true},
      {0, 1, ARRAYPAIR_EITHER | ARRAYTEST_EQUAL, true},
      {0, 0, ARRAYPAIR_EITHER | ARRAYTEST_EQUAL, false},
      {1, 1, ARRAYTEST_EQUAL, false},
      {1, 1, (ARRAYPAIR_EITHER + ARRAYPAIR_LEFT_ONLY) | ARRAYTEST_EQUAL, false},
  };
  for (const P& c : pairs) EXPECT_EQ(ArrayPairTest(c.p, c.q, c.code, 1), c.holds) << std::hex << c.code;
}

TEST(ArrayRange, RangesFillAndCopy)
{
  // The arguments are start, count and array size. Count 0 means up to the end, 10 - 3 = 7, and a
  // count that is too large is cut to the same 7. A start outside 0 to 9 or a negative count gives
  // length 0.
  EXPECT_EQ(ArrayRangeLength(3, 0, 10), 7);
  EXPECT_EQ(ArrayRangeLength(3, 4, 10), 4);
  EXPECT_EQ(ArrayRangeLength(3, 40, 10), 7);
  EXPECT_EQ(ArrayRangeLength(-1, 4, 10), 0);
  EXPECT_EQ(ArrayRangeLength(10, 1, 10), 0);
  EXPECT_EQ(ArrayRangeLength(0, -2, 10), 0);

  std::vector<int32_t> a(10, 0);
  ArrayFill(View(a), 3, 9, 0);
  EXPECT_EQ(a, (std::vector<int32_t>{0, 0, 0, 9, 9, 9, 9, 9, 9, 9}));

  // Overlapping copies behave as if through a buffer, in both directions.
  std::vector<int32_t> up = {0, 1, 2, 3, 4, 5, 6, 7};
  // The destination comes first. From start 2 only 8 - 2 = 6 elements fit, so 0 to 5 land at 2 to
  // 7. A plain ascending loop would read values it had already overwritten and repeat 0, 1 through
  // the array.
  ArrayCopy(View(up), 2, View(up), 0, 0);
  EXPECT_EQ(up, (std::vector<int32_t>{0, 1, 0, 1, 2, 3, 4, 5}));
  std::vector<int32_t> down = {0, 1, 2, 3, 4, 5, 6, 7};
  // Five elements move down, and the last three keep their old values.
  ArrayCopy(View(down), 0, View(down), 3, 0);
  EXPECT_EQ(down, (std::vector<int32_t>{3, 4, 5, 6, 7, 5, 6, 7}));
  // Count 0 copies what fits in both from the two starts.
  std::vector<int32_t> small = {0, 0, 0};
  std::vector<int32_t> big = {1, 2, 3, 4, 5};
  // Two places are left in small and four values in big, so the smaller number, 2, decides.
  ArrayCopy(View(small), 1, View(big), 1, 0);
  EXPECT_EQ(small, (std::vector<int32_t>{0, 2, 3}));
  ArrayCopy(View(small), -1, View(big), 0, 0);  // a start outside the array does nothing
  EXPECT_EQ(small, (std::vector<int32_t>{0, 2, 3}));

  // Strings are copied as texts; the source stays.
  std::vector<CSTRING> s(3), t(3);
  t[0] = "x";
  t[1] = "y";
  ARRAYVIEW<CSTRING> sv{s.data(), 3, "s"}, tv{t.data(), 3, "t"};
  ArrayCopy(sv, 0, tv, 0, 2);
  // Both sides are read back, so that moving the text out of the source instead of copying it
  // would fail.
  EXPECT_STREQ(s[1].GetString(), "y");
  EXPECT_STREQ(t[1].GetString(), "y");
  ArrayFill(sv, 0, CSTRING("z"), 0);
  EXPECT_STREQ(s[2].GetString(), "z");
}

TEST(ArrayRange, UpdatesCountsAndSearches)
{
  std::vector<int32_t> a = {5, 1, 4, 1, 3};
  ARRAYFAULT f;
  ARRAYQUERY addTwo;
  addTwo.op = ARRAYOP_ADD;
  addTwo.opOperand = 2;
  // The query names no test, and by default all elements pass; the return value is the number
  // updated.
  EXPECT_EQ(ArrayUpdateWhere(View(a), 0, addTwo, 0, f), 5);
  EXPECT_EQ(a, (std::vector<int32_t>{7, 3, 6, 3, 5}));

  ARRAYQUERY equalThree;  // equal to 3, first operand: the element itself must equal the match 3
  equalThree.test = ARRAYTEST_EQUAL;
  equalThree.operand = 3;
  equalThree.match = 3;
  EXPECT_EQ(ArrayCountWhere(View(a), 0, equalThree, 0, f), 2);
  // The last number before the fault is which hit to find, counted from 1. The hits are a[1] and
  // a[3], so a third does not exist, and asking for hit 0 finds nothing either.
  EXPECT_EQ(ArrayFindNth(View(a), 0, equalThree, 0, 1, f), 1);
  EXPECT_EQ(ArrayFindNth(View(a), 0, equalThree, 0, 2, f), 3);
  EXPECT_EQ(ArrayFindNth(View(a), 0, equalThree, 0, 3, f), -1);
  EXPECT_EQ(ArrayFindNth(View(a), 0, equalThree, 0, 0, f), -1);
  ARRAYQUERY backward = equalThree;
  backward.test |= kArrayTestBackward;
  EXPECT_EQ(ArrayFindNth(View(a), 1, backward, 0, 1, f), 2);  // a[3], relative to the start 1
  ARRAYQUERY noMatch;                                         // passes the test alone
  noMatch.test = ARRAYTEST_GREATER | kArrayTestNoMatch;
  noMatch.operand = 5;
  // No computed value equals this, so the count of 2, for 7 and 6, shows that match is left out of
  // the decision.
  noMatch.match = 12345;
  EXPECT_EQ(ArrayCountWhere(View(a), 0, noMatch, 0, f), 2);
  EXPECT_EQ(ArrayFindNth(View(a), -1, noMatch, 0, 1, f), -1);

  std::vector<int32_t> found(2, -9);
  EXPECT_EQ(ArrayFindAll(View(a), 0, View(found, "found"), 0, equalThree, 0, f), 2);
  EXPECT_EQ(found, (std::vector<int32_t>{1, 3}));
  EXPECT_FALSE(f.outOfRange);
  std::vector<int32_t> tooShort(1, -9);
  // There is room for one hit only. The second would go to index 1 of an array of 1, so the call
  // returns the one hit stored and the fault names the destination, not the array searched.
  EXPECT_EQ(ArrayFindAll(View(a), 0, View(tooShort, "short"), 0, equalThree, 0, f), 1);
  EXPECT_TRUE(f.outOfRange);
  EXPECT_STREQ(f.name, "short");
  EXPECT_EQ(f.index, 1);
  EXPECT_EQ(f.count, 1);

  ARRAYFAULT g;
  std::vector<int32_t> out(5, 0);
  ARRAYQUERY bigOnes;
  bigOnes.test = ARRAYTEST_GREATER;
  bigOnes.operand = 5;
  bigOnes.op = ARRAYOP_MULTIPLY;
  bigOnes.opOperand = 10;
  // The hits 7 and 6 are multiplied by 10 and packed from the start of out, whatever their places
  // in a.
  EXPECT_EQ(ArrayCollectWhere(View(a), 0, View(out), 0, bigOnes, 0, g), 2);
  EXPECT_EQ(out, (std::vector<int32_t>{70, 60, 0, 0, 0}));
}

TEST(ArrayRange, IndexedStatementsAndGathers)
{
  std::vector<int32_t> data = {10, 20, 30, 40};
  std::vector<int32_t> index = {3, 1};
  ARRAYFAULT f;
  ARRAYQUERY all;
  all.op = ARRAYOP_SUBTRACT;
  all.opOperand = 1;
  EXPECT_EQ(ArrayUpdateWhereIndexed(View(data), 0, View(index), 0, all, 0, f), 2);
  EXPECT_EQ(data, (std::vector<int32_t>{10, 19, 30, 39}));
  ARRAYQUERY is30;
  is30.test = ARRAYTEST_EQUAL;
  is30.operand = 30;
  is30.match = 30;
  std::vector<int32_t> index2 = {0, 2, 1};
  // The result is a place in the index list, not in the data: index2[1] is 2 and data[2] is 30,
  // hence 1.
  EXPECT_EQ(ArrayFindIndexed(View(data), 0, View(index2), 0, is30, 0, f), 1);

  std::vector<int32_t> dest(2, 0);
  ArrayGather(View(dest), 0, View(data), 0, View(index), 0, 0, f);
  EXPECT_EQ(dest, (std::vector<int32_t>{39, 19}));
  EXPECT_FALSE(f.outOfRange);

  // An index entry past the data array is a fault, and nothing beyond it is touched.
  std::vector<int32_t> bad = {1, 4, 0};
  ARRAYFAULT g;
  // Entries run in list order. Entry 1 updates data[1], entry 4 is the fault, and the return value
  // counts the one update made before it.
  EXPECT_EQ(ArrayUpdateWhereIndexed(View(data, "data"), 0, View(bad), 0, all, 0, g), 1);
  EXPECT_TRUE(g.outOfRange);
  EXPECT_STREQ(g.name, "data");
  EXPECT_EQ(g.index, 4);
  EXPECT_EQ(g.count, 4);
  EXPECT_EQ(data[0], 10);  // the entry after the fault did not run
  ARRAYFAULT h;
  std::vector<int32_t> negative = {-1};
  ArrayGather(View(dest), 0, View(data), 0, View(negative), 0, 0, h);
  EXPECT_TRUE(h.outOfRange);
  EXPECT_EQ(h.index, -1);
}

TEST(ArrayRange, SortsEndForAnyCriterion)
{
  struct Case {
    std::vector<int32_t> in;
    // first and second are pair codes, operand belongs to their element tests, and keyOp with
    // keyOperand turns an element into its sort key. For ones to the back, the pair (1, 0) meets
    // the first criterion and changes places, while (0, 1) does not. A criterion true in both
    // directions would keep a loop that waits for a pass without swaps running forever.
    int32_t first, second, operand, keyOp, keyOperand;
    std::vector<int32_t> out;
  } cases[] = {
      {{3, 1, 2, 5, 4}, 0, ARRAYPAIR_BOTH, 0, ARRAYOP_FIRST, 0, {1, 2, 3, 4, 5}},                    // ascending
      {{3, 1, 2, 5, 4}, 0, ARRAYPAIR_BOTH, 0, kArrayOpSwap | ARRAYOP_SUBTRACT, 0, {5, 4, 3, 2, 1}},  // by 0 - element
      {{3, 1, 2, 5, 4}, 0, 0, 0, ARRAYOP_FIRST, 0, {3, 1, 2, 5, 4}},  // no criterion: nothing moves
      {{1, 0, 1, 0}, ARRAYPAIR_LEFT_ONLY | ARRAYTEST_EQUAL, 0, 1, ARRAYOP_FIRST, 0, {0, 0, 1, 1}},  // ones to the back
      {{2, 7, 1}, ARRAYPAIR_EITHER, 0, 0, ARRAYOP_FIRST, 0, {2, 7, 1}},  // holds both ways: ends after three passes
  };
  for (Case& c : cases) {
    ARRAYFAULT f;
    ArraySort(View(c.in), 0, c.first, c.second, c.operand, c.keyOp, c.keyOperand, 0, nullptr, f);
    EXPECT_EQ(c.in, c.out);
  }
  std::vector<int32_t> keys = {3, 1, 2};
  std::vector<int32_t> payload = {30, 10, 20, 99};
  ARRAYFAULT f;
  const INTARRAYVIEW paired = View(payload);
  // The paired array follows the moves of the keys. Its fourth element, 99, stays because the
  // three keys set the length.
  ArraySort(View(keys), 0, 0, ARRAYPAIR_BOTH, 0, ARRAYOP_FIRST, 0, 0, &paired, f);
  EXPECT_EQ(keys, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(payload, (std::vector<int32_t>{10, 20, 30, 99}));
  std::vector<int32_t> shortPair = {1};
  const INTARRAYVIEW tooShort = View(shortPair, "p");
  // The keys are already in order, so the fault comes from the pair being shorter than the keys
  // and not from a swap.
  ArraySort(View(keys), 0, 0, ARRAYPAIR_BOTH, 0, ARRAYOP_FIRST, 0, 0, &tooShort, f);
  EXPECT_TRUE(f.outOfRange);
}

}  // namespace
