/*
 * Walks, cuts, compares and converts Shift-JIS text without splitting a double-byte character. A
 * byte seen alone may be either half of a pair, so the walks begin at a known character start and
 * move one or two bytes as IsDoubleByteChar tells. FitCharBoundary is the cutting rule that
 * CopyPath, FormatBounded and ToNarrow share. Functions that build text without taking a buffer
 * keep a thread_local one each, so a result lasts until the same function runs again on that
 * thread.
 */
#include "core/cTextUtil.h"
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <vector>

const char* CharStartOf(const char* text, const char* p)
{
  // The walk starts at text because looking back from p cannot decide: a trail byte may itself lie
  // in the lead-byte range. For bytes 83 5C 41, p at offset 1 gives offset 0, and p at offset 2
  // gives itself.
  const char* q = text;
  while (q < p && *q) {
    const int n = IsDoubleByteChar(q) ? 2 : 1;
    if (q + n > p) return q;
    q += n;
  }
  return p;
}

size_t FitCharBoundary(const char* text, size_t maxBytes)
{
  size_t i = 0;
  while (text[i]) {
    const size_t n = IsDoubleByteChar(text + i) ? 2 : 1;
    // A pair that would straddle the limit is left out whole: 61 83 5C with maxBytes 2 gives 1.
    if (i + n > maxBytes) break;
    i += n;
  }
  return i;
}

const char* FindSubText(const char* from, const char* sub)
{
  if (!from || !sub) return nullptr;
  if (!*sub) return from;
  // A sub that ends in a lone lead byte must not match the first half of a character.
  size_t subLength = 0;
  bool danglingLead = false;
  for (const char* q = sub; *q;) {
    const int n = IsDoubleByteChar(q) ? 2 : 1;
    danglingLead = n == 1 && IsLeadByte(static_cast<unsigned char>(*q));
    q += n;
    subLength += n;
  }
  const char* boundary = from;  // always a character start, never past a candidate
  const char* p = from;
  for (;;) {
    // strstr compares bare bytes, so a hit counts only if the boundary walk lands exactly on it.
    // Searching 83 5C 5C for a backslash hits offset 1 first; boundary jumps from 0 to 2, the hit
    // is dropped, and the next one at offset 2 is returned.
    const char* hit = std::strstr(p, sub);
    if (!hit) return nullptr;
    while (boundary < hit) boundary += IsDoubleByteChar(boundary) ? 2 : 1;
    if (boundary == hit && !(danglingLead && IsTrailByte(static_cast<unsigned char>(hit[subLength])))) return hit;
    p = hit + 1;  // the hit began on a trail byte, or split a character at its end
  }
}

static inline unsigned char FoldLower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

int CompareNoCaseN(const char* a, const char* b, size_t n)
{
  const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
  size_t i = 0;
  while (i < n) {
    if (IsLeadByte(x[i]) && IsTrailByte(x[i + 1])) {
      // Equal text so far keeps both sides on character starts: the pair compares exactly.
      if (x[i] != y[i]) return x[i] - y[i];
      // The limit n falls between the two bytes here, so the second bytes stay out of the
      // comparison.
      if (i + 1 >= n) return 0;
      if (x[i + 1] != y[i + 1]) return x[i + 1] - y[i + 1];
      i += 2;
      continue;
    }
    const unsigned char c = FoldLower(x[i]), d = FoldLower(y[i]);
    // Both sides are lower-cased before ordering, so "_" (0x5F) sorts before "A", which counts as
    // 0x61.
    if (c != d) return c - d;
    if (c == 0) return 0;
    ++i;
  }
  return 0;
}

int CompareNoCase(const char* a, const char* b) { return CompareNoCaseN(a, b, static_cast<size_t>(-1)); }

static char* ChangeCase(char* text, char from, char to)
{
  if (!text) return text;
  for (char* p = text; *p;) {
    if (IsDoubleByteChar(p)) {
      p += 2;
      continue;
    }
    // ASCII cases differ in bit 0x20 alone, so one flip serves both directions: 0x61 becomes 0x41
    // and back.
    if (*p >= from && *p <= to) *p ^= 0x20;
    ++p;
  }
  return text;
}

