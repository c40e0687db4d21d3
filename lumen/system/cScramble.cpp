/*
 * Scrambles and restores buffers in two steps: a substitution that moves and inverts the bits of
 * each byte, and an exchange of whole bytes inside small groups. ScrambleImage records the chosen
 * row and group type in the header, and RestoreImage reads them back to pick the matching undo row
 * and the same group order.
 */
#include "system/cScramble.h"

namespace {

// Byte orders of the group step: out[i] = in[order[i]]. Each is its own inverse.
const int kOrder4[4] = {2, 3, 0, 1};
// The entries form pairs, such as 0 with 6 and 2 with 7; a change that splits a pair would stop a
// second pass from restoring the data.
const int kOrder8[8] = {6, 3, 7, 1, 5, 4, 0, 2};

}  // namespace

CSCRAMBLER::CSCRAMBLER()
{
  // Rows 0-7 scramble; row 8 + n undoes row n.
  SetRow(0, -1, -2, -2, -4, -1, -1, 6, 5);
  SetRow(1, -4, -6, -1, 3, 3, -1, 1, 5);
  SetRow(2, -2, -5, -3, 2, -3, 5, 3, 3);
  SetRow(3, -1, -3, -1, -2, -3, -1, 6, 5);
  SetRow(4, -2, 1, -2, -2, -3, -1, 3, 6);
  SetRow(5, -5, -2, -5, 2, -2, 5, 2, 5);
  SetRow(6, -3, -3, -4, 2, 4, 3, -1, 2);
  SetRow(7, -7, -4, -4, 1, 3, 5, 2, 4);
  // Row 0 moves bit 0 up by 5, and here bit 5 moves down by 5 to bit 0. A changed row needs its
  // partner changed too, and must still send the eight bits to eight different places.
  SetRow(8, -6, 1, -5, 2, 2, 1, 1, 4);
  SetRow(9, -3, -3, -5, 1, 4, -1, 1, 6);
  SetRow(10, -5, -2, 2, -3, -3, 3, 5, 3);
  SetRow(11, -6, 1, -5, 1, 3, 2, 1, 3);
  SetRow(12, -1, -6, 2, -3, 2, 2, 1, 3);
  SetRow(13, -5, -2, -5, 2, -2, 5, 2, 5);
  SetRow(14, -4, -2, -3, 3, 3, -2, 4, 1);
  SetRow(15, -5, -3, -1, -4, -2, 4, 4, 7);
}

void CSCRAMBLER::SetRow(int row, int s7, int s6, int s5, int s4, int s3, int s2, int s1, int s0)
{
  if (row < 0 || row >= 16) return;
  // The arguments run from bit 7 down, so they are reversed here to make the index the bit number.
  const int s[8] = {s0, s1, s2, s3, s4, s5, s6, s7};
  for (int j = 0; j < 8; ++j) m_Shift[row][j] = s[j];
}

// Scrambling inverts before moving the bits, undoing inverts after. With row 0, 0xFE inverts to
// 0x01 and bit 0 moves to 5, giving 0x20; row 8 turns that into 0x01, and the inversion gives 0xFE
// again.
void CSCRAMBLER::Apply(unsigned char* p, int length, int tableRow, bool invertFirst) const
{
  // One table of the 256 results, then one pass over the buffer.
  unsigned char map[256];
  for (int v = 0; v < 256; ++v) {
    unsigned in = invertFirst ? (~v & 0xFF) : static_cast<unsigned>(v);
    unsigned out = 0;
    for (int j = 0; j < 8; ++j) {
      int to = j + m_Shift[tableRow][j];
      if ((in >> j & 1) && to >= 0 && to < 8) out |= 1u << to;
    }
    map[v] = static_cast<unsigned char>(invertFirst ? out : (~out & 0xFF));
  }
  for (int i = 0; i < length; ++i) p[i] = map[p[i]];
}

bool CSCRAMBLER::Scramble(void* buffer, int length, int row) const
{
  if (row < 0 || row >= ROWS) return false;
  Apply(static_cast<unsigned char*>(buffer), length, row, true);
  return true;
}

bool CSCRAMBLER::Unscramble(void* buffer, int length, int row) const
{
  if (row < 0 || row >= ROWS) return false;
  Apply(static_cast<unsigned char*>(buffer), length, ROWS + row, false);
  return true;
}

bool CSCRAMBLER::PermuteBytes(void* buffer, int length, int groupType) const
{
  if (groupType < 0 || groupType >= GROUP_TYPES) return false;
  unsigned char* p = static_cast<unsigned char*>(buffer);
  const int g = 2 << groupType;
  // The strict bound leaves the last group alone even when it is whole: 16 bytes in groups of 8
  // change only the first 8.
  for (int at = 0; at < length - g; at += g) {
    unsigned char* q = p + at;
    if (g == 2) {
      unsigned char c = q[0];
      q[0] = q[1];
      q[1] = c;
      continue;
    }
    const int* order = g == 4 ? kOrder4 : kOrder8;
    // The copy is needed because the group is rewritten in place.
    unsigned char in[8];
    for (int i = 0; i < g; ++i) in[i] = q[i];
    for (int i = 0; i < g; ++i) q[i] = in[order[i]];
  }
  return true;
}

void CSCRAMBLER::RestoreImage(void* image, int length) const
{
  if (!image || length < HEADER_BYTES) return;
  unsigned char* p = static_cast<unsigned char*>(image);
  int row = p[0] ^ HEADER_MASK, group = p[1] ^ HEADER_MASK;
  // The bit step maps equal bytes alike wherever they stand, so the order of these two steps does
  // not affect the result.
  PermuteBytes(p + HEADER_BYTES, length - HEADER_BYTES, group);
  Unscramble(p + HEADER_BYTES, length - HEADER_BYTES, row);
}

void CSCRAMBLER::ScrambleImage(void* image, int length, int row, int groupType)
{
  if (!image || length < HEADER_BYTES) return;
  unsigned char* p = static_cast<unsigned char*>(image);
  // Row 3 is stored as 0xA4. Header bytes 2 and 3 keep what they held.
  p[0] = static_cast<unsigned char>(row ^ HEADER_MASK);
  p[1] = static_cast<unsigned char>(groupType ^ HEADER_MASK);
  CSCRAMBLER s;
  s.Scramble(p + HEADER_BYTES, length - HEADER_BYTES, row);
  s.PermuteBytes(p + HEADER_BYTES, length - HEADER_BYTES, groupType);
}
