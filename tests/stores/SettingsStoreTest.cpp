// The two settings stores and the facade: file layout, value encodings, routing by player id, batch mode,
// player switches and the hand-over of device progress at the first login.
#include <fstream>
#include <functional>

#include "StoreFixture.h"
#include "utils/SettingKeys.h"

namespace {

using Stores = StoreFixture;

TEST_F(Stores, DocumentHasDeclarationRootAndOneIndentedElementPerKeyInOrderOfFirstWrite) {
  startEmpty();
  Utils::setIntegerForKey("B", 2);
  Utils::setStringForKey("A", "x");
  Utils::setIntegerForKey("B", 3);  // changes the existing element, keeps its place
  // The whole text is compared, so indentation, line ends and element order are part of the file
  // format. B stays ahead of A although its last write came later.
  EXPECT_EQ(plainText(XmlDefault::kFileName),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<xmlDefaultRoot>\n"
            "    <B>3</B>\n"
            "    <A>x</A>\n"
            "</xmlDefaultRoot>\n");

  becomePlayer("42");
  Utils::setIntegerForKey("C", 1);
  const std::string player = plainText("fb42.crypto");
  // The root element of a player file starts with a capital X, unlike the device file's
  // "xmlDefaultRoot".
  EXPECT_NE(player.find("<XmlDefaultRoot>"), std::string::npos) << player;
  // The id is already in the document when the first setting is added, so it comes first. A
  // missing id would make find return npos, the largest position, and fail the comparison.
  EXPECT_LT(player.find("<PID>42</PID>"), player.find("<C>1</C>")) << player;
}

TEST_F(Stores, ValuesAreWrittenInTheirTextFormsAndReadBackAfterAReopen) {
  model.setCurrentPlayerID(SettingKeys::kDefaultPlayerID);
  // The length is passed because the data starts with a zero byte; without it the string would end
  // there and be empty. Four raw bytes plus the eight of " payload" make 12.
  const std::string bytes("\x00\x01\xfe\xff payload", 12);
  struct Case {
    const char* key;
    // Writing and reading are held as functions so that every write can run before the stores are
    // reset and every read after it.
    std::function<void()> write;
    const char* stored;
    std::function<void()> checkRead;
  };
  // Doubles and floats are stored with six decimals, booleans as words, and raw data as Base64,
  // where 12 bytes become 16 characters. The defaults passed to the reads differ from the written
  // values, so a lost element cannot pass as a correct read.
  const std::vector<Case> cases = {
      {"I", [] { Utils::setIntegerForKey("I", -17); }, "<I>-17</I>",
       [] { EXPECT_EQ(Utils::getIntegerForKey("I", 5), -17); }},
      {"D", [] { Utils::setDoubleForKey("D", 1.5); }, "<D>1.500000</D>",
       [] { EXPECT_DOUBLE_EQ(Utils::getDoubleForKey("D", 0.0), 1.5); }},
      {"F", [] { Utils::setFloatForKey("F", 0.25f); }, "<F>0.250000</F>",
       [] { EXPECT_FLOAT_EQ(Utils::getFloatForKey("F", 9.0f), 0.25f); }},
      {"T", [] { Utils::setBoolForKey("T", true); }, "<T>true</T>",
       [] { EXPECT_TRUE(Utils::getBoolForKey("T", false)); }},
      {"N", [] { Utils::setBoolForKey("N", false); }, "<N>false</N>",
       [] { EXPECT_FALSE(Utils::getBoolForKey("N", true)); }},
      {"S", [] { Utils::setStringForKey("S", "a<b&c"); }, "<S>a&lt;b&amp;c</S>",
       [] { EXPECT_EQ(Utils::getStringForKey("S", "d"), "a<b&c"); }},
      {"B", [&] { XmlDefault::getInstance()->setDataForKey("B", bytes); }, "<B>AAH+/yBwYXlsb2Fk</B>",
       [&] { EXPECT_EQ(XmlDefault::getInstance()->getDataForKey("B"), bytes); }},
  };
  for (const auto& c : cases) c.write();
  const std::string text = plainText(XmlDefault::kFileName);
  resetStores();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_NE(text.find(c.stored), std::string::npos) << text;
    c.checkRead();
  }
}