char* UpperAscii(char* text) { return ChangeCase(text, 'a', 'z'); }
char* LowerAscii(char* text) { return ChangeCase(text, 'A', 'Z'); }

const char* FindFileName(const char* path)
{
  if (!path) return nullptr;
  const char* name = path;
  for (const char* p = path; *p;) {
    if (IsDoubleByteChar(p)) {
      p += 2;
      continue;
    }
    // A path that ends in a backslash yields the empty text at its terminator, not null.
    if (*p == '\\') name = p + 1;
    ++p;
  }
  return name;
}

const char* GetDirectoryPart(const char* path)
{
  if (!path) return nullptr;
  static thread_local char buffer[TEXTUTIL_PATH_SIZE];
  CopyPath(buffer, path);
  // The name is searched in the copy, not in path, so the offset stays inside buffer even when
  // CopyPath had to cut.
  buffer[FindFileName(buffer) - buffer] = 0;
  return buffer;
}

const char* GetExtensionPart(const char* name)
{
  if (!name) return nullptr;
  for (const char* p = FindFileName(name); *p;) {
    if (IsDoubleByteChar(p)) {
      p += 2;
      continue;
    }
    // The first dot wins: "a.tar.gz" gives "tar.gz", and "a." gives an empty text rather than
    // null.
    if (*p == '.') return p + 1;
    ++p;
  }
  return nullptr;
}

const char* FormatHex32(int value)
{
  static thread_local char buffer[TEXTUTIL_HEX_SIZE];
  wsprintfA(buffer, "0x%0.8x", value);
  return buffer;
}

size_t FormatBounded(char* buffer, size_t bufferSize, const char* format, va_list args)
{
  if (!buffer || bufferSize == 0) return 0;
  buffer[0] = 0;
  if (!format) return 0;
  const int n = std::vsnprintf(buffer, bufferSize, format, args);
  if (n < 0) {
    buffer[0] = 0;
    return 0;
  }
  buffer[bufferSize - 1] = 0;
  // vsnprintf returns the full length wanted, so n equal to bufferSize already means that one byte
  // was lost to the terminator.
  if (static_cast<size_t>(n) < bufferSize) return static_cast<size_t>(n);
  // Cut: never leave half of a double-byte character at the end. The output went on past the
  // buffer, so a lead byte standing last was the first half of a character.
  size_t fit = FitCharBoundary(buffer, bufferSize - 1);
  // FitCharBoundary sees a lead byte before the terminator as a single character, so it is dropped
  // here. With bufferSize 4 and output 61 62 83 5C, fit goes from 3 to 2. The CharStartOf test
  // spares a whole pair whose trail byte looks like a lead byte.
  if (fit > 0 && IsLeadByte(static_cast<unsigned char>(buffer[fit - 1])) &&
      CharStartOf(buffer, buffer + fit - 1) == buffer + fit - 1)
    --fit;
  buffer[fit] = 0;
  return fit;
}

