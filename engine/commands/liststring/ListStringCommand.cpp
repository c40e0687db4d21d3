#include "commands/liststring/ListStringCommand.h"
#include "core/cLineList.h"
#include "game/Environment.h"
#include "game/ErrorReport.h"
#include "script/ResultQueue.h"
#include "script/Script.h"

CLISTSTRINGCOMMAND g_ListStringCommand;

COMMAND_TABLE(CLISTSTRINGCOMMAND, LISTSTRING_COMMAND_LIST)

bool CLISTSTRINGCOMMAND::BindOperands()
{
  BindList();
  // Every statement of the group works on its list: without one there is nothing to do.
  return m_List != nullptr;
}

const char kFileSaveMessage[] = "ファイル[ %s ]のセーブに失敗しました";
const char kListStringReleaseMessage[] = "ﾘｽﾄｽﾄﾘﾝｸﾞｵﾌﾞｼﾞｪｸﾄ以外の解放(内部ｴﾗｰ)";

namespace {

const char* OrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

void CLISTSTRINGCOMMAND::BindList() { m_List = GetArgLineList(0); }

int CLISTSTRINGCOMMAND::ListStrClear()
{
  m_List->Clear();
  return resultCode;
}

int CLISTSTRINGCOMMAND::ListStrRelease()
{
  // The run of elements of argument 0's array, from its own element up to (not including) end.
  const VARIABLE_DECL* decl = GetArgLineListDecl(0);
  int64_t first = 0, end = 0;
  if (!decl || !decl->RunFrom(m_List, GetArgInt(1), first, end)) StopWithError("%s", kListStringReleaseMessage);
  for (int64_t j = first; j < end; ++j) static_cast<CLINELIST*>(decl->ElementAt(j))->Clear();
  return resultCode;
}

int CLISTSTRINGCOMMAND::ListStrLoad()
{
  const char* name = script->FormatArgument(1);
  if (!name || !g_Environment.LoadLineListFile(*m_List, name)) StopWithError(kFileLoadMessage, OrEmpty(name));
  return resultCode;
}

int CLISTSTRINGCOMMAND::ListStrCount()
{
  g_ResultQueue.staging.intValue = m_List->GetCount();
  return resultCode;
}

int CLISTSTRINGCOMMAND::ListStrGet()
{
  const int32_t index = GetArgInt(1);
  const char* line = m_List->GetLine(index);
  // A line index that names no line leaves no current line.
  if (!line && index >= 0) m_List->MoveToHead();
  g_ResultQueue.staging.stringValue = line;
  return resultCode;
}

int CLISTSTRINGCOMMAND::ListStrAdd()
{
  m_List->Append(OrEmpty(GetArgText(1)));
  return resultCode;
}

int CLISTSTRINGCOMMAND::ListStrRemove()
{
  // A negative index takes out the first line.
  const int32_t index = GetArgInt(1);
  m_List->Remove(index < 0 ? 0 : index);
  return resultCode;
}

int CLISTSTRINGCOMMAND::ListStrFind()
{
  const char* text = GetArgText(1);
  g_ResultQueue.staging.intValue = GetArgBool(2) ? m_List->Find(text, -1) : m_List->FindContaining(text, -1);
  return resultCode;
}

int CLISTSTRINGCOMMAND::ListStrInsert()
{
  // An index that names no line leaves no current line, as ListStrGet does.
  if (!m_List->SetLine(GetArgText(1), GetArgInt(2))) m_List->MoveToHead();
  return resultCode;
}

int CLISTSTRINGCOMMAND::ListStrSave()
{
  const char* name = script->FormatArgument(1);
  const CSTRING path = g_Environment.folders.SavePath(name);
  if (!name || !m_List->SaveToFile(path.GetString())) StopWithError(kFileSaveMessage, OrEmpty(name));
  return resultCode;
}