TEST_F(Stores, TextValuesSurviveTheFileUnchanged) {
  // Outer spaces, line breaks and tabs are what an XML reader may trim or fold, the quotes and
  // brackets need escaping, and the last text holds two-byte UTF-8 characters.
  const std::string texts[] = {"  spaced  ", "line1\nline2", "tab\there", "1|2|3,", "quote\"'&<>", "\xc3\xa9t\xc3\xa9"};
  for (std::size_t i = 0; i < std::size(texts); ++i)
    Utils::setStringForKey("T" + std::to_string(i), texts[i]);
  resetStores();
  // The default "?" is none of the texts, so a key that was lost shows up as a mismatch.
  for (std::size_t i = 0; i < std::size(texts); ++i)
    EXPECT_EQ(Utils::getStringForKey("T" + std::to_string(i), "?"), texts[i]) << i;
}

TEST_F(Stores, StoredTextsAreReadByTheRulesOfEachType) {
  model.setCurrentPlayerID(SettingKeys::kDefaultPlayerID);
  struct Case {
    const char* stored;
    int asInt;      // default 7
    bool asBool;    // default true
    double asDouble;  // default 2.5
  };
  // Text without a leading number reads as 0 and not as the default: "TRUE" read with default 7
  // gives 0. The default is for a missing key or an empty element.
  const Case cases[] = {
      {"TRUE", 0, false, 0.0},     // only the exact text "true" is true
      {"true", 0, true, 0.0},
      {"12abc", 12, false, 12.0},  // decimal prefix
      {"-3", -3, false, -3.0},
      {"", 7, true, 2.5},          // an empty element reads as the default
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    // One key is stored as text and then read as three types, because the file keeps no type with
    // a value. "12abc" gives 12, false and 12.0.
    Utils::setStringForKey("K", c.stored);
    EXPECT_EQ(Utils::getIntegerForKey("K", 7), c.asInt);
    EXPECT_EQ(Utils::getBoolForKey("K", true), c.asBool);
    EXPECT_DOUBLE_EQ(Utils::getDoubleForKey("K", 2.5), c.asDouble);
  }
  EXPECT_EQ(Utils::getIntegerForKey("Missing", 7), 7);
  EXPECT_EQ(Utils::getStringForKey("Missing", "dflt"), "dflt");
  // K still holds the empty text of the last row, so this shows that raw data also falls back to
  // its default for an empty element.
  EXPECT_EQ(XmlDefault::getInstance()->getDataForKey("K", "fallback"), "fallback");
}

TEST_F(Stores, NullKeysAndValuesAndUnusableKeysChangeNothing) {
  model.setCurrentPlayerID(SettingKeys::kDefaultPlayerID);
  Utils::setIntegerForKey("A", 1);
  // The raw bytes of the file are kept, so even a rewrite that altered them without changing a
  // setting would be noticed.
  const std::string before = dir.read(XmlDefault::kFileName);
  Utils::setStringForKey(nullptr, "x");
  // A null value neither empties nor removes the setting; A still reads as 1 at the end.
  Utils::setStringForKey("A", nullptr);
  Utils::setIntegerForKey("G<bad>", 3);  // would not parse back as an element name
  // An XML element name cannot start with a digit, so this key is refused like the one above.
  Utils::setIntegerForKey("1x", 3);
  EXPECT_EQ(dir.read(XmlDefault::kFileName), before);
  EXPECT_EQ(Utils::getIntegerForKey(nullptr, 4), 4);
  EXPECT_EQ(Utils::getStringForKey(static_cast<const char*>(nullptr), "d"), "d");
  EXPECT_EQ(Utils::getIntegerForKey("A", 0), 1);
}

