// A store file that exists but cannot be used is set aside under a new name, never deleted or overwritten,
// and the game goes on with a fresh document.
#include <functional>

#include "StoreFixture.h"
#include "utils/SettingKeys.h"

namespace {

using DamagedStores = StoreFixture;

// A good encrypted document of more than one block, as the store would write it.
std::string goodStoreBytes(const char* root) {
  std::string doc = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<") + root +
                    ">\n    <GC>250</GC>\n    <PML>9</PML>\n</" + root + ">\n";
  // encrypt works in place: doc is plain text before this call and ciphertext after it.
  CryptoFile::encrypt(doc, KeyKind::Xml);
  return doc;
}

// Encrypts a copy, because encrypt changes its argument. The caller picks the key, so a file can
// also be written with a key that the device store does not read with.
std::string encryptedWith(const std::string& text, KeyKind key) {
  std::string bytes = text;
  CryptoFile::encrypt(bytes, key);
  return bytes;
}

struct Damage {
  const char* name;
  std::function<std::string()> bytes;
};

// The list is built once, on the first call. Its order matters:
// PlayerAndGuestFilesRecoverTheSameWay picks entries 1 (truncated) and 3 (not XML) by index, so
// new cases belong at the end.
const std::vector<Damage>& damages() {
  static const std::vector<Damage> list = {
      {"empty", [] { return std::string(); }},
      {"truncated", [] { return goodStoreBytes("xmlDefaultRoot").substr(0, 40); }},
      {"undecryptable", [] {
         // The text itself is a good document with 1 coin; only the key is wrong. A store that
         // took it anyway would report 1 coin instead of the default 0.
         return encryptedWith("<?xml version=\"1.0\"?>\n<xmlDefaultRoot><GC>1</GC></xmlDefaultRoot>\n",
                              KeyKind::Friends);
       }},
      {"not XML", [] { return encryptedWith("this is no document at all, only text\n", KeyKind::Xml); }},
      {"no root element", [] { return encryptedWith("<?xml version=\"1.0\"?>\n<!-- nothing -->\n", KeyKind::Xml); }},
  };
  return list;
}

TEST_F(DamagedStores, DeviceStoreIsSetAsideAndStartedAfresh) {
  model.setCurrentPlayerID(SettingKeys::kDefaultPlayerID);
  for (const auto& d : damages()) {
    SCOPED_TRACE(d.name);
    resetStores();
    // Without an empty directory the copy left by the previous case would still hold the name
    // damaged-1, the next one would become damaged-2, and the checks below would compare the wrong
    // file.
    for (const auto& f : files()) std::filesystem::remove(dir.file(f));
    logLines.clear();
    const std::string damaged = d.bytes();
    dir.write(XmlDefault::kFileName, damaged);

    EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kCoins, 0), 0);
    EXPECT_EQ(countLogLines("damaged"), 1);
    ASSERT_TRUE(exists("XmlDefault.crypto.damaged-1"));
    EXPECT_EQ(dir.read("XmlDefault.crypto.damaged-1"), damaged);

    Utils::setIntegerForKey(SettingKeys::kCoins, 12);  // the player keeps playing, and it is saved
    resetStores();
    EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kCoins, 0), 12);
    EXPECT_EQ(countLogLines("damaged"), 1);
  }
}

TEST_F(DamagedStores, EarlierDamagedCopiesAreNeverOverwritten) {
  startEmpty();
  dir.write("XmlDefault.crypto.damaged-1", "first");
  dir.write(XmlDefault::kFileName, "second");
  // Opening the store is enough to move the file aside; no key has to be read first.
  XmlDefault::getInstance();
  EXPECT_EQ(dir.read("XmlDefault.crypto.damaged-1"), "first");
  EXPECT_EQ(dir.read("XmlDefault.crypto.damaged-2"), "second");
}

TEST_F(DamagedStores, PlayerAndGuestFilesRecoverTheSameWay) {
  dir.write("fbP1.crypto", damages()[1].bytes());
  dir.write("fb.crypto", damages()[3].bytes());
  becomePlayer("P1");
  EXPECT_TRUE(exists("fb.crypto.damaged-1"));
  EXPECT_EQ(Utils::getStringForKey(SettingKeys::kPlayerID, SettingKeys::kDefaultPlayerID), "P1");
  EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kCoins, 0), 0);
  EXPECT_TRUE(exists("fbP1.crypto.damaged-1"));
  Utils::setIntegerForKey(SettingKeys::kCoins, 3);
  // After the reset the 3 coins can only come from the file that replaced the damaged one.
  resetStores();
  becomePlayer("P1");
  EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kCoins, 0), 3);
}

TEST_F(DamagedStores, AGoodFileIsReadAndLeftInPlace) {
  startEmpty();
  dir.write(XmlDefault::kFileName, goodStoreBytes("xmlDefaultRoot"));
  EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kCoins, 0), 250);
  EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kPlayMaxLevel, 1), 9);
  EXPECT_EQ(files(), std::vector<std::string>{"XmlDefault.crypto"});
  EXPECT_TRUE(logLines.empty());
}

}  // namespace
