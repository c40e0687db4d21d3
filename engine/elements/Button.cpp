/*
 * Runs groups of on-screen buttons: each Update takes the queued input, moves the focus by keys or
 * pointer, draws the visible buttons and returns the choice. Keyboard and mouse are separate modes
 * that share focus and previousFocus; a matching key switches to the first, and pointer movement
 * switches back. Buttons borrow their sprites and sounds, so all groups are linked in a list
 * through which the Forget functions clear pointers to an element that goes.
 */
#include "elements/Button.h"
#include <deque>
#include "bridge/InputEvents.h"
#include "core/cRange.h"
#include "elements/Sound.h"
#include "elements/Sprite.h"
#include "game/Ini.h"
#include "graphics/cDgraphics.h"
#include "window/cWindow.h"

// A constructed button has forced frame 0, which does count as forced; AddButton sets -1 to turn
// that off.
BUTTON_OBJ::BUTTON_OBJ()
  : enabled(0),
    visible(0),
    clickLatch(0),
    forcedAlways(0),
    frameCount(0),
    x(0),
    y(0),
    state{-1, -2},
    forcedFrame(0),
    sprite(nullptr),
    width(-1),
    height(-1),
    focusSound(nullptr),
    decideSound(nullptr)
{
}

namespace {

// The first live group; a plain pointer, so that no destructor of its own runs before those of the
// last groups at exit.
BUTTON_GROUP* s_LiveGroups = nullptr;

}  // namespace

BUTTON_GROUP::BUTTON_GROUP()
{
  // -255 marks an unused key slot, which Holds passes over.
  for (int i = 0; i < 4; ++i) nextKeys[i] = previousKeys[i] = decideKeys[i] = -255;
  Clear();
  // Links the group in at the head of the list; its previousLive stays null, which is how the
  // destructor recognises the first group.
  nextLive = s_LiveGroups;
  if (s_LiveGroups) s_LiveGroups->previousLive = this;
  s_LiveGroups = this;
}

BUTTON_GROUP::~BUTTON_GROUP()
{
  Clear();
  if (previousLive) previousLive->nextLive = nextLive;
  else s_LiveGroups = nextLive;
  if (nextLive) nextLive->previousLive = previousLive;
}

// Compares the address without using the sprite, so the call also works while the sprite is being
// destroyed. The loop goes by the array's own count, not the group's count of buttons in use.
void ForgetButtonSprite(const SPRITE_OBJ* sprite)
{
  for (BUTTON_GROUP* group = s_LiveGroups; group; group = group->nextLive)
    for (int i = 0, n = static_cast<int>(group->GetCount()); i < n; ++i)
      if (BUTTON_OBJ* b = group->GetAt(i); b && b->sprite == sprite) b->sprite = nullptr;
}

void ForgetButtonSound(const SOUND* sound)
{
  for (BUTTON_GROUP* group = s_LiveGroups; group; group = group->nextLive) {
    for (int i = 0, n = static_cast<int>(group->GetCount()); i < n; ++i) {
      BUTTON_OBJ* b = group->GetAt(i);
      if (!b) continue;
      // Two separate tests, because one sound may serve both purposes on the same button.
      if (b->focusSound == sound) b->focusSound = nullptr;
      if (b->decideSound == sound) b->decideSound = nullptr;
    }
  }
}

void BUTTON_GROUP::Clear()
{
  Free();
  count = 0;
  capacity = 0;
  previousFocus = -1;
  previousMouse = {-1, -1};
  mouseInput = 1;
}

// Copies the buttons, keys and input state, but not nextLive and previousLive: those are this
// group's own place in the list, and copying them would break the chain.
void BUTTON_GROUP::CopyFrom(const BUTTON_GROUP& other)
{
  if (this == &other) return;
  // The array copies the buttons into a buffer of its own.
  CARRAY<BUTTON_OBJ>::operator=(other);
  count = other.count;
  capacity = other.capacity;
  for (int i = 0; i < 4; ++i) {
    nextKeys[i] = other.nextKeys[i];
    previousKeys[i] = other.previousKeys[i];
    decideKeys[i] = other.decideKeys[i];
  }
  mouse = other.mouse;
  previousMouse = other.previousMouse;
  focus = other.focus;
  previousFocus = other.previousFocus;
  releaseFlag = other.releaseFlag;
  nextHit = other.nextHit;
  previousHit = other.previousHit;
  decideHit = other.decideHit;
  keyboardMode = other.keyboardMode;
  mouseInput = other.mouseInput;
}

namespace {

constexpr int32_t kFirstFrameOffset = 0x10000;
constexpr int kGrowth = 10;

void PlaySound(SOUND* sound)
{
  // Button sounds play whatever the sound switch says.
  if (sound) sound->Play(false);
}

// Matches on the event's code alone, whatever its kind.
bool Holds(const int32_t keys[4], const std::deque<INPUTEVENT>& events)
{
  for (const INPUTEVENT& e : events)
    for (int i = 0; i < 4; ++i)
      if (keys[i] != -255 && keys[i] == e.code) return true;
  return false;
}

// The pointer in the game window's client area; (-1, -1) while another window is in front.
BUTTONPOINT ClientMouse()
{
  if (!g_MainWindow.m_Foreground.Get()) return {-1, -1};
  const POINT p = g_MainWindow.m_Mouse.GetPos();
  return {p.x, p.y};
}

}  // namespace

