// global.dat: debug flag, global variables, name table and preloaded scripts; damaged images.
#include <gtest/gtest.h>
#include <functional>
#include "GameBuilder.h"
#include "script/Debugger.h"
#include "host/GlobalData.h"
#include "ScriptFixture.h"

using halvotest::Bytes;
using halvotest::GlobalDataWriter;

namespace {

// Passes images of the global data to ReadGlobalData straight from memory and checks what it
// leaves behind in the debug switches, variable tables, name text and script list. A
// GlobalDataWriter supplies the body and Restored puts four header bytes in front; a test either
// fills the writer or damages the finished image. These results are globals, so TearDown releases
// them before the script fixture's own clean-up.
class GlobalDataTest : public ScriptFolderTest {
protected:
  void TearDown() override
  {
    g_Environment.globals.Release();
    g_Environment.nameText.Clear();
    g_DebugMode = 0;
    ScriptFolderTest::TearDown();
  }
  // The restored image: header bytes, then the body.
  static Bytes Restored(const GlobalDataWriter& w) { return Bytes(4, '\0') + w.Body(); }
  bool Read(const Bytes& image)
  {
    return ReadGlobalData(reinterpret_cast<const unsigned char*>(image.data()), static_cast<int>(image.size()));
  }
};

TEST_F(GlobalDataTest, FillsDebugFlagGlobalsNamesAndLoadsThePreloadedScripts)
{
  halvotest::ScriptWriter first;
  first.Add(halvotest::stmt::Function());
  Save("first.spt", first, true);  // the flag below makes it a debug build
  GlobalDataWriter w;
  w.debugFlag = 1;
  w.globals.Add(0, halvotest::Decl::Var("score"));
  w.globals.Add(3, halvotest::Decl::Array("names", {3}));
  w.names = {"太郎", "", "花子"};
  // Reading the image loads this script at once, so its file had to be saved beforehand.
  w.preload = {"first.spt"};
  ASSERT_TRUE(Read(Restored(w)));
  EXPECT_EQ(g_DebugBuild, 1);
  EXPECT_EQ(g_DebugMode, 1);
  // The number given to Add picks the table, and the tables are counted separately: one
  // declaration in table 0, one in table 3.
  EXPECT_EQ(g_Environment.globals.GetCount(0), 1);
  EXPECT_EQ(g_Environment.globals.GetCount(3), 1);
  // A line feed follows each name, and the empty second name keeps its line, so a name's line
  // matches its position in the table.
  EXPECT_STREQ(g_Environment.nameText.GetString(), "太郎\n\n花子\n");
  EXPECT_NE(g_ScriptList.Find("first.spt"), nullptr);
}

TEST_F(GlobalDataTest, NoNamesAndNoScriptsIsFine)
{
  GlobalDataWriter w;
  ASSERT_TRUE(Read(Restored(w)));
  EXPECT_EQ(g_DebugBuild, 0);
  EXPECT_EQ(g_DebugMode, 0);
  EXPECT_EQ(g_DebugStepping, 1);  // set whatever the flag says
  EXPECT_EQ(g_DebugTrace, 1);
  EXPECT_TRUE(g_Environment.nameText.IsEmpty());
  EXPECT_EQ(g_ScriptList.GetCount(), 0);
}

TEST_F(GlobalDataTest, ShortOrInconsistentImagesAreRefused)
{
  GlobalDataWriter w;
  w.names = {"a", "b"};
  const Bytes good = Restored(w);
  // Counted back from the end: 4 bytes of script count, two name fields of 260 bytes and 4 bytes
  // of name count, 528 in all. This holds only with exactly two names and no preloaded script. The
  // cut at namesAt + 4 + 300 leaves the first field whole and 40 bytes of the second.
  const size_t namesAt = good.size() - 4 - 2 * 260 - 4;  // N, the two fields, M
  struct Case {
    const char* name;
    std::function<Bytes()> make;
  };
  const Case cases[] = {
      {"empty", [] { return Bytes(); }},
      {"header only", [&] { return good.substr(0, 4); }},
      {"no declaration tables", [&] { return good.substr(0, 8); }},
      {"name count huge",
       [&] {
         Bytes b = good;
         halvotest::PatchI32(b, namesAt, 0x7FFFFFFF);
         return b;
       }},
      {"name count negative",
       [&] {
         Bytes b = good;
         halvotest::PatchI32(b, namesAt, -1);
         return b;
       }},
      {"name field cut", [&] { return good.substr(0, namesAt + 4 + 300); }},
      {"no script count", [&] { return good.substr(0, good.size() - 4); }},
      {"script count past the end",
       [&] {
         Bytes b = good;
         // The script count is the last thing in the image, so a count of 3 promises names that
         // have no bytes.
         halvotest::PatchI32(b, good.size() - 4, 3);
         return b;
       }},
      {"name field without its zero",
       [&] {
         Bytes b = good;
         // All 260 bytes of the first field are filled, leaving no terminating zero inside it; the
         // reader must not run on into the next field.
         for (size_t i = 0; i < 260; ++i) b[namesAt + 4 + i] = 'x';
         return b;
       }},
  };
  ASSERT_TRUE(Read(good));
  for (const Case& c : cases) {
    // The good read, made first, filled the name text. Clearing it for each case lets the check
    // below show that a refused image adds no names.
    g_Environment.nameText.Clear();
    EXPECT_FALSE(Read(c.make())) << c.name;
    EXPECT_TRUE(g_Environment.nameText.IsEmpty()) << c.name;
  }
}

}  // namespace