TEST_F(Stores, WritesGoToTheStoreOfTheCurrentPlayer) {
  struct Case {
    const char* id;
    const char* changed;
    const char* untouched;
  };
  const Case cases[] = {
      {"DefaultID", "XmlDefault.crypto", "fb123.crypto"},
      {"123", "fb123.crypto", "XmlDefault.crypto"},
  };
  // Both files exist from the start, so "untouched" compares bytes.
  becomePlayer("123");
  model.setCurrentPlayerID(SettingKeys::kDefaultPlayerID);
  XmlDefault::getInstance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    becomePlayer(c.id);
    const std::string untouched = dir.read(c.untouched);
    Utils::setIntegerForKey(SettingKeys::kLives, 7);
    EXPECT_NE(plainText(c.changed).find("<LC>7</LC>"), std::string::npos);
    EXPECT_EQ(dir.read(c.untouched), untouched);
    Utils::setIntegerForKey(SettingKeys::kLives, 0);
  }
}

TEST_F(Stores, PlayerIdKeyAlwaysLivesInTheGuestFile) {
  for (const char* current : {"DefaultID", "777"}) {
    SCOPED_TRACE(current);
    becomePlayer(current);
    Utils::setStringForKey(SettingKeys::kPlayerID, "123");
    // The facade sends this one key to the guest file whichever player is current; other keys
    // follow the current id.
    EXPECT_NE(plainText("fb.crypto").find("<PID>123</PID>"), std::string::npos);
    EXPECT_EQ(Utils::getStringForKey(SettingKeys::kPlayerID, SettingKeys::kDefaultPlayerID), "123");
    // Asking the current store directly goes around that special route. Player 777's own file
    // carries its own id, the device store has none, and the "123" written through the facade
    // reached neither.
    EXPECT_EQ(Utils::currentStore()->getStringForKey(SettingKeys::kPlayerID, "none"),
              std::string(current) == "777" ? "777" : "none");
  }
  // Without a guest file the id reads as its default.
  std::filesystem::remove(dir.file("fb.crypto"));
  // The stores are not reset between the removal and this read, so the id cannot come from a copy
  // held in memory.
  EXPECT_EQ(Utils::getStringForKey(SettingKeys::kPlayerID, SettingKeys::kDefaultPlayerID), "DefaultID");
}

TEST_F(Stores, BatchModeWritesAllChangesOnceAtTheFlush) {
  for (const char* id : {"DefaultID", "55"}) {
    SCOPED_TRACE(id);
    becomePlayer(id);
    Utils::setIntegerForKey("Start", 1);
    // Building a std::string makes this compare the texts; two character pointers would be
    // compared by address.
    const std::string file = id == std::string("55") ? "fb55.crypto" : XmlDefault::kFileName;
    const std::string before = dir.read(file);
    // The counter belongs to the class and covers all stores, so only the difference from this
    // starting value means anything.
    const long writes = SettingsStore::getWriteCount();
    Utils::setOpenFlush(false);
    for (int i = 0; i < 10; ++i) Utils::setIntegerForKey("K" + std::to_string(i), i);
    EXPECT_EQ(dir.read(file), before);
    Utils::flush(0);  // the switch is off: still nothing
    EXPECT_EQ(dir.read(file), before);
    EXPECT_EQ(SettingsStore::getWriteCount(), writes);
    // Mode 1 switches writing back on and then saves, so the ten changes above cost a single
    // write.
    Utils::flush(1);
    EXPECT_EQ(SettingsStore::getWriteCount(), writes + 1);
    EXPECT_TRUE(Utils::getOpenFlush());
    const std::string text = plainText(file);
    for (int i = 0; i < 10; ++i)
      EXPECT_NE(text.find("<K" + std::to_string(i) + ">" + std::to_string(i) + "<"), std::string::npos) << i;
  }
}

