/*
 * Turns numeric error codes into message texts and keeps the place of a failure in the error
 * record. A component's SetMessage tries its own table first, from code 23 up, and falls back to
 * the shared table for codes 1 to 22. Storing a code and choosing its text are separate steps, so
 * SetError alone leaves the message as it was. The context object saves a record's location fields
 * on construction and restores them on destruction.
 */
#include "core/cError.h"
#include <iterator>

namespace {

// The order is fixed by the shared codes: the entry at index i belongs to code i + 1, so code 4
// gives "Load failed". Inserting a text in the middle would shift all those after it.
const char* const kSharedTexts[] = {
    "Pointer is null",
    "Create failed",
    "SetCooperativeLevel failed",
    "Load failed",
    "Save failed",
    "Open failed",
    "Close failed",
    "Lock failed",
    "Lock already",
    "UnLock failed",
    "UnLock already",
    "GetCaps failed",
    "GetDesc failed",
    "QueryInterface failed",
    "Area Check error",
    "Zero error",
    "Not Zero error",
    "Invalid flag",
    "Memory allocation failed",
    "Invalid value;",
    "Get failed",
    "Set failed",
};

// The texts of each component, for its codes 23, 24, ...
const char* const kDgraphicsTexts[] = {
    "BeginScene failed",
    "EndScene failed",
    "Clear failed",
    "Present failed",
    "GetBackBuffer failed",
    "GetRenderTarget failed",
    "SetRenderTarget failed",
    "Reset failed",
    "SetDialogBoxMode failed",
    "CheckDeviceFormat failed",
    "GetDeviceCaps failed",
    "LightEnable failed",
    "SetLight failed",
    "SetTransform",
    "GetTransform",
    "SetMaterial",
    "SetViewport",
};
// Entries follow the order of the enum in CSURFACEERRORCODE; a new code needs its text at the same
// position.
const char* const kSurfaceTexts[] = {
    "D3DXSaveSurfaceToFile failed",
    "D3DXSaveSurfaceToFileInMemory faield",
    "Dest rect error",
    "Src rect error",
    "Size error",
    "UpdateSurface failed",
    "StretchRect failed",
    "D3DXLoadSurfaceFromFileInMemory failed",
};
// The same number can mean different things per component: code 25 is the source rectangle here
// but the destination rectangle for surfaces.
const char* const kTextureTexts[] = {
    "Invalid format", "GetSurfaceLevel failed",
    "Src rect error", "Dest rect error",
    "Size error",     "D3DXSaveTextureToFileInMemory failed",
};
const char* const kSpriteTexts[] = {"SetFVF failed", "DrawPrimitiveUP failed"};
// Code 24 is the indexed draw here, while in the sprite table it is DrawPrimitiveUP.
const char* const kPolygonTexts[] = {
    "SetFVF failed",
    "DrawIndexedPrimitiveUP failed",
    "DrawPrimitiveUP failed",
};
const char* const kSpriteFontTexts[] = {
    "SetTexture failed", "Begin faield", "End failed", "SetTransform failed", "DrawTextA failed",
};
const char* const kRenderStateTexts[] = {"SetRenderState failed", "GetRenderState failed"};
const char* const kSampleStateTexts[] = {"SetSamplerState failed", "GetSamplerState failed"};
const char* const kTextureStageStateTexts[] = {
    "SetTextureStageState failed",
    "GetTextureStageState failed",
};
const char* const kSpriteCursorTexts[] = {"ShowCursor failed", "SetCursorProperties failed"};
const char* const kDsoundTexts[] = {
    "buffer create faild",     "3d flag isn't set up", "Stream length is minimum",
    "Ogg callback open error", "SetFormat faild",      "SetFormat flag isn't set up",
};
const char* const kDsoundBufferTexts[] = {
    "GetStatus failed",
    "GetCurrentPosition failed",
    "GetCurrentPosition failed",
    "Volume is not support",
    "GetVolume failed",
    "SetVolume failed",
    "Pan is not support",
    "GetPan failed",
    "SetPan failed",
    "Frequency is not support",
    "GetFrequency failed",
    "SetFrequency failed",
    "Stop failed",
    "Play failed",
    "Timer create failed",
    "Timer not created",
};

}  // namespace

