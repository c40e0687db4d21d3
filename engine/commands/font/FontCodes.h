// The statement codes of command group 19, the font commands. Header-only: the game writer and
// the tests write statements by these names.
#pragma once
#include <cstdint>
#include "script/CommandList.h"

// The group's one list (script/CommandList.h): the codes below and the group's table.
#define FONT_COMMAND_LIST(X)                                                            \
  X(CMD_FONT_CREATE, 0x1300, FontCreate, Create, false)                                 \
  X(CMD_FONT_DRAW_TEXT, 0x1301, FontDrawText, DrawFormattedText, false)                 \
  X(CMD_FONT_RESET, 0x1302, FontReset, Reset, false)                                    \
  X(CMD_FONT_RELEASE, 0x1303, FontRelease, Release, false)                              \
  X(CMD_FONT_GET_COLOR, 0x1304, FontGetColor, GetColor, false)                          \
  X(CMD_FONT_GET_FACE, 0x1305, FontGetFace, GetFace, false)                             \
  X(CMD_FONT_GET_LAYOUT, 0x1306, FontGetLayout, GetLayout, false)                       \
  X(CMD_FONT_GET_SHADOW_COLOR, 0x1307, FontGetShadowColor, GetShadowColor, false)       \
  X(CMD_FONT_GET_SHADOW, 0x1308, FontGetShadow, GetShadow, false)                       \
  X(CMD_FONT_SET_COLOR, 0x1309, FontSetColor, SetColor, false)                          \
  X(CMD_FONT_SET_LAYOUT, 0x130a, FontSetLayout, SetLayout, false)                       \
  X(CMD_FONT_SET_SHADOW_COLOR, 0x130b, FontSetShadowColor, SetShadowColor, false)       \
  X(CMD_FONT_SET_SHADOW, 0x130c, FontSetShadow, SetShadow, false)                       \
  X(CMD_FONT_GET_FLAG_A, 0x130d, FontGetFlagA, GetFlagA, false) /* the gradient flag */ \
  X(CMD_FONT_GET_FLAG_B, 0x130e, FontGetFlagB, GetFlagB, false) /* the outline flag */  \
  X(CMD_FONT_SET_FLAG_A, 0x130f, FontSetFlagA, SetFlagA, false)                         \
  X(CMD_FONT_SET_FLAG_B, 0x1310, FontSetFlagB, SetFlagB, false)                         \
  X(CMD_FONT_SET_GRADIENT_BRIGHTNESS, 0x1311, FontSetGradientBrightness, SetGradientBrightness, false)

enum FONTCODE : int32_t { FONT_COMMAND_LIST(COMMAND_CODE) };
