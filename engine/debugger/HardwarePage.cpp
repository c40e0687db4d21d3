/*
 * Turns the capabilities of a Direct3D 9 device into rows of text, collected in m_Rows.
 * BuildFromGraphics gathers the driver name, the caps and the desktop format and hands them to
 * Build, which empties m_Rows and refills it in display order. Constant tables pair a label with a
 * bit mask or a caps field, and the template helpers walk them, so most of the content is data and
 * the order of calls in Build is the order on the page. ReadMemory stands apart: it fills an array
 * of the caller's with the changing memory figures, touches no row and can run again without a
 * rebuild.
 */
#include "debugger/HardwarePage.h"
#include <ddraw.h>
#include "graphics/cDgraphics.h"

// One yes-or-no row: a label and the bits to look for in a caps field. The type is completed here,
// so code that walks an array of it, such as AddFlagGroup, has to come after this point in the
// same translation unit.
struct CHARDWAREPAGE::CAPSFLAG {
  const char* name;
  DWORD mask;
};

// A top value of the caps: "%d" of a whole field, "%f" of a real one, or "%d.%d" of a shader
// version's major and minor bytes.
struct CHARDWAREPAGE::CAPSVALUE {
  // The kind decides which member pointer is read: REAL goes through real, WHOLE and VERSION go
  // through whole. The other pointer is null and must not be applied to a caps structure, so a new
  // kind needs its own branch in AddCapsValues.
  enum KIND { WHOLE, REAL, VERSION };
  const char* name;
  KIND kind;
  DWORD D3DCAPS9::*whole;
  float D3DCAPS9::*real;
};

