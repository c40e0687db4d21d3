#include "commands/string/StringCommand.h"
#include <vector>
#include "core/cString.h"
#include "script/ResultQueue.h"
#include "script/Script.h"

CSTRINGCOMMAND g_StringCommand;

COMMAND_TABLE(CSTRINGCOMMAND, STRING_COMMAND_LIST)

namespace {

CSTRING& Register() { return g_ResultQueue.staging.stringValue; }

}  // namespace

const CSTRING* CSTRINGCOMMAND::TextOf(int i) const
{
  // The evaluated copy: the value pointer of an immediate names a reused stack entry.
  const OPERATORRESULT* argument = GetArg(i);
  return argument ? &argument->stringValue : nullptr;
}

int CSTRINGCOMMAND::StringResult(const char* text)
{
  Register() = text;  // null (nothing found) leaves the register without text
  return resultCode;
}

int CSTRINGCOMMAND::StrSubstring()
{
  CSTRING* target = GetArgStringPtr(0);
  const CSTRING* source = TextOf(1);
  if (!target || !source) return resultCode;
  // The piece lies in the source's scratch: appending it to the same variable is still safe.
  if (const char* piece = source->Mid(GetArgInt(2), GetArgInt(3))) target->Append(piece);
  return resultCode;
}

int CSTRINGCOMMAND::StrInsert()
{
  if (CSTRING* target = GetArgStringPtr(0)) target->Insert(GetArgText(1), GetArgInt(2));
  return resultCode;
}

int CSTRINGCOMMAND::StrDelete()
{
  if (CSTRING* target = GetArgStringPtr(0)) target->Delete(GetArgInt(1), GetArgInt(2));
  return resultCode;
}

int CSTRINGCOMMAND::StrLength()
{
  const CSTRING* text = TextOf(0);
  g_ResultQueue.staging.intValue = text ? text->GetLength() : 0;
  return resultCode;
}

int CSTRINGCOMMAND::StrFileName()
{
  const CSTRING* text = TextOf(0);
  if (!text) return StringResult(nullptr);
  const char* name = text->GetFileName();
  return StringResult(name ? name : text->GetString());
}

int CSTRINGCOMMAND::StrFolderPart()
{
  const CSTRING* text = TextOf(0);
  return StringResult(text ? text->GetDirectory() : nullptr);
}

int CSTRINGCOMMAND::StrExtension()
{
  const CSTRING* text = TextOf(0);
  return StringResult(text ? text->GetExtension() : nullptr);
}

int CSTRINGCOMMAND::StrFindFrom()
{
  const CSTRING* text = TextOf(0);
  return StringResult(text ? text->FindPointer(GetArgText(1), 0, 0) : nullptr);
}

int CSTRINGCOMMAND::StrRemoveAll()
{
  CSTRING* target = GetArgStringPtr(0);
  if (!target) return StringResult(nullptr);
  return StringResult(target->RemoveAll(GetArgText(1)));
}

int CSTRINGCOMMAND::StrBefore()
{
  CSTRING* target = GetArgStringPtr(0);
  if (!target) return StringResult(nullptr);
  return StringResult(target->KeepFrom(GetArgText(1), GetArgBool(2)));
}

int CSTRINGCOMMAND::StrAfter()
{
  CSTRING* target = GetArgStringPtr(0);
  if (!target) return StringResult(nullptr);
  return StringResult(target->KeepUntil(GetArgText(1), GetArgBool(2)));
}

int CSTRINGCOMMAND::StrCount()
{
  const CSTRING* text = TextOf(0);
  g_ResultQueue.staging.intValue = text ? text->Count(GetArgText(1), 0) : 0;
  return resultCode;
}

int CSTRINGCOMMAND::StrFormat()
{
  const char* text = script->FormatArgument(0);
  if (!text || text != script->formatBuffer.GetString()) return StringResult(text);
  // The text was made in the format buffer, which the next format overwrites anyway: the register
  // takes it over instead of a copy.
  Register().Swap(script->formatBuffer);
  return resultCode;
}

int CSTRINGCOMMAND::StrToInt()
{
  const CSTRING* text = TextOf(0);
  g_ResultQueue.staging.intValue = text ? text->ToInt() : 0;
  return resultCode;
}

int CSTRINGCOMMAND::StrToFloat()
{
  const CSTRING* text = TextOf(0);
  g_ResultQueue.staging.floatValue = text ? text->ToFloat() : 0.0f;
  return resultCode;
}

int CSTRINGCOMMAND::WideDigitsOf(const char* number)
{
  // Two bytes for every character of the number, and the terminator.
  std::vector<char> full(2 * CSTRING(number).GetLength() + 1, '\0');
  CWSTRING::ToFullWidthNumber(full.data(), static_cast<int>(full.size()), number);
  return StringResult(full.data());
}

int CSTRINGCOMMAND::IntToWideDigits()
{
  CSTRING number;
  number = static_cast<int>(GetArgInt(0));
  return WideDigitsOf(number.GetString());
}

int CSTRINGCOMMAND::FloatToWideDigits()
{
  CSTRING number;
  number = static_cast<double>(GetArgFloat(0));
  return WideDigitsOf(number.GetString());
}

int CSTRINGCOMMAND::StrMid()
{
  const CSTRING* text = TextOf(0);
  return StringResult(text ? text->Mid(GetArgInt(1), GetArgInt(2)) : nullptr);
}

int CSTRINGCOMMAND::ChangeCase(bool upper)
{
  // Through the wide form, so that full-width letters change too and no trail byte is folded.
  const char* text = GetArgText(0);
  if (!text) return StringResult(nullptr);
  CWSTRING wide;
  wide = text;
  if (upper) wide.MakeUpper();
  else wide.MakeLower();
  CSTRING narrow;
  narrow = wide.GetString();
  return StringResult(narrow.GetString());
}

int CSTRINGCOMMAND::StrUpper() { return ChangeCase(true); }
int CSTRINGCOMMAND::StrLower() { return ChangeCase(false); }

int CSTRINGCOMMAND::CreateFolder()
{
  // The bool register tells whether the folder is there afterwards (made now or before).
  const CSTRING path(GetArgText(0));
  bool made = path.CreateDirectory();
  if (!made && path.GetString()) {
    const DWORD attributes = GetFileAttributesA(path.GetString());
    made = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  g_ResultQueue.staging.boolValue = made ? 1 : 0;
  return resultCode;
}
