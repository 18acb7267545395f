// What a store writes is what it reads: random keys and values set through the game's store read back exactly,
// or are refused, across reopening the file; a file that is not shaped as a store, or too large, is never taken
// for one; cut-off writes leave no temporaries behind once the store is opened again.
#include <fcntl.h>
#include <sys/file.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <map>
#include <random>

#include "StoreFixture.h"
#include "utils/SettingKeys.h"

namespace {

using StoreRoundTrip = StoreFixture;

// Texts made of the characters XML treats specially: control characters, blanks (carriage returns among them),
// markup and references, UTF-8 and bytes that are no UTF-8.
std::string randomValue(std::mt19937& rng) {
  static const std::vector<std::string> pieces = {
      "\r", "\n", "\r\n", " ", "\t", "\x01", "\x1f", "\x7f", "<", ">", "&", "&amp;", "&#13;", "]]>", "<!--",
      "\"", "'", "a", "Z", "0", "|", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x8d\xab", "\xff", "\x80", "<A>x</A>"};
  std::string value;
  const int n = static_cast<int>(rng() % 9);
  for (int i = 0; i < n; ++i) value += pieces[rng() % pieces.size()];
  return value;
}

std::string randomKey(std::mt19937& rng) {
  static const std::vector<std::string> usable = {"GC", "L12", "INC_GC", "a.b", "k-1", "_x", "PML", "Z9"};
  static const std::vector<std::string> unusable = {"1x", "a b", "<K>", "", "k&", "\xc3\xa9t\xc3\xa9", "x\n"};
  return rng() % 5 ? usable[rng() % usable.size()] : unusable[rng() % unusable.size()];
}

TEST_F(StoreRoundTrip, RandomValuesReadBackExactlyOrAreRefusedAcrossReopen) {
  startEmpty();
  std::mt19937 rng(20240611);
  std::map<std::string, std::string> expected;
  int refused = 0, blanks = 0;
  for (int step = 0; step < 800; ++step) {
    const std::string key = randomKey(rng);
    std::string value = randomValue(rng);
    if (step % 97 == 0) value = std::string(SettingsStore::kMaxValueLength + 1, 'x');
    XmlDefault::getInstance()->setStringForKey(key.c_str(), value.c_str());
    std::string why;
    tinyxml2::XMLDocument probe;
    probe.InsertEndChild(probe.NewElement("R"));
    if (SettingsStore::storeValue(probe, key.c_str(), value.c_str(), &why))
      expected[key] = value;
    else
      ++refused;
    blanks += value.find_first_not_of(" \t\r\n") == std::string::npos && !value.empty();
    if (step % 40 == 39) resetStores();  // read back from the file
    for (const auto& [k, v] : expected) {
      // An empty value reads as the default.
      ASSERT_EQ(Utils::getStringForKey(k, "<default>"), v.empty() ? "<default>" : v) << "step " << step << " key " << k;
    }
  }
  EXPECT_GT(refused, 60);  // the refusals were exercised...
  EXPECT_GT(blanks, 10);    // ...and so were values made only of blanks
  // The file holds exactly those entries, as an independent read of it shows.
  std::unique_ptr<tinyxml2::XMLDocument> doc;
  ASSERT_EQ(SettingsStore::readDocument(dir.file(XmlDefault::kFileName), KeyKind::Xml, doc), SettingsStore::LoadStatus::Loaded);
  std::map<std::string, std::string> inFile;
  SettingsStore::forEachEntry(*doc, [&](const std::string& k, const std::string& v) { inFile[k] = v; });
  EXPECT_EQ(inFile, expected);
}

TEST_F(StoreRoundTrip, TheValuesXmlWouldAlterAreWrittenAsReferences) {
  startEmpty();
  Utils::setStringForKey("A", "a\rb");
  Utils::setStringForKey("B", "\n ");
  Utils::setStringForKey("C", "x\x01y");
  const std::string text = plainText(XmlDefault::kFileName);
  EXPECT_NE(text.find("<A>a&#13;b</A>"), std::string::npos) << text;
  EXPECT_NE(text.find("<B>&#10; </B>"), std::string::npos) << text;
  EXPECT_NE(text.find("<C>x&#1;y</C>"), std::string::npos) << text;
  resetStores();
  EXPECT_EQ(Utils::getStringForKey("A", ""), "a\rb");
  EXPECT_EQ(Utils::getStringForKey("B", ""), "\n ");
  EXPECT_EQ(Utils::getStringForKey("C", ""), "x\x01y");
}

TEST_F(StoreRoundTrip, ADocumentThatWouldNotReadBackIsNeverWritten) {
  const std::string path = dir.file("fb5.crypto");
  auto doc = SettingsStore::newDocument("XmlDefaultRoot");
  ASSERT_TRUE(SettingsStore::storeValue(*doc, "GC", "5"));
  ASSERT_TRUE(SettingsStore::writeDocument(path, *doc, KeyKind::XmlPlayer));
  const std::string saved = dir.read("fb5.crypto");

  struct Case {
    const char* name;
    std::function<void(tinyxml2::XMLDocument&)> spoil;
    const char* reason;
  };
  const Case cases[] = {
      {"an element name that prints as something else",
       [](tinyxml2::XMLDocument& d) { d.RootElement()->InsertNewChildElement("a b"); },
       "would not read back as it was set"},
      {"text beside the root", [](tinyxml2::XMLDocument& d) { d.InsertEndChild(d.NewText("1")); },
       "would not read back as it was set"},
      {"too large", [](tinyxml2::XMLDocument& d) {
         const std::string big(SettingsStore::kMaxValueLength, 'v');
         for (int i = 0; i < 17; ++i) d.RootElement()->InsertNewChildElement(("K" + std::to_string(i)).c_str())->SetText(big.c_str());
       },
       "too large to read back"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto spoilt = SettingsStore::newDocument("XmlDefaultRoot");
    c.spoil(*spoilt);
    std::string reason;
    EXPECT_FALSE(SettingsStore::writeDocument(path, *spoilt, KeyKind::XmlPlayer, &reason));
    EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    EXPECT_EQ(dir.read("fb5.crypto"), saved);
  }
}

std::string encrypted(const std::string& doc) {
  std::string bytes = doc;
  CryptoFile::encrypt(bytes, KeyKind::Xml);
  return bytes;
}

struct Misshapen {
  const char* doc;
  const char* reason;
};

const Misshapen kMisshapen[] = {
    {"<P/>1</P>", "text beside the root element"},
    {"<P><GC>1</GC></P>\n<Q/>", "more than one root element"},
    {"<!DOCTYPE P><P><GC>1</GC></P>", "markup beside the root element"},
    {"<P><GC>1<B/></GC></P>", "a key holding more than text"},
    {"<P><GC a=\"1\">1</GC></P>", "a key with attributes"},
    {"<P>loose<GC>1</GC></P>", "text between the keys"},
};

TEST_F(StoreRoundTrip, AFileNotShapedAsAStoreIsDamagedForTheReaderAndTheGame) {
  for (const Misshapen& m : kMisshapen) {
    SCOPED_TRACE(m.doc);
    dir.write("fb7.crypto", encrypted(m.doc));
    std::unique_ptr<tinyxml2::XMLDocument> doc;
    std::string reason;
    EXPECT_EQ(SettingsStore::readDocument(dir.file("fb7.crypto"), KeyKind::XmlPlayer, doc, &reason),
              SettingsStore::LoadStatus::Damaged);
    EXPECT_EQ(reason, std::string("damaged (not a settings store: ") + m.reason + ")");
    EXPECT_EQ(doc, nullptr);
  }
  // Through the game's own save path: the file goes aside, and what the player does next is saved readably.
  model.setCurrentPlayerID(SettingKeys::kDefaultPlayerID);
  int n = 0;
  for (const Misshapen& m : kMisshapen) {
    SCOPED_TRACE(m.doc);
    resetStores();
    dir.write(XmlDefault::kFileName, encrypted(m.doc));
    logLines.clear();
    Utils::setIntegerForKey(SettingKeys::kCoins, 40 + n);
    EXPECT_EQ(countLogLines(m.reason), 1);
    const std::string aside = "XmlDefault.crypto.damaged-" + std::to_string(++n);
    EXPECT_EQ(dir.read(aside), encrypted(m.doc));
    resetStores();
    EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kCoins, 0), 40 + n - 1);
    EXPECT_FALSE(exists("XmlDefault.crypto.damaged-" + std::to_string(n + 1)));
  }
}

TEST_F(StoreRoundTrip, ATooLargeOrSpecialStoreIsSaidToBeSo) {
  dir.write("fb8.crypto", std::string(SettingsStore::kMaxStoreSize + 1, 'x'));
  std::filesystem::create_directory(dir.file("fb9.crypto"));
  struct Case {
    const char* file;
    const char* reason;
  };
  const Case cases[] = {{"fb8.crypto", "too large (more than 4194304 bytes)"},
                        {"fb9.crypto", "not a regular file (a directory)"},
                        {"fb10.crypto", "no such file"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::unique_ptr<tinyxml2::XMLDocument> doc;
    std::string reason;
    SettingsStore::readDocument(dir.file(c.file), KeyKind::XmlPlayer, doc, &reason);
    EXPECT_EQ(reason, c.reason);
  }
  // The game keeps playing with a folder where its store belongs: the folder is kept aside.
  becomePlayer("9");
  Utils::setIntegerForKey(SettingKeys::kCoins, 3);
  EXPECT_EQ(countLogLines("not a regular file (a directory); kept as"), 1);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("fb9.crypto.damaged-1")));
  resetStores();
  becomePlayer("9");
  EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kCoins, 0), 3);
}

TEST_F(StoreRoundTrip, OpeningAStoreRemovesTheTemporariesOfCutOffWrites) {
  startEmpty();
  Utils::setIntegerForKey(SettingKeys::kCoins, 7);
  resetStores();
  for (int i = 0; i < 5; ++i) dir.write(".XmlDefault.crypto.tmp.cut00" + std::to_string(i), "partial");
  // A writer of another process, still at work.
  const std::string held = dir.file(".XmlDefault.crypto.tmp.busy00");
  const int fd = ::open(held.c_str(), O_CREAT | O_WRONLY, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kCoins, 0), 7);
  int temporaries = 0;
  for (const auto& name : files()) temporaries += name.find(".tmp.") != std::string::npos;
  EXPECT_EQ(temporaries, 1);
  EXPECT_TRUE(exists(".XmlDefault.crypto.tmp.busy00"));
  ::close(fd);
}

}  // namespace
