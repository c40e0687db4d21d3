/*
 * Loads one message-text record in its stored order: seven integers, the operations, then the two
 * names, whose lengths were among the integers.
 */
#include "script/TextOperator.h"
#include "game/ScriptReader.h"

static_assert(sizeof(TEXTOPERATOR) == 12, "text operations are copied as stored");

bool TEXTSTRUCT::Read(SCRIPTREADER& reader)
{
  if (!reader.ReadInt(voiceCharacter) || !reader.ReadInt(displayCharacter) || !reader.ReadInt(extraValue) ||
      !reader.ReadInt(voiceNumber) || !reader.ReadInt(operationCount) || !reader.ReadInt(voiceFileLength) ||
      !reader.ReadInt(voiceArchiveLength)) {
    return false;
  }
  if (operationCount < 0 || voiceFileLength < 0 || voiceArchiveLength < 0) return reader.Fail();
  // Tested before the array is allocated, so a damaged count fails the read instead of requesting
  // memory for it.
  if (!reader.CanHold(static_cast<uint32_t>(operationCount), sizeof(TEXTOPERATOR))) return false;
  operations.Allocate(operationCount, "TextOperator", 27);
  for (int32_t i = 0; i < operationCount; ++i) {
    TEXTOPERATOR& op = *operations.GetAt(i);
    if (!reader.ReadInt(op.code) || !reader.ReadInt(op.argument) || !reader.ReadBytes(op.text, 4)) {
      return false;
    }
  }
  // A zero length skips ReadText below, so without this a reused record would keep its previous
  // names.
  voiceFile.Clear();
  voiceArchive.Clear();
  if (voiceFileLength > 0 && !reader.ReadText(static_cast<uint32_t>(voiceFileLength), voiceFile)) {
    return false;
  }
  if (voiceArchiveLength > 0 && !reader.ReadText(static_cast<uint32_t>(voiceArchiveLength), voiceArchive)) {
    return false;
  }
  return true;
}