namespace {

using FLAG = CHARDWAREPAGE::CAPSFLAG;
using VALUE = CHARDWAREPAGE::CAPSVALUE;

// These three builders keep kind and pointer in step, which a bare brace list would not guarantee.
// The parameter type helps too: handing a float field to Whole, or a DWORD field to Real, does not
// compile.
constexpr VALUE Whole(const char* name, DWORD D3DCAPS9::*field) { return {name, VALUE::WHOLE, field, nullptr}; }
constexpr VALUE Real(const char* name, float D3DCAPS9::*field) { return {name, VALUE::REAL, nullptr, field}; }
constexpr VALUE Version(const char* name, DWORD D3DCAPS9::*field) { return {name, VALUE::VERSION, field, nullptr}; }

// The names are the page's own, spelling included; each mask is the constant the name stands for.
const FLAG kCapsFlags[] = {{"ReadScanLine", D3DCAPS_READ_SCANLINE}};
// The order inside a table is the order of its rows under the heading. A row can be added or moved
// here without touching Build, because the helpers deduce the array's length.
const FLAG kCaps2Flags[] = {
    {"CanAutoGenMipMap", D3DCAPS2_CANAUTOGENMIPMAP},   {"CanCalibrateGamma", D3DCAPS2_CANCALIBRATEGAMMA},
    {"CanManageResource", D3DCAPS2_CANMANAGERESOURCE}, {"DynamicTextures", D3DCAPS2_DYNAMICTEXTURES},
    {"FullScreenGamma", D3DCAPS2_FULLSCREENGAMMA},
};
const FLAG kCaps3Flags[] = {
    {"AlphaFullScreenFlipOrDiscade", D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD},
    {"CopyToVidMem", D3DCAPS3_COPY_TO_VIDMEM},
    {"CopyToSystemMem", D3DCAPS3_COPY_TO_SYSTEMMEM},
    {"LinearToSRGBPresentation", D3DCAPS3_LINEAR_TO_SRGB_PRESENTATION},
};
// Each interval has a bit of its own, so several can be present at once: a field with
// D3DPRESENT_INTERVAL_ONE (1) and D3DPRESENT_INTERVAL_TWO (2) set holds 3 and matches both of
// those rows.
const FLAG kIntervalFlags[] = {
    {"Immediate", D3DPRESENT_INTERVAL_IMMEDIATE}, {"One", D3DPRESENT_INTERVAL_ONE},   {"Two", D3DPRESENT_INTERVAL_TWO},
    {"Three", D3DPRESENT_INTERVAL_THREE},         {"Four", D3DPRESENT_INTERVAL_FOUR},
};
const FLAG kCursorFlags[] = {{"Color", D3DCURSORCAPS_COLOR}, {"Lowers", D3DCURSORCAPS_LOWRES}};
const FLAG kDevFlags[] = {
    {"CanBltSysToNonLocal", D3DDEVCAPS_CANBLTSYSTONONLOCAL},
    {"CanRenderAfterFlip", D3DDEVCAPS_CANRENDERAFTERFLIP},
    {"DrawPrimitives2", D3DDEVCAPS_DRAWPRIMITIVES2},
    {"DrawPrimitives2Ex", D3DDEVCAPS_DRAWPRIMITIVES2EX},
    {"DrawPrimTLVertex", D3DDEVCAPS_DRAWPRIMTLVERTEX},
    {"ExecuteSystemMemory", D3DDEVCAPS_EXECUTESYSTEMMEMORY},
    {"ExecuteVideoMemory", D3DDEVCAPS_EXECUTEVIDEOMEMORY},
    {"HwRasterization", D3DDEVCAPS_HWRASTERIZATION},
    {"HwTransFormAndLight", D3DDEVCAPS_HWTRANSFORMANDLIGHT},
    {"NPathces", D3DDEVCAPS_NPATCHES},
    {"PureDevice", D3DDEVCAPS_PUREDEVICE},
    {"QuinticratPatches", D3DDEVCAPS_QUINTICRTPATCHES},
    {"RtPatches", D3DDEVCAPS_RTPATCHES},
    {"RtPatchHandLeZero", D3DDEVCAPS_RTPATCHHANDLEZERO},
    {"SeparateTextureMemories", D3DDEVCAPS_SEPARATETEXTUREMEMORIES},
    {"TextureNonLocalVidMem", D3DDEVCAPS_TEXTURENONLOCALVIDMEM},
    {"TextureSystemMemory", D3DDEVCAPS_TEXTURESYSTEMMEMORY},
    {"TextureVideoMemory", D3DDEVCAPS_TEXTUREVIDEOMEMORY},
    {"TLVertexSystemMemory", D3DDEVCAPS_TLVERTEXSYSTEMMEMORY},
    {"TLVertexVideoMemory", D3DDEVCAPS_TLVERTEXVIDEOMEMORY},
};
const FLAG kMiscFlags[] = {
    {"MaskZ", D3DPMISCCAPS_MASKZ},
    {"CullNone", D3DPMISCCAPS_CULLNONE},
    {"CullCW", D3DPMISCCAPS_CULLCW},
    {"CullCCW", D3DPMISCCAPS_CULLCCW},
    {"ColorWriteEnable", D3DPMISCCAPS_COLORWRITEENABLE},
    {"ClipPlaneScaledPoints", D3DPMISCCAPS_CLIPPLANESCALEDPOINTS},
    {"ClipTLVerts", D3DPMISCCAPS_CLIPTLVERTS},
    {"TssArgTemp", D3DPMISCCAPS_TSSARGTEMP},
    {"BlendOp", D3DPMISCCAPS_BLENDOP},
    {"NullReference", D3DPMISCCAPS_NULLREFERENCE},
    {"IndependentWriteMasks", D3DPMISCCAPS_INDEPENDENTWRITEMASKS},
    {"PerStageConstant", D3DPMISCCAPS_PERSTAGECONSTANT},
    {"FogAndSpecularAlpha", D3DPMISCCAPS_FOGANDSPECULARALPHA},
    {"SeparateAlphaBlend", D3DPMISCCAPS_SEPARATEALPHABLEND},
    {"MRTIndependentBitDepths", D3DPMISCCAPS_MRTINDEPENDENTBITDEPTHS},
    {"MRTPostPixelShaderBlending", D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING},
    {"FogVertexClamped", D3DPMISCCAPS_FOGVERTEXCLAMPED},
};
const FLAG kRasterFlags[] = {
    {"Anisotropy", D3DPRASTERCAPS_ANISOTROPY},
    {"ColorPerspective", D3DPRASTERCAPS_COLORPERSPECTIVE},
    {"Dither", D3DPRASTERCAPS_DITHER},
    {"DepthBias", D3DPRASTERCAPS_DEPTHBIAS},
    {"FogRange", D3DPRASTERCAPS_FOGRANGE},
    {"FogTable", D3DPRASTERCAPS_FOGTABLE},
    {"FogVertex", D3DPRASTERCAPS_FOGVERTEX},
    {"MipMapLodBias", D3DPRASTERCAPS_MIPMAPLODBIAS},
    {"MultiSampleToggle", D3DPRASTERCAPS_MULTISAMPLE_TOGGLE},
    {"ScissorTest", D3DPRASTERCAPS_SCISSORTEST},
    {"SlopeScaleDepthBias", D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS},
    {"WBuffer", D3DPRASTERCAPS_WBUFFER},
    {"WFog", D3DPRASTERCAPS_WFOG},
    {"ZBufferLessHSR", D3DPRASTERCAPS_ZBUFFERLESSHSR},
    {"ZFog", D3DPRASTERCAPS_ZFOG},
    {"ZTest", D3DPRASTERCAPS_ZTEST},
};
// Shared by ZCmpCaps and AlphaCmpCaps, which use the same D3DPCMPCAPS bits; a change here shows in
// both groups.
const FLAG kCompareFlags[] = {
    {"Always", D3DPCMPCAPS_ALWAYS},   {"Equal", D3DPCMPCAPS_EQUAL},
    {"Greater", D3DPCMPCAPS_GREATER}, {"GreaterEqual", D3DPCMPCAPS_GREATEREQUAL},
    {"Less", D3DPCMPCAPS_LESS},       {"LessEqual", D3DPCMPCAPS_LESSEQUAL},
    {"Never", D3DPCMPCAPS_NEVER},     {"NotEqual", D3DPCMPCAPS_NOTEQUAL},
};
// Shared by SrcBlendCaps and DestBlendCaps, so both groups list the same names even where a blend
// factor makes sense on one side only.
const FLAG kBlendFlags[] = {
    {"BlendFactor", D3DPBLENDCAPS_BLENDFACTOR},   {"BothInvSrcAlpha", D3DPBLENDCAPS_BOTHINVSRCALPHA},
    {"BothSrcAlpha", D3DPBLENDCAPS_BOTHSRCALPHA}, {"DestAlpha", D3DPBLENDCAPS_DESTALPHA},
    {"DestColor", D3DPBLENDCAPS_DESTCOLOR},       {"InvDestAlpha", D3DPBLENDCAPS_INVDESTALPHA},
    {"InvDestColor", D3DPBLENDCAPS_INVDESTCOLOR}, {"InvSrcAlpha", D3DPBLENDCAPS_INVSRCALPHA},
    {"InvSrcColor", D3DPBLENDCAPS_INVSRCCOLOR},   {"One", D3DPBLENDCAPS_ONE},
    {"SrcAlpha", D3DPBLENDCAPS_SRCALPHA},         {"SrcAlphaSat", D3DPBLENDCAPS_SRCALPHASAT},
    {"SrcColor", D3DPBLENDCAPS_SRCCOLOR},         {"Zero", D3DPBLENDCAPS_ZERO},
};
const FLAG kShadeFlags[] = {
    {"AlphaGouraudBlend", D3DPSHADECAPS_ALPHAGOURAUDBLEND},
    {"ColorGouraudRGB", D3DPSHADECAPS_COLORGOURAUDRGB},
    {"FogGouraud", D3DPSHADECAPS_FOGGOURAUD},
    {"SpecularGouraudRGB", D3DPSHADECAPS_SPECULARGOURAUDRGB},
};
const FLAG kTextureFlags[] = {
    {"Alpha", D3DPTEXTURECAPS_ALPHA},
    {"AlphaPalette", D3DPTEXTURECAPS_ALPHAPALETTE},
    {"CubeMap", D3DPTEXTURECAPS_CUBEMAP},
    {"CubeMapPow2", D3DPTEXTURECAPS_CUBEMAP_POW2},
    {"MipCubeMap", D3DPTEXTURECAPS_MIPCUBEMAP},
    {"MipMap", D3DPTEXTURECAPS_MIPMAP},
    {"MipVolumeMap", D3DPTEXTURECAPS_MIPVOLUMEMAP},
    {"NonPow2Conditional", D3DPTEXTURECAPS_NONPOW2CONDITIONAL},
    {"NoProjectedBumpEnv", D3DPTEXTURECAPS_NOPROJECTEDBUMPENV},
    {"Perspective", D3DPTEXTURECAPS_PERSPECTIVE},
    {"Pow2", D3DPTEXTURECAPS_POW2},
    {"Projected", D3DPTEXTURECAPS_PROJECTED},
    {"SquareOnly", D3DPTEXTURECAPS_SQUAREONLY},
    {"TexRepeatNotScaledBySize", D3DPTEXTURECAPS_TEXREPEATNOTSCALEDBYSIZE},
    {"VolumeMap", D3DPTEXTURECAPS_VOLUMEMAP},
    {"VolumeMapPow2", D3DPTEXTURECAPS_VOLUMEMAP_POW2},
};
// Serves four fields: the filter caps of plain, cube, volume and vertex textures. They all use the
// D3DPTFILTERCAPS bits, so one table gives four groups with identical labels.
const FLAG kFilterFlags[] = {
    {"MagFPoint", D3DPTFILTERCAPS_MAGFPOINT},
    {"MagFlinear", D3DPTFILTERCAPS_MAGFLINEAR},
    {"MagFAnisotropic", D3DPTFILTERCAPS_MAGFANISOTROPIC},
    {"MagFPyramidalquad", D3DPTFILTERCAPS_MAGFPYRAMIDALQUAD},
    {"MagFGaussianquad", D3DPTFILTERCAPS_MAGFGAUSSIANQUAD},
    {"MinFPoint", D3DPTFILTERCAPS_MINFPOINT},
    {"MinFLinear", D3DPTFILTERCAPS_MINFLINEAR},
    {"MinFAnisotropic", D3DPTFILTERCAPS_MINFANISOTROPIC},
    {"MinFPyramidalquad", D3DPTFILTERCAPS_MINFPYRAMIDALQUAD},
    {"MinFGaussianquad", D3DPTFILTERCAPS_MINFGAUSSIANQUAD},
    {"MipFPoint", D3DPTFILTERCAPS_MIPFPOINT},
    {"MipFlinear", D3DPTFILTERCAPS_MIPFLINEAR},
};
// Shared by TextureAddressCaps and VolumeTextureAddressCaps.
const FLAG kAddressFlags[] = {
    {"Border", D3DPTADDRESSCAPS_BORDER},
    {"Clamp", D3DPTADDRESSCAPS_CLAMP},
    {"IndependentUV", D3DPTADDRESSCAPS_INDEPENDENTUV},
    {"Mirror", D3DPTADDRESSCAPS_MIRROR},
    {"MirrorOnce", D3DPTADDRESSCAPS_MIRRORONCE},
    {"Wrap", D3DPTADDRESSCAPS_WRAP},
};
const FLAG kLineFlags[] = {
    {"AlphaCmp", D3DLINECAPS_ALPHACMP}, {"Antialias", D3DLINECAPS_ANTIALIAS}, {"Blend", D3DLINECAPS_BLEND},
    {"Fog", D3DLINECAPS_FOG},           {"Texture", D3DLINECAPS_TEXTURE},     {"ZTest", D3DLINECAPS_ZTEST},
};
const FLAG kStencilFlags[] = {
    {"Keep", D3DSTENCILCAPS_KEEP},       {"Zero", D3DSTENCILCAPS_ZERO},       {"Replace", D3DSTENCILCAPS_REPLACE},
    {"IncRSat", D3DSTENCILCAPS_INCRSAT}, {"DecRSat", D3DSTENCILCAPS_DECRSAT}, {"Inver", D3DSTENCILCAPS_INVERT},
    {"IncR", D3DSTENCILCAPS_INCR},       {"DecR", D3DSTENCILCAPS_DECR},       {"TwoSided", D3DSTENCILCAPS_TWOSIDED},
};
// D3DFVFCAPS_TEXCOORDCOUNTMASK is not a single flag like its neighbours: it covers the low sixteen
// bits of FVFCaps, where the driver stores a count.
const FLAG kFvfFlags[] = {
    {"DoNotStripElements", D3DFVFCAPS_DONOTSTRIPELEMENTS},
    {"Size", D3DFVFCAPS_PSIZE},
    {"TextureCoordCountMask", D3DFVFCAPS_TEXCOORDCOUNTMASK},
};
const FLAG kTextureOpFlags[] = {
    {"Add", D3DTEXOPCAPS_ADD},
    {"AddSigned", D3DTEXOPCAPS_ADDSIGNED},
    {"AddSigned2x", D3DTEXOPCAPS_ADDSIGNED2X},
    {"AddSmooth", D3DTEXOPCAPS_ADDSMOOTH},
    {"BlendCurrentAlpha", D3DTEXOPCAPS_BLENDCURRENTALPHA},
    {"BlendDiffuseAlpha", D3DTEXOPCAPS_BLENDDIFFUSEALPHA},
    {"BlendFactorAlpha", D3DTEXOPCAPS_BLENDFACTORALPHA},
    {"BlendTextureAlpha", D3DTEXOPCAPS_BLENDTEXTUREALPHA},
    {"BlendTextureAlphaPm", D3DTEXOPCAPS_BLENDTEXTUREALPHAPM},
    {"BumpenvMap", D3DTEXOPCAPS_BUMPENVMAP},
    {"BumpenvMapLuminance", D3DTEXOPCAPS_BUMPENVMAPLUMINANCE},
    {"Disable", D3DTEXOPCAPS_DISABLE},
    {"DotProduct3", D3DTEXOPCAPS_DOTPRODUCT3},
    {"Lerp", D3DTEXOPCAPS_LERP},
    {"Modulate", D3DTEXOPCAPS_MODULATE},
    {"Modulate2x", D3DTEXOPCAPS_MODULATE2X},
    {"Modulate4x", D3DTEXOPCAPS_MODULATE4X},
    {"ModulateAlphaAddColor", D3DTEXOPCAPS_MODULATEALPHA_ADDCOLOR},
    {"ModulateColorAddAlpha", D3DTEXOPCAPS_MODULATECOLOR_ADDALPHA},
    {"ModulateInvAlphaAddColor", D3DTEXOPCAPS_MODULATEINVALPHA_ADDCOLOR},
    {"ModulateInvColorAddAlpha", D3DTEXOPCAPS_MODULATEINVCOLOR_ADDALPHA},
    {"MultiplyAdd", D3DTEXOPCAPS_MULTIPLYADD},
    {"PreModulate", D3DTEXOPCAPS_PREMODULATE},
    {"SelectArg1", D3DTEXOPCAPS_SELECTARG1},
    {"SelectArg2", D3DTEXOPCAPS_SELECTARG2},
    {"Subtract", D3DTEXOPCAPS_SUBTRACT},
};
const FLAG kVertexProcessingFlags[] = {
    {"DirectionalLights", D3DVTXPCAPS_DIRECTIONALLIGHTS},
    {"LocalViewer", D3DVTXPCAPS_LOCALVIEWER},
    {"MaterialSource7", D3DVTXPCAPS_MATERIALSOURCE7},
    {"NoTexgenNonLocalViewer", D3DVTXPCAPS_NO_TEXGEN_NONLOCALVIEWER},
    {"PositionalLights", D3DVTXPCAPS_POSITIONALLIGHTS},
    {"Texgen", D3DVTXPCAPS_TEXGEN},
    {"TexgenSphereMap", D3DVTXPCAPS_TEXGEN_SPHEREMAP},
    {"Tweening ", D3DVTXPCAPS_TWEENING},
};
const FLAG kDev2Flags[] = {
    {"AdaptiveTessRtPatch", D3DDEVCAPS2_ADAPTIVETESSRTPATCH},
    {"AdaptiveTessNPatch", D3DDEVCAPS2_ADAPTIVETESSNPATCH},
    {"CanStretchrectFromTextures", D3DDEVCAPS2_CAN_STRETCHRECT_FROM_TEXTURES},
    {"DmapNPatch", D3DDEVCAPS2_DMAPNPATCH},
    {"PreSampledDmapNPatch", D3DDEVCAPS2_PRESAMPLEDDMAPNPATCH},
    {"StreamOffset", D3DDEVCAPS2_STREAMOFFSET},
    {"VertexElementScanShareStreamOffset ", D3DDEVCAPS2_VERTEXELEMENTSCANSHARESTREAMOFFSET},
};
const FLAG kDeclFlags[] = {
    {"UByte4", D3DDTCAPS_UBYTE4},       {"UByte4N", D3DDTCAPS_UBYTE4N},   {"Short2N", D3DDTCAPS_SHORT2N},
    {"Short4N", D3DDTCAPS_SHORT4N},     {"UShort2N", D3DDTCAPS_USHORT2N}, {"UShort4N", D3DDTCAPS_USHORT4N},
    {"UDec3", D3DDTCAPS_UDEC3},         {"Dec3N", D3DDTCAPS_DEC3N},       {"Float16_2", D3DDTCAPS_FLOAT16_2},
    {"Float16_4", D3DDTCAPS_FLOAT16_4},
};
// The same D3DPTFILTERCAPS bits as in kFilterFlags, cut down to point and linear filtering for
// shrinking and enlarging. It is a separate table because StretchRectFilterCaps gets these four
// rows only.
const FLAG kStretchRectFlags[] = {
    {"MinFPoint", D3DPTFILTERCAPS_MINFPOINT},
    {"MagFPoint", D3DPTFILTERCAPS_MAGFPOINT},
    {"MinFLinear", D3DPTFILTERCAPS_MINFLINEAR},
    {"MagFLinear", D3DPTFILTERCAPS_MAGFLINEAR},
};
// The limits of the 2.0 shader caps, applied as masks like every flag row.
const FLAG kVs20Flags[] = {
    {"Predication", D3DVS20CAPS_PREDICATION},
    {"MaxDynamicFlowControlDepth", D3DVS20_MAX_DYNAMICFLOWCONTROLDEPTH},
    {"MinDynamicFlowControlDepth", D3DVS20_MIN_DYNAMICFLOWCONTROLDEPTH},
    {"MaxNumTemps", D3DVS20_MAX_NUMTEMPS},
    {"MinNumTemps", D3DVS20_MIN_NUMTEMPS},
    {"MaxStaticFlowControlDepth", D3DVS20_MAX_STATICFLOWCONTROLDEPTH},
    {"MinStaticFlowControlDepth", D3DVS20_MIN_STATICFLOWCONTROLDEPTH},
};
const FLAG kPs20Flags[] = {
    {"Arbitraryswizzle", D3DPS20CAPS_ARBITRARYSWIZZLE},
    {"GradientInstructions", D3DPS20CAPS_GRADIENTINSTRUCTIONS},
    {"Predication", D3DPS20CAPS_PREDICATION},
    {"NoDependentReadLimit", D3DPS20CAPS_NODEPENDENTREADLIMIT},
    {"NotExInstructionLimit", D3DPS20CAPS_NOTEXINSTRUCTIONLIMIT},
    {"MaxDynamicFlowControlDepth", D3DPS20_MAX_DYNAMICFLOWCONTROLDEPTH},
    {"MinDynamicFlowContorlDepth", D3DPS20_MIN_DYNAMICFLOWCONTROLDEPTH},
    {"MaxNumTemps", D3DPS20_MAX_NUMTEMPS},
    {"MinNumtemps", D3DPS20_MIN_NUMTEMPS},
    {"MaxStaticFlowControlDepth", D3DPS20_MAX_STATICFLOWCONTROLDEPTH},
    {"MinStaticFlowControlDepth", D3DPS20_MIN_STATICFLOWCONTROLDEPTH},
    {"MaxNumInstructionSlots", D3DPS20_MAX_NUMINSTRUCTIONSLOTS},
    {"MinNumInstructionSlots", D3DPS20_MIN_NUMINSTRUCTIONSLOTS},
};

// The value tables are split by their place on the page, not by type: Build puts each one between
// two flag groups, so whole numbers and reals are mixed in a table as the rows should read.
const VALUE kTextureLimits[] = {
    Whole("MaxTextureWidth", &D3DCAPS9::MaxTextureWidth),
    Whole("MaxTextureHeight", &D3DCAPS9::MaxTextureHeight),
    Whole("MaxVolumeExtent", &D3DCAPS9::MaxVolumeExtent),
    Whole("MaxTextureRepeat", &D3DCAPS9::MaxTextureRepeat),
    Whole("MaxTextureAspectRatio", &D3DCAPS9::MaxTextureAspectRatio),
    Whole("MaxAnisotropy", &D3DCAPS9::MaxAnisotropy),
    Real("MaxVertexW", &D3DCAPS9::MaxVertexW),
    Real("GuardBandLeft", &D3DCAPS9::GuardBandLeft),
    Real("GuardBandTop", &D3DCAPS9::GuardBandTop),
    Real("GuardBandRight", &D3DCAPS9::GuardBandRight),
    Real("GuardBandBottom", &D3DCAPS9::GuardBandBottom),
    Real("ExtentsAdjust", &D3DCAPS9::ExtentsAdjust),
};
const VALUE kStageLimits[] = {
    Whole("MaxTextureBlendStages", &D3DCAPS9::MaxTextureBlendStages),
    Whole("MaxSimultaneousTextures", &D3DCAPS9::MaxSimultaneousTextures),
};
// The two shader versions go through Version since their DWORD packs several parts; as a Whole
// they would print as one large, unreadable number.
const VALUE kVertexLimits[] = {
    Whole("MaxActiveLights", &D3DCAPS9::MaxActiveLights),
    Whole("MaxUserClipPlanes", &D3DCAPS9::MaxUserClipPlanes),
    Whole("MaxVertexBlendMatrices", &D3DCAPS9::MaxVertexBlendMatrices),
    Whole("MaxVertexBlendMatrixIndex", &D3DCAPS9::MaxVertexBlendMatrixIndex),
    Real("MaxPointSize", &D3DCAPS9::MaxPointSize),
    Whole("MaxPrimitiveCount", &D3DCAPS9::MaxPrimitiveCount),
    Whole("MaxVertexIndex", &D3DCAPS9::MaxVertexIndex),
    Whole("MaxStreams", &D3DCAPS9::MaxStreams),
    Whole("MaxStreamStride", &D3DCAPS9::MaxStreamStride),
    Version("VertexShaderVersion", &D3DCAPS9::VertexShaderVersion),
    Whole("MaxVertexShaderConst", &D3DCAPS9::MaxVertexShaderConst),
    Version("PixelShaderVersion", &D3DCAPS9::PixelShaderVersion),
    Real("PixelShader1xMaxValue", &D3DCAPS9::PixelShader1xMaxValue),
};
// A single value still sits in an array, because AddCapsValues accepts only an array reference
// whose length it can deduce.
const VALUE kTessellationValues[] = {Real("MaxNpatchTessellationLevel", &D3DCAPS9::MaxNpatchTessellationLevel)};
const VALUE kTargetValues[] = {Whole("NumSimultaneousRTs", &D3DCAPS9::NumSimultaneousRTs)};
const VALUE kInstructionLimits[] = {
    Whole("MaxVShaderInstructionsExecuted", &D3DCAPS9::MaxVShaderInstructionsExecuted),
    Whole("MaxPShaderInstructionsExecuted", &D3DCAPS9::MaxPShaderInstructionsExecuted),
    Whole("MaxVertexShader30InstructionSlots", &D3DCAPS9::MaxVertexShader30InstructionSlots),
    Whole("MaxPixelShader30InstructionSlots", &D3DCAPS9::MaxPixelShader30InstructionSlots),
};

// The length is fixed by kFormatCount. More entries than that do not compile; fewer would leave
// zeroed entries at the end, with a null name that AddFormatRows would pass on. Change the
// constant together with the list.
const struct {
  const char* name;
  D3DFORMAT format;
} kFormats[CHARDWAREPAGE::kFormatCount] = {
    {"R8G8B8", D3DFMT_R8G8B8},
    {"A8R8G8B8", D3DFMT_A8R8G8B8},
    {"X8R8G8B8", D3DFMT_X8R8G8B8},
    {"R5G6B5", D3DFMT_R5G6B5},
    {"X1R5G5B5", D3DFMT_X1R5G5B5},
    {"A1R5G5B5", D3DFMT_A1R5G5B5},
    {"A4R4G4B4", D3DFMT_A4R4G4B4},
    {"R3G3B2", D3DFMT_R3G3B2},
    {"A8", D3DFMT_A8},
    {"A8R3G3B2", D3DFMT_A8R3G3B2},
    {"X4R4G4B4", D3DFMT_X4R4G4B4},
    {"A2B10G10R10", D3DFMT_A2B10G10R10},
    {"A8B8G8R8", D3DFMT_A8B8G8R8},
    {"X8B8G8R8", D3DFMT_X8B8G8R8},
    {"G16R16", D3DFMT_G16R16},
    {"A2R10G10B10", D3DFMT_A2R10G10B10},
    {"A16B16G16R16", D3DFMT_A16B16G16R16},
    {"A8P8", D3DFMT_A8P8},
    {"P8", D3DFMT_P8},
    {"L8", D3DFMT_L8},
    {"L16", D3DFMT_L16},
    {"A8L8", D3DFMT_A8L8},
    {"A4L4", D3DFMT_A4L4},
    {"DXT1", D3DFMT_DXT1},
    {"DXT2", D3DFMT_DXT2},
    {"DXT3", D3DFMT_DXT3},
    {"DXT4", D3DFMT_DXT4},
    {"DXT5", D3DFMT_DXT5},
};

// Gives a literal, so the result stays valid for the whole run and nobody frees it. A type outside
// the four cases gives an empty string, not null, and can go straight into a row.
const char* DeviceTypeName(D3DDEVTYPE type)
{
  switch (type) {
    case D3DDEVTYPE_HAL: return "Hal";
    case D3DDEVTYPE_REF: return "Ref";
    case D3DDEVTYPE_SW: return "Soft";
    case D3DDEVTYPE_NULLREF: return "NullRef";
    default: return "";
  }
}

}  // namespace

