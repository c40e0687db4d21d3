// The byte scrambler of compiled scripts and the global data file: a per-byte bit permutation with
// inversion, and a byte permutation inside 2-, 4- or 8-byte groups. The tables below and the header
// mask are the scheme shared with the tool that scrambles the data; they live here only.
#pragma once

class CSCRAMBLER {
public:
  // Both mode bytes of a scrambled image's 4-byte header are stored XOR-ed with this mask.
  static const unsigned char HEADER_MASK = 0xA7;
  enum { ROWS = 8, GROUP_TYPES = 3, HEADER_BYTES = 4 };

  CSCRAMBLER();
  ~CSCRAMBLER() {}

  // Row n (0-7); false with the buffer untouched for another row.
  bool Scramble(void* buffer, int length, int row) const;
  bool Unscramble(void* buffer, int length, int row) const;
  // Group type 0, 1, 2 = 2-, 4-, 8-byte groups; every order is its own inverse, so this one
  // operation both scrambles and restores. Groups start at 0, g, 2g ... while offset < length - g.
  bool PermuteBytes(void* buffer, int length, int groupType) const;

  // A whole scrambled image: header (row ^ mask, group type ^ mask, two unused bytes) and body.
  // Restore: group step, then bit step, on the bytes after the header; a mode out of range leaves
  // its step undone. Scramble is the exact inverse.
  void RestoreImage(void* image, int length) const;
  static void ScrambleImage(void* image, int length, int row, int groupType);

  // Eight shift amounts for bits 7 down to 0.
  void SetRow(int row, int s7, int s6, int s5, int s4, int s3, int s2, int s1, int s0);

private:
  void Apply(unsigned char* p, int length, int tableRow, bool invertFirst) const;

  int m_Shift[16][8];  // [row][bit]: bit j moves to j + amount
};
