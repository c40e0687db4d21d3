// A script folder for tests: compiled scripts written by the game writer into a temporary folder
// that the environment's script locator reads from.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include "CallStack.h"
#include "Environment.h"
#include "GameWriter.h"
#include "Script.h"
#include "ScriptWriter.h"

class ScriptFolderTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    g_Environment.folders.script = folder_.Path().c_str();
    g_DebugBuild = 0;
  }
  void TearDown() override
  {
    g_CallStack.depth = -1;
    g_ScriptList.SetPendingScriptPointer(nullptr);
    g_ScriptList.DeleteAll();
    g_Environment.folders.script.Clear();
    g_DebugBuild = 0;
  }

  void Save(const std::string& name, const halvotest::ScriptWriter& writer, bool debugBuild = false)
  {
    ASSERT_TRUE(writer.Save(folder_ / name, debugBuild));
  }
  void SaveImage(const std::string& name, const halvotest::Bytes& image)
  {
    ASSERT_TRUE(halvotest::WriteFileBytes(folder_ / name, image));
  }

  halvotest::TempFolder folder_{"scripts"};
};
