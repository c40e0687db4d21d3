/*
 * Builds Standard MIDI Files as byte strings. Events are appended to the last track behind their
 * variable-length delta times, and Build then puts a header in front and wraps each track in a
 * chunk; sizes and counts there are big-endian, unlike ByteWriter's.
 */
#include "MidiWriter.h"

namespace halvotest {

namespace {

void Put32(Bytes& b, uint32_t v)
{
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<char>(v >> shift & 0xFF));
}

void Put16(Bytes& b, uint16_t v)
{
  b.push_back(static_cast<char>(v >> 8));
  b.push_back(static_cast<char>(v & 0xFF));
}

}  // namespace

Bytes MidiVarLen(uint32_t n)
{
  Bytes out(1, static_cast<char>(n & 0x7F));
  // Works from the low end, putting seven bits at a time in front; 0x80 marks bytes that have a
  // successor. 200 becomes 81 48.
  for (n >>= 7; n; n >>= 7) out.insert(out.begin(), static_cast<char>(0x80 | (n & 0x7F)));
  return out;
}

SmfWriter& SmfWriter::Track()
{
  tracks_.emplace_back();
  return *this;
}

SmfWriter& SmfWriter::Event(uint32_t delta, const Bytes& bytes) { return Raw(MidiVarLen(delta) + bytes); }

SmfWriter& SmfWriter::Tempo(uint32_t delta, uint32_t t)
{
  return Event(delta, Bytes("\xFF\x51\x03", 3) + static_cast<char>(t >> 16 & 0xFF) + static_cast<char>(t >> 8 & 0xFF) +
                          static_cast<char>(t & 0xFF));
}

SmfWriter& SmfWriter::EndOfTrack(uint32_t delta) { return Event(delta, Bytes("\xFF\x2F\x00", 3)); }

SmfWriter& SmfWriter::Raw(const Bytes& bytes)
{
  // Data given before the first Track call opens a track itself.
  if (tracks_.empty()) Track();
  tracks_.back() += bytes;
  return *this;
}

Bytes SmfWriter::Build() const
{
  Bytes out("MThd");
  Put32(out, 6);
  Put16(out, format);
  Put16(out, static_cast<uint16_t>(statedTrackCount < 0 ? tracks_.size() : static_cast<size_t>(statedTrackCount)));
  Put16(out, division);
  for (const Bytes& t : tracks_) {
    out += "MTrk";
    Put32(out, static_cast<uint32_t>(t.size()));
    out += t;
  }
  return out;
}

}  // namespace halvotest
