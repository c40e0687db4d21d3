/*
 * Checks that scrambling can be undone, first for the byte substitution chosen by a row (0 to 7),
 * then for whole images that combine it with a swap of byte groups (0 to 2). An image carries a
 * four-byte header that names both choices, and RestoreImage reads it and restores the body in
 * place. The remaining cases pin down what happens with choices out of range and with the last
 * group of a buffer. Buffers come from a fixed sequence, so a failure repeats.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include "GameWriter.h"
#include "system/cScramble.h"

using namespace halvotest;

namespace {

// Gives 11, 48, 85, 122 and so on, cut to a byte. As 37 is odd, 256 values in a row are all
// different, so a swap within a group changes the buffer.
std::string Sequence(int n)
{
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(i * 37 + 11));
  return s;
}

TEST(Scrambler, EveryRowRestoresEveryByteValue)
{
  CSCRAMBLER s;
  std::string all;
  for (int v = 0; v < 256; ++v) all.push_back(static_cast<char>(v));
  for (int row = 0; row < 8; ++row) {
    std::string b = all;
    ASSERT_TRUE(s.Scramble(&b[0], 256, row));
    std::string sorted = b;
    std::sort(sorted.begin(), sorted.end());
    // The values 0 to 255 are not in ascending order where char is signed, so the expected side is
    // sorted by the same rule.
    std::string expectSorted = all;
    std::sort(expectSorted.begin(), expectSorted.end());
    EXPECT_EQ(sorted, expectSorted) << "row " << row << " is a permutation of byte values";
    EXPECT_NE(b, all) << "row " << row;
    ASSERT_TRUE(s.Unscramble(&b[0], 256, row));
    EXPECT_EQ(b, all) << "row " << row;
  }
}

TEST(Scrambler, ImagesRestoreForEveryModeAndLength)
{
  CSCRAMBLER s;
  // The lengths lie at and around multiples of the largest group of 8, so bodies with and without
  // a remainder are covered; 0 leaves the header alone.
  for (int row = 0; row < 8; ++row)
    for (int group = 0; group < 3; ++group)
      for (int length : {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 23, 24, 25, 63, 64, 65, 1001}) {
        std::string body = Sequence(length);
        Bytes image = ScrambledImage(body, row, group);
        ASSERT_EQ(image.size(), body.size() + 4);
        if (length >= 16) {
          EXPECT_NE(image.substr(4), body) << row << "/" << group << "/" << length;
        }
        s.RestoreImage(&image[0], static_cast<int>(image.size()));
        EXPECT_EQ(image.substr(4), body) << row << "/" << group << "/" << length;
      }
}

TEST(Scrambler, BadModesLeaveTheBufferAsItWas)
{
  CSCRAMBLER s;
  std::string b = Sequence(32), before = b;
  EXPECT_FALSE(s.Unscramble(&b[0], 32, 8));
  EXPECT_FALSE(s.Unscramble(&b[0], 32, -1));
  EXPECT_FALSE(s.Scramble(&b[0], 32, 8));
  EXPECT_FALSE(s.PermuteBytes(&b[0], 32, 3));
  EXPECT_FALSE(s.PermuteBytes(&b[0], 32, -1));
  EXPECT_EQ(b, before);

  // A header naming no row leaves the bit step undone, only the group step runs.
  Bytes image = Bytes(4, '\0') + Sequence(12);
  // Header bytes are stored XORed with the mask. The first names row 9, which does not exist, the
  // second names group 0, which does.
  image[0] = static_cast<char>(9 ^ CSCRAMBLER::HEADER_MASK);
  image[1] = static_cast<char>(0 ^ CSCRAMBLER::HEADER_MASK);
  s.RestoreImage(&image[0], static_cast<int>(image.size()));
  std::string swapped = Sequence(12);
  s.PermuteBytes(&swapped[0], 12, 0);
  EXPECT_EQ(image.substr(4), swapped);
}

TEST(Scrambler, GroupStepLeavesTheLastFullGroup)
{
  CSCRAMBLER s;
  // Group 0 swaps neighbours. In six bytes the pair 5, 6 ends exactly at the end of the buffer and
  // stays.
  std::string six = "\x01\x02\x03\x04\x05\x06";
  ASSERT_TRUE(s.PermuteBytes(&six[0], 6, 0));
  EXPECT_EQ(six, "\x02\x01\x04\x03\x05\x06");
  // With a seventh byte behind it the pair 5, 6 is swapped as well, and only the single last byte
  // stays.
  std::string seven = "\x01\x02\x03\x04\x05\x06\x07";
  ASSERT_TRUE(s.PermuteBytes(&seven[0], 7, 0));
  EXPECT_EQ(seven, "\x02\x01\x04\x03\x06\x05\x07");

  // The same rule with groups of 8: 16 bytes change in the first group only, 17 bytes in the
  // second too.
  std::string sixteen = Sequence(16), seventeen = Sequence(17);
  s.PermuteBytes(&sixteen[0], 16, 2);
  s.PermuteBytes(&seventeen[0], 17, 2);
  EXPECT_NE(sixteen.substr(0, 8), Sequence(16).substr(0, 8));
  EXPECT_EQ(sixteen.substr(8), Sequence(16).substr(8));
  EXPECT_NE(seventeen.substr(8, 8), Sequence(17).substr(8, 8));

  for (int group = 0; group < 3; ++group) {
    // Gives group sizes of 2, 4 and 8.
    int g = 2 << group;
    std::string small = Sequence(g);
    s.PermuteBytes(&small[0], g, group);
    EXPECT_EQ(small, Sequence(g)) << "a buffer of one group stays";
  }
}

}  // namespace
