/*
 * Lets scripts create, change, query and reset fonts and draw text with them. BindOperands sets
 * font from argument 0 before a statement runs, and a statement that finds it null returns without
 * effect. The setters mostly just store values in the FONT; DrawFormattedText reads them afresh on
 * each call and passes them to a renderer of its own. The getters write to the script's argument
 * variables, except the two flag getters, which use g_ResultQueue.staging.
 */
#include "commands/font/FontCommand.h"
#include <cstdint>
#include <string>
#include "core/cColor.h"
#include "core/cTextUtil.h"
#include "elements/Font.h"
#include "graphics/cDgraphics.h"
#include "graphics/font/cFontRenderer.h"
#include "game/Ini.h"
#include "presentation/TextSystem.h"
#include "game/ErrorReport.h"
#include "script/ResultQueue.h"
#include "script/Script.h"
#include "script/Variable.h"

CFONTCOMMAND g_FontCommand;

COMMAND_TABLE(CFONTCOMMAND, FONT_COMMAND_LIST)

bool CFONTCOMMAND::BindOperands()
{
  font = GetArgFont(0);
  return true;
}

namespace {

const char kReleaseNotFontMessage[] = "ﾌｫﾝﾄｵﾌﾞｼﾞｪｸﾄ以外の解放(内部ｴﾗｰ)";
const char kCreateFailedMessage[] = "ﾌｫﾝﾄを作成できません(%s, %d)";

// The four channels of a packed colour into int variables 1 to 4: alpha, red, green, blue.
void PutChannels(const CCOMMAND& command, uint32_t argb)
{
  const CCOLOR c(argb);
  command.SetArgInt(1, c.alpha);
  command.SetArgInt(2, c.red);
  command.SetArgInt(3, c.green);
  command.SetArgInt(4, c.blue);
}

// Without a bool variable at position i the value is dropped, so a script may leave out results it
// does not need.
void SetArgBool(const CCOMMAND& command, int i, bool value)
{
  if (BOOLVALUE* target = command.GetArgBoolPtr(i)) *target = value ? 1 : 0;
}

}  // namespace

// The count lives in the text system's renderer, so a change here affects that renderer as well as
// the wrapping in DrawFormattedText.
void SetMessageColumnCount(int columns) { g_TextSystem.renderer.m_MaximumColumns = columns; }
int GetMessageColumnCount() { return g_TextSystem.renderer.m_MaximumColumns; }

// A null face name becomes an empty text both for the font and for the %s of the message. A
// failure is reported, and the statement then returns its usual code.
int CFONTCOMMAND::Create()
{
  if (!font) return resultCode;
  const char* face = GetArgText(2);
  const int height = GetArgInt(1);
  if (!font->Create(face ? face : "", height, GetArgBool(3), GetArgBool(4)))
    ReportRuntimeError(kCreateFailedMessage, face ? face : "", height);
  return resultCode;
}

int CFONTCOMMAND::DrawFormattedText()
{
  if (!font) return resultCode;
  const char* formatted = script ? script->FormatArgument(4) : nullptr;
  if (!formatted || !*formatted) return resultCode;
  // Copied so that the loop does not depend on the formatted buffer staying unchanged while
  // further arguments are read.
  const std::string text = formatted;
  const bool wrap = GetArgBool(3);

  CFONTRENDERER renderer;
  CFONTOPERATOR glyph;
  glyph.m_Shadow = font->shadow != 0;
  glyph.m_ShadowOffset = {static_cast<float>(font->shadowX), static_cast<float>(font->shadowY)};
  glyph.m_Colour = FontColourOf(font->textColour);
  glyph.m_OutlineColour = FontColourOf(font->shadowColour);
  CBASESPRITEFONT* spriteFont = font->GetSpriteFont();
  for (size_t i = 0; i < text.size();) {
    // The text is walked in bytes but gives one operator per character: a double-byte character
    // followed by A is 3 bytes and 2 operators.
    const bool doubleByte = IsDoubleByteChar(text.c_str() + i);
    glyph.SetCharacter(text.c_str() + i, doubleByte, 0);
    glyph.m_Font = spriteFont;
    renderer.AddOperator(glyph);
    i += doubleByte ? 2 : 1;
  }
  if (wrap) FillLineBreakLists(renderer);
  // Each of the six override flags has its value set below from the font, so one setting holds for
  // the whole text. Turning on a flag without setting its value would leave the renderer's own
  // default in force.
  renderer.m_OverrideMainAlpha = renderer.m_OverrideOutlineAlpha = true;
  renderer.m_OverrideSmooth = renderer.m_OverrideShadow = true;
  renderer.m_OverrideGradient = renderer.m_OverrideOutline = true;
  // Brings a channel of 0 to 255 into 0 to 1, so 51 becomes 0.2. The float divisor keeps this from
  // being an integer division.
  renderer.m_MainAlpha = CCOLOR(font->textColour).alpha / 255.0f;
  renderer.m_OutlineAlpha = CCOLOR(font->shadowColour).alpha / 255.0f;
  renderer.m_SmoothValue = font->smoothing != 0;
  renderer.m_ShadowValue = font->shadow != 0;
  renderer.m_GradientValue = font->gradient != 0;
  renderer.m_OutlineValue = font->outline != 0;
  renderer.m_Vertical = font->vertical != 0;
  renderer.m_RightToLeft = font->rightToLeft != 0;
  renderer.m_CentreLines = font->centred != 0;
  renderer.m_TabColumns = 4;
  renderer.m_Origin = {static_cast<float>(GetArgInt(1)), static_cast<float>(GetArgInt(2))};
  renderer.m_Gap = {static_cast<float>(font->charSpacing), static_cast<float>(font->lineSpacing)};
  renderer.m_LineStartRules = wrap;
  renderer.m_BreakByCount = wrap;
  renderer.m_MaximumColumns = GetMessageColumnCount();
  renderer.Layout();
  renderer.ShowAll();
  // GDI drawing needs no scene. Otherwise Draw has to lie between BeginScene and EndScene; if the
  // scene cannot begin, nothing is drawn and EndScene is not called.
  if (IsGdiDrawingOn()) {
    renderer.Draw();
  } else if (g_DGraphics.BeginScene()) {
    renderer.Draw();
    g_DGraphics.EndScene();
  }
  return resultCode;
}

