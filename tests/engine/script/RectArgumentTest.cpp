// Rectangles to and from four int arguments.
#include <gtest/gtest.h>
#include "script/Command.h"
#include "script/RectArgument.h"
#include "core/cRect.h"

namespace {

class PlainCommand : public CCOMMAND {
public:
  // Nothing runs in these tests. The class exists so that the fixture has a concrete command to
  // hold arguments.
  int Execute(CSCRIPT*) override { return COMMAND_DONE; }
};

class RectArgumentTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Arguments 1-4 name int variables; argument 5 is a plain value.
    for (int k = 0; k < 4; ++k) {
      // Arguments 1 to 4 read 10, 20, 30 and 40, so a wrong starting index shows in the result.
      args_[1 + k].intValue = 10 * (k + 1);
      args_[1 + k].value[KIND_INT] = &storage_[k];
      args_[1 + k].decl[KIND_INT] = &decl_;
    }
    args_[5].intValue = 99;
    command_.arguments.Attach(args_, false, 6);
  }

  OPERATORRESULT args_[6];
  int32_t storage_[4] = {};
  VARIABLE_DECL decl_{};
  PlainCommand command_;
};

TEST_F(RectArgumentTest, ReadsFourIntsFromTheFirstIndex)
{
  CRECT r;
  GetRectArguments(r, command_, 1);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 30);
  EXPECT_EQ(r.bottom, 40);
  GetRectArguments(r, command_, 3);  // arguments past the end read 0
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.right, 99);
  EXPECT_EQ(r.bottom, 0);
}

TEST_F(RectArgumentTest, WritesOnlyIntVariables)
{
  EXPECT_TRUE(SetRectArguments(CRECT(1, 2, 3, 4), command_, 1));
  EXPECT_EQ(storage_[0], 1);
  EXPECT_EQ(storage_[3], 4);
  int32_t temporary = 7;
  args_[5].value[KIND_INT] = &temporary;  // a value, not a variable
  // Writing from index 2 puts 5, 6 and 7 into storage_[1] to storage_[3]. The 8 falls on argument
  // 5, which has a value pointer but no declaration, so the call returns false while the first
  // three writes stay.
  EXPECT_FALSE(SetRectArguments(CRECT(5, 6, 7, 8), command_, 2));
  EXPECT_EQ(storage_[1], 5);
  EXPECT_EQ(storage_[3], 7);
  EXPECT_EQ(temporary, 7);
}

}  // namespace
