// The statement codes of command group 6, the text commands. Header-only: the game writer and
// the tests write statements by these names.
#pragma once
#include <cstdint>
#include "script/CommandList.h"

// The group's one list (script/CommandList.h): the codes below and the group's table.
#define TEXT_COMMAND_LIST(X)                                                                                        \
  X(CMD_TEXT_ATTACH_VOICE_BUFFER2, 0x0600, TextAttachVoiceBuffer2, AttachLineVoice, false)  /* the line voice */    \
  X(CMD_TEXT_ATTACH_VOICE_BUFFER, 0x0601, TextAttachVoiceBuffer, AttachBacklogVoice, false) /* the backlog voice */ \
  X(CMD_BACKLOG_CLEAR, 0x0602, BacklogClear, BacklogClear, false)                                                   \
  X(CMD_BACKLOG_GET_ENTRY, 0x0603, BacklogGetEntry, BacklogGetEntry, false)                                         \
  X(CMD_BACKLOG_GET_COUNT, 0x0604, BacklogGetCount, BacklogGetCount, false)                                         \
  X(CMD_BACKLOG_GET_TEXT, 0x0605, BacklogGetText, BacklogGetText, false)                                            \
  X(CMD_BACKLOG_PLAY_VOICE, 0x0606, BacklogPlayVoice, BacklogPlayVoice, false)                                      \
  X(CMD_TEXT_CANCEL, 0x0607, TextCancel, Cancel, false)                                                             \
  X(CMD_TEXT_SET_HOOK_BEFORE_DRAW, 0x0608, TextSetHookBeforeDraw, SetHookBeforeDraw, false)                         \
  X(CMD_TEXT_SET_HOOK_START, 0x0609, TextSetHookStart, SetHookStart, false)                                         \
  X(CMD_TEXT_SET_HOOK_AFTER_DRAW, 0x060a, TextSetHookAfterDraw, SetHookAfterDraw, false)                            \
  X(CMD_TEXT_SET_HOOK_END, 0x060b, TextSetHookEnd, SetHookEnd, false)                                               \
  X(CMD_TEXT_SET_DRAW_ENABLED, 0x060c, TextSetDrawEnabled, SetDrawEnabled, false)                                   \
  X(CMD_TEXT_SET_FONT, 0x060d, TextSetFont, SetFont, false)                                                         \
  X(CMD_TEXT_SHOW_ALL, 0x060e, TextShowAll, ShowAll, false)                                                         \
  X(CMD_TEXT_GET_LAYOUT, 0x060f, TextGetLayout, GetLayout, false)                                                   \
  X(CMD_TEXT_GET_LINE_INFO, 0x0610, TextGetLineInfo, GetLineInfo, false)                                            \
  X(CMD_TEXT_GET_SPEED, 0x0611, TextGetSpeed, GetSpeed, false)                                                      \
  X(CMD_TEXT_GET_LINE_TEXT, 0x0612, TextGetLineText, GetLineText, false)                                            \
  X(CMD_TEXT_IS_DRAW_ENABLED, 0x0613, TextIsDrawEnabled, IsDrawEnabled, false)                                      \
  X(CMD_TEXT_IS_LINE_COMPLETE, 0x0614, TextIsLineComplete, IsLineComplete, false)                                   \
  X(CMD_TEXT_PLAY_VOICE, 0x0615, TextPlayVoice, PlayVoice, false)                                                   \
  X(CMD_TEXT_ADVANCE, 0x0616, TextAdvance, Advance, false)                                                          \
  X(CMD_TEXT_SET_LAYOUT, 0x0617, TextSetLayout, SetLayout, false)                                                   \
  X(CMD_TEXT_SET_ORIGIN, 0x0618, TextSetOrigin, SetOrigin, false)                                                   \
  X(CMD_TEXT_SET_SPEED, 0x0619, TextSetSpeed, SetSpeed, false)                                                      \
  X(CMD_GET_NAME_TEXT, 0x061a, GetNameText, GetNameText, false)                                                     \
  X(CMD_TEXT_GET_FLAGS, 0x061b, TextGetFlags, GetFlags, false)                                                      \
  X(CMD_TEXT_SET_FLAGS, 0x061c, TextSetFlags, SetFlags, false)                                                      \
  X(CMD_BACKLOG_SET_MAX_LINES, 0x061d, BacklogSetMaxLines, BacklogSetMaxLines, false)                               \
  X(CMD_TEXT_LIST_ADD, 0x061e, TextListAdd, ListAdd, false)                                                         \
  X(CMD_TEXT_GET_FONT_CHOICE, 0x061f, TextGetFontChoice, GetFontChoice, false)                                      \
  X(CMD_TEXT_SET_COLOR, 0x0620, TextSetColor, SetColor, false)                                                      \
  X(CMD_TEXT_GET_COLOR, 0x0621, TextGetColor, GetColor, false)                                                      \
  X(CMD_VOICE_LOAD, 0x0622, VoiceLoad, VoiceLoad, false)                                                            \
  X(CMD_TEXT_RESET_RENDERER, 0x0623, TextResetRenderer, ResetRenderer, false)                                       \
  X(CMD_TEXT_SET_RENDER_MODE, 0x0624, TextSetRenderMode, SetRenderMode, false)                                      \
  X(CMD_BACKLOG_DRAW_LINE, 0x0625, BacklogDrawLine, BacklogDrawLine, false)                                         \
  X(CMD_TEXT_REMAP_FONTS, 0x0626, TextRemapFonts, RemapFonts, false)

// Expands TEXT_COMMAND_LIST through COMMAND_CODE, so codes and command table share the same rows.
// The 39 codes run from 0x0600 to 0x0626 without a gap; the high byte is group 6, the low byte the
// command, so 0x0626 is command 0x26. A new command belongs after the last row with a number of
// its own, as changing an existing number changes the meaning of statements already written. The
// fourth column must be the name of a CTEXTCOMMAND method; it often differs from the third, as in
// TextCancel, which is carried out by Cancel.
enum TEXTCODE : int32_t { TEXT_COMMAND_LIST(COMMAND_CODE) };
