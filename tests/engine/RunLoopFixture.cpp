/*
 * Runs compiled scripts on a script thread while a second thread pumps a window and answers what
 * they ask of it. SetUp declares the globals and resets the shared queue, flags and pending-script
 * pointers. Start launches the thread body, which follows script switches until another result
 * comes; Finish waits for it, stops the thread and returns that result. Tests reach the globals in
 * place through index accessors, and the ex helpers build postfix expressions over the same
 * indices.
 */
#include "RunLoopFixture.h"
#include "CallStack.h"
#include "Environment.h"
#include "Player.h"
#include "cWindow.h"

using namespace halvotest;

namespace runlooptest {

// Static because the window procedure has no object to count in, so the constructor zeroes it for
// each new instance.
std::atomic<int> UiThread::displayChanges_{0};

LRESULT CALLBACK UiThread::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (message == WM_USER) {
    switch (wParam) {
      case REQUEST_INFOBOX:
      case REQUEST_MESSAGEBOX: {
        REQUEST_TEXTBOX* request = reinterpret_cast<REQUEST_TEXTBOX*>(lParam);
        ServeBoxRequest(*request, window, static_cast<UINT>(request->style));
        return 0;
      }
      case REQUEST_QUITCONFIRM:
        ServeQuitRequest(window);
        return 0;
      case REQUEST_DISPLAYCHANGE:
        ++displayChanges_;
        return 0;
      default:
        return 0;
    }
  }
  // The destructor's posted close ends the thread in steps: DestroyWindow sends WM_DESTROY, which
  // posts the quit message, and GetMessageA then returns 0.
  if (message == WM_CLOSE) {
    DestroyWindow(window);
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

UiThread::UiThread()
{
  displayChanges_ = 0;
  thread_ = std::thread([this] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "HalvoRunLoopTest";
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, wc.lpszClassName, "run loop test", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                             nullptr, nullptr, wc.hInstance, nullptr);
    window_ = w;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  });
  while (!window_.load()) Sleep(1);
  g_MainWindow.SetHandle(window_);
}

UiThread::~UiThread()
{
  g_MainWindow.SetHandle(nullptr);
  // Posted, since DestroyWindow works only on the thread that created the window.
  PostMessageA(window_, WM_CLOSE, 0, 0);
  thread_.join();
}

void RunLoopTest::SetUp()
{
  ScriptFolderTest::SetUp();
  DeclTables tables;
  for (int i = 0; i < kInts; ++i) tables.Add(KIND_INT, Decl::Var("g" + std::to_string(i)));
  // The ten scalars above take int indices 0 to 9, so arr gets 10, the value of kIntArray; an int
  // declared before it would shift Arr and ex::A.
  tables.Add(KIND_INT, Decl::Array("arr", {10}));
  for (int i = 0; i < 4; ++i) {
    tables.Add(KIND_BOOL, Decl::Var("b" + std::to_string(i)));
    tables.Add(KIND_FLOAT, Decl::Var("f" + std::to_string(i)));
    tables.Add(KIND_STRING, Decl::Var("s" + std::to_string(i)));
  }
  const Bytes bytes = tables.Build();
  SCRIPTREADER reader(bytes.data(), bytes.size());
  ASSERT_TRUE(g_Environment.globals.Read(reader));
  g_Environment.globals.ResetValues();
  g_ResultQueue.Clear();
  g_ResultQueue.staging.intValue = 0;
  g_QuitRequest = 0;
  g_StopAll = 0;
  g_PendingScript = nullptr;
  g_PendingPosition = 0;
  g_ScriptList.SetPendingScriptPointer(&g_PendingScript);
}

void RunLoopTest::TearDown()
{
  g_ScriptThread.waitFlag = 1;
  g_ScriptThread.Stop();
  g_Environment.globals.Release();
  g_PendingScript = nullptr;
  ScriptFolderTest::TearDown();
}

