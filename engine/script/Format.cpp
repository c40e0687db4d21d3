/*
 * Turns a script text with printf-style conversions and typed values into one finished string.
 * FormatArgument gathers the values from the statement's arguments and calls FormatText, which
 * cuts the text into pieces that each end at a conversion letter and passes each piece with one
 * value to FormatPiece. That function parses the conversion itself, collects the result in a
 * bounded PIECEOUT and leaves numbers to FormatNumber. The finished text stays in the script's
 * formatBuffer, so the pointer handed out is good only until the buffer is next changed.
 */
#include "script/Format.h"
#include "game/ErrorReport.h"
#include "script/Operand.h"
#include "script/Script.h"
#include "core/cTextUtil.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// These six letters also end a piece in FormatText, so a new letter here needs a branch in
// FormatPiece or FormatNumber as well.
bool IsConversionLetter(char c) { return c == 'd' || c == 'x' || c == 'u' || c == 'f' || c == 's' || c == 'c'; }

bool IsFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '0' || c == '#'; }

// Length modifiers are skipped because the values have fixed types: "%ld" and "%I64d" must not
// make the library read an argument of another size.
bool IsLengthModifier(char c)
{
  switch (c) {
    case 'h':
    case 'l':
    case 'L':
    case 'q':
    case 'j':
    case 'z':
    case 't':
    case 'I': return true;
    default: return false;
  }
}

// Bytes of the first whole characters of the n bytes at text that fit in max bytes.
size_t WholeCharacters(const char* text, size_t n, size_t max)
{
  // Text is walked from its start because a trail byte can't be told from a single byte when seen
  // alone. With one single-byte character, then a two-byte one, and max 2, k stops at 1 instead of
  // splitting the second character.
  size_t k = 0;
  while (k < n) {
    // A lead byte that is the last byte of the text counts as one, so the walk doesn't step past
    // n.
    const size_t step = IsLeadByte(static_cast<unsigned char>(text[k])) && k + 1 < n ? 2 : 1;
    if (k + step > max) break;
    k += step;
  }
  return k;
}

// The range is tested before the cast because converting an out-of-range double to an integer is
// undefined. 3e9 gives INT32_MAX, -3e9 gives INT32_MIN, and in between the fraction is dropped, so
// -2.7 gives -2.
int32_t FloatToIntSaturated(double v)
{
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// One parsed conversion. A width or precision of -1 means it was not written, which differs from
// 0: "%.0f" asks for no decimals while "%f" takes the library's default.
struct SPEC {
  char flags[6] = {};
  int flagCount = 0;
  int width = -1;
  int precision = -1;
};

// Reads digits as a number, saturating at the field limit.
int ReadField(const char* p, size_t& i, size_t length)
{
  // Clamping after each digit keeps the product small, at most 512 * 10 + 9, so a long run of
  // digits can't overflow. "9999" goes 9, 99, 512, 512, and every digit is still consumed so that
  // none leaks into the output.
  int v = 0;
  while (i < length && p[i] >= '0' && p[i] <= '9') {
    v = v * 10 + (p[i] - '0');
    if (v > kFormatFieldLimit) v = kFormatFieldLimit;
    ++i;
  }
  return v;
}

// The text of one piece, bounded, cut only between whole characters.
class PIECEOUT {
public:
  KEEP_LOOPS void Add(const char* s, size_t n)
  {
    // m_Used never exceeds the limit, so the unsigned subtraction can't wrap.
    if (n > kFormatPieceLimit - m_Used) n = WholeCharacters(s, n, kFormatPieceLimit - m_Used);
    // Pieces are short: copied in line rather than through the library.
    for (size_t i = 0; i < n; ++i) m_Text[m_Used + i] = s[i];
    m_Used += n;
  }
  // Pads a converted text to the width.
  void AddField(const char* s, size_t n, const SPEC& spec)
  {
    // Alignment and padding are done here for texts, with spaces only; the other flags have no
    // effect on them. "%-5s" with "ab" gives "ab" and three spaces, "%5s" puts the spaces first.
    const bool left = std::memchr(spec.flags, '-', spec.flagCount) != nullptr;
    const size_t width = spec.width > 0 ? static_cast<size_t>(spec.width) : 0;
    const size_t pad = width > n ? width - n : 0;
    if (!left) Pad(pad);
    Add(s, n);
    if (left) Pad(pad);
  }
  void AppendTo(CSTRING& out)
  {
    // The array has one byte more than the limit, so the terminator fits even when the piece is
    // full.
    m_Text[m_Used] = 0;
    if (m_Used) out.Append(m_Text);
  }

private:
  void Pad(size_t pad)
  {
    if (pad > kFormatPieceLimit - m_Used) pad = kFormatPieceLimit - m_Used;
    std::memset(m_Text + m_Used, ' ', pad);
    m_Used += pad;
  }
  char m_Text[kFormatPieceLimit + 1];
  size_t m_Used = 0;
};

void FormatNumber(PIECEOUT& out, const SPEC& spec, char letter, const FORMATVALUE& value)
{
  // A plain %d, the commonest conversion, is written here.
  if (letter == 'd' && value.kind == FORMATVALUE::INT && spec.flagCount == 0 && spec.width < 0 && spec.precision < 0) {
    // The longest result, "-2147483648", takes 11 characters. Digits are written backwards from
    // the end and the length is passed along, so no terminator is needed.
    char digits[12];
    char* p = digits + sizeof digits;
    const bool negative = value.intValue < 0;
    // The magnitude is formed in unsigned arithmetic because negating INT32_MIN as a signed value
    // would overflow; here it becomes 2147483648.
    uint32_t v = negative ? 0u - static_cast<uint32_t>(value.intValue) : static_cast<uint32_t>(value.intValue);
    // The body runs once even for zero, which therefore prints "0".
    do {
      *--p = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v);
    if (negative) *--p = '-';
    out.Add(p, static_cast<size_t>(digits + sizeof digits - p));
    return;
  }
  // The format handed to the library is built here from checked parts only.
  char format[24];
  // At the most this holds "%", five flags, a three-digit width, a point with a three-digit
  // precision, the letter and the terminator: 15 characters of the 24.
  size_t f = 0;
  format[f++] = '%';
  for (int k = 0; k < spec.flagCount; ++k) format[f++] = spec.flags[k];
  if (spec.width >= 0) f += std::snprintf(format + f, sizeof format - f, "%d", spec.width);
  if (spec.precision >= 0) f += std::snprintf(format + f, sizeof format - f, ".%d", spec.precision);
  // Large enough for the longest number: a double has up to 309 digits before the point, and sign,
  // point and 512 decimals bring that to 823 characters.
  char buffer[kFormatFieldLimit * 2 + 400];
  int n;
  // The value is brought to the type the letter expects before the variadic call, since the
  // library trusts the format and reads whatever type it names. An int value 3 under "%.1f" thus
  // becomes 3.0 and prints "3.0".
  if (letter == 'f') {
    const double v = value.kind == FORMATVALUE::FLOAT ? value.floatValue : static_cast<double>(value.intValue);
    format[f++] = 'f';
    format[f] = 0;
    n = std::snprintf(buffer, sizeof buffer, format, v);
  } else {
    const int32_t v = value.kind == FORMATVALUE::INT ? value.intValue : FloatToIntSaturated(value.floatValue);
    format[f++] = letter;
    format[f] = 0;
    if (letter == 'd') n = std::snprintf(buffer, sizeof buffer, format, static_cast<int>(v));
    else n = std::snprintf(buffer, sizeof buffer, format, static_cast<unsigned>(v));
  }
  // When the library reports an error the conversion adds nothing; a longer result than the buffer
  // would be cut to what was stored.
  if (n < 0) return;
  if (static_cast<size_t>(n) >= sizeof buffer) n = sizeof buffer - 1;
  out.Add(buffer, static_cast<size_t>(n));
}

}  // namespace

