// The registry key object on a key of its own under HKEY_CURRENT_USER: what it writes is read back
// with the system's calls (type and bytes), what the system holds is read back through it, and the
// key is deleted after each case.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "system/cRegistry.h"

namespace {

// The process id in the path keeps two runs at the same time on separate keys, and the test name
// as the leaf gives each case its own.
std::string TestKey(const char* leaf)
{
  return "Software\\HalvoTest\\registry-" + std::to_string(GetCurrentProcessId()) + "\\" + leaf;
}

struct RAWVALUE {
  bool found = false;
  DWORD type = 0;
  std::string bytes;
};

// Each case starts with registry_ open on a fresh key_. Raw and PutRaw open a handle of their own,
// so they see the same key even after registry_ was closed or moved to another one.
class Registry : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(registry_.CreateCurrentUser(key_.c_str())); }
  void TearDown() override
  {
    // A case may have closed it already, so the result is not checked. Closing comes before the
    // delete because the system keeps a deleted key until its last handle is closed.
    registry_.Close();
    EXPECT_TRUE(CREGISTRY::DeleteKey(HKEY_CURRENT_USER, key_.c_str()));
    // Cutting at the last backslash turns "Software\HalvoTest\registry-12\Name" into
    // "Software\HalvoTest\registry-12". Both parent deletes may fail: the system refuses a key
    // that still has sub-keys, as when another run is using the shared parent.
    RegDeleteKeyA(HKEY_CURRENT_USER, key_.substr(0, key_.rfind('\\')).c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\HalvoTest");
  }
  // found stays false when the key does not open, when the value is missing and when it is larger
  // than the 256-byte buffer.
  RAWVALUE Raw(const char* name) const
  {
    RAWVALUE v;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return v;
    char data[256];
    DWORD size = sizeof data;
    v.found = RegQueryValueExA(key, name, nullptr, &v.type, reinterpret_cast<BYTE*>(data), &size) == ERROR_SUCCESS;
    // The query has replaced size with the stored length, so zeros inside or at the end of the
    // value are kept.
    if (v.found) v.bytes.assign(data, size);
    RegCloseKey(key);
    return v;
  }
  // The ASSERT returns from this helper only; the calling case records the failure and goes on.
  void PutRaw(const char* name, DWORD type, const std::string& bytes) const
  {
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, KEY_WRITE, &key), ERROR_SUCCESS);
    // The length comes from the string object, so an embedded zero is written too and an empty
    // string makes a value of no bytes.
    EXPECT_EQ(RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }

  std::string key_ = TestKey(::testing::UnitTest::GetInstance()->current_test_info()->name());
  CREGISTRY registry_;
};

TEST_F(Registry, WritesStoreTheirTypeAndBytes)
{
  // The zero in the middle shows that the given count decides the length, not a terminator.
  const unsigned char bytes[3] = {1, 0, 0xff};
  ASSERT_TRUE(registry_.WriteBinary("bin", bytes, 3));
  ASSERT_TRUE(registry_.WriteString("text", "ソ表"));
  ASSERT_TRUE(registry_.WriteString("empty", ""));
  ASSERT_TRUE(registry_.WriteDword("word", 0x01020304));
  // Texts are stored with their closing zero, so the empty one is a single byte. The word lies low
  // byte first: 0x01020304 becomes 04 03 02 01.
  const struct {
    const char* name;
    DWORD type;
    std::string bytes;
  } expected[] = {
      {"bin", REG_BINARY, std::string("\x01\x00\xff", 3)},
      {"text", REG_SZ, std::string("ソ表") + '\0'},
      {"empty", REG_SZ, std::string(1, '\0')},
      {"word", REG_DWORD, std::string("\x04\x03\x02\x01", 4)},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    const RAWVALUE v = Raw(e.name);
    ASSERT_TRUE(v.found);
    EXPECT_EQ(v.type, e.type);
    EXPECT_EQ(v.bytes, e.bytes);
  }
}