TEST_F(Stores, FlushModesWriteTheRoutedStoreOrBoth) {
  struct Case {
    int mode;
    bool routedOn, otherOn;  // switches before the call
    int writes;
    bool routedAfter, otherAfter;
  };
  // Mode 0 respects the switch, while modes 1 and 2 turn it on first. Mode 7 behaves like 2 here.
  // No setting changes between the rows, so a flush writes even when nothing is pending.
  const Case cases[] = {
      {0, true, false, 1, true, false},   // switch on: written
      {0, false, true, 0, false, true},   // switch off: nothing
      {1, false, false, 1, true, false},  // routed store switched on and written
      {2, false, false, 2, true, true},   // both
      {7, true, false, 2, true, true},
  };
  // With a player id set, the player store is the routed one and the device store is the other.
  becomePlayer("12");
  PlayerDefault* routed = PlayerDefault::getInstance();
  XmlDefault* other = XmlDefault::getInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " routed " << c.routedOn << " other " << c.otherOn);
    // Both switches are set on the stores themselves, since each row would otherwise inherit what
    // the flush before it left on.
    routed->setOpenFlush(c.routedOn);
    other->setOpenFlush(c.otherOn);
    const long writes = SettingsStore::getWriteCount();
    Utils::flush(c.mode);
    EXPECT_EQ(SettingsStore::getWriteCount(), writes + c.writes);
    EXPECT_EQ(routed->getOpenFlush(), c.routedAfter);
    EXPECT_EQ(other->getOpenFlush(), c.otherAfter);
  }
}

TEST_F(Stores, BatchGuardNestsAndFlushModeTwoWritesBothStores) {
  model.setCurrentPlayerID(SettingKeys::kDefaultPlayerID);
  Utils::setIntegerForKey("A", 0);
  const std::string before = dir.read(XmlDefault::kFileName);
  {
    // The guard holds back writes from here until its scope ends, and the end of the scope is what
    // saves them.
    Utils::Batch outer;
    {
      Utils::Batch inner;
      Utils::setIntegerForKey("A", 1);
    }
    EXPECT_EQ(dir.read(XmlDefault::kFileName), before);  // the inner batch does not flush
    Utils::setIntegerForKey("A", 2);
  }
  // Only the end of the outer guard writes, so the file goes straight from 0 to 2 and the 1 of the
  // inner step is never saved. The switch is back on afterwards.
  EXPECT_NE(plainText(XmlDefault::kFileName).find("<A>2</A>"), std::string::npos);
  EXPECT_TRUE(Utils::getOpenFlush());

  XmlDefault::getInstance()->setOpenFlush(false);
  PlayerDefault::getInstance()->setOpenFlush(false);
  // With the switch off this change exists only in memory until the flush below, which must reach
  // both stores whichever is routed.
  XmlDefault::getInstance()->setIntegerForKey("A", 3);
  Utils::flush(2);
  EXPECT_TRUE(XmlDefault::getInstance()->getOpenFlush());
  EXPECT_TRUE(PlayerDefault::getInstance()->getOpenFlush());
  EXPECT_NE(plainText(XmlDefault::kFileName).find("<A>3</A>"), std::string::npos);
}

TEST_F(Stores, BatchGuardFlushesTheStoreItSwitchedOffEvenWhenRoutingChanges) {
  becomePlayer("31");
  // Going back to the guest makes the device store the routed one when the batch starts, while
  // player 31 already exists for the login below.
  becomePlayer(SettingKeys::kDefaultPlayerID);
  {
    Utils::Batch batch;
    Utils::setIntegerForKey("A", 1);
    becomePlayer("31");  // a login in the middle of the step
  }
  // The guard ends while the routing points at player 31, so it has to remember the store it
  // switched off. If it looked the store up again, the device store would stay in batch mode and A
  // would remain unsaved.
  EXPECT_TRUE(XmlDefault::getInstance()->getOpenFlush());
  EXPECT_NE(plainText(XmlDefault::kFileName).find("<A>1</A>"), std::string::npos);
}