int CFONTCOMMAND::Reset()
{
  if (!font) return resultCode;
  font->Reset();
  return resultCode;
}

// Resets fonts from the designated element up to, but not including, the index in argument 1. From
// index 2 in a declaration of 10, an end of 5 resets 2, 3 and 4, while 0 or 20 resets 2 to 9. The
// declaration itself stays, so its elements can be created again.
int CFONTCOMMAND::Release()
{
  if (!font) return resultCode;
  VARIABLE_DECL* decl = GetArgFontDecl(0);
  int64_t index = -1;
  // The position is needed as the start of the loop, so a font that lies outside the declaration
  // is a fatal error.
  if (!decl || !decl->PositionOf(font, index)) {
    ReportRuntimeError("%s", kReleaseNotFontMessage);
    StopOnFatalError();
  }
  // 0 means through the last element; an end past the declaration stops there too. A negative
  // end lies before every index: nothing is reset.
  int64_t end = GetArgInt(1);
  if (end == 0 || end > decl->count) end = decl->count;
  for (int64_t i = index; i < end; ++i) static_cast<FONT*>(decl->ElementAt(i))->Reset();
  return resultCode;
}

int CFONTCOMMAND::GetColor()
{
  if (!font) return resultCode;
  PutChannels(*this, font->textColour);
  return resultCode;
}

int CFONTCOMMAND::GetFace()
{
  if (!font) return resultCode;
  LOGFONTA face{};
  if (!font->GetLogFont(&face)) return resultCode;
  SetArgInt(1, face.lfHeight);
  if (CSTRING* name = GetArgStringPtr(2)) *name = face.lfFaceName;
  // A weight of 700 is reported as bold, 400 is not. The exact weight does not reach the script.
  SetArgBool(*this, 3, face.lfWeight >= kBoldWeight);
  SetArgBool(*this, 4, face.lfItalic != 0);
  return resultCode;
}

// The argument positions match those of SetLayout, so a script can save a layout and put it back.
// Change the order in both or in neither.
int CFONTCOMMAND::GetLayout()
{
  if (!font) return resultCode;
  SetArgInt(1, font->charSpacing);
  SetArgInt(2, font->lineSpacing);
  SetArgBool(*this, 3, font->smoothing != 0);
  SetArgBool(*this, 4, font->centred != 0);
  SetArgBool(*this, 5, font->vertical != 0);
  SetArgBool(*this, 6, font->rightToLeft != 0);
  return resultCode;
}

int CFONTCOMMAND::GetShadowColor()
{
  if (!font) return resultCode;
  PutChannels(*this, font->shadowColour);
  return resultCode;
}

int CFONTCOMMAND::GetShadow()
{
  if (!font) return resultCode;
  SetArgBool(*this, 1, font->shadow != 0);
  SetArgInt(2, font->shadowX);
  SetArgInt(3, font->shadowY);
  return resultCode;
}

int CFONTCOMMAND::SetColor()
{
  if (!font) return resultCode;
  CCOLOR colour;
  font->textColour = GetArgColour(colour, 1).GetValue();
  return resultCode;
}

int CFONTCOMMAND::SetLayout()
{
  if (!font) return resultCode;
  font->charSpacing = GetArgInt(1);
  font->lineSpacing = GetArgInt(2);
  font->smoothing = GetArgBool(3);
  font->centred = GetArgBool(4);
  font->vertical = GetArgBool(5);
  font->rightToLeft = GetArgBool(6);
  return resultCode;
}

// DrawFormattedText uses this colour for the outline too, and its alpha becomes the outline alpha
// of the whole text.
int CFONTCOMMAND::SetShadowColor()
{
  if (!font) return resultCode;
  CCOLOR colour;
  font->shadowColour = GetArgColour(colour, 1).GetValue();
  return resultCode;
}

// The offsets are stored even when the shadow is switched off, so GetShadow still returns them.
int CFONTCOMMAND::SetShadow()
{
  if (!font) return resultCode;
  font->shadow = GetArgBool(1);
  font->shadowX = GetArgInt(2);
  font->shadowY = GetArgInt(3);
  return resultCode;
}

// Without a font the staging value is left as it was, not set to 0.
int CFONTCOMMAND::GetFlagA()
{
  if (!font) return resultCode;
  g_ResultQueue.staging.boolValue = font->gradient ? 1 : 0;
  return resultCode;
}

int CFONTCOMMAND::GetFlagB()
{
  if (!font) return resultCode;
  g_ResultQueue.staging.boolValue = font->outline ? 1 : 0;
  return resultCode;
}

int CFONTCOMMAND::SetFlagA()
{
  if (!font) return resultCode;
  font->gradient = GetArgBool(1);
  return resultCode;
}

int CFONTCOMMAND::SetFlagB()
{
  if (!font) return resultCode;
  font->outline = GetArgBool(1);
  return resultCode;
}

// Goes through a method of the font instead of setting a field, unlike the other setters here.
int CFONTCOMMAND::SetGradientBrightness()
{
  if (!font) return resultCode;
  font->SetGradientBrightness(GetArgFloat(1));
  return resultCode;
}
