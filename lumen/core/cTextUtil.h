// Shift-JIS text helpers: double-byte character tests, path splitting, hexadecimal reading,
// formatting into per-thread buffers, and conversion between the ANSI code page and UTF-16.
//
// Every narrow text here is Shift-JIS (code page 932). A double-byte character is a lead byte
// followed by a trail byte; the trail byte may equal "\\" or an ASCII letter, so every walk over
// narrow text steps over both bytes at once.
//
// Fixed buffers are never overrun: text that does not fit is cut at the last whole character that
// fits, and always NUL-terminated.
#pragma once
#include <cstddef>
#include <cstdarg>
#include "core/cKeepLoops.h"

// Sizes of the fixed buffers.
enum : int {
  TEXTUTIL_PATH_SIZE = 260,     // paths and code-page conversions
  TEXTUTIL_FORMAT_SIZE = 4096,  // formatted text
  TEXTUTIL_HEX_SIZE = 12,       // "0x" and eight digits
};

// Byte classes of code page 932.
inline bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
inline bool IsTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// The bytes before the terminator, counted in line: most texts are short.
KEEP_LOOPS inline size_t TextLength(const char* s)
{
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

// True when p[0] is a lead byte and p[1] a trail byte.
inline bool IsDoubleByteChar(const char* p)
{
  return p && IsLeadByte(static_cast<unsigned char>(p[0])) && IsTrailByte(static_cast<unsigned char>(p[1]));
}

// Bytes of the character at p: 2 for a double-byte character, else 1 (0 at the terminator).
inline int CharBytes(const char* p) { return *p == 0 ? 0 : (IsDoubleByteChar(p) ? 2 : 1); }

// The start of the character that holds byte p of text, p itself when it starts one.
const char* CharStartOf(const char* text, const char* p);

// Length in bytes of the longest prefix of text, at most maxBytes long, that ends on a character
// boundary.
size_t FitCharBoundary(const char* text, size_t maxBytes);

// Searching and comparing by character: a match never starts on a trail byte and ASCII letters
// fold only when they are characters of their own.
// First occurrence of sub at a character start, searched from `from`, which must itself be a
// character start; null when none or either text is null. An empty sub matches at `from`.
const char* FindSubText(const char* from, const char* sub);
// Case-insensitive twins of strcmp and strncmp (n counts bytes); the result orders as the
// lower-cased bytes do.
int CompareNoCase(const char* a, const char* b);
int CompareNoCaseN(const char* a, const char* b, size_t n);
// ASCII case change in place; double-byte characters stay as they are.
char* UpperAscii(char* text);
char* LowerAscii(char* text);

// Pointer just after the last "\\", or path itself when there is none; null for null.
const char* FindFileName(const char* path);
// The folder of path with its trailing "\\" (the empty text when there is none), in a per-thread
// buffer of 260 bytes; null for null.
const char* GetDirectoryPart(const char* path);
// Pointer just after the first "." of the file name (the part after the last "\\"); null when
// there is none or for null.
const char* GetExtensionPart(const char* name);

// "0x%0.8x" of value in a per-thread buffer.
const char* FormatHex32(int value);
// printf-style formatting into a per-thread 4096-byte buffer; null for a null format.
const char* FormatStatic(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
// Bounded formatting into a caller's buffer; returns the bytes written (without the terminator).
size_t FormatBounded(char* buffer, size_t bufferSize, const char* format, va_list args)
    __attribute__((format(gnu_printf, 3, 0)));

// Copies src into a 260-byte destination; false when src had to be cut.
bool CopyPath(char* dst, const char* src);

// ANSI code page <-> UTF-16 into caller buffers of dstBytes / dstChars units. The result is always
// terminated (when the buffer holds at least one unit) and cut at a whole character when it does
// not fit. Returns the units written including the terminator, 0 for a null source or buffer.
int ToNarrow(char* dst, const wchar_t* src, int dstBytes);
int ToWide(wchar_t* dst, const char* src, int dstChars);
// The same into per-thread buffers of 260 units; null for null.
const char* ToNarrowStatic(const wchar_t* src);
const wchar_t* ToWideStatic(const char* src);

// A-F and a-f give 10-15; any other character gives its code minus that of "0".
int HexDigitValue(char c);
// Hexadecimal reading: an optional leading "0x"; every other byte that is not a hexadecimal digit
// is skipped wherever it stands; only the last eight digits count.
int ParseHex(const char* text);
// Full-width digits U+FF10-U+FF19 give 0-9, U+FF21-U+FF26 and U+FF41-U+FF46 give 10-15, anything
// else -1.
int FullWidthHexDigitValue(wchar_t c);
// ParseHex for full-width text: a leading L"０ｘ" is skipped and only full-width digits count.
int ParseFullWidthHex(const wchar_t* text);