TEST_F(Registry, ReadsTakeAnyValueWhateverItsType)
{
  PutRaw("bin5", REG_BINARY, "abcde");
  PutRaw("sz", REG_SZ, std::string("ソ") + '\0');
  PutRaw("empty", REG_BINARY, "");
  PutRaw("short", REG_BINARY, std::string("\x34\x12", 2));
  PutRaw("long", REG_BINARY, "12345");
  PutRaw("zero", REG_DWORD, std::string(4, '\0'));

  // Without a zero of its own the text keeps all five bytes and still ends in one.
  const char* text = registry_.ReadString("bin5");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), "abcde");
  ASSERT_NE(registry_.ReadString("sz"), nullptr);
  EXPECT_STREQ(registry_.ReadString("sz"), "ソ");

  const unsigned char* bytes = registry_.ReadBinary("sz");
  ASSERT_NE(bytes, nullptr);
  // The character takes two bytes here, and the stored zero makes three: a binary read does not
  // strip it.
  EXPECT_EQ(registry_.GetBinarySize(), 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 3), std::string("ソ") + '\0');
  // An empty value is not a missing one: the pointer is valid and only the size is 0.
  EXPECT_NE(registry_.ReadBinary("empty"), nullptr);
  EXPECT_EQ(registry_.GetBinarySize(), 0);

  // The word is cleared first: a 2-byte value has no stale upper bytes.
  EXPECT_EQ(registry_.ReadDword("word-missing"), 0u);
  PutRaw("full", REG_DWORD, "\xff\xff\xff\xff");
  // This read fills all four bytes with ones, so the next one would give 0xffff1234 if the upper
  // half were left over. The two bytes 34 12 must give 0x1234.
  EXPECT_EQ(registry_.ReadDword("full"), 0xffffffffu);
  EXPECT_EQ(registry_.ReadDword("short"), 0x1234u);
  // Five bytes do not fit into the word, and the answer is 0 rather than the first four of them.
  EXPECT_EQ(registry_.ReadDword("long"), 0u);
  EXPECT_EQ(registry_.ReadDword("zero"), 0u);
}

TEST_F(Registry, AFailedReadLeavesNothingBehind)
{
  PutRaw("bin5", REG_BINARY, "abcde");
  // A successful read comes first, so that a size of 5 or an old pointer would show up after the
  // failed one.
  ASSERT_NE(registry_.ReadBinary("bin5"), nullptr);
  EXPECT_EQ(registry_.GetBinarySize(), 5);
  EXPECT_EQ(registry_.ReadBinary("missing"), nullptr);
  EXPECT_EQ(registry_.GetBinarySize(), 0);
  EXPECT_EQ(registry_.ReadString("missing"), nullptr);
}

TEST_F(Registry, WithoutAnOpenKeyEveryValueOperationFails)
{
  PutRaw("v", REG_DWORD, std::string("\x01\x00\x00\x00", 4));
  ASSERT_TRUE(registry_.Close());
  EXPECT_FALSE(registry_.Close());
  const unsigned char b = 1;
  EXPECT_FALSE(registry_.WriteBinary("v", &b, 1));
  EXPECT_FALSE(registry_.WriteString("v", "x"));
  EXPECT_FALSE(registry_.WriteDword("v", 2));
  EXPECT_FALSE(registry_.DeleteValue("v"));
  EXPECT_EQ(registry_.ReadBinary("v"), nullptr);
  EXPECT_EQ(registry_.ReadString("v"), nullptr);
  EXPECT_EQ(registry_.ReadDword("v"), 0u);
  // Neither the write of 2 nor the delete reached the value: it still holds the 1 written before
  // the close.
  EXPECT_EQ(Raw("v").bytes, std::string("\x01\x00\x00\x00", 4));
}

TEST_F(Registry, OpenTakesOnlyAnExistingKeyAndReplacesTheOpenOne)
{
  const std::string missing = key_ + "\\missing";
  EXPECT_FALSE(registry_.OpenCurrentUser(missing.c_str()));
  EXPECT_FALSE(registry_.IsOpen()) << "the earlier key is closed, the failed open holds none";
  // Creating the sub-key makes it the open one; opening key_ again moves back, so the value "here"
  // must land in key_, where Raw looks.
  ASSERT_TRUE(registry_.CreateCurrentUser(missing.c_str()));
  ASSERT_TRUE(registry_.OpenCurrentUser(key_.c_str()));
  ASSERT_TRUE(registry_.WriteDword("here", 7));
  EXPECT_TRUE(Raw("here").found);
  EXPECT_FALSE(CREGISTRY::DeleteKey(HKEY_CURRENT_USER, key_.c_str())) << "it has a sub-key";
  // The sub-key has to go here, or the delete of key_ in TearDown would fail as the one above did.
  EXPECT_TRUE(CREGISTRY::DeleteKey(HKEY_CURRENT_USER, missing.c_str()));
  ASSERT_TRUE(registry_.DeleteValue("here"));
  EXPECT_FALSE(Raw("here").found);
  EXPECT_FALSE(registry_.DeleteValue("here"));
}

}  // namespace
