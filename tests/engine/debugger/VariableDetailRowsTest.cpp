// The detail rows of sprite, sound and button variables in a variable tree: a tree window of the
// test's own filled from the globals after scripts made them, as the pause fills it, and refreshed
// in place after the next scripts.
#include <windows.h>
#include <commctrl.h>
#include <string>
#include <vector>
#include "PictureFiles.h"
#include "PictureWriter.h"
#include "RunLoopFixture.h"
#include "SoundWriter.h"
#include "TestWindow.h"
#include "audio/cDSound.h"
#include "commands/button/ButtonCodes.h"
#include "commands/sound/SoundCodes.h"
#include "commands/sprite/SpriteCodes.h"
#include "debugger/VariableTree.h"
#include "elements/Sound.h"
#include "elements/Sprite.h"
#include "game/Environment.h"
#include "game/Ini.h"
#include "graphics/cDgraphics.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

// The tree's parent lets the records go with their items, as the debugger window does.
LRESULT CALLBACK TreeParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (message == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header->code == TVN_DELETEITEMA || header->code == TVN_DELETEITEMW)
      CVARIABLETREE::OnDeleteItem(reinterpret_cast<NMTREEVIEWA*>(lParam));
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

class VariableDetailRows : public RunLoopTest {
protected:
  void SetUp() override
  {
    RunLoopTest::SetUp();
    DeclTables tables = GlobalTables();
    tables.Add(KIND_SOUND, Decl::Var("se"));
    tables.Add(KIND_BUTTON, Decl::Var("buttons"));
    ReadGlobals(tables);

    WNDCLASSA parentClass{};
    parentClass.lpfnWndProc = TreeParentProc;
    parentClass.hInstance = GetModuleHandleA(nullptr);
    parentClass.lpszClassName = "VariableDetailRowsParent";
    RegisterClassA(&parentClass);
    parent_ = CreateWindowA(parentClass.lpszClassName, "", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, nullptr,
                            parentClass.hInstance, nullptr);
    ASSERT_NE(parent_, nullptr);
    WINDOWCREATEINFO info;
    info.instance = parentClass.hInstance;
    info.parent = parent_;
    info.rect = RECT{0, 0, 400, 300};
    info.style = WS_CHILD | TVS_HASBUTTONS;
    ASSERT_TRUE(view_.Create(info));
    tree_.Attach(&view_);
  }
  void TearDown() override
  {
    tree_.DeleteAll();
    if (parent_) DestroyWindow(parent_);
    view_.Detach();
    Sprite(0).Reset();
    RunLoopTest::TearDown();
    g_DGraphics.Release();
    if (window_) DestroyWindow(window_);
    g_Environment.folders.picture.Clear();
    g_Environment.folders.sound.Clear();
  }

  // Sprites load through the Direct3D device, on a window of their own.
  void StartDirect3D()
  {
    SetOptions({});
    window_ = lumentest::MakeWindow(64, 64, WS_OVERLAPPED | WS_CAPTION, "variable rows");
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(g_DGraphics.Create(window_, 64, 64, 32, DGFLAG_ENGINE, 60)) << g_DGraphics.GetError();
  }
  void StartSound()
  {
    if (!g_DirectSound.GetDevice()) {
      ASSERT_TRUE(g_DirectSound.Create(ui_.Window(), g_Ini.SoundOptions(), nullptr)) << g_DirectSound.GetError();
    }
    g_Environment.folders.sound = folder_.Path().c_str();
    g_SoundEnabled = 1;
  }

