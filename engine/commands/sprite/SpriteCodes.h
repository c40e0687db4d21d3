// The statement codes of command group 1 (sprites, drawing, the screen transitions), one name
// each, shared by the engine, the game writer and the tests.
#pragma once
#include <cstdint>
#include "script/CommandList.h"

// The group's one list (script/CommandList.h): the codes below and the group's table.
#define SPRITE_COMMAND_LIST(X)                                                               \
  X(CMD_SPRITE_COPY_RECT, 0x0100, SpriteCopyRect, CopyRect, false)                           \
  X(CMD_SPRITE_COPY_RECT_VAR, 0x0101, SpriteCopyRectVar, CopyRectVar, false)                 \
  X(CMD_SPRITE_CREATE, 0x0102, SpriteCreate, Create, false)                                  \
  X(CMD_SPRITE_DRAW_NUMBER, 0x0103, SpriteDrawNumber, DrawNumber, false)                     \
  X(CMD_SCREEN_PRESENT, 0x0104, ScreenPresent, Present, false)                               \
  X(CMD_SPRITE_SET_FONT, 0x0105, SpriteSetFont, SetFont, false)                              \
  X(CMD_SPRITE_RESET, 0x0106, SpriteReset, Reset, false)                                     \
  X(CMD_SPRITE_RELEASE, 0x0107, SpriteRelease, Release, false)                               \
  X(CMD_SPRITE_GET_CURRENT_FRAME, 0x0108, SpriteGetCurrentFrame, GetCurrentFrame, false)     \
  X(CMD_SPRITE_GET_FRAME_ORIGIN, 0x0109, SpriteGetFrameOrigin, GetFrameOrigin, false)        \
  X(CMD_SPRITE_GET_FRAME_RECT, 0x010a, SpriteGetFrameRect, GetFrameRect, false)              \
  X(CMD_SPRITE_GET_FRAME_RANGE, 0x010b, SpriteGetFrameRange, GetFrameRange, false)           \
  X(CMD_SPRITE_GET_CELL_SIZE, 0x010c, SpriteGetCellSize, GetCellSize, false)                 \
  X(CMD_SPRITE_GET_FRAME_ORIGIN2, 0x010d, SpriteGetFrameOrigin2, GetFrameOrigin2, false)     \
  X(CMD_SPRITE_GET_FRAME_RECT_VAR, 0x010e, SpriteGetFrameRectVar, GetFrameRectVar, false)    \
  X(CMD_SPRITE_GET_TOTAL_FRAMES, 0x010f, SpriteGetTotalFrames, GetTotalFrames, false)        \
  X(CMD_SPRITE_GET_FRAME_FLAG, 0x0110, SpriteGetFrameFlag, GetFrameFlag, false)              \
  X(CMD_SPRITE_GET_FRAME_FLOAT, 0x0111, SpriteGetFrameFloat, GetFrameFloat, false)           \
  X(CMD_SPRITE_GET_FRAME_INT, 0x0112, SpriteGetFrameInt, GetFrameInt, false)                 \
  X(CMD_SPRITE_GET_FRAME_TEXT, 0x0113, SpriteGetFrameText, GetFrameText, false)              \
  X(CMD_SPRITE_GET_RENDER_TARGET, 0x0114, SpriteGetRenderTarget, GetRenderTarget, false)     \
  X(CMD_SPRITE_HAS_EFFECT, 0x0115, SpriteHasEffect, HasEffect, false)                        \
  X(CMD_SPRITE_IS_EMPTY, 0x0116, SpriteIsEmpty, IsEmpty, false)                              \
  X(CMD_SPRITE_LOAD, 0x0117, SpriteLoad, Load, false)                                        \
  X(CMD_SPRITE_LOAD_LIST, 0x0118, SpriteLoadList, LoadList, false)                           \
  X(CMD_SPRITE_DRAW, 0x0119, SpriteDraw, Draw, false)                                        \
  X(CMD_SPRITE_SET_FRAME_RANGE, 0x011a, SpriteSetFrameRange, SetFrameRange, false)           \
  X(CMD_SPRITE_SET_BLEND, 0x011b, SpriteSetBlend, SetBlend, false)                           \
  X(CMD_SPRITE_SET_VERTEX_COLOR, 0x011c, SpriteSetVertexColor, SetVertexColor, false)        \
  X(CMD_SPRITE_START_EFFECT, 0x011d, SpriteStartEffect, StartEffect, false)                  \
  X(CMD_SPRITE_SET_POSITION, 0x011e, SpriteSetPosition, SetPosition, false)                  \
  X(CMD_SPRITE_SET_SOURCE_RECT, 0x011f, SpriteSetSourceRect, SetSourceRect, false)           \
  X(CMD_SPRITE_SET_SOURCE_RECT_VAR, 0x0120, SpriteSetSourceRectVar, SetSourceRectVar, false) \
  X(CMD_SPRITE_SET_RENDER_TARGET, 0x0121, SpriteSetRenderTarget, SetRenderTarget, false)     \
  X(CMD_SPRITE_SET_ANGLE, 0x0122, SpriteSetAngle, SetAngle, false)                           \
  X(CMD_SPRITE_SET_SCALE, 0x0123, SpriteSetScale, SetScale, false)                           \
  X(CMD_SPRITE_SET_VERTEX_UV, 0x0124, SpriteSetVertexUV, SetVertexUV, false)                 \
  X(CMD_SPRITE_SET_VERTEX_POS, 0x0125, SpriteSetVertexPos, SetVertexPos, false)              \
  X(CMD_SPRITE_SET_TEXTURE_FROM, 0x0126, SpriteSetTextureFrom, SetTextureFrom, false)        \
  X(CMD_SPRITE_RELEASE_SURFACE, 0x0127, SpriteReleaseSurface, ReleaseSurface, false)         \
  X(CMD_WIPE_SHATTER, 0x0128, WipeShatter, Shatter, false)                                   \
  X(CMD_WIPE_ROW_MESH, 0x0129, WipeRowMesh, RowMesh, false)                                  \
  X(CMD_WIPE_GRID, 0x012a, WipeGrid, Grid, false)                                            \
  X(CMD_WIPE_FADE, 0x012b, WipeFade, Fade, false)                                            \
  X(CMD_WIPE_IRIS, 0x012c, WipeIris, Iris, false)                                            \
  X(CMD_SPRITE_GET_VERTEX_UV, 0x012d, SpriteGetVertexUV, GetVertexUV, false)                 \
  X(CMD_SPRITE_GET_VERTEX_POS, 0x012e, SpriteGetVertexPos, GetVertexPos, false)              \
  X(CMD_SPRITE_SET_CENTER, 0x012f, SpriteSetCenter, SetCenter, false)                        \
  X(CMD_SPRITE_GET_CENTER, 0x0130, SpriteGetCenter, GetCenter, false)                        \
  X(CMD_SPRITE_GET_ANGLE, 0x0131, SpriteGetAngle, GetAngle, false)                           \
  X(CMD_SPRITE_GET_SCALE, 0x0132, SpriteGetScale, GetScale, false)                           \
  X(CMD_SPRITE_GET_POSITION, 0x0133, SpriteGetPosition, GetPosition, false)                  \
  X(CMD_SPRITE_CAPTURE_SCREEN, 0x0134, SpriteCaptureScreen, CaptureScreen, false)            \
  X(CMD_SPRITE_SAVE_TEXTURE, 0x0135, SpriteSaveTexture, SaveTexture, false)                  \
  X(CMD_SPRITE_LOAD_IMAGE, 0x0136, SpriteLoadImage, LoadImage, false)                        \
  X(CMD_SPRITE_GET_FILE_NAME, 0x0137, SpriteGetFileName, GetFileName, false)                 \
  X(CMD_GET_TEXTURE_MEMORY, 0x0138, GetTextureMemory, GetTextureMemory, false)               \
  X(CMD_WIPE_KIND6_SETUP, 0x0139, WipeKind6Setup, Kind6Setup, false)                         \
  X(CMD_WIPE_KIND7, 0x013a, WipeKind7, Kind7, false)                                         \
  X(CMD_WIPE_BLOCKS, 0x013b, WipeBlocks, Blocks, false)                                      \
  X(CMD_SPRITE_STRETCH_COPY, 0x013c, SpriteStretchCopy, StretchCopy, false)                  \
  X(CMD_SPRITE_STRETCH_COPY_VAR, 0x013d, SpriteStretchCopyVar, StretchCopyVar, false)

// Holds the codes of SPRITE_COMMAND_LIST as plain int32_t constants, numbered without gaps from
// 0x0100 to 0x013d. A row carries the code's name, its value, the statement's name, the name of
// the handler method and a flag. CSPRITECOMMAND and CGDISPRITECOMMAND are both served by this
// list, so a method named in a new row has to exist in both classes or in their shared base.
// StretchCopy shows how: the Direct3D class declares its own, while the GDI class inherits the
// base's version, which only calls Ignore. The enum is unscoped, so a code converts to an integer
// without a cast.
enum SPRITECODE : int32_t { SPRITE_COMMAND_LIST(COMMAND_CODE) };
