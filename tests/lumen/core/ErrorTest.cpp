/*
 * Checks how the error classes turn codes into texts and carry the place of a failure. CERROR
 * knows the shared codes; a component class adds its own from 23 on and leaves the lower ones to
 * the base. Code, message and location are separate fields filled by separate calls, which is why
 * the tests set each of them explicitly. A code without a text leaves the previous message
 * standing.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include "core/cError.h"

namespace {

TEST(Error, SharedCodesHaveTheirTexts)
{
  struct Case {
    int code;
    const char* text;
  } cases[] = {
      {1, "Pointer is null"},   {3, "SetCooperativeLevel failed"}, {11, "UnLock already"},
      {15, "Area Check error"}, {19, "Memory allocation failed"},  {20, "Invalid value;"},
      {22, "Set failed"},
  };
  for (const Case& c : cases) {
    // A fresh object for each code, because a code without a text would otherwise pass on the
    // message of the one before.
    CERROR e;
    e.SetMessage(c.code);
    EXPECT_EQ(e.GetMessageText(), c.text) << c.code;
  }
}

TEST(Error, UnknownCodesLeaveTheMessage)
{
  CERROR e;
  e.SetMessage(4);
  // 0 and -1 lie below the shared codes. 23 is the first number left to the components, so the
  // base class has no text for it.
  for (int code : {0, -1, 23, 40}) {
    e.SetMessage(code);
    EXPECT_EQ(e.GetMessageText(), "Load failed") << code;
  }
}

TEST(Error, ComponentsAddTheirOwnCodesAndFallBack)
{
  struct Case {
    // Held by base pointer, so the component's texts are reached only if SetMessage is virtual.
    std::unique_ptr<CERROR> error;
    int code;
    const char* text;
  };
  Case cases[] = {
      {std::make_unique<CDGRAPHICSERROR>(), 23, "BeginScene failed"},
      {std::make_unique<CDGRAPHICSERROR>(), 39, "SetViewport"},
      {std::make_unique<CDGRAPHICSERROR>(), 19, "Memory allocation failed"},
      {std::make_unique<CSURFACEERROR>(), 24, "D3DXSaveSurfaceToFileInMemory faield"},
      {std::make_unique<CSURFACEERROR>(), 30, "D3DXLoadSurfaceFromFileInMemory failed"},
      {std::make_unique<CTEXTUREERROR>(), 28, "D3DXSaveTextureToFileInMemory failed"},
      {std::make_unique<CSPRITEERROR>(), 24, "DrawPrimitiveUP failed"},
      {std::make_unique<CPOLYGONERROR>(), 25, "DrawPrimitiveUP failed"},
      {std::make_unique<CBASESPRITEFONTERROR>(), 24, "Begin faield"},
      {std::make_unique<CRENDERSTATEERROR>(), 24, "GetRenderState failed"},
      {std::make_unique<CSAMPLESTATEERROR>(), 23, "SetSamplerState failed"},
      {std::make_unique<CTEXTURESTAGETATEERROR>(), 24, "GetTextureStageState failed"},
      {std::make_unique<CSPRITECURSORERROR>(), 24, "SetCursorProperties failed"},
      {std::make_unique<CDSOUNDERROR>(), 28, "SetFormat flag isn't set up"},
      {std::make_unique<CDSOUNDBUFFERERROR>(), 24, "GetCurrentPosition failed"},
      {std::make_unique<CDSOUNDBUFFERERROR>(), 25, "GetCurrentPosition failed"},
      {std::make_unique<CDSOUNDBUFFERERROR>(), 38, "Timer not created"},
      {std::make_unique<CDSOUNDBUFFERERROR>(), 1, "Pointer is null"},
  };
  // The same number means different things in different classes: 24 is a failed draw for a sprite
  // and a failed GetCurrentPosition for a sound buffer. A text is therefore only right together
  // with the class that set it.
  for (Case& c : cases) {
    c.error->SetMessage(c.code);
    EXPECT_EQ(c.error->GetMessageText(), c.text) << c.code;
  }
  // Past a component's last code nothing changes.
  CSPRITEERROR sprite;
  sprite.SetMessage(2);
  // 25 has a text in CPOLYGONERROR but not here, so the message of code 2 stays.
  sprite.SetMessage(25);
  EXPECT_EQ(sprite.GetMessageText(), "Create failed");
  // Ties the named constants to the numbers used in the table, so that inserting a code in the
  // middle is noticed.
  EXPECT_EQ(CDSOUNDBUFFERERROR::ERR_TIMER_NOT_CREATED, 38);
  EXPECT_EQ(CDGRAPHICSERROR::ERR_SETVIEWPORT, 39);
}

TEST(Error, CodeIsStoredAndCleared)
{
  CTEXTUREERROR e;
  e.SetError(CTEXTUREERROR::ERR_SIZE);
  EXPECT_EQ(e.GetError(), 27);
  EXPECT_EQ(e.GetErrorWrapper(), 27);
  e.SetError(0);
  EXPECT_EQ(e.GetError(), 0);
}

TEST(Error, CopyTakesTheFieldsAndKeepsTheTargetsKind)
{
  CDGRAPHICSERROR source;
  source.SetError(25);
  source.SetMessage(25);
  source.SetClassName("CDGRAPHICS");
  source.SetLocation("Clear", "cDgraphics.cpp", 120);

  CDGRAPHICSERROR target;
  // Assigning through the base copies only the CERROR fields. The object remains a
  // CDGRAPHICSERROR.
  static_cast<CERROR&>(target) = source;
  EXPECT_EQ(target.GetError(), 25);
  EXPECT_EQ(target.GetMessageText(), "Clear failed");
  EXPECT_EQ(target.GetOwnerClass(), "CDGRAPHICS");
  EXPECT_EQ(target.GetMethodName(), "Clear");
  EXPECT_EQ(target.GetSourceFile(), "cDgraphics.cpp");
  EXPECT_EQ(target.GetSourceLine(), 120);
  target.SetMessage(23);
  // A plain CERROR would have kept "Clear failed" here, since it has no text for 23.
  EXPECT_EQ(target.GetMessageText(), "BeginScene failed");
}

TEST(Error, ContextWritesTheLocationBack)
{
  CERROR e;
  e.SetClassName("CTEXTURE");
  e.SetLocation("Load", "cTexture.cpp", 10);
  {
    // Takes the class name and location now and puts them back when the block ends. It needs a
    // name: an unnamed temporary would restore them at once, before the inner calls change them.
    CERRORCONTEXT keep(e);
    e.SetClassName("OTHER");
    e.SetLocation("Inner", "inner.cpp", 99);
  }
  EXPECT_EQ(e.GetOwnerClass(), "CTEXTURE");
  EXPECT_EQ(e.GetMethodName(), "Load");
  EXPECT_EQ(e.GetSourceFile(), "cTexture.cpp");
  EXPECT_EQ(e.GetSourceLine(), 10);
}

}  // namespace