TEST_F(Stores, StageOutsideItsRangeReadsAsTheNearestBoundAndIsRewritten) {
  model.setCurrentPlayerID(SettingKeys::kDefaultPlayerID);
  struct Case {
    int stored;
    int read;
  };
  for (const Case c : {Case{9, 5}, Case{0, 1}, Case{-3, 1}, Case{3, 3}, Case{5, 5}}) {
    SCOPED_TRACE(c.stored);
    Utils::setIntegerForKey(SettingKeys::kStageIndex, c.stored);
    // Reading the stage also repairs it: a stored 9 is returned as 5 and written back as 5, and 0
    // or -3 becomes 1.
    EXPECT_EQ(model.getCurStage(), c.read);
    resetStores();  // the rewrite reached the file
    // This reads the key without the clamping getter, so it sees what was stored and not a value
    // corrected on the way out.
    EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kStageIndex, 0), c.read);
  }
  // The setter clamps too, so 8 is stored as 5.
  model.setCurStage(8);
  EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kStageIndex, 0), 5);
  Utils::setStringForKey(SettingKeys::kStageIndex, "");
  // An empty value counts as no value, so the default applies and not the nearest bound.
  EXPECT_EQ(model.getCurStage(), SettingKeys::kDefaultStageIndex);
}

TEST_F(Stores, SwitchingPlayersWritesTheOldPlayersFileButNeverTheGuestFile) {
  // Start-up: the player store begins on the guest file.
  PlayerDefault::setPlayerID(SettingKeys::kPlayerID, "A");
  const std::string guest = dir.read("fb.crypto");
  PlayerDefault::getInstance()->getIntegerForKey("x");  // loads the guest document
  // Writes routed to it before a player file is chosen stay in memory: the guest file keeps its "PID".
  DataMgr starting;  // its id is still empty
  starting.routeSettingsToPlayer();
  Utils::setIntegerForKey("Early", 1);
  // Even an explicit flush must leave the guest file alone as long as no player file has been
  // chosen.
  PlayerDefault::getInstance()->flush();
  // Routing returns to the fixture's manager, whose id the player switches below change.
  model.routeSettingsToPlayer();
  EXPECT_EQ(dir.read("fb.crypto"), guest);
  becomePlayer("A");
  EXPECT_EQ(dir.read("fb.crypto"), guest);
  EXPECT_NE(plainText("fbA.crypto").find("<PID>A</PID>"), std::string::npos);

  // A change of A in batch mode reaches A's file when the store switches to B.
  Utils::setOpenFlush(false);
  Utils::setIntegerForKey("Progress", 9);
  EXPECT_EQ(plainText("fbA.crypto").find("Progress"), std::string::npos);
  becomePlayer("B");
  // Switching saves the old player's document before the new one is loaded, so leaving a player in
  // batch mode loses nothing.
  EXPECT_NE(plainText("fbA.crypto").find("<Progress>9</Progress>"), std::string::npos);
  EXPECT_NE(plainText("fbB.crypto").find("<PID>B</PID>"), std::string::npos);
  // B starts from its own document; the 9 in A's store must not leak into it.
  EXPECT_EQ(Utils::getIntegerForKey("Progress", 0), 0);

  // Back to A: its file is read, not recreated.
  becomePlayer("A");
  EXPECT_EQ(Utils::getIntegerForKey("Progress", 0), 9);
  EXPECT_EQ(dir.read("fb.crypto"), guest);

  // "DefaultID" leaves the player store where it is.
  EXPECT_FALSE(PlayerDefault::getInstance()->jumpToFileForID(SettingKeys::kDefaultPlayerID));
  EXPECT_EQ(PlayerDefault::getInstance()->getXMLFilePath(), dir.file("fbA.crypto"));
}

TEST_F(Stores, SwitchingToTheSamePlayerWithoutAFileKeepsItsUnsavedChanges) {
  becomePlayer("A");
  std::filesystem::remove(dir.file("fbA.crypto"));
  Utils::setOpenFlush(false);
  Utils::setIntegerForKey("Unsaved", 4);
  // With no file to read, the store has to save the document it holds. Starting a fresh one, as
  // for a new player, would drop the unsaved 4.
  PlayerDefault::getInstance()->jumpToFileForID("A");
  const std::string text = plainText("fbA.crypto");
  EXPECT_NE(text.find("<Unsaved>4</Unsaved>"), std::string::npos) << text;
  EXPECT_NE(text.find("<PID>A</PID>"), std::string::npos) << text;
}

