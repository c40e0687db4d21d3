// The dialog statements of the edit-input group when the dialog cannot open (this program holds
// no dialog templates): the request is answered at once and the script goes on with its old texts
// and false, never waiting for a dialog that does not come.
#include <windows.h>
#include <string>
#include "RunLoopFixture.h"
#include "commands/editinput/EditInputCodes.h"
#include "dialogs/InputDialog.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

TEST_F(RunLoopTest, ADialogThatCannotOpenAnswersAtOnceWithTheOldTextsAndFalse)
{
  UiThread ui;
  RegisterInputDialogRequests();
  Str(0) = "old";
  Str(1) = "山田";
  Str(2) = "太郎";
  Bool(0) = 1;
  Bool(1) = 1;
  ScriptWriter w;
  w.Add(Code(CMD_INPUT_TEXT_DIALOG, {S("題"), S("問い"), Gs(0), I(1), I(10), S("OK"), S("取消")}));
  KeepResult(w, KIND_BOOL, 0);
  w.Add(Code(CMD_INPUT_NAME_DIALOG, {S("名前"), Gs(1), Gs(2), I(4), I(4)}));
  KeepResult(w, KIND_BOOL, 1);
  Save("cannot.spt", w);
  const DWORD start = GetTickCount();
  EXPECT_EQ(Run("cannot.spt", 5000), COMMAND_END);
  EXPECT_LT(GetTickCount() - start, 2000u);
  EXPECT_EQ(std::string(Str(0).GetString()), "old");
  EXPECT_EQ(std::string(Str(1).GetString()), "山田");
  EXPECT_EQ(std::string(Str(2).GetString()), "太郎");
  EXPECT_EQ(Bool(0), 0);
  EXPECT_EQ(Bool(1), 0);
}

}  // namespace