KEEP_LOOPS void FormatPiece(CSTRING& out, const char* piece, size_t length, const FORMATVALUE& value)
{
  PIECEOUT o;
  // Set by the first conversion that takes the value. A later one in the same piece is copied as
  // written, so a value isn't formatted twice.
  bool used = false;
  size_t i = 0;
  while (i < length) {
    const size_t start = i;
    if (piece[i] != '%') {
      while (i < length && piece[i] != '%') ++i;
      o.Add(piece + start, i - start);
      continue;
    }
    ++i;
    SPEC spec;
    while (i < length && IsFlag(piece[i])) {
      // Repeats are dropped, so at most the five distinct flags are stored and the format built in
      // FormatNumber stays bounded. "%--5d" is treated as "%-5d".
      if (spec.flagCount < 5 && !std::memchr(spec.flags, piece[i], spec.flagCount))
        spec.flags[spec.flagCount++] = piece[i];
      ++i;
    }
    // A leading zero has already been taken as a flag, so "%05d" arrives here with flag '0' and
    // width 5.
    if (i < length && piece[i] >= '0' && piece[i] <= '9') spec.width = ReadField(piece, i, length);
    if (i < length && piece[i] == '.') {
      ++i;
      // A point without digits gives precision 0, as in printf.
      spec.precision = ReadField(piece, i, length);
    }
    while (i < length && IsLengthModifier(piece[i])) ++i;
    // The piece ended before a letter, so the unfinished conversion is copied from its "%" on.
    if (i >= length) {
      o.Add(piece + start, i - start);
      break;
    }
    const char letter = piece[i++];
    if (letter == '%') {
      o.Add("%", 1);
      continue;
    }
    if (!IsConversionLetter(letter) || used) {
      o.Add(piece + start, i - start);
      continue;
    }
    used = true;
    if (letter == 's' || letter == 'c') {
      // The value counts as used even when it is no text or a null one; the conversion then adds
      // nothing, not even padding.
      if (value.kind != FORMATVALUE::TEXT || !value.text) continue;
      size_t n = TextLength(value.text);
      // "%c" takes the first whole character, one or two bytes, and nothing from an empty text.
      // "%s" treats the precision as a byte limit but doesn't split a character: "%.3s" on two
      // two-byte characters gives the first one only.
      if (letter == 'c')
        n = WholeCharacters(value.text, n, IsLeadByte(static_cast<unsigned char>(value.text[0])) ? 2 : 1);
      else if (spec.precision >= 0 && n > static_cast<size_t>(spec.precision))
        n = WholeCharacters(value.text, n, static_cast<size_t>(spec.precision));
      o.AddField(value.text, n, spec);
      continue;
    }
    // A text or an absent value under a number letter adds nothing to the output.
    if (value.kind != FORMATVALUE::INT && value.kind != FORMATVALUE::FLOAT) continue;
    FormatNumber(o, spec, letter, value);
  }
  o.AppendTo(out);
}

