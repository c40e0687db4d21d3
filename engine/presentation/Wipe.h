// The screen transitions that the sprite statements start (each runs its own frame loop inside
// the statement, paced by the device's frame wait) and the particle layers that a script sets up
// once and steps once per frame. Direct3D back end only: with GDI drawing the sprite group does
// not call these.
#pragma once
#include <cstdint>

class CSPRITE;
class CTEXTURE;

// The Direct3D half of a sprite element as the transitions see it: its quad and its picture.
// Either may be null (an empty sprite).
struct WIPEPICTURE {
  CSPRITE* sprite = nullptr;
  CTEXTURE* texture = nullptr;
};

// The statements' values, in the order of the statement's arguments.

// Transition 1: the shattered picture breaks into the pieces of the piece text (loaded through
// the data-file locator) and falls away over the background.
void WipeShatter(const WIPEPICTURE& background, const WIPEPICTURE& shattered, const char* pieceText, float lift,
                 float gravity);
// Transition 2: row wave; first only waves it in, second only waves it out, both cross-fade.
void WipeRowMesh(const WIPEPICTURE& first, const WIPEPICTURE& second, float alphaStep, float phaseStep,
                 float rowPhaseStep, float amplitude);
// Transition 3: a bulging band of columns sweeps the incoming picture over the outgoing one.
void WipeGrid(const WIPEPICTURE& incoming, const WIPEPICTURE& outgoing, int speed, int bandWidth);
// Transition 4: step > 0 closes the picture to a point under a white overlay, else opens it;
// |step| pixels per frame.
void WipeFade(const WIPEPICTURE& picture, int step);
// Transition 5: a turning window on the second picture zooms about the screen centre over the
// first; zoom step > 0 opens.
void WipeIris(const WIPEPICTURE& under, const WIPEPICTURE& window, float zoomStep, float rotationStep);

// Particle kind 6 (four slots): drifting rows of picture quads.
struct WIPE6_ARGS {
  WIPEPICTURE sprite;                          // 0
  bool setup = false;                          // 1
  bool frozen = false;                         // 2
  int32_t slot = 0;                            // 3, 0..3
  int32_t recycleLine = 0;                     // 4
  int32_t columns = 0, rows = 0, preRoll = 0;  // 5, 6, 7
  float startX = 0, startY = 0;                // 8, 9
  float spacingX = 0, spacingY = 0;            // 10, 11
  float jitterX = 0, jitterY = 0;              // 12, 13
  float speedX = 0, speedY = 0;                // 14, 15
  float extraX = 0, extraY = 0;                // 16, 17
  float alpha = 0, alphaJitter = 0;            // 18, 19
};
void WipeKind6Setup(const WIPE6_ARGS& args);

// Particle kind 7 (one record): layers of small squares falling before a camera.
struct WIPE7_ARGS {
  WIPEPICTURE sprite;                                                  // 0
  bool setup = false;                                                  // 1
  bool frozen = false;                                                 // 2
  bool rise = false;                                                   // 3
  int32_t squaresPerLayer = 0;                                         // 4
  int32_t layerCount = 0;                                              // 5, 0..31
  int32_t launchInterval = 0;                                          // 6
  int32_t preRoll = 0;                                                 // 7
  float eyeX = 0, eyeY = 0, eyeZ = 0;                                  // 8, 9, 10
  float startHeight = 0, fallSpeed = 0, extraFall = 0, endHeight = 0;  // 11 .. 14
  float spreadX = 0, spreadZ = 0;                                      // 15, 16
};
void WipeKind7(const WIPE7_ARGS& args);

// Particle kind 8 (three slots): blocks pulsing in and out around an anchor sprite.
struct WIPE8_ARGS {
  int32_t slot = 0;      // 0, 0..2
  WIPEPICTURE anchor;    // 1
  WIPEPICTURE block;     // 2
  bool setup = false;    // 3
  bool noDraw = false;   // 4 (the set-up overwrites it)
  bool frozen = false;   // 5
  int32_t count = 0;     // 6
  int32_t preRoll = 0;   // 7
  int32_t interval = 0;  // 8, milliseconds
  float alphaStep = 0;   // 9
};
void WipeBlocks(const WIPE8_ARGS& args);

// Empties every particle slot (the records otherwise live for the whole run).
void ReleaseWipeLayers();

// Tests and captures: called after each transition frame is drawn, before it is presented.
typedef void (*WIPEFRAMEHOOK)(void* context);
void SetWipeFrameHook(WIPEFRAMEHOOK hook, void* context);

// No transition runs longer than this many frames (a minute at 60 Hz): a step too small to
// reach its end in time goes to the final image instead. 0 or less restores the default.
constexpr int kWipeFrameLimit = 3600;
void SetWipeFrameLimit(int frames);