// Appends one row to m_Rows, the label in one cell and the value in the next. With column 1, a
// goes to cells[1] and b to cells[2]; the indent of a group's members comes from this shift.
void CHARDWAREPAGE::AddHardwareRow(const char* a, const char* b, int column)
{
  HARDWAREROW row;
  // Two neighbouring cells are written, so column + 1 must also be inside the row: the last usable
  // column is kCells - 2. Without a value, or with a column out of range, the row becomes a label
  // alone in cell 0 and b is dropped.
  if (b && column >= 0 && column + 1 < HARDWAREROW::kCells) {
    row.cells[column] = a;
    row.cells[column + 1] = b;
  } else {
    row.cells[0] = a;
  }
  // The row is moved, not copied, and must not be used after this. Growth of m_Rows can relocate
  // the rows, so pointers to earlier ones do not survive an append.
  m_Rows.push_back(std::move(row));
}

// For numbers that the CAPSVALUE tables cannot describe; the text is the signed decimal form, so
// 32 gives "32" and a negative value keeps its sign.
void CHARDWAREPAGE::AddNumber(const char* name, int value, int column)
{
  CSTRING text;
  text.Format("%d", value);
  AddHardwareValue(name, text.GetString(), column);
}

// Writes the heading, then one row at column 1 for each table entry, testing all entries against
// the same field. N is deduced from the array, so a table passed as a pointer is refused by the
// compiler instead of being walked with a wrong length.
template <size_t N>
void CHARDWAREPAGE::AddFlagGroup(const char* heading, DWORD field, const CAPSFLAG (&flags)[N])
{
  AddHardwareHeading(heading);
  for (const CAPSFLAG& flag : flags) AddHardwareFlag(flag.name, field, flag.mask, 1);
}

