/*
 * Pins down the ownership, bounds and failure rules of CARRAY and CPOINTER. Faults are observed in
 * two ways: DebugCapture collects the reports the arrays send to the debugger output, and Tracked
 * counts its live elements, which the fixture expects to be back at zero after each test. The
 * reports are told apart by code: 0 for an access outside the elements, 1 and 2 for a damaged
 * guard word before and after them, 3 for an array without a buffer. Captured reports add up over
 * a test, so the expected counts are running totals.
 */
#include <gtest/gtest.h>
#include <climits>
#include <new>
#include <stdexcept>
#include <string>
#include "DebugCapture.h"
#include "core/cArray.h"

namespace {

using halvotest::DebugCapture;

// Counts the reports of one code in what the arrays sent to the debugger output.
size_t Reports(const DebugCapture& capture, int code)
{
  // The comma closes the number, so a search for code 1 does not also count a code such as 10.
  const std::string needle = "CARRAY(ERR)...code " + std::to_string(code) + ",";
  size_t n = 0;
  for (const std::string& line : capture.Lines())
    if (line.find(needle) != std::string::npos) ++n;
  return n;
}

// An element with a destructor: counted storage. Counts the live elements and can be told to
// fail its n-th construction.
struct Tracked {
  static int live;
  static int failAt;  // 0 = never
  static int built;
  int value = 7;
  std::string text = "tracked";