  // Every kind shown, the tree kept between fills as the Global tree is (or emptied first, as
  // the Local tree is).
  void Fill(bool clear = false)
  {
    bool shown[kTreeKinds];
    for (bool& s : shown) s = true;
    tree_.Fill(&g_Environment.globals, clear, shown);
  }
  // The item at the path of labels from the top level; detached when there is none.
  CTREEITEM At(const std::vector<const char*>& path) const
  {
    CTREEITEM item;
    for (size_t i = 0; i < path.size(); ++i) {
      // A plain item for the first top-level one, not the root item that stands for them all.
      CTREEITEM c = i == 0 ? CTREEITEM::Named(&view_, view_.m_Root.Get().GetHandle()) : item.m_Child.Get();
      while (c.GetHandle()) {
        const VARIABLE_INFO* record = tree_.RecordOf(c);
        if (record && record->label == path[i]) break;
        c = c.m_Next.Get();
      }
      item = c;
      if (!item.GetHandle()) break;
    }
    return item;
  }
  VARIABLE_INFO& Row(const std::vector<const char*>& path) const
  {
    static VARIABLE_INFO missing;
    VARIABLE_INFO* record = tree_.RecordOf(At(path));
    EXPECT_NE(record, nullptr) << path.back();
    return record ? *record : missing;
  }
  std::string Value(const std::vector<const char*>& path, bool hex = false) const
  {
    return Row(path).GetValueText(hex);
  }
  std::string Type(const std::vector<const char*>& path) const { return Row(path).GetTypeName(); }
  HTREEITEM Handle(const std::vector<const char*>& path) const { return At(path).GetHandle(); }
  int Children(const std::vector<const char*>& path) const { return At(path).m_Child.m_Count.Get(); }
  // Every row below the item refuses an edit and keeps its value text.
  void ExpectReadOnly(CTREEITEM item) const
  {
    for (CTREEITEM c = item.m_Child.Get(); c.GetHandle(); c = c.m_Next.Get()) {
      VARIABLE_INFO* record = tree_.RecordOf(c);
      ASSERT_NE(record, nullptr);
      const std::string before = record->GetValueText(false);
      EXPECT_TRUE(record->readOnly) << record->label.GetString();
      EXPECT_FALSE(record->Commit("5", false)) << record->label.GetString();
      EXPECT_EQ(record->GetValueText(false), before) << record->label.GetString();
      ExpectReadOnly(c);
    }
  }
  int Statements(const std::vector<Statement>& statements)
  {
    return RunStatements("rows" + std::to_string(runs_++), statements);
  }
  static Expr Sound() { return V(KIND_SOUND, 0); }
  static Expr Group() { return V(KIND_BUTTON, 0); }

  UiThread ui_;
  mutable CTREEVIEW view_;
  CVARIABLETREE tree_;
  HWND parent_ = nullptr;
  HWND window_ = nullptr;
  int runs_ = 0;
};

// A sheet of three 4 x 4 frames.
Bytes ThreeFrames()
{
  std::vector<TrailerFrame> frames(3);
  for (int i = 0; i < 3; ++i) frames[i].u = static_cast<uint16_t>(i * 4);
  return Joined(PngFile(PatternPicture(12, 4, false)), AnimTrailer(4, 4, frames));
}

}  // namespace