TEST_F(Stores, PlayerTextSetterWritesOnlyWhenToldTo) {
  becomePlayer("64");
  const std::string before = dir.read("fb64.crypto");
  // The last argument decides whether this call saves; false changes only the document in memory.
  PlayerDefault::getInstance()->setStringForKey(SettingKeys::kActivityIDs, "1|2", false);
  EXPECT_EQ(dir.read("fb64.crypto"), before);
  EXPECT_EQ(Utils::getStringForKey(SettingKeys::kActivityIDs), "1|2");  // held in memory
  PlayerDefault::getInstance()->setStringForKey(SettingKeys::kInviteList, "0|1|a", true);
  // A save writes the whole document, so the list held back by the earlier call reaches the file
  // together with this one.
  const std::string text = plainText("fb64.crypto");
  EXPECT_NE(text.find("<ATV>1|2</ATV>"), std::string::npos) << text;
  EXPECT_NE(text.find("<INV>0|1|a</INV>"), std::string::npos) << text;
}

TEST_F(Stores, DeviceCopyForAPlayerFollowsTheDeviceFlushSwitch) {
  model.setCurrentPlayerID(SettingKeys::kDefaultPlayerID);
  Utils::setIntegerForKey(SettingKeys::kPlayMaxLevel, 8);
  XmlDefault* device = XmlDefault::getInstance();
  struct Case {
    const char* id;
    bool flushOn;
    bool written;
  };
  // A copy needs both a non-empty id and the device store's switch on; the first two rows each
  // lack one of them.
  for (const Case c : {Case{"", true, false}, Case{"p1", false, false}, Case{"p2", true, true}}) {
    SCOPED_TRACE(c.id);
    device->setOpenFlush(c.flushOn);
    const auto before = files();
    device->copyDataForID(c.id);
    device->setOpenFlush(true);
    if (!c.written) {
      // A refused copy leaves no file behind, not even an empty one.
      EXPECT_EQ(files(), before);
      continue;
    }
    EXPECT_NE(plainText(std::string("fb") + c.id + ".crypto").find("<PML>8</PML>"), std::string::npos);
  }
}

TEST_F(Stores, SwitchResetsTheDailyRewardFlag) {
  model.setDailyRewardState(1);
  becomePlayer("A");
  // The state is not carried over to the next player: a switch puts it back to -1, whatever the
  // previous player had.
  EXPECT_EQ(model.getDailyRewardState(), -1);
}

TEST_F(Stores, FirstLoginTakesTheDeviceProgressAndALaterOneDoesNot) {
  model.setCurrentPlayerID(SettingKeys::kDefaultPlayerID);
  Utils::setIntegerForKey(SettingKeys::kPlayMaxLevel, 12);
  Utils::setIntegerForKey(SettingKeys::kCoins, 300);

  // The hand-over has to come before the switch to the player. Switching creates the player's
  // file, and an existing file is never replaced by device progress.
  EXPECT_TRUE(model.handOverDeviceProgress("111"));
  // The device store records who received its progress. This mark is what turns down the hand-over
  // to "222" below.
  EXPECT_EQ(XmlDefault::getInstance()->getStringForKey(SettingKeys::kPlayerID), "111");
  becomePlayer("111");
  EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kPlayMaxLevel, 1), 12);
  EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kCoins, 0), 300);
  EXPECT_EQ(Utils::currentStore()->getStringForKey(SettingKeys::kPlayerID), "111");

  EXPECT_FALSE(model.handOverDeviceProgress("222"));
  EXPECT_FALSE(exists("fb222.crypto"));
  becomePlayer("222");
  // The second player starts from the read defaults, level 1 and no coins, although the device
  // store still holds 12 and 300.
  EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kPlayMaxLevel, 1), 1);
  EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kCoins, 0), 0);
}