const char* FormatStatic(const char* format, ...)
{
  if (!format) return nullptr;
  static thread_local char buffer[TEXTUTIL_FORMAT_SIZE];
  va_list args;
  va_start(args, format);
  FormatBounded(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

bool CopyPath(char* dst, const char* src)
{
  if (!dst) return false;
  if (!src) {
    dst[0] = 0;
    return true;
  }
  const size_t n = FitCharBoundary(src, TEXTUTIL_PATH_SIZE - 1);
  // memmove allows overlap, as when GetDirectoryPart is given its own earlier result.
  std::memmove(dst, src, n);
  dst[n] = 0;
  return src[n] == 0;
}

int ToNarrow(char* dst, const wchar_t* src, int dstBytes)
{
  if (!dst || dstBytes <= 0) return 0;
  dst[0] = 0;
  if (!src) return 0;
  int n = WideCharToMultiByte(CP_ACP, 0, src, -1, dst, dstBytes, nullptr, nullptr);
  if (n > 0) return n;
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    dst[0] = 0;
    return 0;
  }
  const int need = WideCharToMultiByte(CP_ACP, 0, src, -1, nullptr, 0, nullptr, nullptr);
  if (need <= 0) return 0;
  // The text is converted in full first, because a cut must be placed by walking whole characters
  // from the start.
  std::vector<char> whole(need);
  WideCharToMultiByte(CP_ACP, 0, src, -1, whole.data(), need, nullptr, nullptr);
  const size_t fit = FitCharBoundary(whole.data(), static_cast<size_t>(dstBytes - 1));
  std::memcpy(dst, whole.data(), fit);
  dst[fit] = 0;
  return static_cast<int>(fit) + 1;
}

int ToWide(wchar_t* dst, const char* src, int dstChars)
{
  if (!dst || dstChars <= 0) return 0;
  dst[0] = 0;
  if (!src) return 0;
  int n = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, src, -1, dst, dstChars);
  if (n > 0) return n;
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    dst[0] = 0;
    return 0;
  }
  const int need = MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, src, -1, nullptr, 0);
  if (need <= 0) return 0;
  std::vector<wchar_t> whole(need);
  MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, src, -1, whole.data(), need);
  int fit = dstChars - 1;
  // whole holds more than dstChars units here, so a high surrogate standing last would lose its
  // partner.
  if (fit > 0 && whole[fit - 1] >= 0xD800 && whole[fit - 1] <= 0xDBFF) --fit;  // keep pairs whole
  std::wmemcpy(dst, whole.data(), fit);
  dst[fit] = 0;
  return fit + 1;
}

const char* ToNarrowStatic(const wchar_t* src)
{
  if (!src) return nullptr;
  static thread_local char buffer[TEXTUTIL_PATH_SIZE];
  ToNarrow(buffer, src, TEXTUTIL_PATH_SIZE);
  return buffer;
}

const wchar_t* ToWideStatic(const char* src)
{
  if (!src) return nullptr;
  static thread_local wchar_t buffer[TEXTUTIL_PATH_SIZE];
  ToWide(buffer, src, TEXTUTIL_PATH_SIZE);
  return buffer;
}

int HexDigitValue(char c)
{
  // Callers must screen the character first, as ParseHex does with IsHexDigit: "G" would give 23.
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - '0';
}

static inline bool IsHexDigit(char c)
{
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

int ParseHex(const char* text)
{
  if (!text) return 0;
  if (text[0] == '0' && text[1] == 'x') text += 2;
  // Shifting a 32-bit value keeps exactly the last eight digits.
  unsigned value = 0;
  for (const char* p = text; *p;) {
    if (IsDoubleByteChar(p)) {
      p += 2;  // a trail byte is no digit
      continue;
    }
    // Older digits leave at the top: "123456789" gives 0x23456789, and "FFFFFFFF" comes back as
    // -1.
    if (IsHexDigit(*p)) value = (value << 4) | static_cast<unsigned>(HexDigitValue(*p));
    ++p;
  }
  return static_cast<int>(value);
}

int FullWidthHexDigitValue(wchar_t c)
{
  if (c >= 0xFF10 && c <= 0xFF19) return c - 0xFF10;
  if (c >= 0xFF21 && c <= 0xFF26) return c - 0xFF21 + 10;
  if (c >= 0xFF41 && c <= 0xFF46) return c - 0xFF41 + 10;
  return -1;
}

int ParseFullWidthHex(const wchar_t* text)
{
  if (!text) return 0;
  if (text[0] == 0xFF10 && text[1] == 0xFF58) text += 2;  // "０ｘ"
  unsigned value = 0;
  for (const wchar_t* p = text; *p; ++p) {
    const int d = FullWidthHexDigitValue(*p);
    // The -1 of a character that is no digit is skipped without a shift, so separators do not
    // alter the value.
    if (d >= 0) value = (value << 4) | static_cast<unsigned>(d);
  }
  return static_cast<int>(value);
}