// Writes a row at column 0 for each entry, without a heading, so these values stand level with the
// group headings and not under the group before them.
template <size_t N>
void CHARDWAREPAGE::AddCapsValues(const D3DCAPS9& caps, const CAPSVALUE (&values)[N])
{
  // One buffer is reformatted for every entry, so a row has to hold its own copy of the
  // characters; a kept pointer would see later values or freed memory.
  CSTRING text;
  for (const CAPSVALUE& value : values) {
    if (value.kind == CAPSVALUE::REAL) {
      // A real is printed with six decimals: a MaxPointSize of 64 becomes "64.000000".
      text.Format("%f", static_cast<double>(caps.*value.real));
    } else if (value.kind == CAPSVALUE::VERSION) {
      const DWORD version = caps.*value.whole;
      // The low byte is the minor version and the next byte the major one; the upper half, which
      // marks vertex or pixel shader, is masked away. For 0xFFFE0300 the shift and mask give 3 and
      // the low byte gives 0, so the text is "3.0".
      text.Format("%d.%d", static_cast<int>((version >> 8) & 0xFF), static_cast<int>(version & 0xFF));
    } else {
      // The DWORD is shown as a signed number, so a field of 0xFFFFFFFF reads "-1".
      text.Format("%d", static_cast<int>(caps.*value.whole));
    }
    AddHardwareValue(value.name, text.GetString(), 0);
  }
}

