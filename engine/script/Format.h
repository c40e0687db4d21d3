// The formatter of script texts with printf-style conversions. Script text is never handed to the
// C library as a format: each conversion is parsed here (flags, width, precision; length
// modifiers dropped), only d, x, u, f, s and c convert, and each formats exactly one value.
#pragma once
#include <cstddef>
#include <cstdint>
#include "core/cString.h"

struct FORMATVALUE {
  enum KIND { NONE, INT, FLOAT, TEXT };
  KIND kind = NONE;
  int32_t intValue = 0;
  double floatValue = 0.0;
  const char* text = nullptr;

  static FORMATVALUE Int(int32_t v)
  {
    FORMATVALUE f;
    f.kind = INT;
    f.intValue = v;
    return f;
  }
  static FORMATVALUE Float(double v)
  {
    FORMATVALUE f;
    f.kind = FLOAT;
    f.floatValue = v;
    return f;
  }
  static FORMATVALUE Text(const char* t)
  {
    FORMATVALUE f;
    f.kind = TEXT;
    f.text = t;
    return f;
  }
};

// Longest text one conversion piece may produce, and the widest width or precision honoured.
constexpr int kFormatPieceLimit = 4095;
constexpr int kFormatFieldLimit = 512;

// Appends one piece (text up to and including one conversion letter) formatted with the value.
// Text before the conversion is copied, "%%" gives one "%", and a conversion that is not one of
// the six, or whose value does not fit it, is kept as text (a number converts between int and
// float; s and c want a text). The piece contributes at most kFormatPieceLimit bytes.
void FormatPiece(CSTRING& out, const char* piece, size_t length, const FORMATVALUE& value);

// Formats the text piece by piece: each "%" opens a conversion that ends at the next d, x, u, f,
// s or c and takes the next value; what follows the last conversion is copied. False, with out
// holding what was done, when a conversion opens and no value is left.
bool FormatText(CSTRING& out, const char* text, const FORMATVALUE* values, int valueCount);

extern const char kFormatValuesMessage[];  // "可変長文字列の引数の個数が足りません"