TEST_F(VariableDetailRows, SpriteRowsShowTheFileNameSizesAndPositionAndFollowTheSprite)
{
  StartDirect3D();
  // The folder with forward slashes: only a backslash in the loaded name starts the file name.
  std::string pictures = folder_.Path();
  for (char& c : pictures)
    if (c == '\\') c = '/';
  g_Environment.folders.picture = pictures.c_str();
  ASSERT_TRUE(CreateDirectoryA((folder_ / "pic").c_str(), nullptr));
  SaveImage("pic\\a.png", ThreeFrames());
  SaveImage("b.png", PngFile(PatternPicture(6, 5, false)));
  ASSERT_EQ(Statements({Code(CMD_SPRITE_LOAD, {V(KIND_SPRITE, 0), S("pic\\a.png")}),
                        Code(CMD_SPRITE_SET_POSITION, {V(KIND_SPRITE, 0), I(7), I(-9)})}),
            COMMAND_END);
  Fill();
  SPRITE_OBJ& sprite = Sprite(0);
  const std::string texture =
      "{ " + std::to_string(sprite.GetTextureWidth()) + " " + std::to_string(sprite.GetTextureHeight()) + " }";
  EXPECT_GE(sprite.GetTextureWidth(), 12);
  EXPECT_EQ(Value({"sp0"}), "a.png");
  EXPECT_EQ(Type({"sp0"}), "sprite");
  const struct {
    std::vector<const char*> path;
    const char* type;
    std::string value;
  } rows[] = {
      {{"sp0", "name"}, "string", "a.png"},
      {{"sp0", "anime"}, "bool", "true"},
      {{"sp0", "total frame"}, "int", "3"},
      {{"sp0", "texture size"}, "", texture},
      {{"sp0", "texture size", "width"}, "int", std::to_string(sprite.GetTextureWidth())},
      {{"sp0", "texture size", "height"}, "int", std::to_string(sprite.GetTextureHeight())},
      {{"sp0", "image size"}, "", "{ 12 4 }"},
      {{"sp0", "image size", "width"}, "int", "12"},
      {{"sp0", "image size", "height"}, "int", "4"},
      {{"sp0", "pos"}, "", "{ 7 -9 }"},
      {{"sp0", "pos", "x"}, "int", "7"},
      {{"sp0", "pos", "y"}, "int", "-9"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(Type(r.path), r.type) << r.path.back();
    EXPECT_EQ(Value(r.path), r.value) << r.path.back();
    EXPECT_EQ(Row(r.path).ownerName, "sp0") << r.path.back();
  }
  // Fixed texts: the hexadecimal display leaves them decimal.
  EXPECT_EQ(Value({"sp0", "total frame"}, true), "3");
  ExpectReadOnly(At({"sp0"}));

  // A refresh rewrites every row in place; a name without a backslash shows nothing.
  const HTREEITEM node = Handle({"sp0"});
  const HTREEITEM pos = Handle({"sp0", "pos"});
  ASSERT_EQ(Statements({Code(CMD_SPRITE_LOAD, {V(KIND_SPRITE, 0), S("b.png")}),
                        Code(CMD_SPRITE_SET_POSITION, {V(KIND_SPRITE, 0), I(1), I(2)})}),
            COMMAND_END);
  Fill();
  EXPECT_EQ(Handle({"sp0"}), node);
  EXPECT_EQ(Handle({"sp0", "pos"}), pos);
  EXPECT_EQ(Value({"sp0"}), "");
  EXPECT_EQ(Value({"sp0", "name"}), "");
  EXPECT_EQ(Value({"sp0", "anime"}), "false");
  EXPECT_EQ(Value({"sp0", "image size"}), "{ 6 5 }");
  EXPECT_EQ(Value({"sp0", "image size", "height"}), "5");
  EXPECT_EQ(Value({"sp0", "pos"}), "{ 1 2 }");
  EXPECT_EQ(Value({"sp0", "pos", "y"}), "2");
  EXPECT_EQ(Children({"sp0"}), 6);
}

TEST_F(VariableDetailRows, SoundRowsReadTheBufferAndTheModeFollowsThePlay)
{
  StartSound();
  // Two seconds at 44100 Hz, 16 bits, mono.
  ASSERT_TRUE(WriteFileBytes(folder_ / "tone.wav", WaveWriter(44100, 16, 1).Build(RampSamples16(88200, 1))));
  ASSERT_EQ(Statements({Code(CMD_SOUND_SET_FLAGS, {Sound(), B(false), B(false)}),
                        Code(CMD_SOUND_LOAD, {Sound(), S("tone.wav")})}),
            COMMAND_END);
  Fill();
  EXPECT_EQ(Value({"se"}), "tone.wav");
  EXPECT_EQ(Type({"se"}), "sound");
  const struct {
    const char* label;
    const char* type;
    const char* value;
    const char* hex;
  } rows[] = {
      {"name", "string", "tone.wav", "tone.wav"}, {"sampling rate", "int", "44100", "0x0000ac44"},
      {"bit rate", "int", "16", "0x00000010"},    {"channel", "int", "1", "0x00000001"},
      {"time", "int", "2000", "0x000007d0"},      {"mode", "int", "stop", "stop"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(Type({"se", r.label}), r.type) << r.label;
    EXPECT_EQ(Value({"se", r.label}), r.value) << r.label;
    EXPECT_EQ(Value({"se", r.label}, true), r.hex) << r.label;
  }
  EXPECT_EQ(Children({"se"}), 6);
  ExpectReadOnly(At({"se"}));

  // A looping sound shows "loop" while it plays; played once, "play".
  ASSERT_EQ(Statements({Code(CMD_SOUND_PLAY, {Sound(), B(true)})}), COMMAND_END);
  Fill();
  EXPECT_EQ(Value({"se", "mode"}), "loop");
  ASSERT_EQ(Statements({Code(CMD_SOUND_PLAY, {Sound(), B(false)})}), COMMAND_END);
  Fill();
  EXPECT_EQ(Value({"se", "mode"}), "play");
  EXPECT_EQ(Children({"se"}), 6);
}

TEST_F(VariableDetailRows, ButtonRowsFollowTheGroupByIndexAndRebuildWhenTheCountChanges)
{
  StartSound();
  ASSERT_TRUE(WriteFileBytes(folder_ / "tone.wav", WaveWriter(22050, 16, 1).Build(RampSamples16(2205, 1))));
  ASSERT_EQ(
      Statements({Code(CMD_BUTTON_CLEAR, {Group()}), Code(CMD_BUTTON_ADD, {Group(), V(KIND_SPRITE, 0), I(10), I(20)}),
                  Code(CMD_BUTTON_ADD, {Group(), V(KIND_SPRITE, 0), I(30), I(40)}),
                  Code(CMD_BUTTON_SET_FORCED_FRAME, {Group(), I(1), I(2), B(false)})}),
      COMMAND_END);
  Fill();
  EXPECT_EQ(Type({"buttons"}), "button");
  EXPECT_EQ(Value({"buttons", "num"}), "2");
  EXPECT_EQ(Type({"buttons", "object"}), "");
  const HTREEITEM object = Handle({"buttons", "object"});
  ASSERT_EQ(Children({"buttons", "object"}), 2);
  const struct {
    const char* button;
    std::vector<const char*> row;
    const char* type;
    const char* value;
  } rows[] = {
      {"[ 0 ]", {}, "button object", ""},
      {"[ 0 ]", {"sprite"}, "", "ok"},
      {"[ 0 ]", {"enable"}, "bool", "true"},
      {"[ 0 ]", {"fixed"}, "int", "-1"},
      {"[ 1 ]", {"fixed"}, "int", "2"},
      {"[ 0 ]", {"on sound"}, "bool", "false"},
      {"[ 0 ]", {"click sound"}, "bool", "false"},
      {"[ 1 ]", {"pos"}, "", "{ 30 40 }"},
      {"[ 1 ]", {"pos", "x"}, "int", "30"},
      {"[ 1 ]", {"pos", "y"}, "int", "40"},
  };
  const auto path = [](const char* button, const std::vector<const char*>& row) {
    std::vector<const char*> p = {"buttons", "object", button};
    p.insert(p.end(), row.begin(), row.end());
    return p;
  };
  for (const auto& r : rows) {
    EXPECT_EQ(Type(path(r.button, r.row)), r.type) << r.button << " " << path(r.button, r.row).back();
    EXPECT_EQ(Value(path(r.button, r.row)), r.value) << r.button << " " << path(r.button, r.row).back();
  }
  ExpectReadOnly(At({"buttons"}));

  // The same count: the button nodes stay, their texts are taken again and "sprite" reads as a
  // string; the flag and position rows read the button as it is.
  const HTREEITEM first = Handle(path("[ 0 ]", {}));
  ASSERT_EQ(Statements({Code(CMD_SOUND_LOAD, {Sound(), S("tone.wav")}),
                        Code(CMD_BUTTON_SET_SOUNDS, {Group(), I(0), Sound(), Sound()}),
                        Code(CMD_BUTTON_SET_VISIBLE, {Group(), I(1), B(false)}),
                        Code(CMD_BUTTON_SET_POSITION, {Group(), I(1), I(5), I(6)})}),
            COMMAND_END);
  Fill();
  EXPECT_EQ(Handle(path("[ 0 ]", {})), first);
  EXPECT_EQ(Children({"buttons", "object"}), 2);
  EXPECT_EQ(Type(path("[ 0 ]", {"sprite"})), "string");
  EXPECT_EQ(Type(path("[ 1 ]", {"sprite"})), "string");
  EXPECT_EQ(Value(path("[ 0 ]", {"on sound"})), "true");
  EXPECT_EQ(Value(path("[ 0 ]", {"click sound"})), "true");
  EXPECT_EQ(Value(path("[ 1 ]", {"enable"})), "false");
  EXPECT_EQ(Value(path("[ 1 ]", {"pos"})), "{ 5 6 }");
  EXPECT_EQ(Value(path("[ 1 ]", {"pos", "x"})), "5");
  EXPECT_EQ(Value(path("[ 1 ]", {"pos", "x"}), true), "0x00000005");

  // A group that gained a button: "object" is built again with one node more.
  ASSERT_EQ(Statements({Code(CMD_BUTTON_ADD, {Group(), V(KIND_SPRITE, 0), I(50), I(60)})}), COMMAND_END);
  Fill();
  EXPECT_EQ(Handle({"buttons", "object"}), object);
  EXPECT_EQ(Value({"buttons", "num"}), "3");
  ASSERT_EQ(Children({"buttons", "object"}), 3);
  EXPECT_EQ(Type(path("[ 0 ]", {"sprite"})), "") << "added afresh";
  EXPECT_EQ(Value(path("[ 2 ]", {"pos", "y"})), "60");
  EXPECT_EQ(Children(path("[ 2 ]", {})), 6);

  // Buttons gone before the next fill: their rows read nothing instead of freed storage.
  VARIABLE_INFO& x = Row(path("[ 2 ]", {"pos", "x"}));
  VARIABLE_INFO& enable = Row(path("[ 2 ]", {"enable"}));
  ASSERT_EQ(Statements({Code(CMD_BUTTON_CLEAR, {Group()})}), COMMAND_END);
  EXPECT_STREQ(x.GetValueText(false), "");
  EXPECT_STREQ(enable.GetValueText(false), "");
  Fill();
  EXPECT_EQ(Value({"buttons", "num"}), "0");
  EXPECT_EQ(Children({"buttons", "object"}), 0);
}

TEST_F(VariableDetailRows, SortKeepsTheSubtreesAndARebuildSelectsTheSameRowAgain)
{
  StartSound();
  ASSERT_TRUE(WriteFileBytes(folder_ / "tone.wav", WaveWriter(22050, 16, 1).Build(RampSamples16(2205, 1))));
  ASSERT_EQ(Statements({Code(CMD_SOUND_LOAD, {Sound(), S("tone.wav")}),
                        Code(CMD_BUTTON_ADD, {Group(), V(KIND_SPRITE, 0), I(1), I(2)})}),
            COMMAND_END);
  Fill();
  // By type: the kinds in order, each kind's rows by label; the rows below stay where they were.
  tree_.SortByColumn(2);
  const VARIABLE_INFO* previous = nullptr;
  int top = 0;
  for (CTREEITEM c = CTREEITEM::Named(&view_, view_.m_Root.Get().GetHandle()); c.GetHandle(); c = c.m_Next.Get()) {
    const VARIABLE_INFO* record = tree_.RecordOf(c);
    ASSERT_NE(record, nullptr);
    if (previous) {
      EXPECT_LE(CompareVariableRows(previous, record, 2), 0) << record->label.GetString();
    }
    previous = record;
    ++top;
  }
  EXPECT_GT(top, 10);
  EXPECT_EQ(Children({"se"}), 6);
  EXPECT_EQ(Children({"buttons", "object", "[ 0 ]"}), 6);

  // Emptied and built again: the row of the same owner and label is selected again.
  CTREEITEM mode = At({"se", "mode"});
  mode.m_Select.Set(true);
  Fill(true);
  const VARIABLE_INFO* selected = tree_.RecordOf(tree_.GetSelected());
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->label, "mode");
  EXPECT_EQ(selected->ownerName, "se");
  EXPECT_EQ(tree_.GetSelected().GetHandle(), Handle({"se", "mode"}));
}