// Rebuilds the whole page from its arguments alone. A null driver becomes an empty text, and a
// null d3d is allowed: the caps rows are still made, and only the lists under the last two
// headings stay empty.
void CHARDWAREPAGE::Build(const char* driver, const D3DCAPS9& caps, IDirect3D9* d3d, D3DFORMAT adapterFormat)
{
  // Without this a second build would append a second page below the first.
  m_Rows.clear();
  AddHardwareValue("Driver", driver ? driver : "", 0);
  AddHardwareHeading("Memory");
  // The values start empty, since they change while the program runs; ReadMemory produces figures
  // under the same five names. They come right after Driver and the heading, before anything of
  // variable length, so their positions do not depend on the device. Inserting or reordering rows
  // up to here has to be matched in the ROW_ constants.
  for (const char* name : {"TotalVideo", "FreeVideo", "FreeTexture", "TotalSystem", "FreeSystem"})
    AddHardwareValue(name, "", 1);
  AddHardwareValue("DeviceType", DeviceTypeName(caps.DeviceType), 0);

  AddFlagGroup("Caps", caps.Caps, kCapsFlags);
  AddFlagGroup("Caps2", caps.Caps2, kCaps2Flags);
  AddFlagGroup("Caps3", caps.Caps3, kCaps3Flags);
  AddFlagGroup("PresentationIntervals", caps.PresentationIntervals, kIntervalFlags);
  AddFlagGroup("CursorCaps", caps.CursorCaps, kCursorFlags);
  AddFlagGroup("DevCaps", caps.DevCaps, kDevFlags);
  AddFlagGroup("PrimitiveMiscCaps", caps.PrimitiveMiscCaps, kMiscFlags);
  AddFlagGroup("RasterCaps", caps.RasterCaps, kRasterFlags);
  AddFlagGroup("ZCmpCaps", caps.ZCmpCaps, kCompareFlags);
  AddFlagGroup("AlphaCmpCaps", caps.AlphaCmpCaps, kCompareFlags);
  AddFlagGroup("SrcBlendCaps", caps.SrcBlendCaps, kBlendFlags);
  AddFlagGroup("DestBlendCaps", caps.DestBlendCaps, kBlendFlags);
  AddFlagGroup("ShadeCaps", caps.ShadeCaps, kShadeFlags);
  AddFlagGroup("TextureCaps", caps.TextureCaps, kTextureFlags);
  AddFlagGroup("TextureFilterCaps", caps.TextureFilterCaps, kFilterFlags);
  AddFlagGroup("CubeTextureFilterCaps", caps.CubeTextureFilterCaps, kFilterFlags);
  AddFlagGroup("VolumeTextureFilterCaps", caps.VolumeTextureFilterCaps, kFilterFlags);
  AddFlagGroup("TextureAddressCaps", caps.TextureAddressCaps, kAddressFlags);
  AddFlagGroup("VolumeTextureAddressCaps", caps.VolumeTextureAddressCaps, kAddressFlags);
  AddFlagGroup("LineCaps", caps.LineCaps, kLineFlags);
  AddCapsValues(caps, kTextureLimits);

  AddFlagGroup("StencilCaps", caps.StencilCaps, kStencilFlags);
  AddFlagGroup("FVFCaps", caps.FVFCaps, kFvfFlags);
  AddFlagGroup("TextureOpCaps", caps.TextureOpCaps, kTextureOpFlags);
  AddCapsValues(caps, kStageLimits);
  AddFlagGroup("VertexProcessingCaps", caps.VertexProcessingCaps, kVertexProcessingFlags);
  AddCapsValues(caps, kVertexLimits);
  AddFlagGroup("DevCaps2", caps.DevCaps2, kDev2Flags);
  AddCapsValues(caps, kTessellationValues);
  // These three fields are UINT, a different type from DWORD to the compiler, so no DWORD member
  // pointer can name them and they cannot sit in a CAPSVALUE table.
  AddNumber("MasterAdapterOrdinal", static_cast<int>(caps.MasterAdapterOrdinal), 0);
  AddNumber("AdapterOrdinalInGroup", static_cast<int>(caps.AdapterOrdinalInGroup), 0);
  AddNumber("NumberOfAdaptersInGroup", static_cast<int>(caps.NumberOfAdaptersInGroup), 0);
  AddFlagGroup("DeclTypes", caps.DeclTypes, kDeclFlags);
  AddCapsValues(caps, kTargetValues);
  AddFlagGroup("StretchRectFilterCaps", caps.StretchRectFilterCaps, kStretchRectFlags);

  // The shader 2.0 caps are structures nested in D3DCAPS9, and a member pointer cannot reach
  // inside a nested member; their numbers are therefore written out by hand. They come between the
  // heading and the flags, which is why AddFlagGroup is not used either.
  AddHardwareHeading("VS20Caps");
  AddNumber("DynamicFlowControlDepth", caps.VS20Caps.DynamicFlowControlDepth, 1);
  AddNumber("NumTemps", caps.VS20Caps.NumTemps, 1);
  AddNumber("StaticFlowControlDepth", caps.VS20Caps.StaticFlowControlDepth, 1);
  for (const CAPSFLAG& flag : kVs20Flags) AddHardwareFlag(flag.name, caps.VS20Caps.Caps, flag.mask, 1);
  // Built like the VS20Caps block, with NumInstructionSlots in addition. Labels such as NumTemps
  // occur in both blocks, so a row can be told apart only by the heading above it.
  AddHardwareHeading("PS20Caps");
  AddNumber("DynamicFlowControlDepth", caps.PS20Caps.DynamicFlowControlDepth, 1);
  AddNumber("NumInstructionSlots", caps.PS20Caps.NumInstructionSlots, 1);
  AddNumber("NumTemps", caps.PS20Caps.NumTemps, 1);
  AddNumber("StaticFlowControlDepth", caps.PS20Caps.StaticFlowControlDepth, 1);
  for (const CAPSFLAG& flag : kPs20Flags) AddHardwareFlag(flag.name, caps.PS20Caps.Caps, flag.mask, 1);

  AddFlagGroup("VertexTextureFilterCaps", caps.VertexTextureFilterCaps, kFilterFlags);
  AddCapsValues(caps, kInstructionLimits);

  // The two lists that need live calls to Direct3D come last. The number of display modes varies
  // by adapter and monitor, so no row after this heading has a fixed index.
  AddHardwareHeading("DisplayMode");
  AddDisplayModeRows(d3d, adapterFormat);
  AddHardwareHeading("AdapterFormat");
  AddFormatRows(d3d, caps.DeviceType, adapterFormat);
}

