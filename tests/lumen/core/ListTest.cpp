// The cursor rules of CLISTTEMPLATE and the ownership rules of CMAPLIST.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "core/cList.h"

namespace {

// A list 10, 20, ... with its cursor on index `at` (-1: the end position).
CLISTTEMPLATE<int> Numbers(int count, int at)
{
  CLISTTEMPLATE<int> list;
  for (int i = 0; i < count; ++i) list.AddTail(10 * (i + 1));
  if (at >= 0) list.MoveTo(at);
  else list.MoveToEnd();
  return list;
}

std::vector<int> Contents(CLISTTEMPLATE<int>& list)
{
  return std::vector<int>(list.GetList().begin(), list.GetList().end());
}

enum Op { NEXT, PREV, FIRST, END, NEXTWRAP, PREVWRAP, MOVETO };

struct CursorCase {
  const char* what;
  int count;
  int at;  // start index, -1 = end position
  Op op;
  int a, b;
  int index;  // cursor index afterwards (count = the end position)
};

TEST(List, CursorNeverLeavesTheList)
{
  const CursorCase cases[] = {
      {"next on the last reaches the end", 3, 2, NEXT, 0, 0, 3},
      {"next at the end stays", 3, -1, NEXT, 0, 0, 3},
      {"prev on the first stays", 3, 0, PREV, 0, 0, 0},
      {"prev at the end reaches the last", 3, -1, PREV, 0, 0, 2},
      {"prev on an empty list stays at the end", 0, -1, PREV, 0, 0, 0},
      {"first of an empty list is the end", 0, -1, FIRST, 0, 0, 0},
      {"move to past the end", 3, 0, MOVETO, 5, 0, 3},
      {"move to a negative index", 3, 1, MOVETO, -1, 0, 3},
      {"wrap from the last to the first", 3, 2, NEXTWRAP, -1, 0, 0},
      {"wrap from the end to the first", 3, -1, NEXTWRAP, -1, 0, 0},
      {"wrap arriving on 3 continues at 1", 5, 2, NEXTWRAP, 3, 1, 1},
      {"wrap not arriving on 3 steps on", 5, 0, NEXTWRAP, 3, 1, 1},
      {"wrap on an empty list", 0, -1, NEXTWRAP, -1, 0, 0},
      {"back wrap from the second to the first", 3, 1, PREVWRAP, -1, 0, 0},
      {"back wrap from the first to the last", 3, 0, PREVWRAP, -1, 0, 2},
      {"back wrap arriving on 1 continues at 3", 5, 2, PREVWRAP, 1, 3, 3},
      {"back wrap from the end reaches the last", 3, -1, PREVWRAP, -1, 0, 2},
      {"back wrap on an empty list", 0, -1, PREVWRAP, -1, 0, 0},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(c.what);
    CLISTTEMPLATE<int> list = Numbers(c.count, -1);
    if (c.at >= 0) list.MoveTo(c.at);
    switch (c.op) {
      case NEXT: list.MoveNext(); break;
      case PREV: list.MovePrev(); break;
      case FIRST: list.MoveFirst(); break;
      case END: list.MoveToEnd(); break;
      case NEXTWRAP: list.NextWrap(c.a, c.b); break;
      case PREVWRAP: list.PrevWrap(c.a, c.b); break;
      case MOVETO: list.MoveTo(c.a); break;
    }
    EXPECT_EQ(list.GetIndex(), c.index);
    EXPECT_EQ(list.IsAtEnd(), c.index == c.count);
    if (!list.IsAtEnd()) {
      EXPECT_EQ(list.GetCurrent(), 10 * (c.index + 1));
    }
  }
}

TEST(List, BackwardLoopShowsTheFirstBeforeTheLast)
{
  CLISTTEMPLATE<int> list = Numbers(3, 1);
  list.PrevWrap(-1, 0);
  EXPECT_EQ(list.GetCurrent(), 10);
  EXPECT_TRUE(list.IsAtFirst());
  list.PrevWrap(-1, 0);
  EXPECT_EQ(list.GetCurrent(), 30);
}

TEST(List, MoveToAndIndex)
{
  CLISTTEMPLATE<int> list = Numbers(3, -1);
  EXPECT_FALSE(list.MoveTo(5));
  EXPECT_TRUE(list.IsAtEnd());
  EXPECT_TRUE(list.MoveTo(2));
  EXPECT_EQ(list.GetIndex(), 2);
  EXPECT_EQ(list.GetCount(), 3);
  CLISTTEMPLATE<int> empty;
  EXPECT_TRUE(empty.IsAtEnd());
  EXPECT_FALSE(empty.IsAtFirst());
  EXPECT_EQ(empty.GetIndex(), 0);
  EXPECT_FALSE(empty.MoveTo(0));
}

TEST(List, CurrentAtTheEndIsAStandIn)
{
  CLISTTEMPLATE<int> list = Numbers(2, -1);
  EXPECT_EQ(list.GetCurrentPointer(), nullptr);
  list.GetCurrent() = 99;  // belongs to no list
  EXPECT_EQ(list.GetCurrent(), 0);
  EXPECT_EQ(Contents(list), (std::vector<int>{10, 20}));

  CLISTTEMPLATE<std::string*> pointers;
  EXPECT_EQ(pointers.GetCurrent(), nullptr);
}

TEST(List, InsertAndRemoveAtCursor)
{
  CLISTTEMPLATE<int> list = Numbers(3, 1);
  EXPECT_EQ(list.InsertAtCursor(15), 15);
  EXPECT_EQ(list.GetIndex(), 1);
  EXPECT_EQ(Contents(list), (std::vector<int>{10, 15, 20, 30}));
  list.MoveToEnd();
  list.InsertAtCursor(40);  // before the end position: at the back
  EXPECT_EQ(list.GetIndex(), 4);
  EXPECT_EQ(Contents(list), (std::vector<int>{10, 15, 20, 30, 40}));

  list.MoveTo(2);
  list.RemoveAtCursor();
  EXPECT_EQ(list.GetCurrent(), 15);  // the one before
  EXPECT_EQ(Contents(list), (std::vector<int>{10, 15, 30, 40}));
  list.MoveFirst();
  list.RemoveAtCursor();
  EXPECT_TRUE(list.IsAtEnd());  // nothing before the first
  EXPECT_EQ(Contents(list), (std::vector<int>{15, 30, 40}));
  list.RemoveAtCursor();  // at the end: nothing to remove
  EXPECT_EQ(list.GetCount(), 3);
}

TEST(List, PushedCursorSurvivesAnInnerWalk)
{
  CLISTTEMPLATE<int> list = Numbers(4, 2);
  list.PushCursor();
  int sum = 0;
  for (list.MoveFirst(); !list.IsAtEnd(); list.MoveNext()) sum += list.GetCurrent();
  list.PopCursor();
  EXPECT_EQ(sum, 100);
  EXPECT_EQ(list.GetIndex(), 2);
  list.PopCursor();  // nothing saved: stays
  EXPECT_EQ(list.GetIndex(), 2);

  // An inner walk that removes the element the outer cursor stands on.
  list.PushCursor();
  list.MoveTo(2);
  list.RemoveAtCursor();
  list.PopCursor();
  EXPECT_EQ(list.GetCurrent(), 40);  // moved on to the element after it

  // Clearing sends saved cursors to the end position.
  list.MoveFirst();
  list.PushCursor();
  list.Clear();
  EXPECT_TRUE(list.IsAtEnd());
  list.PopCursor();
  EXPECT_TRUE(list.IsAtEnd());
  list.AddTail(1);
  EXPECT_TRUE(list.IsAtEnd());
  list.MoveFirst();
  EXPECT_EQ(list.GetCurrent(), 1);
}

TEST(List, CopyHoldsItsOwnElements)
{
  CLISTTEMPLATE<int> list = Numbers(2, 0);
  CLISTTEMPLATE<int> copy(list);
  EXPECT_EQ(copy.GetIndex(), 0);
  copy.GetCurrent() = 5;
  EXPECT_EQ(list.GetCurrent(), 10);
  copy.MoveNext();
  list = copy;
  EXPECT_EQ(Contents(list), (std::vector<int>{5, 20}));
  EXPECT_EQ(list.GetCurrent(), 20);
  list.GetCurrent() = 7;
  EXPECT_EQ(copy.GetCurrent(), 20);
}

// A small owned object with a name, counting how many are alive.
struct Named {
  explicit Named(const char* n) : name(n) { ++alive; }
  ~Named() { --alive; }
  const CSTRING& GetName() const { return name; }
  CSTRING name;
  static int alive;
};
int Named::alive = 0;

class NamedList : public CMAPLIST<Named> {
public:
  const char* kept = nullptr;  // a name this list refuses to release
  void Release(Named* object) override
  {
    if (kept && object && object->GetName() == kept) return;
    CMAPLIST<Named>::Release(object);
  }
};

TEST(MapList, OwnsItsObjects)
{
  Named::alive = 0;
  {
    CMAPLIST<Named> map;
    Named* first = new Named("script");
    EXPECT_EQ(map.Add(first), first);
    Named* second = new Named("script");
    EXPECT_EQ(map.Add(second), first);  // the first stays, the second is not leaked
    EXPECT_EQ(Named::alive, 1);
    EXPECT_EQ(map.Add(first), first);  // the same object again changes nothing
    EXPECT_EQ(Named::alive, 1);
    EXPECT_EQ(map.Add(nullptr), nullptr);

    EXPECT_EQ(map.Find("script"), first);
    EXPECT_EQ(map.Find("Script"), nullptr);  // names compare byte for byte
    EXPECT_EQ(map.Find(nullptr), nullptr);
    EXPECT_EQ(map.Find("absent"), nullptr);

    std::unique_ptr<Named> stranger(new Named("script"));  // same name, not held by the map
    map.Release(stranger.get());
    EXPECT_EQ(map.Find("script"), first);
    std::unique_ptr<Named> other(new Named("other"));
    map.Release(other.get());  // absent name: nothing happens
    map.Release(nullptr);
    EXPECT_EQ(map.GetCount(), 1);

    map.Release(first);
    EXPECT_EQ(map.Find("script"), nullptr);
    EXPECT_EQ(Named::alive, 2);  // stranger and other

    map.Add(new Named("left"));
    map.Add(new Named("over"));
  }
  EXPECT_EQ(Named::alive, 0);  // the map deleted what it still held
}

TEST(MapList, WalkInNameOrderAndOverriddenRelease)
{
  Named::alive = 0;
  NamedList list;
  list.Add(new Named("b"));
  list.Add(new Named("a"));
  list.Add(new Named("ソ"));
  std::string order;
  for (list.MoveFirst(); !list.IsAtEnd(); list.MoveNext()) order += list.GetCurrent()->GetName().GetString();
  EXPECT_EQ(order, "abソ");
  EXPECT_EQ(list.GetCurrent(), nullptr);

  list.kept = "a";
  CMAPLIST<Named>& base = list;
  base.Release(list.Find("a"));  // through the base: the override decides
  EXPECT_NE(list.Find("a"), nullptr);
  base.Release(list.Find("b"));
  EXPECT_EQ(list.Find("b"), nullptr);
  list.DeleteAll();
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(Named::alive, 0);
}

}  // namespace
