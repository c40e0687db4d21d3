// The engine's element records in the in-house arrays.
#include <gtest/gtest.h>
#include <cstring>
#include "elements/Button.h"
#include "game/Ini.h"
#include "presentation/Skip.h"

namespace {

// The state a button has straight after construction. Several fields start at values other than
// zero, such as -1 and -2 in state and -1 for the size. It is used for the first allocation and
// for the elements added by a resize.
void ExpectNewButton(const BUTTON_OBJ& b)
{
  EXPECT_EQ(b.enabled, 0);
  EXPECT_EQ(b.visible, 0);
  EXPECT_EQ(b.clickLatch, 0);
  EXPECT_EQ(b.forcedAlways, 0);
  EXPECT_EQ(b.frameCount, 0);
  EXPECT_EQ(b.x, 0);
  EXPECT_EQ(b.y, 0);
  EXPECT_EQ(b.state[0], -1);
  EXPECT_EQ(b.state[1], -2);
  EXPECT_EQ(b.forcedFrame, 0);
  EXPECT_EQ(b.sprite, nullptr);
  EXPECT_EQ(b.width, -1);
  EXPECT_EQ(b.height, -1);
  EXPECT_EQ(b.focusSound, nullptr);
  EXPECT_EQ(b.decideSound, nullptr);
}

TEST(EngineRecords, StorageKinds)
{
  EXPECT_EQ(CARRAY<SKIPMAPDATA>::kStorage, CARRAYSTORAGE::PLAIN);
  EXPECT_EQ(CARRAY<CINI_VOLUME_ONE>::kStorage, CARRAYSTORAGE::PLAIN);
  EXPECT_EQ(CARRAY<CINI_INPUT_ONE>::kStorage, CARRAYSTORAGE::PLAIN);
  // A new button has fields that are not zero, so zeroed memory alone would not give a valid
  // element.
  EXPECT_EQ(CARRAY<BUTTON_OBJ>::kStorage, CARRAYSTORAGE::CONSTRUCTED);
  EXPECT_EQ(CARRAY<SKIPMAP>::kStorage, CARRAYSTORAGE::CONSTRUCTED);  // a view into the list's storage
  EXPECT_EQ(CARRAY<CINI_VOICE_CHAR>::kStorage, CARRAYSTORAGE::COUNTED);
  EXPECT_EQ(sizeof(SKIPMAPDATA), 8u);  // also the size of an entry in skip.map
  EXPECT_EQ(sizeof(CINI_INPUT_ONE), 8u);
  EXPECT_EQ(sizeof(CINI_VOLUME_ONE), 8u);
}

TEST(EngineRecords, ButtonListGrowsByTenKeepingItsButtons)
{
  CARRAY<BUTTON_OBJ> buttons;
  buttons.Allocate(10, __FILE__, __LINE__);
  for (unsigned i = 0; i < buttons.GetCount(); ++i) ExpectNewButton(*buttons.GetAt(i));
  BUTTON_OBJ* third = buttons.GetAt(2);
  third->enabled = third->visible = 1;
  third->x = 120;
  third->forcedFrame = -1;

  // The buttons are fetched again with GetAt after this call; the pointer in third is no longer
  // used, since growing may move the storage.
  buttons.Resize(20, __FILE__, __LINE__);
  ASSERT_EQ(buttons.GetCount(), 20u);
  EXPECT_EQ(buttons.GetAt(2)->x, 120);
  EXPECT_EQ(buttons.GetAt(2)->forcedFrame, -1);
  // Elements 10 to 19 are the added ones and must be as new as the first ten. Index 20 equals the
  // count and gives null.
  for (int i = 10; i < 20; ++i) ExpectNewButton(*buttons.GetAt(i));
  EXPECT_EQ(buttons.GetAt(20), nullptr);
}

TEST(EngineRecords, VoiceCharactersKeepTheirTextsThroughCopyAndResize)
{
  CPOINTER<CINI_VOICE_CHAR> voices;
  voices.Allocate(2, __FILE__, __LINE__);
  EXPECT_TRUE(voices.GetAt(0)->folder.IsNull());
  EXPECT_TRUE(voices.GetAt(1)->overrideFolder.IsNull());
  voices.GetAt(1)->folder = "voice\\hero";
  voices.GetAt(1)->archiveName = "hero.pak";

  // The copy has texts of its own: changing a folder in it must leave the source's folder as it
  // was.
  CPOINTER<CINI_VOICE_CHAR> copy(voices);
  copy.GetAt(1)->folder = "other";
  EXPECT_STREQ(voices.GetAt(1)->folder.GetString(), "voice\\hero");

  // Growing from 2 to 5 must carry the existing texts over, while the added elements start with
  // null texts.
  voices.Resize(5, __FILE__, __LINE__);
  EXPECT_STREQ(voices.GetAt(1)->archiveName.GetString(), "hero.pak");
  EXPECT_TRUE(voices.GetAt(4)->folder.IsNull());
}

}  // namespace