void CHARDWAREPAGE::BuildFromGraphics()
{
  IDirect3D9* d3d = g_DGraphics.GetDirect3D();
  // The adapter's format is the desktop's, whichever back buffer the device took; unknown, the
  // modes and formats cannot be asked for.
  D3DDISPLAYMODE current{};
  // With no Direct3D object the zeroed structure already holds D3DFMT_UNKNOWN, which is 0. After a
  // failed call the format is set explicitly, so that nothing the call may have left there is
  // used.
  if (d3d && FAILED(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &current))) current.Format = D3DFMT_UNKNOWN;
  Build(PrimaryDriver().GetString(), g_DGraphics.GetCaps(), d3d, current.Format);
}

// Lists the modes of the default adapter in the desktop's format only; modes in other formats do
// not appear.
void CHARDWAREPAGE::AddDisplayModeRows(IDirect3D9* d3d, D3DFORMAT adapterFormat)
{
  if (!d3d || adapterFormat == D3DFMT_UNKNOWN) return;
  const UINT count = d3d->GetAdapterModeCount(D3DADAPTER_DEFAULT, adapterFormat);
  CSTRING size, rate;
  for (UINT i = 0; i < count; ++i) {
    D3DDISPLAYMODE mode{};
    // A mode that cannot be read is skipped and the rest still follow, so there can be fewer rows
    // than count.
    if (FAILED(d3d->EnumAdapterModes(D3DADAPTER_DEFAULT, adapterFormat, i, &mode))) continue;
    size.Format("%dx%d", static_cast<int>(mode.Width), static_cast<int>(mode.Height));
    rate.Format("%d", static_cast<int>(mode.RefreshRate));
    // The size takes the label's place and the refresh rate the value's: 1024 by 768 at 60 Hz
    // gives "1024x768" and "60".
    AddHardwareValue(size.GetString(), rate.GetString(), 1);
  }
}