// Each value is resolved by itself. With size -1 by -1, a cell of 64 by 32, x = 0x10000, y = 50
// and a first frame at x 100, the result is (100, 50, 164, 82). The 0x10000 marker works for
// animated sprites; otherwise it stays a plain coordinate. Without a sprite, a size of -1 becomes
// 0.
CRECT BUTTON_OBJ::GetRect() const
{
  int w = width, h = height, left = x, top = y;
  SPRITE_OBJ* s = sprite;
  if (s && s->GetTotalFrames() > 0) {
    CANIMATION& animation = s->GetAnimation();
    if (w == -1) w = animation.cellWidth.Get();
    if (h == -1) h = animation.cellHeight.Get();
    ANIMEBLTINFO first;
    if ((left == kFirstFrameOffset || top == kFirstFrameOffset) && animation.bltInfoProperty.Get(&first, 0)) {
      if (left == kFirstFrameOffset) left = first.x;
      if (top == kFirstFrameOffset) top = first.y;
    }
  } else if (s) {
    if (w == -1) w = s->GetTextureWidth();
    if (h == -1) h = s->GetTextureHeight();
  }
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  return CRECT(left, top, left + w, top + h);
}

void BUTTON_OBJ::Draw(int frame) const
{
  if (frame < 0 || !sprite) return;
  const CRECT r = GetRect();
  // Moves the sprite itself, so buttons that share one sprite place it anew at each draw.
  sprite->SetPosition(static_cast<float>(r.left), static_cast<float>(r.top));
  // Scene calls belong to Direct3D drawing; with GDI drawing there is no scene to begin or end.
  const bool direct = !IsGdiDrawingOn();
  if (direct && !g_DGraphics.BeginScene()) return;
  if (sprite->GetTotalFrames() == 0) sprite->Draw(0, 1, 0, 8);
  else sprite->Draw(frame, 2, 0, 8);
  if (direct) g_DGraphics.EndScene();
}

// With three frames, the normal, hover and pressed states give 0, 1 and 2; with two frames 0, 1
// and 1. A sprite without animation frames gives -1, 0 and 0, so without a forced frame it appears
// only under the pointer or focus.
int BUTTON_OBJ::NormalFrame() const { return Forced(frameCount == 0 ? -1 : 0); }
int BUTTON_OBJ::HoverFrame() const { return Forced(frameCount > 1 ? 1 : 0); }
int BUTTON_OBJ::PressedFrame() const { return Forced(frameCount > 2 ? 2 : frameCount > 0 ? 1 : 0); }

int BUTTON_OBJ::Forced(int frame) const
{
  // Without forcedAlways the forced frame replaces frame 0 alone. For a three-frame button with
  // forced frame 5, the states give 5, 1 and 2; with forcedAlways all three give 5.
  return forcedFrame != -1 && (forcedAlways || frame == 0) ? forcedFrame : frame;
}

// Bounded by count, not capacity, so that spare elements are not handed out.
BUTTON_OBJ* BUTTON_GROUP::Button(int n) { return n >= 0 && n < count ? GetAt(n) : nullptr; }

bool BUTTON_GROUP::AddButton(SPRITE_OBJ* sprite, int x, int y)
{
  if (count == capacity) {
    Resize(capacity + kGrowth, "Button", 214);
    // The new elements start as constructed buttons.
    for (int i = capacity; i < capacity + kGrowth; ++i) *GetAt(i) = BUTTON_OBJ();
    // Raised after the loop, which uses the old capacity as its first new index: growing from 10
    // to 20 initialises elements 10 to 19.
    capacity += kGrowth;
  }
  BUTTON_OBJ& b = *GetAt(count);
  b.x = x;
  b.y = y;
  b.forcedFrame = -1;
  b.sprite = sprite;
  b.visible = 1;
  b.enabled = 1;
  // Taken once here for choosing the state frames, whereas GetRect and Draw ask the sprite again
  // at each call.
  b.frameCount = sprite ? sprite->GetTotalFrames() : 0;
  ++count;
  return true;
}

void BUTTON_GROUP::ResetStates()
{
  mouse = {65535, 65535};
  for (int i = 0; i < capacity; ++i) {
    GetAt(i)->state[0] = -1;
    GetAt(i)->state[1] = -2;
  }
  previousFocus = -1;
  keyboardMode = 0;
  // Input queued before the reset must not choose a button in the next update.
  g_InputEventList.Clear();
}

void BUTTON_GROUP::SetKeySet(int set, const int32_t codes[4])
{
  int32_t* keys = set == 0 ? nextKeys : set == 1 ? previousKeys : decideKeys;
  for (int i = 0; i < 4; ++i) keys[i] = codes[i];
}