// Walks the text once, with pieceStart marking what has not been written yet. "HP %d/%d" with 3
// and 10 is cut into "HP %d" and "/%d" and gives "HP 3/10". Values beyond the last conversion are
// ignored, and a null text succeeds without appending.
bool FormatText(CSTRING& out, const char* text, const FORMATVALUE* values, int valueCount)
{
  if (!text) return true;
  int next = 0;
  const char* pieceStart = text;
  bool inConversion = false;
  for (const char* p = text; *p; ++p) {
    if (!inConversion && *p != '%') continue;
    if (!inConversion) {
      inConversion = true;
      // Checked when the "%" is met, so values[next] is in range when the letter arrives. The
      // pieces before it are already in out; the text leading up to this "%" is not.
      if (next >= valueCount) return false;
    }
    if (IsConversionLetter(*p)) {
      FormatPiece(out, pieceStart, static_cast<size_t>(p + 1 - pieceStart), values[next]);
      ++next;
      inConversion = false;
      pieceStart = p + 1;
    }
  }
  // Plain text after the last conversion goes out unchanged, as does a conversion that never
  // reached its letter.
  if (*pieceStart) out.Append(pieceStart);
  return true;
}

const char kFormatValuesMessage[] = "可変長文字列の引数の個数が足りません";

// Returns argument i as display text, or null with the buffer cleared when there is no current
// statement, i is out of range or the argument has no text.
KEEP_LOOPS const char* CSCRIPT::FormatArgument(int i)
{
  const SCRIPT* statement = GetStatement(position);
  const int count = statement ? static_cast<int>(arguments.GetCount()) : 0;
  const OPERATORRESULT* argument = i >= 0 && i < count ? arguments.GetAt(i) : nullptr;
  const char* text = argument ? argument->stringValue.GetString() : nullptr;
  if (!text) {
    formatBuffer.Clear();
    return nullptr;
  }
  bool conversions = false;
  for (const char* p = text; *p && !conversions; ++p) conversions = *p == '%';
  // With no arguments after it, or no "%" in it, the text is copied literally. A lone "100%" is
  // therefore shown as it stands and isn't reported as lacking a value.
  if (i == count - 1 || !conversions) {
    formatBuffer = text;
    return formatBuffer.GetString();
  }
  // The values after the text, each as the kind its argument designates; most statements have a
  // few, kept off the heap.
  constexpr int kLocalValues = 16;
  // Left unbuilt: each value is written before it is read.
  union LOCAL {
    LOCAL() {}
    FORMATVALUE values[kLocalValues];
  } local;
  std::vector<FORMATVALUE> more;
  FORMATVALUE* values = local.values;
  // The vector is declared outside this block because values may point into it until FormatText
  // returns.
  if (count - i - 1 > kLocalValues) {
    more.resize(static_cast<size_t>(count - i - 1));
    values = more.data();
  }
  int n = 0;
  for (int k = i + 1; k < count; ++k, ++n) {
    const OPERATORRESULT* a = arguments.GetAt(k);
    // The order of these tests decides when an argument carries several kinds: int wins over bool,
    // then float, timer and text. An argument with none of them still takes its place as an empty
    // value, so later values stay matched to their conversions.
    if (a->value[KIND_INT]) values[n] = FORMATVALUE::Int(a->intValue);
    else if (a->value[KIND_BOOL]) values[n] = FORMATVALUE::Int(a->boolValue ? 1 : 0);
    else if (a->value[KIND_FLOAT]) values[n] = FORMATVALUE::Float(a->floatValue);
    else if (a->value[KIND_TIMER])
      values[n] = FORMATVALUE::Int(TimerToInt(*static_cast<const TIMERVALUE*>(a->value[KIND_TIMER])));
    // The evaluated copy: an immediate's own text lived on the expression stack, which the later
    // arguments have reused.
    else if (a->value[KIND_STRING]) values[n] = FORMATVALUE::Text(a->stringValue.GetString());
    else values[n] = FORMATVALUE();
  }
  // Written into the buffer in place: the text is the argument's, never the buffer's.
  formatBuffer.Empty();
  // On failure the pieces finished so far remain in the buffer, and they are what is returned if
  // the report lets the script go on.
  if (!FormatText(formatBuffer, text, values, n)) {
    ReportOrStop("%s", kFormatValuesMessage);
  }
  // An empty result may have no string behind it, so callers get "" here instead of null.
  return formatBuffer.GetString() ? formatBuffer.GetString() : "";
}