// Asks Direct3D about each format twice, as a render target texture and as a plain texture. The
// answers hold for this device type and desktop format, so the type must be the one in the caps
// shown above.
void CHARDWAREPAGE::AddFormatRows(IDirect3D9* d3d, D3DDEVTYPE type, D3DFORMAT adapterFormat)
{
  if (!d3d || adapterFormat == D3DFMT_UNKNOWN) return;
  CSTRING text;
  for (const auto& f : kFormats) {
    // Any failure code counts as "false", so a format that is not supported and a call that went
    // wrong look the same on the page.
    const bool target = SUCCEEDED(d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, type, adapterFormat, D3DUSAGE_RENDERTARGET,
                                                         D3DRTYPE_TEXTURE, f.format));
    const bool texture =
        SUCCEEDED(d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, type, adapterFormat, 0, D3DRTYPE_TEXTURE, f.format));
    // The blank after "true" makes both words five characters long, so the T part starts at the
    // same place in each row: "RT = true  T = true" above "RT = false T = true".
    text.Format("RT = %s T = %s", target ? "true " : "false", texture ? "true" : "false");
    AddHardwareValue(f.name, text.GetString(), 1);
  }
}

// Gives the description of the adapter that drives the primary display, or an empty string when no
// listed device carries that flag.
CSTRING CHARDWAREPAGE::PrimaryDriver()
{
  DISPLAY_DEVICEA device{};
  // Windows reads the structure's size from cb, so it must be set before the first call; the same
  // structure then serves the whole loop.
  device.cb = sizeof device;
  // The device count is not known beforehand: the index rises until the call returns zero, which
  // marks the end of the list.
  for (DWORD i = 0; EnumDisplayDevicesA(nullptr, i, &device, 0); ++i) {
    if (device.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) return CSTRING(device.DeviceString);
  }
  return CSTRING("");
}