// Keys start from previousFocus, which this leaves alone; the new focus becomes their starting
// point once an update without a key has copied it there.
void BUTTON_GROUP::SetFocus(int n)
{
  if (n < 0 || n >= count) return;
  focus = n;
  keyboardMode = 1;
  // Records the present pointer position so that the next update sees no movement and stays in
  // keyboard mode.
  previousMouse = ClientMouse();
}

int BUTTON_GROUP::Update()
{
  // Taken at once: events that come during the update wait for the next.
  std::deque<INPUTEVENT> events;
  g_InputEventList.TakeAll(events);
  int result = -1;
  // With mouse input off, keys are ignored too: the events already taken are dropped, the buttons
  // show their normal frame and the result is -1.
  if (!mouseInput) {
    for (int i = 0; i < count; ++i)
      if (GetAt(i)->visible) GetAt(i)->Draw(GetAt(i)->NormalFrame());
    return result;
  }
  mouse = ClientMouse();
  bool released = false;
  for (const INPUTEVENT& e : events)
    if (e.code == kInputLeftButton && e.kind == INPUT_BUTTONUP) released = true;
  releaseFlag = released ? 1 : 0;
  nextHit = Holds(nextKeys, events) ? 1 : 0;
  previousHit = Holds(previousKeys, events) ? 1 : 0;
  decideHit = Holds(decideKeys, events) ? 1 : 0;
  if (nextHit || previousHit || decideHit) keyboardMode = 1;
  if (keyboardMode) {
    result = KeyboardUpdate();
    // The mouse takes over from the next update, and not while a button is being chosen. Losing
    // the foreground also counts as movement, since the position becomes (-1, -1).
    if (result == -1 && (mouse.x != previousMouse.x || mouse.y != previousMouse.y)) keyboardMode = 0;
  } else {
    result = MouseUpdate(released);
  }
  previousMouse = mouse;
  return result;
}

void BUTTON_GROUP::MoveFocus(bool forward)
{
  if (count <= 0) {
    focus = -1;
    return;
  }
  CINTRANGE counter;
  // No focus (-1) is clamped to 0. Of three buttons, forward then tries button 0 first, while
  // backward steps from 0 round to 2.
  counter.SetClamped(0, count - 1, 1, previousFocus);
  if (!forward || previousFocus != -1) forward ? counter.StepUpWrap() : counter.StepDownWrap();
  // At most count tries, so the search ends when no button is usable. The last try after a step is
  // the old focus itself, so a single usable button keeps it.
  for (int tried = 0; tried < count; ++tried) {
    const BUTTON_OBJ& b = *GetAt(counter.value);
    if (b.visible && b.enabled) {
      focus = counter.value;
      return;
    }
    forward ? counter.StepUpWrap() : counter.StepDownWrap();
  }
  focus = -1;
}

int BUTTON_GROUP::KeyboardUpdate()
{
  int result = -1;
  // A next key wins over a previous key, and both win over a decide key in the same update.
  if (nextHit || previousHit) {
    MoveFocus(nextHit != 0);
    if (BUTTON_OBJ* b = Button(focus)) PlaySound(b->focusSound);
  } else if (decideHit) {
    // Without a previous focus this gives -1, Button returns null and nothing is chosen.
    focus = previousFocus;
    if (BUTTON_OBJ* b = Button(focus)) {
      result = focus;
      PlaySound(b->decideSound);
    }
  }
  for (int i = 0; i < count; ++i) {
    const BUTTON_OBJ& b = *GetAt(i);
    if (!b.visible) continue;
    b.Draw(i == focus ? (i == result ? b.PressedFrame() : b.HoverFrame()) : b.NormalFrame());
  }
  previousFocus = focus;
  return result;
}

// A click takes two updates: the release draws the pressed frame and sets the latch, and the
// following update without a release reports the button. Leaving the button in between clears the
// latch and drops the click. Where buttons overlap, the last one in the array gets the focus.
int BUTTON_GROUP::MouseUpdate(bool released)
{
  int result = -1;
  focus = -1;
  int hits = 0;
  for (int i = 0; i < count; ++i) {
    BUTTON_OBJ& b = *GetAt(i);
    if (!b.visible) continue;
    int frame;
    if (b.GetRect().Contains(mouse.x, mouse.y)) {
      focus = i;
      frame = b.HoverFrame();
      if (released) {
        frame = b.PressedFrame();
        b.clickLatch = 1;
      } else if (b.clickLatch == 1) {
        b.clickLatch = 0;
        result = i;
        PlaySound(b.decideSound);
      } else if (previousFocus != i) {
        // Plays on entering the button, not while the pointer rests there.
        PlaySound(b.focusSound);
      }
      ++hits;
    } else {
      frame = b.NormalFrame();
      b.clickLatch = 0;
    }
    b.Draw(frame);
  }
  if (hits == 0 && released) result = -2;
  previousFocus = focus;
  return result;
}
