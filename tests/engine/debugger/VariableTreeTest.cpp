// The order of the variable trees' rows on a header click.
#include <gtest/gtest.h>
#include "debugger/VariableTree.h"

namespace {

VARIABLE_INFO Row(int kind, const char* label, const char* place)
{
  VARIABLE_INFO row;
  row.kind = kind;
  row.label = label;
  row.place = place;
  return row;
}

}  // namespace

TEST(VariableTreeSort, CompareByColumn)
{
  const VARIABLE_INFO intA = Row(VARIABLE_INFO::INT, "a", "global");
  const VARIABLE_INFO intB = Row(VARIABLE_INFO::INT, "B", "global");
  const VARIABLE_INFO boolA = Row(VARIABLE_INFO::BOOL, "a", "global");
  const VARIABLE_INFO intAMain = Row(VARIABLE_INFO::INT, "A", "main.spt");
  const struct {
    const VARIABLE_INFO* first;
    const VARIABLE_INFO* second;
    int column;
    int expected;
  } cases[] = {
      {&intA, &intB, 0, -1},                                                        // labels ignoring case
      {&intB, &intA, 0, 1},      {&intA, &intAMain, 0, -1},                         // equal labels: by place
      {&intA, &intAMain, 1, -1}, {&intA, &intA, 1, 0},      {&boolA, &intB, 2, 1},  // type: by kind first
      {&intB, &boolA, 2, -1},    {&intA, &intB, 2, -1},                             // same kind: by label
      {&intA, &intB, 3, 0},                                                         // the value column does not order
      {&intA, nullptr, 0, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CompareVariableRows(c.first, c.second, c.column), c.expected) << c.column;
}