// Reads the current memory figures as text, in bytes. Each source is asked independently, so one
// that fails leaves only its own figures empty. A null device leaves out all the video figures,
// and askDevice decides whether the device itself is called for the free texture memory.
void CHARDWAREPAGE::ReadMemory(IDirect3DDevice9* device, bool askDevice, CSTRING (&figures)[kMemoryRows])
{
  // Cleared first, so a source that fails now shows as empty and not with the figure of an earlier
  // reading.
  for (CSTRING& figure : figures) figure.Clear();
  // The ROW_ constants are rebased on ROW_TOTAL_VIDEO to index the array: TotalVideo is figure 0,
  // and each other difference must stay between 0 and kMemoryRows - 1.
  CSTRING& totalVideo = figures[ROW_TOTAL_VIDEO - ROW_TOTAL_VIDEO];
  CSTRING& freeVideo = figures[ROW_FREE_VIDEO - ROW_TOTAL_VIDEO];
  // A DirectDraw object of its own at each refresh: the figures are the driver's of the moment.
  IDirectDraw7* draw = nullptr;
  // The null driver argument selects the active display driver. The device is only checked for
  // presence here; DirectDraw does not use it.
  if (device && SUCCEEDED(DirectDrawCreateEx(nullptr, reinterpret_cast<void**>(&draw), IID_IDirectDraw7, nullptr)) &&
      draw) {
    DDSCAPS2 caps{};
    // Tells DirectDraw which kind of memory is meant; the two results then cover video memory
    // only.
    caps.dwCaps = DDSCAPS_VIDEOMEMORY;
    DWORD total = 0, free = 0;
    if (SUCCEEDED(draw->GetAvailableVidMem(&caps, &total, &free))) {
      totalVideo.Format("%lu", static_cast<unsigned long>(total));
      freeVideo.Format("%lu", static_cast<unsigned long>(free));
    }
    // Outside the inner test on purpose: the object is ours once it was created, and it has to be
    // released even when the query failed, or every refresh would leak one.
    draw->Release();
  }
  if (device && askDevice) figures[ROW_FREE_TEXTURE - ROW_TOTAL_VIDEO].Format("%u", device->GetAvailableTextureMem());
  MEMORYSTATUSEX status{};
  // GlobalMemoryStatusEx fails unless dwLength holds the structure's size.
  status.dwLength = sizeof status;
  if (GlobalMemoryStatusEx(&status)) {
    // Physical memory is counted in 64 bits, hence %llu, where the DirectDraw figures above are
    // 32-bit DWORDs. These two are filled even without a device.
    figures[ROW_TOTAL_SYSTEM - ROW_TOTAL_VIDEO].Format("%llu", static_cast<unsigned long long>(status.ullTotalPhys));
    figures[ROW_FREE_SYSTEM - ROW_TOTAL_VIDEO].Format("%llu", static_cast<unsigned long long>(status.ullAvailPhys));
  }
}
