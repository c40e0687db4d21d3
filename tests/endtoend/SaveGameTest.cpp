// Save data written by halvo.exe on writer-made games: a game saving 4 MB in 1000 records killed
// while it saves leaves the old or the new file, never a mix, and at most one temporary file that
// the next save takes away; with the user-save-folder option the save goes into the user's folder.
#include <gtest/gtest.h>
#include <shlobj.h>
#include <windows.h>
#include <random>
#include <string>
#include "GameBuilder.h"
#include "GameProcess.h"
#include "commands/file/FileCodes.h"
#include "script/GlobalCodes.h"
#include "script/Operand.h"
#include "script/Operator.h"
#include "script/Variable.h"
#include "system/cFile.h"

using namespace halvotest;

namespace {

constexpr int kRecords = 1000;
constexpr int kRecordInts = 1024;  // 4 KB a record: 4 MB a save
constexpr size_t kRecordBytes = 4 + 4 * kRecordInts;
// Kills: each starts halvo.exe once, which takes a second or more under Wine; a few kills
// already land in every phase of the save (collecting, block writes, flush, the move).
constexpr int kKills = 6;

enum { GLOBAL_K = 0, GLOBAL_I = 1, GLOBAL_RECORD = 2 };

Expr Int(int i) { return {item::Global(KIND_INT, i)}; }
Expr Number(int v) { return {item::Int(v)}; }
Expr Record0() { return Element(OPERAND_GLOBAL_BASE + KIND_INT, GLOBAL_RECORD, {{item::Int(0)}}); }
Expr Join(Expr a, const Expr& b, int op)
{
  a.insert(a.end(), b.begin(), b.end());
  a.push_back(item::Op(op));
  return a;
}

// k := k + 1 and rec[0] := k, then one save of kRecords records of rec; again and again when
// looping, else the game ends.
ScriptWriter SavingScript(bool loop)
{
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(stmt::Evaluate(Join(Int(GLOBAL_K), Join(Int(GLOBAL_K), Number(1), OP_ADD), OP_ASSIGN)));  // 1
  s.Add(stmt::Evaluate(Join(Record0(), Int(GLOBAL_K), OP_ASSIGN)));
  s.Add(stmt::Code(CMD_FILE_OPEN_WRITE, {{item::Global(KIND_FILE, 0)}, {item::Str("save.dat")}}));
  s.Add(stmt::Evaluate(Join(Int(GLOBAL_I), Number(0), OP_ASSIGN)));
  s.Add(stmt::Code(CMD_FILE_WRITE, {{item::Global(KIND_FILE, 0)}, Record0(), Number(kRecordInts)}));  // 5
  s.Add(stmt::Evaluate(Join(Int(GLOBAL_I), Join(Int(GLOBAL_I), Number(1), OP_ADD), OP_ASSIGN)));
  s.Add(stmt::If(Join(Number(kRecords), Int(GLOBAL_I), OP_LESS_EQUAL), -2));  // back to 5 while i < kRecords
  s.Add(stmt::Code(CMD_FILE_CLOSE, {{item::Global(KIND_FILE, 0)}}));
  if (loop) s.Add(stmt::Jump(-8));  // back to 1
  s.Add(stmt::Return());
  return s;
}

GameBuilder SavingGame(bool loop)
{
  GameBuilder game;
  game.hvi.Caption("セーブテスト");
  game.hvi.displayMode = 3;
  game.hvi.Script(HviWriter::SCRIPT_START, "main");
  game.global.globals.Add(KIND_INT, Decl::Var("k"));
  game.global.globals.Add(KIND_INT, Decl::Var("i"));
  game.global.globals.Add(KIND_INT, Decl::Array("rec", {kRecordInts}));
  game.global.globals.Add(KIND_FILE, Decl::Var("f"));
  game.Script("main.spt", SavingScript(loop));
  return game;
}

// The value k of a whole save, -1 for anything else.
int SaveNumber(const Bytes& file)
{
  if (file.size() != kRecords * kRecordBytes) return -1;
  const int k = ReadInt32LE(&file[4]);
  Bytes record(kRecordBytes, '\0');
  WriteInt32LE(&record[4], k);
  for (size_t at = 0; at < file.size(); at += kRecordBytes)
    if (file.compare(at, kRecordBytes, record) != 0) return -1;
  return k;
}

Bytes SaveImage(int k)
{
  Bytes record(kRecordBytes, '\0');
  WriteInt32LE(&record[4], k);
  Bytes file;
  for (int i = 0; i < kRecords; ++i) file += record;
  return file;
}

int SavingFiles(const std::string& folder)
{
  int n = 0;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "*" + CSAFESAVE::kTempSuffix).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  do ++n;
  while (FindNextFileA(search, &found));
  FindClose(search);
  return n;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST(SaveGame, KilledWhileSavingLeavesTheOldOrTheNewFile)
{
  TempFolder folder("killed");
  const std::string save = folder / "save.dat";
  ASSERT_TRUE(SavingGame(true).WriteTo(folder.Path()));
  ASSERT_TRUE(WriteFileBytes(save, SaveImage(0)));
  std::mt19937 random(20261219);
  int cutOff = 0;  // kills that met a save under way
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    GameProcess game;
    ASSERT_TRUE(game.Start(folder.Path()));
    // Once a save is under way, at a moment within the next few saves.
    const DWORD start = GetTickCount();
    while (!Exists(save + CSAFESAVE::kTempSuffix) && game.Running() && GetTickCount() - start < 20000) Sleep(1);
    ASSERT_TRUE(game.Running());
    Sleep(std::uniform_int_distribution<DWORD>(0, 400)(random));
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, game.Id());
    ASSERT_NE(process, nullptr);
    TerminateProcess(process, 9);
    WaitForSingleObject(process, 10000);
    CloseHandle(process);
    game.WaitForExit(10000);
    EXPECT_GE(SaveNumber(ReadFileBytes(save)), 0) << "a whole save, old or new";
    EXPECT_LE(SavingFiles(folder.Path()), 1);
    cutOff += SavingFiles(folder.Path());
  }
  EXPECT_GT(cutOff, 0) << "the kills came while saving";
  // The next save that runs to the end replaces the file and takes the temporary one away.
  ASSERT_TRUE(SavingGame(false).WriteTo(folder.Path()));
  GameProcess game;
  ASSERT_TRUE(game.Start(folder.Path()));
  ASSERT_TRUE(game.WaitForExit(30000));
  EXPECT_EQ(game.ExitCode(), 0u);
  EXPECT_EQ(SaveNumber(ReadFileBytes(save)), 1);
  EXPECT_EQ(SavingFiles(folder.Path()), 0);
}

TEST(SaveGame, OptionFiveSavesIntoTheUserFolder)
{
  char documents[MAX_PATH] = {};
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, 0, documents)));
  // Process ids come round again under Wine: the tick count makes the folder new.
  const std::string top =
      "HalvoSaveTest-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount());
  const std::string user = std::string(documents) + "\\" + top + "\\deeper\\";
  ASSERT_FALSE(Exists(user)) << "the user folder does not exist yet";
  TempFolder folder("user");
  GameBuilder game = SavingGame(false);
  game.hvi.options[5] = 1;
  game.hvi.userSubFolder = top + "\\deeper";
  ASSERT_TRUE(game.WriteTo(folder.Path()));
  GameProcess process;
  ASSERT_TRUE(process.Start(folder.Path()));
  ASSERT_TRUE(process.WaitForExit(30000));
  EXPECT_EQ(process.ExitCode(), 0u);
  EXPECT_EQ(SaveNumber(ReadFileBytes(user + "save.dat")), 1);
  EXPECT_FALSE(Exists(folder / "save.dat"));
  DeleteFileA((user + "save.dat").c_str());
  RemoveDirectoryA(user.c_str());
  RemoveDirectoryA((std::string(documents) + "\\" + top).c_str());
}

}  // namespace
