/*
 * Reads the processor's identity through CPUID into eight integers and a line of text, and stores
 * that record in a fixed-size file. Both identify calls run Fill, which checks for CPUID, reads
 * the vendor and the feature bits, and lets the vendor's describe method build the text from the
 * fields. Save and Load share one layout, so a change to the field order in one must be made in
 * the other.
 */
#include "system/cProcessorInfo.h"
#include <windows.h>
#include <cpuid.h>
#include <x86intrin.h>
#include <cstdio>
#include <cstring>
#include "system/cFile.h"

namespace {

const char kMagic[16] = {'P', 'R', 'O', 'C', 'E', 'S', 'S', 'O', 'R', 'I', 'N', 'F', 'O', '0', '1', '_'};

void Cpuid(unsigned leaf, unsigned& a, unsigned& b, unsigned& c, unsigned& d) { __cpuid(leaf, a, b, c, d); }

// The buffer must be kDescriptionSize bytes and already end in a zero. Text that does not fit is
// cut: with 500 characters used, 12 bytes remain, for 11 characters and the zero.
void AppendText(char* buffer, const char* text)
{
  const size_t used = std::strlen(buffer);
  if (used + 1 >= CPROCESSORINFO::kDescriptionSize) return;
  std::snprintf(buffer + used, CPROCESSORINFO::kDescriptionSize - used, "%s", text);
}

void AppendNumber(char* buffer, const char* format, int value)
{
  char piece[64];
  std::snprintf(piece, sizeof piece, format, value);
  AppendText(buffer, piece);
}

}  // namespace

void CPROCESSORINFO::Clear()
{
  sse = sse2 = mmx = amd3dNow = amd3dNowExt = stepping = family = model = 0;
  std::memset(description, 0, sizeof description);
}

// Flips bit 21 of the flags, reads the flags back to see whether the change held, and then
// restores the original flags. The description is overwritten only on failure.
bool CPROCESSORINFO::HasCpuid()
{
  uint64_t before, after;
  __asm__ volatile(
      "pushfq\n\t"
      "popq %0\n\t"
      "movq %0, %1\n\t"
      "xorq $0x200000, %1\n\t"
      "pushq %1\n\t"
      "popfq\n\t"
      "pushfq\n\t"
      "popq %1\n\t"
      "pushq %0\n\t"
      "popfq\n\t"
      : "=&r"(before), "=&r"(after)
      :
      : "cc");
  if (((before ^ after) & 0x200000) != 0) return true;
  std::snprintf(description, sizeof description, "%s", "CPU doesn't support CPUID order");
  return false;
}

// Takes the registers of CPUID leaf 1. Only the 4-bit base fields are kept: eax 0x306A9 gives
// stepping 9, model 10 and family 6.
void CPROCESSORINFO::ReadCommon(unsigned eax, unsigned edx)
{
  stepping = eax & 0xf;
  model = (eax >> 4) & 0xf;
  family = (eax >> 8) & 0xf;
  mmx = (edx >> 23) & 1;
  sse = (edx >> 25) & 1;
  sse2 = (edx >> 26) & 1;
}

bool CPROCESSORINFO::Identify() { return Fill(true); }
bool CPROCESSORINFO::IdentifyFeatures() { return Fill(false); }

bool CPROCESSORINFO::Fill(bool measureClock)
{
  if (!HasCpuid()) return false;
  unsigned a, b, c, d;
  Cpuid(0, a, b, c, d);
  char vendor[13] = {};
  // CPUID returns the vendor text in the order EBX, EDX, ECX. The thirteenth byte stays zero and
  // ends the string for strcmp.
  std::memcpy(vendor, &b, 4);
  std::memcpy(vendor + 4, &d, 4);
  std::memcpy(vendor + 8, &c, 4);
  const bool intel = std::strcmp(vendor, "GenuineIntel") == 0;
  const bool amd = std::strcmp(vendor, "AuthenticAMD") == 0;
  // Another vendor still counts as success, but the fields and description keep what they held
  // before the call.
  if (!intel && !amd) return true;

  Cpuid(1, a, b, c, d);
  ReadCommon(a, d);
  // Bit 4 of EDX reports the time-stamp counter, which MeasureClock reads. A rate of 0 makes the
  // describe methods leave out the MHz part.
  const int mhz = measureClock && (d >> 4) & 1 ? MeasureClock() : 0;
  if (intel) {
    amd3dNow = amd3dNowExt = 0;
    DescribeIntel(mhz);
    return true;
  }
  unsigned maxExtended, x1, x2, x3;
  Cpuid(0x80000000u, maxExtended, x1, x2, x3);
  if (maxExtended != 0) {
    Cpuid(0x80000001u, a, b, c, d);
    amd3dNow = (d >> 31) & 1;
    amd3dNowExt = (d >> 30) & 1;
  }
  DescribeAmd(mhz);
  return true;
}

