/*
 * Checks that archive members come back byte for byte through CFILE, and that broken archives or
 * streams end in a set error code with no bytes handed out. Archives are built by PackWriter in a
 * temporary folder, then searched by name, index or held entry, loaded, and expanded either during
 * the load or later by Decompress. One CFILE is often reused across loads, so a test also shows
 * that an earlier result or failure does not leak into the next. The last test takes LZCOMPRESS
 * through buffers and files without an archive.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <functional>
#include "FoldNames.h"
#include "GameWriter.h"
#include "system/cPack.h"

using namespace halvotest;

namespace {

// Copies by size rather than up to a NUL, since picture bytes may hold zeros anywhere.
Bytes Loaded(const CFILE& f) { return Bytes(reinterpret_cast<const char*>(f.GetData()), f.GetDataSize()); }

// The order of adding is the index order: the tests rely on 0 for the script, 6 for "last", and
// "twin" standing before "TWIN".
class Pack : public ::testing::Test {
protected:
  Pack() : dir_("pack") {}
  void SetUp() override
  {
    plain_ = "first member\r\nsecond line";
    picture_ = PictureLikeBytes(100000, 7);
    PackWriter w;
    w.Add("script\\start.txt", plain_)
        .AddCompressed("PIC.PNG", picture_)
        .Add("empty", "")
        .Add("tiny", "ZLC")  // shorter than a header: used as stored
        .Add("twin", "one")
        .Add("TWIN", "two")
        .Add("last", "the end");
    pack_ = dir_ / "data.pak";
    ASSERT_TRUE(w.Save(pack_));
  }

  TempFolder dir_;
  std::string pack_;
  Bytes plain_, picture_;
};

TEST_F(Pack, MembersLoadByNameAndIndexByteExactly)
{
  CFILE f;
  EXPECT_EQ(f.GetEntryCount(pack_.c_str()), 7);
  ASSERT_TRUE(f.LoadByName(pack_.c_str(), "script\\start.txt", true));
  EXPECT_EQ(Loaded(f), plain_);
  // The first member's data begins right where the directory of seven entries ends.
  EXPECT_EQ(f.GetCurrentEntry().offset, static_cast<int>(PackWriter::DirectoryEnd(7)));

  ASSERT_TRUE(f.LoadByName(pack_.c_str(), "pic.png", true)) << "ASCII letters fold";
  EXPECT_EQ(Loaded(f), picture_);

  ASSERT_TRUE(f.LoadByIndex(pack_.c_str(), 6, true));
  EXPECT_EQ(Loaded(f), "the end");
  ASSERT_TRUE(f.LoadByIndex(pack_.c_str(), 0, true));
  EXPECT_EQ(Loaded(f), plain_);
  // Valid indexes here are 0 to 6, so both neighbours of that range are refused.
  EXPECT_FALSE(f.LoadByIndex(pack_.c_str(), -1, true));
  EXPECT_FALSE(f.LoadByIndex(pack_.c_str(), 7, true));
  EXPECT_EQ(f.GetError(), CFILEERROR::ERR_NOT_FOUND);
  // The object still held the script from index 0; the failed loads dropped it instead of leaving
  // old bytes to be taken for new ones.
  EXPECT_EQ(f.GetData(), nullptr) << "a failed load hands out no bytes";
}

TEST(PackError, OwnCodesHaveTextsAndSharedOnesFallBack)
{
  CFILEERROR e;
  e.SetMessage(CFILEERROR::ERR_SIZE_MISMATCH);
  EXPECT_EQ(e.GetMessageText(), "Decompressed size error");
  e.SetMessage(CFILEERROR::ERR_OPEN);
  EXPECT_EQ(e.GetMessageText(), "Open failed");
}

TEST_F(Pack, NamesMustMatchWholly)
{
  CFILE f;
  EXPECT_FALSE(f.FindByName(pack_.c_str(), "PIC.PN"));
  EXPECT_FALSE(f.FindByName(pack_.c_str(), "PIC.PNGX"));
  EXPECT_EQ(f.GetError(), CFILEERROR::ERR_NOT_FOUND);
  // Case folding makes "twin" and "TWIN" equal, so the directory order decides and index 4 is
  // taken.
  ASSERT_TRUE(f.LoadByName(pack_.c_str(), "twin", true));
  EXPECT_EQ(Loaded(f), "one") << "the first of two like names wins";

  PACK_ENTRY e{};
  // With every byte of the field set there is no terminator, and the entry matches neither 56 nor
  // 55 letters: an unterminated name is not cut to fit.
  std::memset(e.name, 'a', sizeof e.name);  // no NUL inside the field
  EXPECT_FALSE(CFILE::NameMatches(e, std::string(56, 'a').c_str()));
  EXPECT_FALSE(CFILE::NameMatches(e, std::string(55, 'a').c_str()));
}

TEST(PackNames, LetterTrailBytesAreNotFolded)
{
  TempFolder dir("packnames");
  PackWriter w;
  // Each member holds its own name as data, so the loaded bytes tell which entry the lookup chose.
  for (const char* name : kFoldNames) w.Add(name, name);
  const std::string pack = dir / "names.pak";
  ASSERT_TRUE(w.Save(pack));
  for (const FOLDLOOKUP& c : kFoldLookups) {
    SCOPED_TRACE(c.asked);
    CFILE f;
    // A negative index in the table marks a name that must not be found.
    ASSERT_EQ(f.LoadByName(pack.c_str(), c.asked, false), c.found >= 0);
    if (c.found >= 0) {
      EXPECT_EQ(Loaded(f), kFoldNames[c.found]);
    }
  }
}

TEST_F(Pack, CompressedMembersInflateOnlyWhenAsked)
{
  CFILE f;
  // With false the member arrives as stored, header included, which is why it equals the output of
  // Zlc3 and can still be expanded in place.
  ASSERT_TRUE(f.LoadByName(pack_.c_str(), "PIC.PNG", false));
  Bytes stored = Loaded(f);
  EXPECT_EQ(stored, Zlc3(picture_));
  ASSERT_TRUE(f.Decompress()) << "a later expansion of stored bytes";
  EXPECT_EQ(Loaded(f), picture_);

  ASSERT_TRUE(f.LoadByName(pack_.c_str(), "tiny", true));
  EXPECT_EQ(Loaded(f), "ZLC");
  ASSERT_TRUE(f.LoadByName(pack_.c_str(), "empty", true));
  EXPECT_EQ(f.GetDataSize(), 0);
  // An empty member is a successful load with a real pointer; null is kept for having no data.
  EXPECT_NE(f.GetData(), nullptr);
}

TEST_F(Pack, TrailingZerosFollowTheDataOfEveryKind)
{
  CFILE f;
  for (const char* name : {"script\\start.txt", "PIC.PNG", "empty"}) {
    f.SetTrailingZeros(2);
    ASSERT_TRUE(f.LoadByName(pack_.c_str(), name, true)) << name;
    // The zeros lie beyond the reported size. The script has 25 bytes, so positions 25 and 26 are
    // read; for the empty member they are 0 and 1.
    EXPECT_EQ(f.GetData()[f.GetDataSize()], 0) << name;
    EXPECT_EQ(f.GetData()[f.GetDataSize() + 1], 0) << name;
  }
}

TEST_F(Pack, HeldEntryLoadsAgainAndPlainFilesLoadWhole)
{
  CFILE f;
  ASSERT_TRUE(f.FindByName(pack_.c_str(), "last"));
  // The entry is copied out by value, so another CFILE can load from it without searching the
  // directory.
  PACK_ENTRY held = f.GetCurrentEntry();
  CFILE g;
  ASSERT_TRUE(g.LoadEntry(pack_.c_str(), held, true));
  EXPECT_EQ(Loaded(g), "the end");
  // Load takes its way from the arguments given: a held entry, a name inside the archive, or, with
  // no archive, a plain file. Index -1 stands for no index.
  ASSERT_TRUE(g.Load(nullptr, pack_.c_str(), -1, &held, true));
  EXPECT_EQ(Loaded(g), "the end");
  ASSERT_TRUE(g.Load("PIC.PNG", pack_.c_str(), -1, nullptr, true));
  EXPECT_EQ(Loaded(g), picture_);

  ASSERT_TRUE(WriteFileBytes(dir_ / "loose.txt", plain_));
  ASSERT_TRUE(WriteFileBytes(dir_ / "loose.z", Zlc3(plain_)));
  ASSERT_TRUE(g.Load((dir_ / "loose.txt").c_str(), nullptr, -1, nullptr, true));
  EXPECT_EQ(Loaded(g), plain_);
  // For a plain file the current entry describes the whole file, from offset 0 to its full length.
  EXPECT_EQ(g.GetCurrentEntry().offset, 0);
  EXPECT_EQ(g.GetCurrentEntry().size, static_cast<int>(plain_.size()));
  ASSERT_TRUE(g.LoadFile((dir_ / "loose.z").c_str(), true));
  EXPECT_EQ(Loaded(g), plain_);
  EXPECT_FALSE(g.LoadFile((dir_ / "missing").c_str(), true));
  EXPECT_EQ(g.GetError(), CFILEERROR::ERR_OPEN);
  EXPECT_FALSE(g.LoadByName((dir_ / "missing.pak").c_str(), "last", true));
}

TEST_F(Pack, DetachedBytesBelongToTheCaller)
{
  unsigned char* kept;
  {
    CFILE f;
    ASSERT_TRUE(f.LoadByName(pack_.c_str(), "last", true));
    kept = f.GetData();
    // Detach gives up the buffer, so the destructor at the end of the block must leave it alone.
    // The caller then releases it with std::free.
    f.Detach();
    EXPECT_EQ(f.GetData(), nullptr);
  }
  EXPECT_EQ(std::memcmp(kept, "the end", 7), 0);
  std::free(kept);
}

TEST_F(Pack, ArchiveIsSharedForReading)
{
  // A stream may hold the archive open while a picture loads from it.
  CFILEREADER stream;
  ASSERT_TRUE(stream.Open(pack_.c_str()));
  CFILE f;
  // The load opens the archive a second time while the stream has it open, so both openings must
  // allow shared reading.
  ASSERT_TRUE(f.LoadByName(pack_.c_str(), "PIC.PNG", true));
  EXPECT_EQ(Loaded(f), picture_);
}

TEST_F(Pack, ALoadByNameLeavesTheArchiveClosedWhateverItFinds)
{
  // The directory and the member come through one opening, which every way out closes: the
  // archive can be deleted afterwards.
  const char* names[] = {"last", "PIC.PNG", "no such member"};
  // Each pass deletes the archive, so its bytes are kept here to write it back for the next name.
  const Bytes archive = ReadFileBytes(pack_);
  for (const char* name : names) {
    SCOPED_TRACE(name);
    CFILE f;
    // The result is ignored because the third name is meant to fail; only the closing of the file
    // matters.
    f.LoadByName(pack_.c_str(), name, true);
    EXPECT_TRUE(DeleteFileA(pack_.c_str())) << GetLastError();
    ASSERT_TRUE(WriteFileBytes(pack_, archive));
  }
}

TEST_F(Pack, EmptyArchiveFindsNothing)
{
  std::string empty = dir_ / "empty.pak";
  ASSERT_TRUE(PackWriter().Save(empty));
  CFILE f;
  // A count of zero is a valid archive, not a damaged one; lookups just find nothing.
  EXPECT_EQ(f.GetEntryCount(empty.c_str()), 0);
  EXPECT_FALSE(f.FindByIndex(empty.c_str(), 0));
  EXPECT_FALSE(f.FindByName(empty.c_str(), "a"));
}

// Damaged archives: each fails the load with its code and hands out no bytes.
struct Damage {
  const char* what;
  // A std::function, because some of the changes capture memberAt and could not be plain function
  // pointers.
  std::function<void(Bytes&)> apply;
  int error;
};

TEST(PackDamage, EveryDamagedArchiveFailsCleanly)
{
  TempFolder dir("damage");
  const Bytes member = PictureLikeBytes(5000, 3);
  const Bytes packed = Zlc3(member);
  // The damaged member sits at index 1 between two one-byte neighbours, so the entry fields
  // patched below are those of entry 1.
  auto archive = [&](const Bytes& stored) { return PackWriter().Add("a", "x").Add("m", stored).Add("z", "y").Build(); };
  // The one extra byte is the "x" of member "a", stored first. From here the member has its
  // four-letter tag at 0, the stated size at 4 and the zlib stream at 8.
  const size_t memberAt = PackWriter::DirectoryEnd(3) + 1;

  // Count and entry damage must be caught before any member is read. A size of 0x7FFFFFF0 added to
  // an offset of 16 or more exceeds a 32-bit int, so a plain signed sum could not be relied on to
  // detect it. The member really inflates to 5000 bytes: 4999, 5001 and 0 give a size mismatch,
  // while a negative or unreachable size is reported as a bad stream.
  const Damage cases[] = {
      {"file shorter than its count", [](Bytes& b) { b.resize(2); }, CFILEERROR::ERR_BAD_COUNT},
      {"directory cut inside entry 2", [](Bytes& b) { b.resize(PackWriter::DirectoryEnd(2) + 10); },
       CFILEERROR::ERR_BAD_COUNT},
      {"negative count", [](Bytes& b) { PatchI32(b, 0, -1); }, CFILEERROR::ERR_BAD_COUNT},
      {"count past the file", [](Bytes& b) { PatchI32(b, 0, 0x7FFFFFFF); }, CFILEERROR::ERR_BAD_COUNT},
      {"negative offset", [](Bytes& b) { PatchI32(b, PackWriter::EntryOffsetField(1), -8); },
       CFILEERROR::ERR_BAD_ENTRY},
      {"negative size", [](Bytes& b) { PatchI32(b, PackWriter::EntrySizeField(1), -1); }, CFILEERROR::ERR_BAD_ENTRY},
      {"offset past the end",
       [](Bytes& b) { PatchI32(b, PackWriter::EntryOffsetField(1), static_cast<int32_t>(b.size() + 1)); },
       CFILEERROR::ERR_BAD_ENTRY},
      {"member runs past the end",
       [](Bytes& b) { PatchI32(b, PackWriter::EntrySizeField(1), static_cast<int32_t>(b.size())); },
       CFILEERROR::ERR_BAD_ENTRY},
      {"size overflows with the offset", [](Bytes& b) { PatchI32(b, PackWriter::EntrySizeField(1), 0x7FFFFFF0); },
       CFILEERROR::ERR_BAD_ENTRY},
      {"stated size too small (inflates to more)", [&](Bytes& b) { PatchI32(b, memberAt + 4, 4999); },
       CFILEERROR::ERR_SIZE_MISMATCH},
      {"stated size too large (inflates to fewer)", [&](Bytes& b) { PatchI32(b, memberAt + 4, 5001); },
       CFILEERROR::ERR_SIZE_MISMATCH},
      {"stated size zero", [&](Bytes& b) { PatchI32(b, memberAt + 4, 0); }, CFILEERROR::ERR_SIZE_MISMATCH},
      {"negative stated size", [&](Bytes& b) { PatchI32(b, memberAt + 4, -5); }, CFILEERROR::ERR_BAD_STREAM},
      {"stated size no stream can reach", [&](Bytes& b) { PatchI32(b, memberAt + 4, 0x7FFFFFFF); },
       CFILEERROR::ERR_BAD_STREAM},
      {"damaged stream",
       [&](Bytes& b) {
         // Positions 20 to 59 lie past the 8-byte header and the two zlib header bytes, so only
         // compressed data changes; XOR with a nonzero value alters every one of them.
         for (size_t i = 20; i < 60; ++i) b[memberAt + i] ^= 0x5A;
       },
       CFILEERROR::ERR_BAD_STREAM},
      {"damaged zlib header", [&](Bytes& b) { b[memberAt + 8] = 0; }, CFILEERROR::ERR_BAD_STREAM},
  };
  for (const Damage& d : cases) {
    // A fresh archive for each case, so that damages do not add up.
    Bytes b = archive(packed);
    d.apply(b);
    std::string path = dir / "bad.pak";
    ASSERT_TRUE(WriteFileBytes(path, b)) << d.what;
    CFILE f;
    EXPECT_FALSE(f.LoadByName(path.c_str(), "m", true)) << d.what;
    EXPECT_EQ(f.GetError(), d.error) << d.what;
    EXPECT_EQ(f.GetData(), nullptr) << d.what;
    // Errors of count or entry stop even a load of stored bytes. The others show only on
    // expansion, so here the load succeeds first and Decompress fails.
    if (d.error != CFILEERROR::ERR_BAD_COUNT && d.error != CFILEERROR::ERR_BAD_ENTRY) {
      // Stored bytes expanded later fail the same way.
      ASSERT_TRUE(f.LoadByName(path.c_str(), "m", false)) << d.what;
      EXPECT_FALSE(f.Decompress()) << d.what;
      EXPECT_EQ(f.GetError(), d.error) << d.what;
      EXPECT_EQ(f.GetData(), nullptr) << d.what;
    }
    // The same object loads a sound archive afterwards.
    ASSERT_TRUE(WriteFileBytes(path, archive(packed))) << d.what;
    ASSERT_TRUE(f.LoadByName(path.c_str(), "m", true)) << d.what;
    EXPECT_EQ(Loaded(f), member) << d.what;
  }
}

TEST(PackDamage, TruncatedStreamAndTruncatedMemberFail)
{
  TempFolder dir("trunc");
  const Bytes member = PictureLikeBytes(5000, 4);
  Bytes cut = Zlc3(member);
  // A zlib stream ends in a four-byte checksum, so six bytes also take two from the compressed
  // data before it.
  cut.resize(cut.size() - 6);  // the stream loses its end and checksum
  std::string path = dir / "cut.pak";
  ASSERT_TRUE(PackWriter().Add("m", cut).Save(path));
  CFILE f;
  EXPECT_FALSE(f.LoadByName(path.c_str(), "m", true));
  EXPECT_EQ(f.GetError(), CFILEERROR::ERR_BAD_STREAM);

  // A held entry that the file no longer covers.
  ASSERT_TRUE(PackWriter().Add("m", member).Save(path));
  ASSERT_TRUE(f.FindByName(path.c_str(), "m"));
  PACK_ENTRY held = f.GetCurrentEntry();
  Bytes b = ReadFileBytes(path);
  // The only member ends at the end of the file, so losing one byte makes the held entry reach one
  // past it. LoadEntry must therefore check against the file as it is now.
  b.resize(b.size() - 1);
  ASSERT_TRUE(WriteFileBytes(path, b));
  EXPECT_FALSE(f.LoadEntry(path.c_str(), held, true));
  EXPECT_EQ(f.GetError(), CFILEERROR::ERR_BAD_ENTRY);
}

TEST(Compression, BuffersAndFilesRoundTrip)
{
  LZCOMPRESS z;
  Bytes noise(4096, '\0');
  uint32_t s = 99;
  // Unsigned overflow wraps by definition, so the sequence is the same on every run. The top byte
  // of each step is used because the low bits of such a generator repeat quickly.
  for (char& c : noise) c = static_cast<char>((s = s * 1664525u + 1013904223u) >> 24);
  for (const Bytes& data : {Bytes(), noise, PictureLikeBytes(70000)}) {
    void* packed = z.Compress(data.data(), static_cast<int>(data.size()), 9);
    ASSERT_NE(packed, nullptr) << "data that does not shrink must compress too";
    // Compress returns only the buffer; its length is asked from the object.
    int packedSize = z.GetDataSize();
    void* plain = z.Uncompress(packed, packedSize, static_cast<int>(data.size()));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(Bytes(static_cast<char*>(plain), data.size()), data);
    std::free(plain);
    // The expected size must be exact: one byte more than the stream yields gives null, and the
    // packed buffer still has to be freed by the caller.
    EXPECT_EQ(z.Uncompress(packed, packedSize, static_cast<int>(data.size()) + 1), nullptr);
    std::free(packed);
  }

  TempFolder dir("lz");
  Bytes picture = PictureLikeBytes(30000);
  ASSERT_TRUE(WriteFileBytes(dir / "in.bin", picture));
  ASSERT_TRUE(z.CompressFile((dir / "in.bin").c_str(), (dir / "in.z").c_str(), 6));
  EXPECT_EQ(ReadFileBytes(dir / "in.z").substr(0, 4), "ZLC3");
  ASSERT_TRUE(z.DecompressFile((dir / "in.z").c_str(), (dir / "out.bin").c_str()));
  EXPECT_EQ(ReadFileBytes(dir / "out.bin"), picture);
  EXPECT_FALSE(z.DecompressFile((dir / "in.bin").c_str(), (dir / "bad.bin").c_str())) << "not in ZLC3 form";
}

}  // namespace