TEST_F(Stores, FirstLoginKeepsTheGuestProgressWhateverTheTwoStoreKeys) {
  // The device store and the player stores have keys of their own; the packaged ones happen to share their
  // first 16 characters, the part the cipher uses, so only other settings show which key wrote the copy.
  const std::string packaged = std::string(SORVELLE_SOURCE_DIR) + "/assets/keys.conf";
  TempDir keysDir;
  std::string text;
  {
    std::ifstream in(packaged);
    for (std::string line; std::getline(in, line);) {
      // The longer name is tested first because "XmlCryptoKey" is also a prefix of it; in the
      // other order the player's line would be replaced by the device key's line.
      if (line.rfind("XmlCryptoKeyPlayer", 0) == 0)
        line = "XmlCryptoKeyPlayer = PlayerStoreKey-0123456789";
      else if (line.rfind("XmlCryptoKey", 0) == 0)
        line = "XmlCryptoKey = DeviceStoreKey-9876543210";
      text += line + "\n";
    }
  }
  keysDir.write("keys.conf", text);
  // The first round uses the packaged settings and the second the rewritten file, in which the two
  // keys already differ at the start.
  for (const std::string& keys : {packaged, keysDir.file("keys.conf")}) {
    SCOPED_TRACE(keys);
    Keys::setFile(keys);
    startEmpty();
    model.setCurrentPlayerID(SettingKeys::kDefaultPlayerID);
    model.routeSettingsToPlayer();
    Utils::setIntegerForKey(SettingKeys::kPlayMaxLevel, 12);
    Utils::setIntegerForKey(SettingKeys::kCoins, 300);
    // Clearing the log limits the count below to messages of this round's hand-over and switch.
    logLines.clear();

    ASSERT_TRUE(model.handOverDeviceProgress("111"));
    becomePlayer("111");
    EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kPlayMaxLevel, 1), 12);
    EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kCoins, 0), 300);
    // A copy written under the wrong key could still leave a usable game with fresh defaults, so
    // the log and the file names are checked for a document set aside as damaged.
    EXPECT_EQ(countLogLines("damaged"), 0);
    for (const std::string& name : files()) EXPECT_EQ(name.find(".damaged"), std::string::npos) << name;
    std::string bytes = dir.read("fb111.crypto");
    // The bytes are decrypted in place with the player key itself, which proves which key wrote
    // the copy independently of the store that reads it.
    ASSERT_TRUE(CryptoFile::decrypt(bytes, KeyKind::XmlPlayer));
    EXPECT_NE(bytes.find("<PML>12</PML>"), std::string::npos) << "the player's reader opens the copy";
  }
  // The key file is set for the whole process, so the packaged one is put back for the tests that
  // run afterwards.
  Keys::setFile(packaged);
}

TEST_F(Stores, DeviceProgressNeverReplacesAnExistingPlayerFile) {
  becomePlayer("X");
  Utils::setIntegerForKey(SettingKeys::kPlayMaxLevel, 40);
  // The device store was started afresh (damaged, or the app's data partly cleared): "PID" is "DefaultID".
  becomePlayer(SettingKeys::kDefaultPlayerID);
  Utils::setIntegerForKey(SettingKeys::kPlayMaxLevel, 2);
  // The device store names no earlier recipient here, so only the existing file of X stands in the
  // way of the hand-over.
  EXPECT_FALSE(model.handOverDeviceProgress("X"));
  // The copy is also tried directly, because it has to keep an existing file without relying on
  // the check in the hand-over.
  XmlDefault::getInstance()->copyDataForID("X");
  // A refused hand-over leaves no recipient mark, so the device progress is not recorded as given
  // away.
  EXPECT_EQ(XmlDefault::getInstance()->getStringForKey(SettingKeys::kPlayerID, "none"), "none");
  becomePlayer("X");
  // X keeps level 40; a copy would have put it back to the device's 2.
  EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kPlayMaxLevel, 1), 40);
}