void CPROCESSORINFO::DescribeIntel(int mhz)
{
  std::memset(description, 0, sizeof description);
  AppendText(description, "CPU is Intel");
  if (mmx) AppendText(description, " MMX");
  if (sse) AppendText(description, " SSE");
  if (sse2) AppendText(description, " SSE2");
  if (mhz) AppendNumber(description, " %dMHz", mhz);
}

void CPROCESSORINFO::DescribeAmd(int mhz)
{
  std::memset(description, 0, sizeof description);
  AppendText(description, "CPU is AMD");
  if (mmx) AppendText(description, " MMX");
  if (sse) AppendText(description, " SSE");
  if (sse2) AppendText(description, " SSE2");
  if (amd3dNow) AppendText(description, " 3DNow!");
  if (amd3dNowExt) AppendText(description, " 3DNow2!");
  AppendNumber(description, " Family %d", family);
  AppendNumber(description, " Model %d", model);
  AppendNumber(description, " Step %d", stepping);
  if (mhz) AppendNumber(description, " %dMHz", mhz);
}

int CPROCESSORINFO::MeasureClock()
{
  const uint64_t start = __rdtsc();
  // The unsigned subtraction in the loop keeps the elapsed time right even when the tick count
  // wraps to zero.
  const DWORD begin = GetTickCount();
  // Half a second of counter ticks; sleeping meanwhile does not stop the counter.
  while (GetTickCount() - begin < 500) Sleep(10);
  const uint64_t end = __rdtsc();
  // Half a second at 3000 MHz is 1,500,000,000 ticks, and divided by 500,000 that gives 3000. The
  // 32-bit difference has room for rates up to about 8589 MHz.
  return static_cast<int>(static_cast<uint32_t>(end - start) / 500000u);
}

bool CPROCESSORINFO::Save(const char* path) const
{
  unsigned char image[kFileSize] = {};
  std::memcpy(image, kMagic, 16);
  const int32_t fields[8] = {sse, sse2, mmx, amd3dNow, amd3dNowExt, stepping, family, model};
  // Field i stands at 16 + 4 * i, so family, index 6, is at offset 40 and the description follows
  // at 48.
  for (int i = 0; i < 8; ++i) WriteInt32LE(image + 16 + 4 * i, fields[i]);
  std::memcpy(image + 16 + 32, description, kDescriptionSize);
  CEASYFILE file;
  if (!path || !file.OpenWrite(path)) return false;
  const bool written = file.Write(image, kFileSize) == kFileSize;
  file.Close();
  return written;
}

bool CPROCESSORINFO::Load(const char* path)
{
  CEASYFILE file;
  if (!path || !file.OpenRead(path)) return false;
  unsigned char image[kFileSize];
  if (file.Read(image, kFileSize) != kFileSize || std::memcmp(image, kMagic, 16) != 0) return false;
  int32_t* fields[8] = {&sse, &sse2, &mmx, &amd3dNow, &amd3dNowExt, &stepping, &family, &model};
  for (int i = 0; i < 8; ++i) *fields[i] = ReadInt32LE(image + 16 + 4 * i);
  std::memcpy(description, image + 16 + 32, kDescriptionSize);
  // The file may fill all 512 bytes without a zero, so the last one is forced to end the text.
  description[kDescriptionSize - 1] = 0;
  return true;
}