void CERROR::SetMessage(int code)
{
  // The upper bound matches the table's last entry: ERR_SET is 22 and reads index 21. Code 0
  // changes nothing, so clearing an error does not clear its old text.
  if (code >= ERR_POINTER_NULL && code <= ERR_SET) m_message = kSharedTexts[code - 1];
}

bool CERROR::SetOwnMessage(int code, const char* const* texts, int count)
{
  // With the 8 surface texts, codes 23 to 30 are accepted; 25 reads index 2, and 31 is refused
  // before the table is touched.
  if (code < ERR_FIRST_OWN || code >= ERR_FIRST_OWN + count) return false;
  m_message = texts[code - ERR_FIRST_OWN];
  return true;
}

void CERROR::SetLocation(const char* method, const char* sourceFile, int line)
{
  // Null becomes empty text because a std::string must not be assigned a null pointer. The class
  // name is kept, as it has its own setter.
  m_methodName = method ? method : "";
  m_sourceFile = sourceFile ? sourceFile : "";
  m_line = line;
}

// Takes copies, so nested calls may overwrite the record's location freely. The record is held by
// reference and must outlive this object.
CERRORCONTEXT::CERRORCONTEXT(CERROR& record)
  : m_record(record),
    m_className(record.m_className),
    m_methodName(record.m_methodName),
    m_sourceFile(record.m_sourceFile),
    m_line(record.m_line)
{
}

// The code and the message are not restored, so an error set inside the scope stays visible after
// it.
CERRORCONTEXT::~CERRORCONTEXT()
{
  m_record.m_className = m_className;
  m_record.m_methodName = m_methodName;
  m_record.m_sourceFile = m_sourceFile;
  m_record.m_line = m_line;
}

// Defines a component's SetMessage. The text count comes from the array itself, so the accepted
// range grows with the table. The fallback is called as CERROR::SetMessage by name, since a plain
// virtual call would come back to the same override.
#define HALVO_COMPONENT_MESSAGE(CLASS, TEXTS)                                                      \
  void CLASS::SetMessage(int code)                                                                 \
  {                                                                                                \
    if (!SetOwnMessage(code, TEXTS, static_cast<int>(std::size(TEXTS)))) CERROR::SetMessage(code); \
  }

HALVO_COMPONENT_MESSAGE(CDGRAPHICSERROR, kDgraphicsTexts)
HALVO_COMPONENT_MESSAGE(CSURFACEERROR, kSurfaceTexts)
HALVO_COMPONENT_MESSAGE(CTEXTUREERROR, kTextureTexts)
HALVO_COMPONENT_MESSAGE(CSPRITEERROR, kSpriteTexts)
HALVO_COMPONENT_MESSAGE(CPOLYGONERROR, kPolygonTexts)
HALVO_COMPONENT_MESSAGE(CBASESPRITEFONTERROR, kSpriteFontTexts)
HALVO_COMPONENT_MESSAGE(CRENDERSTATEERROR, kRenderStateTexts)
HALVO_COMPONENT_MESSAGE(CSAMPLESTATEERROR, kSampleStateTexts)
HALVO_COMPONENT_MESSAGE(CTEXTURESTAGETATEERROR, kTextureStageStateTexts)
HALVO_COMPONENT_MESSAGE(CSPRITECURSORERROR, kSpriteCursorTexts)
HALVO_COMPONENT_MESSAGE(CDSOUNDERROR, kDsoundTexts)
HALVO_COMPONENT_MESSAGE(CDSOUNDBUFFERERROR, kDsoundBufferTexts)

#undef HALVO_COMPONENT_MESSAGE
