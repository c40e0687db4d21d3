// The statement codes of command group 19, the font commands. Header-only: the game writer and
// the tests write statements by these names.
#pragma once
#include <cstdint>

enum FONTCODE : int32_t {
  CMD_FONT_CREATE = 0x1300,
  CMD_FONT_DRAW_TEXT = 0x1301,
  CMD_FONT_RESET = 0x1302,
  CMD_FONT_RELEASE = 0x1303,
  CMD_FONT_GET_COLOR = 0x1304,
  CMD_FONT_GET_FACE = 0x1305,
  CMD_FONT_GET_LAYOUT = 0x1306,
  CMD_FONT_GET_SHADOW_COLOR = 0x1307,
  CMD_FONT_GET_SHADOW = 0x1308,
  CMD_FONT_SET_COLOR = 0x1309,
  CMD_FONT_SET_LAYOUT = 0x130a,
  CMD_FONT_SET_SHADOW_COLOR = 0x130b,
  CMD_FONT_SET_SHADOW = 0x130c,
  CMD_FONT_GET_FLAG_A = 0x130d,  // the gradient flag
  CMD_FONT_GET_FLAG_B = 0x130e,  // the outline flag
  CMD_FONT_SET_FLAG_A = 0x130f,
  CMD_FONT_SET_FLAG_B = 0x1310,
  CMD_FONT_SET_GRADIENT_BRIGHTNESS = 0x1311,
};