namespace {

// The script thread's loop over switches, as the game's script thread runs it.
unsigned __stdcall ScriptThreadBody(void* argument)
{
  auto* run = static_cast<RunLoopTest::RUN*>(argument);
  CSCRIPT* current = run->script;
  current->position = 0;
  int r = RunScript(current);
  // Result 5 is a switch: the target waits in g_PendingScript and g_PendingPosition, both cleared
  // before it runs so that the next switch starts from empty ones.
  while (r == 5 && IsRunning()) {
    if (current->releaseAfterCall) g_ScriptList.Release(current);
    current = g_PendingScript;
    current->position = g_PendingPosition;
    g_PendingScript = nullptr;
    g_PendingPosition = 0;
    r = RunScript(current);
  }
  run->result = r;
  g_ScriptThread.exitFlag = 1;
  return 0;
}

}  // namespace

void RunLoopTest::Start(const std::string& name)
{
  // A fresh record puts the result back to -1 until the thread body stores its own. It is a member
  // because the thread keeps its address after Start returns.
  run_ = RUN();
  run_.script = LoadScript(nullptr, name.c_str());
  g_CallStack.depth = -1;
  ASSERT_TRUE(g_ScriptThread.Start(ScriptThreadBody, &run_));
}

int RunLoopTest::Finish(DWORD timeoutMs)
{
  const DWORD r = WaitForSingleObject(g_ScriptThread.GetHandle(), timeoutMs);
  if (r != WAIT_OBJECT_0) {
    // Most likely an error box: show what it says (answering it ends the process).
    const BoxSeen box = AnswerBox(GetCurrentProcessId(), IDOK, 100);
    ADD_FAILURE() << "the script thread did not end; box: " << box.caption << ": " << box.text;
  }
  if (r != WAIT_OBJECT_0) g_ScriptThread.runFlag = 0;
  g_ScriptThread.waitFlag = 1;
  g_ScriptThread.Stop();
  return run_.result;
}

int RunLoopTest::Run(const std::string& name, DWORD timeoutMs)
{
  Start(name);
  return Finish(timeoutMs);
}

// A scalar is element 0 of its declaration; the reference points into the stored value, so a test
// can also set the variable through it.
int32_t& RunLoopTest::Int(int i) const
{
  return *static_cast<int32_t*>(g_Environment.globals.GetDecl(KIND_INT, i)->ElementAt(0));
}
int32_t& RunLoopTest::Arr(int i) const
{
  return *static_cast<int32_t*>(g_Environment.globals.GetDecl(KIND_INT, kIntArray)->ElementAt(i));
}
BOOLVALUE& RunLoopTest::Bool(int i) const
{
  return *static_cast<BOOLVALUE*>(g_Environment.globals.GetDecl(KIND_BOOL, i)->ElementAt(0));
}
float& RunLoopTest::Float(int i) const
{
  return *static_cast<float*>(g_Environment.globals.GetDecl(KIND_FLOAT, i)->ElementAt(0));
}
CSTRING& RunLoopTest::Str(int i) const
{
  return *static_cast<CSTRING*>(g_Environment.globals.GetDecl(KIND_STRING, i)->ElementAt(0));
}

namespace ex {

Expr G(int i)
{
  return {item::Global(KIND_INT, i)};
}
Expr I(int32_t v)
{
  return {item::Int(v)};
}
Expr S(const std::string& text)
{
  return {item::Str(text)};
}
Expr A(int i)
{
  return Element(OPERAND_GLOBAL_BASE + KIND_INT, RunLoopTest::kIntArray, {{item::Int(i)}});
}
// Postfix order, both operands before the operator: Bin(G(0), I(5), op) gives g0, 5, op.
Expr Bin(const Expr& left, const Expr& right, int op)
{
  Expr e = left;
  e.insert(e.end(), right.begin(), right.end());
  e.push_back(item::Op(op));
  return e;
}
Expr Assign(const Expr& target, const Expr& value)
{
  return Bin(target, value, 12);
}

}  // namespace ex

}  // namespace runlooptest