TEST_F(Stores, StartUpRestoresTheLastPlayerFromTheGuestFile) {
  PlayerDefault::setPlayerID(SettingKeys::kPlayerID, "555");
  // A new manager has no id of its own yet, so the "555" checked below can only come from the
  // guest file.
  DataMgr restarted;
  restarted.routeSettingsToPlayer();
  restarted.initPlayerData();
  EXPECT_EQ(restarted.getCachedPlayerID(), "555");
  EXPECT_EQ(PlayerDefault::getInstance()->getXMLFilePath(), dir.file("fb555.crypto"));
  EXPECT_TRUE(exists("fb555.crypto"));

  std::filesystem::remove(dir.file("fb.crypto"));
  resetStores();
  restarted.initPlayerData();
  // Without the guest file there is no last player, so the start falls back to the guest id and
  // the next write goes to the device file.
  EXPECT_EQ(restarted.getCachedPlayerID(), "DefaultID");
  Utils::setIntegerForKey("G1", 1);
  EXPECT_TRUE(exists(XmlDefault::kFileName));
  // Routing is handed back before the local manager goes out of scope, so settings do not stay
  // routed through it.
  model.routeSettingsToPlayer();
}

TEST_F(Stores, StartUpCountsDownTheConnectPromptAndTheReviewQuestion) {
  struct Case {
    const char* stored;  // null: the key is missing
    int after;
  };
  for (const auto& [key, dflt] : {std::pair{SettingKeys::kConnectPrompt, 3}, std::pair{SettingKeys::kReviewCount, -1}}) {
    // A countdown stops at 0 and leaves -1 alone. A missing key counts from its default: the
    // connect prompt goes from 3 to 2, while the review question stays at -1.
    for (const Case c : {Case{nullptr, dflt > 0 ? dflt - 1 : dflt}, Case{"2", 1}, Case{"1", 0}, Case{"0", 0},
                         Case{"-1", -1}}) {
      SCOPED_TRACE(testing::Message() << key << " " << (c.stored ? c.stored : "missing"));
      resetStores();
      // The stores are reset before the file is removed, so the next one opened finds neither the
      // memory nor the file of the case before.
      std::filesystem::remove(dir.file(XmlDefault::kFileName));
      if (c.stored) XmlDefault::getInstance()->setStringForKey(key, c.stored);
      // The two countdowns are lowered by different calls: the connect prompt as part of the
      // player start-up, the review question by a method of its own.
      if (std::string(key) == SettingKeys::kConnectPrompt)
        model.initPlayerData();
      else
        model.lowerReviewCountdown();
      EXPECT_EQ(XmlDefault::getInstance()->getIntegerForKey(key, dflt), c.after);
    }
  }
}

TEST_F(Stores, PlayerIdThatCannotNameAFileStoresNothingOnDisk) {
  // Writing an id first puts the guest file in place before the list of files is taken, so it does
  // not count as a new file at the end.
  PlayerDefault::setPlayerID(SettingKeys::kPlayerID, "earlier");
  const auto before = files();
  // The last is too long to fit a file name ("File name too long" at every save).
  for (const std::string& id : {std::string("../../etc/x"), std::string("a/b"), std::string("id with space"),
                               std::string("\xc3\xa9t\xc3\xa9"), std::string(300, '7')}) {
    SCOPED_TRACE(id);
    logLines.clear();
    model.setCurrentPlayerID(id);
    // The id is still the manager's current one, but the player store refuses to move to a file
    // for it and says so in its result.
    EXPECT_FALSE(PlayerDefault::getInstance()->jumpToFileForID(id));
    // The log is cleared for each id, so this asks for exactly one message per refusal and not one
    // for every call that meets the id.
    EXPECT_EQ(countLogLines("not usable in a file name"), 1);
    Utils::setIntegerForKey(SettingKeys::kCoins, 50);
    EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kCoins, 0), 50);  // this run still plays
    // The hand-over obeys the same rule, so device progress is not given to a player whose file
    // could not be named.
    EXPECT_FALSE(model.handOverDeviceProgress(id));
  }
  EXPECT_EQ(files(), before);  // the guest file only changed its "PID"
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir.path()).parent_path().parent_path() / "x"));
}

}  // namespace