  Tracked()
  {
    // built advances only while failAt is set. The throw comes before ++live, and a constructor
    // that throws gets no destructor call, so the count stays balanced.
    if (failAt && ++built == failAt) throw std::runtime_error("construction failed");
    ++live;
  }
  // Declaring this and the move assignment leaves the type without a move constructor. Elements
  // built from an rvalue are therefore copied and counted here too.
  Tracked(const Tracked& other) : value(other.value), text(other.text) { ++live; }
  // Assignment creates and destroys no element, so neither operator touches live.
  Tracked& operator=(const Tracked&) = default;
  Tracked& operator=(Tracked&&) = default;
  ~Tracked() { --live; }
};
int Tracked::live = 0;
int Tracked::failAt = 0;
int Tracked::built = 0;

// An element with a constructor and no destructor: constructed storage.
struct Preset {
  int a = 5;
  int b = 6;
};

class ArrayTest : public testing::Test {
protected:
  // The counters are static and outlive a test. Without the reset, a failAt set by one test would
  // make constructors throw in the next.
  void SetUp() override
  {
    Tracked::live = 0;
    Tracked::failAt = 0;
    Tracked::built = 0;
  }
  // Runs after the test body's arrays are gone. A positive count means elements were leaked, a
  // negative one that some were destroyed twice.
  void TearDown() override { EXPECT_EQ(Tracked::live, 0) << "elements leaked or destroyed twice"; }
  DebugCapture capture;
};

// Element i holds i * 10, so a value read back tells its index: 30 can only be element 3.
CPOINTER<int> Numbers(int count)
{
  CPOINTER<int> a;
  a.Allocate(count, __FILE__, __LINE__);
  for (int i = 0; i < count; ++i) *a.GetAt(i) = i * 10;
  return a;
}

TEST_F(ArrayTest, StorageKindFollowsTheElementType)
{
  EXPECT_EQ(CARRAY<char>::kStorage, CARRAYSTORAGE::PLAIN);
  EXPECT_EQ(CARRAY<int*>::kStorage, CARRAYSTORAGE::PLAIN);
  EXPECT_EQ(CARRAY<Preset>::kStorage, CARRAYSTORAGE::CONSTRUCTED);
  EXPECT_EQ(CARRAY<Tracked>::kStorage, CARRAYSTORAGE::COUNTED);
}

TEST_F(ArrayTest, CountZeroGivesAnEmptyBufferThatIsNotNull)
{
  CPOINTER<int> a;
  a.Allocate(0, __FILE__, __LINE__);
  EXPECT_NE(a.GetCurrent(), nullptr);
  EXPECT_EQ(a.GetCount(), 0u);
  EXPECT_TRUE(a.IsAtEnd());
  EXPECT_TRUE(a.IsOwned());
  EXPECT_EQ(a.GetAt(0), nullptr);
  EXPECT_EQ(a.GetData(), nullptr);
  // One report from GetAt(0) and one from GetData. GetCurrent hands out the address unchecked and
  // adds none.
  EXPECT_EQ(Reports(capture, 0), 2u);
}

TEST_F(ArrayTest, GetAtAnswersNullOutsideTheElements)
{
  CPOINTER<int> a = Numbers(4);
  struct Case {
    int index;
    int expected;
  } cases[] = {
      {0, 0}, {3, 30}, {4, -1}, {-1, -1}, {100, -1}, {INT_MIN, -1}, {INT_MAX, -1},
  };
  // INT_MIN and INT_MAX would wrap if they were scaled to a 32-bit byte offset before the range
  // check.
  for (const Case& c : cases) {
    int* p = a.GetAt(c.index);
    if (c.expected < 0) EXPECT_EQ(p, nullptr) << c.index;
    else {
      ASSERT_NE(p, nullptr) << c.index;
      EXPECT_EQ(*p, c.expected);
    }
  }
  // Five of the seven indices lie outside 0 to 3.
  EXPECT_EQ(Reports(capture, 0), 5u);
  EXPECT_NE(capture.Joined().find("ArrayTest.cpp"), std::string::npos) << "the report names the allocation";

  // Indices count from the cursor.
  a.Next();
  a.Next();
  // The cursor stands on element 2, so -2 reaches element 0, 1 reaches element 3, and 2 would be
  // element 4, one past the end. With true, the sizes count from the cursor: two elements remain.
  EXPECT_EQ(*a.GetAt(-2), 0);
  EXPECT_EQ(*a.GetAt(1), 30);
  EXPECT_EQ(a.GetAt(2), nullptr);
  EXPECT_EQ(a.GetCount(true), 2u);
  EXPECT_EQ(a.GetByteSize(true), 2 * sizeof(int));
}

TEST_F(ArrayTest, AnArrayWithoutBufferReportsAndAnswersNull)
{
  CPOINTER<int> a;
  EXPECT_EQ(a.GetAt(0), nullptr);
  EXPECT_EQ(a.GetData(), nullptr);
  EXPECT_EQ(a.Next(), nullptr);
  EXPECT_EQ(a.GetCount(), 0u);
  // GetAt, GetData and Next each report; GetCount answers 0 silently.
  EXPECT_EQ(Reports(capture, 3), 3u);
}

TEST_F(ArrayTest, CursorWalksToTheEndAndStopsThere)
{
  CPOINTER<int> a = Numbers(3);
  int sum = 0, seen = 0;
  // Next returns null on stepping past the last element, which ends the loop without a report.
  // Only a further GetData or Next from there is reported, which makes the two reports below.
  for (int* p = a.GetData(); p; p = a.Next()) {
    sum += *p;
    ++seen;
  }
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(sum, 30);
  EXPECT_TRUE(a.IsAtEnd());
  EXPECT_EQ(capture.Count(), 0u) << "reaching the end is no fault";

  EXPECT_EQ(a.GetData(), nullptr);
  EXPECT_EQ(a.Next(), nullptr);
  EXPECT_TRUE(a.IsAtEnd()) << "a cursor at the end stays there";
  EXPECT_EQ(Reports(capture, 0), 2u);
  EXPECT_EQ(*a.Rewind().GetCurrent(), 0);
}

TEST_F(ArrayTest, AllocateReleasesAnOwnedBufferButNotAnAttachedOne)
{
  CARRAY<Tracked> owned;
  owned.Allocate(3, __FILE__, __LINE__);
  EXPECT_EQ(Tracked::live, 3);
  owned.Allocate(2, __FILE__, __LINE__);
  // Two and not five: the three old elements were destroyed, not kept beside the new ones.
  EXPECT_EQ(Tracked::live, 2);
  owned.Free();
  EXPECT_EQ(Tracked::live, 0);

  int outside[4] = {1, 2, 3, 4};
  CPOINTER<int> view;
  view.Attach(outside, false, 4);
  EXPECT_EQ(view.GetCount(), 4u);
  EXPECT_EQ(*view.GetAt(3), 4);
  EXPECT_EQ(view.GetAt(4), nullptr);
  // outside lives on the stack, so the array must drop it without trying to free it.
  view.Allocate(2, __FILE__, __LINE__);
  EXPECT_NE(view.GetCurrent(), outside);
  EXPECT_TRUE(view.IsOwned());
  EXPECT_EQ(outside[0] + outside[1] + outside[2] + outside[3], 10);
}

TEST_F(ArrayTest, AnAttachedOwnedBufferIsReleasedWithTheArray)
{
  {
    CPOINTER<Tracked> a;
    // true hands the new[] buffer over to the array, which from then on is the one to release it.
    a.Attach(new Tracked[3], true, 3);
    EXPECT_EQ(Tracked::live, 3);
    EXPECT_EQ(a.GetAt(2)->value, 7);
  }
  EXPECT_EQ(Tracked::live, 0);
}

TEST_F(ArrayTest, ResizeKeepsTheLeadingElements)
{
  CPOINTER<int> a;
  a.SetOptions(true, true);
  a.Allocate(3, __FILE__, __LINE__);
  for (int i = 0; i < 3; ++i) *a.GetAt(i) = i + 1;
  // Moves the cursor off the start, so that the check after Resize proves it was put back.
  a.Next();

  a.Resize(5, __FILE__, __LINE__);
  ASSERT_EQ(a.GetCount(), 5u);
  EXPECT_EQ(a.GetCurrent(), a.GetAt(0)) << "cursor back at the start";
  // The two added elements are zero because zero fill is on; for a plain int they would otherwise
  // be indeterminate.
  const int grown[] = {1, 2, 3, 0, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(*a.GetAt(i), grown[i]) << i;
  EXPECT_TRUE(a.IsZeroFillOn());
  EXPECT_TRUE(a.IsGuardOn());

  a.Resize(2, __FILE__, __LINE__);
  ASSERT_EQ(a.GetCount(), 2u);
  EXPECT_EQ(*a.GetAt(0), 1);
  EXPECT_EQ(*a.GetAt(1), 2);
  // Guard checking was on throughout, so this also shows that neither Resize damaged a guard word.
  EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(ArrayTest, ResizeOfAViewStartsFromFreshElements)
{
  int outside[3] = {9, 9, 9};
  CPOINTER<int> view;
  view.SetOptions(true, false);
  view.Attach(outside, false, 3);
  // The elements of a buffer that is not owned are not carried over: the result is four zeros, not
  // 9, 9, 9, 0.
  view.Resize(4, __FILE__, __LINE__);
  ASSERT_EQ(view.GetCount(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(*view.GetAt(i), 0);
  EXPECT_EQ(outside[0], 9);
}

TEST_F(ArrayTest, ResizeMovesElementsWithDestructors)
{
  CPOINTER<Tracked> a;
  a.Allocate(2, __FILE__, __LINE__);
  a.GetAt(0)->text = "first";
  a.GetAt(1)->text = "second";
  a.Resize(4, __FILE__, __LINE__);
  // Four, not six: the two elements in the old buffer are destroyed once their contents have been
  // carried over.
  EXPECT_EQ(Tracked::live, 4);
  EXPECT_EQ(a.GetAt(0)->text, "first");
  EXPECT_EQ(a.GetAt(1)->text, "second");
  EXPECT_EQ(a.GetAt(3)->text, "tracked");
  a.Resize(1, __FILE__, __LINE__);
  EXPECT_EQ(Tracked::live, 1);
  EXPECT_EQ(a.GetAt(0)->text, "first");
}

TEST_F(ArrayTest, FailedAllocateLeavesTheArrayEmpty)
{
  const int badCounts[] = {-1, INT_MIN, INT_MAX};  // INT_MAX elements of 40 bytes exceed 32 bits
  for (int count : badCounts) {
    CPOINTER<Tracked> a;
    a.Allocate(2, __FILE__, __LINE__);
    // Allocate releases the old elements before it fails, so a caller cannot fall back on them.
    // Resize behaves the other way round.
    EXPECT_THROW(a.Allocate(count, __FILE__, __LINE__), std::bad_alloc) << count;
    EXPECT_EQ(Tracked::live, 0) << "old elements released";
    EXPECT_EQ(a.GetCurrent(), nullptr);
    EXPECT_EQ(a.GetCount(), 0u);
    EXPECT_FALSE(a.IsOwned());
    a.Allocate(1, __FILE__, __LINE__);  // usable again; its destructor releases once
    EXPECT_EQ(Tracked::live, 1);
  }
  CPOINTER<int> ints;
  EXPECT_THROW(ints.Allocate(INT_MAX, __FILE__, __LINE__), std::bad_alloc);
  EXPECT_THROW(CPOINTER<char>(-5, false, __FILE__, __LINE__), std::bad_alloc);
}

TEST_F(ArrayTest, FailedResizeLeavesTheArrayAsItWas)
{
  CPOINTER<int> a = Numbers(3);
  // Resize must refuse the count before it touches the old buffer, since the array keeps its
  // elements and its ownership.
  EXPECT_THROW(a.Resize(-1, __FILE__, __LINE__), std::bad_alloc);
  ASSERT_EQ(a.GetCount(), 3u);
  EXPECT_EQ(*a.GetAt(2), 20);
  EXPECT_TRUE(a.IsOwned());
}

TEST_F(ArrayTest, FailingElementConstructorReleasesTheBuiltOnes)
{
  Tracked::failAt = 3;
  CPOINTER<Tracked> a;
  // Two elements are built and the third throws. Those two must be destroyed before the exception
  // leaves Allocate.
  EXPECT_THROW(a.Allocate(5, __FILE__, __LINE__), std::runtime_error);
  EXPECT_EQ(Tracked::live, 0);
  EXPECT_EQ(a.GetCurrent(), nullptr);
}

TEST_F(ArrayTest, FreeClearsTheOptions)
{
  CPOINTER<int> a;
  a.SetOptions(true, true);
  a.Allocate(2, __FILE__, __LINE__);
  a.Free();
  // Options do not survive Free. A caller that wants zero fill or guard words again must set them
  // before the next Allocate.
  EXPECT_FALSE(a.IsZeroFillOn());
  EXPECT_FALSE(a.IsGuardOn());
  EXPECT_EQ(a.GetCurrent(), nullptr);
  EXPECT_TRUE(a.IsAtEnd());
}

TEST_F(ArrayTest, ZeroFillRunsOverConstructedElements)
{
  CARRAY<Preset> plain, zeroed;
  plain.Allocate(3, __FILE__, __LINE__);
  zeroed.SetOptions(true, false);
  zeroed.Allocate(3, __FILE__, __LINE__);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(plain.GetAt(i)->a, 5);
    EXPECT_EQ(plain.GetAt(i)->b, 6);
    // The fill comes after the constructors, so it overwrites the 5 and 6 they stored.
    EXPECT_EQ(zeroed.GetAt(i)->a, 0);
    EXPECT_EQ(zeroed.GetAt(i)->b, 0);
  }
}

TEST_F(ArrayTest, ASharedViewNeverReleases)
{
  {
    CPOINTER<Tracked> owner;
    owner.Allocate(3, __FILE__, __LINE__);
    owner.GetAt(1)->value = 42;
    {
      CPOINTER<Tracked> view;
      // The view only borrows the address. It adds no elements to the count, and the owner has to
      // outlive it.
      view.ShareFrom(owner);
      EXPECT_FALSE(view.IsOwned());
      EXPECT_EQ(view.GetAt(1), owner.GetAt(1));
      CPOINTER<Tracked> viewOfView(view);  // copying a view gives a view
      EXPECT_EQ(viewOfView.GetAt(1), owner.GetAt(1));
      EXPECT_EQ(Tracked::live, 3);
    }
    EXPECT_EQ(Tracked::live, 3);
    EXPECT_EQ(owner.GetAt(1)->value, 42);
  }
  EXPECT_EQ(Tracked::live, 0);
}

TEST_F(ArrayTest, CopyingAnOwnerCopiesTheElements)
{
  CPOINTER<Tracked> a;
  a.SetOptions(false, true);
  a.Allocate(2, __FILE__, __LINE__);
  a.GetAt(0)->text = "kept";
  a.Next();
  {
    CPOINTER<Tracked> b(a);
    EXPECT_EQ(Tracked::live, 4);
    EXPECT_TRUE(b.IsOwned());
    EXPECT_TRUE(b.IsGuardOn());
    EXPECT_NE(b.GetAt(0), a.GetAt(0));
    // The copied cursor stands on element 1, so -1 is element 0.
    EXPECT_EQ(b.GetAt(-1)->text, "kept") << "the cursor index is copied";
    b.GetAt(-1)->text = "changed";
    EXPECT_EQ(a.GetAt(-1)->text, "kept");

    CPOINTER<Tracked> c;
    c.Allocate(5, __FILE__, __LINE__);
    c = b;  // replaces c's five elements by copies of b's two
    // Two each in a, b and c: c's former five are gone.
    EXPECT_EQ(Tracked::live, 6);
    EXPECT_EQ(c.GetCount(), 2u);
    // Self-assignment must not release the elements before copying them.
    c = c;
    EXPECT_EQ(c.GetAt(-1)->text, "changed");
  }
  EXPECT_EQ(Tracked::live, 2);

  CPOINTER<Tracked> moved(std::move(a));
  // Moving passes the buffer on without building elements, and a is left without one.
  EXPECT_EQ(Tracked::live, 2);
  EXPECT_EQ(a.GetCurrent(), nullptr);
  EXPECT_EQ(moved.GetAt(-1)->text, "kept");
  a = std::move(moved);
  EXPECT_EQ(a.GetCount(), 2u);
  EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(ArrayTest, GuardWordsReportAnOverrun)
{
  CPOINTER<int> a;
  a.SetOptions(false, true);
  a.Allocate(4, __FILE__, __LINE__);
  ASSERT_NE(a.GetAt(0), nullptr);
  EXPECT_EQ(capture.Count(), 0u);

  int* start = a.GetCurrent();
  // Written through the raw pointer because GetAt would refuse index 4. The guard word belongs to
  // the allocation, so the write stays inside it.
  start[4] = 0x12345678;  // one element past the end: the word after the elements
  EXPECT_NE(a.GetAt(0), nullptr) << "the address itself is inside";
  EXPECT_EQ(Reports(capture, 2), 1u);
  start[-1] = 99;  // the word before the start
  // Guard words are checked on access, so the damage is reported only once an element is asked
  // for.
  a.GetAt(1);
  EXPECT_EQ(Reports(capture, 1), 1u);
}

TEST_F(ArrayTest, SetEndStaysInsideTheAllocation)
{
  CPOINTER<int> a = Numbers(4);
  a.SetEnd(2);
  EXPECT_EQ(a.GetCount(), 2u);
  EXPECT_EQ(a.GetAt(2), nullptr);
  // The allocated size is remembered apart from the end, so the end can move back out to 4 but not
  // to 10. The refused excess is reported, as is GetAt(2) above.
  a.SetEnd(10);
  EXPECT_EQ(a.GetCount(), 4u);
  EXPECT_EQ(Reports(capture, 0), 2u);
}

}  // namespace
