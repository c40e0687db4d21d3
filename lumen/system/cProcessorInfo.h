// What the processor is and can do, as a fixed record with a one-line description, and that
// record stored in a file with the magic "PROCESSORINFO01_".
#pragma once
#include <cstdint>

class CPROCESSORINFO {
public:
  static constexpr int kDescriptionSize = 512;
  static constexpr int kRecordSize = 8 * 4 + kDescriptionSize;  // 544
  static constexpr int kFileSize = 16 + kRecordSize;            // 560

  CPROCESSORINFO() { Clear(); }
  void Clear();

  // Fills the record from CPUID; false only when the processor has no CPUID instruction.
  bool Identify();
  // Identify without the clock measurement and its half-second wait: the same fields, the
  // description without a rate. For callers that only ask what the processor can do.
  bool IdentifyFeatures();
  // True when the ID bit of the flags register can be toggled; otherwise the description tells so.
  bool HasCpuid();
  // Clock rate in MHz from the time-stamp counter over half a second.
  int MeasureClock();
  bool Save(const char* path) const;
  // False, with the record untouched, when the file cannot be read or is not a processor record.
  bool Load(const char* path);

  // The description of an Intel or AMD processor from the fields (clock 0 = not measured).
  void DescribeIntel(int mhz);
  void DescribeAmd(int mhz);

  int32_t sse = 0;
  int32_t sse2 = 0;
  int32_t mmx = 0;
  int32_t amd3dNow = 0;
  int32_t amd3dNowExt = 0;
  int32_t stepping = 0;
  int32_t family = 0;
  int32_t model = 0;
  char description[kDescriptionSize];

private:
  bool Fill(bool measureClock);
  void ReadCommon(unsigned eax, unsigned edx);
};
