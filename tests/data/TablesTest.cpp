/*
 * Runs the XML table reader and the configuration classes built on it against small tables that
 * the tests write themselves. A test writes a table, plain or encrypted, loads it with OpenFile or
 * init, and then asks for records by identity, type, mask or level range. The file has to be there
 * before the load, because a failed load leaves the lookups at their defaults. The booster tests
 * share one loaded table and a provider that answers from fixture fields, so they move the player
 * on by changing those fields.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/ChocolateCfg.h"
#include "config/ImageCfg.h"
#include "config/LanguageCfg.h"
#include "config/LevelCfg.h"
#include "config/PropCfg.h"
#include "config/ResourceCfg.h"
#include "config/TileCfg.h"
#include "data/DataTestSupport.h"
#include "utils/XmlParser.h"

namespace {

// Identities of a looked-up list, in its order.
template <typename Info>
std::vector<int> idsOf(const std::vector<const Info*>& list) {
  std::vector<int> ids;
  for (const auto* e : list) ids.push_back(e->id);
  return ids;
}

class TablesTest : public DataTest {
 protected:
  // Writes a table encrypted with the table key, as the build packs it.
  void writeTable(const std::string& name, const std::string& xml) { writeEncrypted(name, xml, KeyKind::Cfg); }
};

// ---- XmlParser ----

TEST_F(TablesTest, ParseFieldKeepsInnerEmptiesAndDropsAnEmptyLast) {
  struct Case {
    const char* text;
    std::vector<std::string> items;
  };
  // A separator closes the item before it, even an empty one, so "||" gives two empty items. The
  // text after the last separator counts only when it is not empty, which is why "1|2|" gives two
  // items and "" gives none.
  const Case cases[] = {
      {"", {}},
      {"1|2|3", {"1", "2", "3"}},
      {"1||3", {"1", "", "3"}},
      {"1|2|", {"1", "2"}},
      {"|", {""}},
      {"||", {"", ""}},
      {"|a", {"", "a"}},
      {"abc", {"abc"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> items{"kept"};  // parseField appends
    XmlParser::parseField(c.text, '|', items);
    std::vector<std::string> expected{"kept"};
    expected.insert(expected.end(), c.items.begin(), c.items.end());
    EXPECT_EQ(items, expected) << '"' << c.text << '"';
  }
}

TEST_F(TablesTest, NumbersReadLikeAtoiWithoutOverflow) {
  struct Case {
    const char* text;
    int value;
  };
  // Reading skips leading space and stops at the first character that is not a digit, so "12abc"
  // is 12 and "0x10" is the 0 before the x. A number too large for an int gives 0 and is not cut
  // to the nearest limit.
  for (const Case c : {Case{"42", 42}, Case{"-7", -7}, Case{"12abc", 12}, Case{"abc", 0}, Case{"", 0},
                       Case{" 5", 5}, Case{"99999999999", 0}, Case{"-99999999999", 0}, Case{"0x10", 0}}) {
    EXPECT_EQ(XmlField::parseInt(c.text), c.value) << '"' << c.text << '"';
  }
  // An absent attribute reads like an empty one, so a table may leave out optional columns.
  const XmlParser::Record r{{"id", "3"}};
  EXPECT_EQ(XmlField::toInt(r, "missing"), 0);
  EXPECT_EQ(XmlField::toText(r, "missing"), "");
}

TEST_F(TablesTest, RecordsOfASectionAndTheNodeNames) {
  dir.write("t.xml", R"(<root><first><a id="1" x="y"/><b id="2"/></first><second><c/></second></root>)");
  XmlParser p;
  // The result is a number and not a bool: 1 means the table was opened.
  ASSERT_EQ(p.OpenFile(dir.file("t.xml"), 1, false), 1);
  std::vector<XmlParser::Record> records;
  ASSERT_EQ(p.GetNodeRecords("first", records), 1);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], (XmlParser::Record{{"id", "1"}, {"x", "y"}}));
  EXPECT_EQ(records[1], (XmlParser::Record{{"id", "2"}}));
  EXPECT_EQ(p.GetNodeRecords("missing", records), 0);
  // GetNodes replaces the list, unlike parseField, which appends: "old" is gone afterwards.
  std::vector<std::string> names{"old"};
  ASSERT_EQ(p.GetNodes(names), 1);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));  // children of the first section
  p.CloseFile();
  // Closing drops the parsed table, so the same queries that worked above now give 0 and need a
  // new OpenFile.
  EXPECT_EQ(p.GetNodeRecords("first", records), 0);
  EXPECT_EQ(p.GetNodes(names), 0);

  dir.write("empty_root.xml", "<root/>");
  // GetConfig opens the file and reads a section in one call, and its results count differently
  // from those of GetNodeRecords: 0 is the result for a section that exists, and a root without
  // sections gives -3.
  EXPECT_EQ(p.GetConfig(dir.file("empty_root.xml"), "first", records), -3);
  EXPECT_EQ(p.GetConfig(dir.file("t.xml"), "second", records), 0);
}

TEST_F(TablesTest, OpenFileTakesPlainOrEncryptedTables) {
  // This text has 62 characters, so the padded table below gets 16 - 62 % 16 = 2 zero bytes and
  // fills 64. A text that already filled its blocks would get 16 more.
  const std::string xml = R"(<config><images><image id="7" name="seven"/></images></config>)";
  writeTable("enc.xml", xml);
  dir.write("plain.xml", xml);
  writeEncrypted("wrongkey.xml", xml, KeyKind::Level);
  // Filled up to whole blocks with zero bytes, as some encryptors write: the table ends at the first zero.
  writeTable("padded.xml", xml + std::string(16 - xml.size() % 16, '\0'));
  struct Case {
    const char* file;
    bool decrypt;
    int opened;
  };
  // With decrypt set, a plain table is still accepted, so a caller need not know how a file was
  // packed. Without it, encrypted bytes are not recognised and the open fails.
  for (const Case c : {Case{"plain.xml", false, 1}, Case{"plain.xml", true, 1}, Case{"enc.xml", true, 1}, Case{"padded.xml", true, 1},
                       Case{"enc.xml", false, 0}, Case{"wrongkey.xml", true, 0}, Case{"missing.xml", true, 0}}) {
    SCOPED_TRACE(std::string(c.file) + (c.decrypt ? " decrypt" : ""));
    XmlParser p;
    // Lines from an earlier case would spoil the count at the end of this one.
    logs.clear();
    EXPECT_EQ(p.OpenFile(c.file, 1, c.decrypt), c.opened);
    std::vector<XmlParser::Record> records;
    // Asking for records after a failed open gives 0 and adds no log line of its own, so the count
    // below stays at one.
    EXPECT_EQ(p.GetNodeRecords("images", records), c.opened);
    EXPECT_EQ(logs.size(), c.opened ? 0u : 1u);
  }
}

TEST_F(TablesTest, BadTableFilesFailWithOneLogLine) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The cases fail at different stages: no content, no markup, markup cut off in the middle, far
  // too much nesting, and too many bytes. The huge one holds kMaxTableSize spaces plus 17
  // characters of tags, which puts it just over the limit.
  const Case cases[] = {
      {"empty", ""},
      {"not XML", "this is not a table at all, not even close"},
      {"truncated", R"(<config><images><image id="7" name="sev)"},
      {"deeply nested", std::string(20000, '<') + "a" + std::string(20000, '>')},
      {"nested elements", [] {
         // The tags balance, 5000 opened and 5000 closed, so this input is not broken by a missing
         // end. A reader that recursed without a bound could run out of stack here before it could
         // return false.
         std::string s;
         for (int i = 0; i < 5000; ++i) s += "<a>";
         for (int i = 0; i < 5000; ++i) s += "</a>";
         return s;
       }()},
      {"huge", "<config>" + std::string(XmlParser::kMaxTableSize, ' ') + "</config>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("image.xml", c.bytes);
    logs.clear();
    // A new object for each case means getAll can show only what this init left behind, and a
    // failed init must leave nothing.
    ImageCfg cfg;
    EXPECT_FALSE(cfg.init("image.xml"));
    EXPECT_EQ(logs.size(), 1u);
    EXPECT_TRUE(cfg.getAll().empty());
  }
}

// ---- tables ----

TEST_F(TablesTest, ChocolateEntriesByBaseOrExactIdentityAndByTypeMask) {
  // The rows are deliberately out of order and uneven: identity 1 occurs twice, some rows lack
  // attributes, and the colours of 8 and 9 have two and four parts. The checks below rely on these
  // exact rows.
  writeTable("chocolate.xml", R"(<config><chocolates>
      <c id="3" png="13" light="14" type="1" mge4h="15" mge4v="16" mge5="17" value="0" animal="18" bomb="19" stone="20" color="250|215|40"/>
      <c id="1" png="11" type="1" color="300|-1|256"/>
      <c id="8" png="21" type="16" value="100" color="10|20"/>
      <c id="9" type="8" value="1000" color="1|2|3|4"/>
      <c id="16389" type="64" value="abc"/>
      <c id="26" type="80"/>
      <c id="1" png="12" type="1" color="1|2|3"/>
    </chocolates></config>)");
  ChocolateCfg cfg;
  ASSERT_TRUE(cfg.init());
  // 0x23 is 0x20 | 3. This lookup clears the state bits before it searches and so finds record 3.
  const ChocolateInfo* yellow = cfg.getChocolateInfoForID(0x23);  // striped yellow
  ASSERT_NE(yellow, nullptr);
  EXPECT_EQ(yellow->id, 3);
  EXPECT_EQ(std::vector<int>({yellow->png, yellow->light, yellow->mge4h, yellow->mge4v, yellow->mge5, yellow->animal,
                              yellow->bomb, yellow->stone}),
            std::vector<int>({13, 14, 15, 16, 17, 18, 19, 20}));
  EXPECT_EQ(std::vector<int>({yellow->red, yellow->green, yellow->blue}), std::vector<int>({250, 215, 40}));
  EXPECT_EQ(cfg.getChocolateInfoForID(0x2123)->id, 3);  // stone, colour bomb and stripe bits all cleared
  // The exact lookup clears nothing, and no row has the identity 0x23, which is 35.
  EXPECT_EQ(cfg.getChocolateInfoForOriginID(0x23), nullptr);
  // 0x4005 is 16389, the identity in the fifth row. Clearing 0x4000 as well would leave 5, which
  // has no record.
  EXPECT_EQ(cfg.getChocolateInfoForID(0x4005 | 0x20)->id, 0x4005);  // 0x4000 belongs to the base identity
  EXPECT_EQ(cfg.getChocolateInfoForID(2), nullptr);

  // A repeated identity overwrites the earlier record's fields.
  EXPECT_EQ(cfg.getChocolateInfoForOriginID(1)->png, 12);
  EXPECT_EQ(std::vector<int>({cfg.getChocolateInfoForOriginID(1)->red, cfg.getChocolateInfoForOriginID(1)->green,
                              cfg.getChocolateInfoForOriginID(1)->blue}),
            std::vector<int>({1, 2, 3}));
  // Colours need exactly three parts.
  for (int id : {8, 9}) {
    const ChocolateInfo* e = cfg.getChocolateInfoForOriginID(id);
    EXPECT_EQ(std::vector<int>({e->red, e->green, e->blue}), std::vector<int>({0, 0, 0})) << id;
  }
  EXPECT_EQ(cfg.getChocolateInfoForOriginID(16389)->value, 0);  // malformed number

  struct MaskCase {
    int mask;
    std::vector<int> ids;
  };
  // A record is listed when its type shares at least one bit with the mask. Type 80 is 0x40 |
  // 0x10, so record 26 appears under both masks, and 0x19 joins the types 1, 8 and 16. The lists
  // are in ascending order of identity and not in file order.
  for (const MaskCase& m : {MaskCase{0x01, {1, 3}}, MaskCase{0x10, {8, 26}}, MaskCase{0x08, {9}},
                            MaskCase{0x40, {26, 16389}}, MaskCase{0x19, {1, 3, 8, 9, 26}}, MaskCase{0x200, {}}}) {
    std::vector<const ChocolateInfo*> list;
    cfg.getChocolateInfoList(list, m.mask);
    EXPECT_EQ(idsOf(list), m.ids) << "mask " << m.mask;
  }
}

TEST_F(TablesTest, ColourChannelsAreTakenModulo256) {
  // This needs a table of its own, since a repeated identity overwrites the same colour in the
  // test above. 300 - 256 is 44, -1 wraps to 255 and 256 wraps to 0.
  writeTable("chocolate.xml", R"(<config><chocolates><c id="1" color="300|-1|256"/></chocolates></config>)");
  ChocolateCfg cfg;
  ASSERT_TRUE(cfg.init());
  const ChocolateInfo* e = cfg.getChocolateInfoForOriginID(1);
  EXPECT_EQ(std::vector<int>({e->red, e->green, e->blue}), std::vector<int>({44, 255, 0}));
}

TEST_F(TablesTest, LayerSectionsAreSeparateMaps) {
  // Identity 16 occurs in five sections with a different png in each, so a lookup in the wrong map
  // shows up as a wrong number. The section named unknown must be passed over without making init
  // fail.
  writeTable("tile.xml", R"(<config>
      <tiles><t id="16" png="1"/></tiles>
      <ice><t id="16" png="2" choid="13" value="100"/><t id="17" png="3"/></ice>
      <boxes><t id="16" png="4" choid="10" value="100"/><t id="20" static="1"/><t id="32" move="2"/><t id="64" choid="29" value="5000"/></boxes>
      <chains><t id="16" png="5"/><t id="20" move="2"/></chains>
      <clouds><t id="16" png="6"/><t id="32" static="1"/></clouds>
      <upgrades><t id="32" png="7"/></upgrades>
      <unknown><t id="99"/></unknown>
    </config>)");
  TileCfg cfg;
  ASSERT_TRUE(cfg.init());
  using Lookup = const TileInfo* (TileCfg::*)(int) const;
  struct Case {
    const char* section;
    Lookup lookup;
    int id;
    int png;  // -1: no entry
  };
  // The rows with -1 ask for an identity that exists, but in another section: 17 is only in ice,
  // 16 is not in upgrades, and 99 is only in the unknown section.
  const Case cases[] = {
      {"tiles", &TileCfg::getTileInfoForID, 16, 1},       {"ice", &TileCfg::getIceInfoForID, 16, 2},
      {"ice", &TileCfg::getIceInfoForID, 17, 3},          {"boxes", &TileCfg::getBoxInfoForID, 16, 4},
      {"chains", &TileCfg::getChainInfoForID, 16, 5},     {"clouds", &TileCfg::getCloudInfoForID, 16, 6},
      {"upgrades", &TileCfg::getUpgradeInfoForID, 32, 7}, {"tiles", &TileCfg::getTileInfoForID, 17, -1},
      {"upgrades", &TileCfg::getUpgradeInfoForID, 16, -1}, {"tiles", &TileCfg::getTileInfoForID, 99, -1},
  };
  for (const Case& c : cases) {
    // The member pointer lets one loop go through six lookup methods that share a signature.
    const TileInfo* e = (cfg.*c.lookup)(c.id);
    if (c.png < 0)
      EXPECT_EQ(e, nullptr) << c.section << " " << c.id;
    else
      EXPECT_TRUE(e && e->png == c.png) << c.section << " " << c.id;
  }
  // Box 20 is static while chain 20 can move, so the flags too are read from the right section.
  EXPECT_TRUE(cfg.getBoxInfoForID(20)->isStatic());
  EXPECT_FALSE(cfg.getBoxInfoForID(16)->isStatic());
  EXPECT_TRUE(cfg.getBoxInfoForID(32)->canMove());
  EXPECT_TRUE(cfg.getChainInfoForID(20)->canMove());
  EXPECT_TRUE(cfg.getCloudInfoForID(32)->isStatic());
  // The goal identity comes from the choid attribute.
  EXPECT_EQ(cfg.getBoxInfoForID(64)->getGoalID(), 29);
  EXPECT_EQ(cfg.getBoxInfoForID(64)->value, 5000);
  EXPECT_EQ(cfg.getIceInfoForID(16)->getGoalID(), 13);
  // After clear the lookups behave as before init and give null. Pointers taken from the tables
  // earlier should not be used after this.
  cfg.clear();
  EXPECT_EQ(cfg.getBoxInfoForID(16), nullptr);
}

TEST_F(TablesTest, ImagesLanguagesAndLevelMap) {
  writeTable("image.xml", R"(<config><images><i id="1" name="choc_red"/><i id="2" name=""/><i id="3"/></images></config>)");
  // The language table is written unencrypted while the other two are encrypted, and init has to
  // take both forms.
  dir.write("language.xml", R"(<config><languages><l id="1132" string="OK"/><l id="5" string=""/></languages></config>)");
  writeTable("level.xml", R"(<config><levels><l id="2" x="10" y="20" type="1"/><l id="1" x="5" y="6" type="3"/></levels>
      <yuans><y id="100001" x="1"/><y id="200001" x="2"/><y id="100002" x="3"/><y id="99999" x="4"/></yuans></config>)");
  ImageCfg images;
  LanguageCfg texts;
  LevelCfg map;
  ASSERT_TRUE(images.init());
  ASSERT_TRUE(texts.init());
  ASSERT_TRUE(map.init());

  // The extension is added only to a name that is not empty. An empty or absent name stays empty,
  // so callers do not get a bare ".png" to load.
  EXPECT_EQ(images.getImageInfoForID(1)->getPngName(), "choc_red.png");
  EXPECT_EQ(images.getImageInfoForID(2)->getPngName(), "");
  EXPECT_EQ(images.getImageInfoForID(3)->getPngName(), "");
  EXPECT_EQ(images.getImageInfoForID(4), nullptr);

  EXPECT_EQ(texts.getLanguageStringForID(1132), "OK");
  EXPECT_EQ(texts.getLanguageStringForID(5), "");  // present but empty stays empty
  EXPECT_EQ(texts.getLanguageStringForID(4), " ");  // absent: one space

  std::vector<const LevelInfo*> levels;
  map.getLevelInfoList(levels);
  ASSERT_EQ(levels.size(), 2u);
  // The file lists level 2 first, so the list is ordered by identity.
  EXPECT_EQ(levels[0]->id, 1);
  EXPECT_EQ(map.getLevelInfoForID(2)->x, 10);
  EXPECT_EQ(map.getLevelInfoForID(100001), nullptr);  // decorations are not levels
  struct Case {
    int stage;
    std::vector<int> ids;
  };
  // The stage is the identity divided by 100000 without the remainder: 99999 gives 0, 100002 gives
  // 1 and 200001 gives 2.
  for (const Case& c : {Case{0, {99999}}, Case{1, {100001, 100002}}, Case{2, {200001}}, Case{3, {}}}) {
    std::vector<const LevelInfo*> list;
    map.getLevelYuanInfoList(list, c.stage);
    EXPECT_EQ(idsOf(list), c.ids) << "stage " << c.stage;
  }
}

TEST_F(TablesTest, ResourcesByKindTypeAndLevelRange) {
  // Identities repeat between the sections, so a lookup needs the kind as well as the number: 3 is
  // a sound in audio and an animation in animation.
  writeTable("resource.xml", R"(<config>
      <audio><r id="3" name="button_click.mp3" type="1"/><r id="4" name="b.mp3" type="2"/></audio>
      <animation><r id="1" name="huafubing" type="10" audio="36|37||5"/><r id="2" name="zhishi" type="12"/>
                 <r id="3" name="zhishi2" type="12"/><r id="4" name="other" type="10"/></animation>
      <rgb565><r id="1" name="map1.jpg" type="1"/><r id="2" name="map2.jpg" type="1026"/></rgb565>
      <background><b id="1" name="Forest.jpg" start="31" end="60"/><b id="2" name="Lake.jpg" start="50" end="90"/></background>
    </config>)");
  ResourceCfg cfg;
  ASSERT_TRUE(cfg.init());
  EXPECT_EQ(cfg.getLevelInfoCount(kResourceAudio), 2);
  // The table has no section for this kind, and that counts as 0 entries instead of an error.
  EXPECT_EQ(cfg.getLevelInfoCount(kResourceGame), 0);
  EXPECT_EQ(cfg.getLevelInfoForID(3, kResourceAudio)->name, "button_click.mp3");
  EXPECT_EQ(cfg.getLevelInfoForID(3, kResourceAnimation)->name, "zhishi2");
  EXPECT_EQ(cfg.getLevelInfoForID(9, kResourceAudio), nullptr);
  // The empty item in "36|37||5" is kept and reads as 0, so the later numbers keep their
  // positions.
  EXPECT_EQ(cfg.getLevelInfoForID(1, kResourceAnimation)->audio, (std::vector<int>{36, 37, 0, 5}));

  std::vector<const ResourceInfo*> list;
  cfg.getLevelInfoList(list, kResourceRgb565, 1026);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->name, "map2.jpg");

  std::vector<int> ids{2};  // already listed: appended only once
  // Type 12 has the animations 2 and 3. The 2 is already there, so only 3 is added, the second
  // call adds nothing, and type 10 then adds 1 and 4 at the end.
  cfg.getLevelAnimationInfoForTypeID(12, ids);
  cfg.getLevelAnimationInfoForTypeID(12, ids);
  cfg.getLevelAnimationInfoForTypeID(10, ids);
  EXPECT_EQ(ids, (std::vector<int>{2, 3, 1, 4}));

  struct Case {
    int level;
    const char* name;
  };
  // Both ends of a range belong to it: 31 and 60 are Forest. Level 55 lies in both 31 to 60 and 50
  // to 90, and the first entry wins. Levels 1 and 91 lie in no range and get the default name.
  for (const Case c : {Case{1, "Begin background.jpg"}, Case{31, "Forest.jpg"}, Case{55, "Forest.jpg"},
                       Case{60, "Forest.jpg"}, Case{61, "Lake.jpg"}, Case{91, "Begin background.jpg"}}) {
    EXPECT_EQ(cfg.getBackgroundNameByLevel(c.level), c.name) << c.level;
  }
}

TEST_F(TablesTest, MissingTablesLeaveEveryLookupAtItsDefault) {
  ChocolateCfg chocolates;
  TileCfg tiles;
  LanguageCfg texts;
  ResourceCfg resources;
  PropCfg props;
  // No table was written in this test, so init fails because the files are missing. The lookups
  // must still be callable afterwards and give null, one space or the default background.
  EXPECT_FALSE(chocolates.init());
  EXPECT_FALSE(tiles.init());
  EXPECT_FALSE(texts.init());
  EXPECT_FALSE(resources.init());
  EXPECT_FALSE(props.init());
  EXPECT_EQ(chocolates.getChocolateInfoForID(1), nullptr);
  EXPECT_EQ(tiles.getBoxInfoForID(16), nullptr);
  EXPECT_EQ(texts.getLanguageStringForID(1132), " ");
  EXPECT_EQ(resources.getBackgroundNameByLevel(10), "Begin background.jpg");
  EXPECT_EQ(props.getPropInfoForID(1001), nullptr);
}

// ---- boosters ----

class PropTest : public TablesTest {
 protected:
  void SetUp() override {
    TablesTest::SetUp();
    // The rows are not sorted, 1001 occurs twice, and type 3 carries the bits of types 1 and 2.
    // Boosters such as 1005 are left out on purpose, since their unlocking is tested without a
    // record.
    writeTable("prop.xml", R"(<config><props>
        <p id="1001" name="magicwand" type="1" icon1="wand" icon2="" disable="wand_off" desc="1200" title="t"/>
        <p id="1006" name="choc4h" type="2" icon1="h"/>
        <p id="1010" name="add5move" type="3" icon1="m"/>
        <p id="1002" name="hammer" type="1"/>
        <p id="1001" name="duplicate" type="1"/>
      </props></config>)");
    ASSERT_TRUE(cfg.init());
    PropCfg::PlayerProvider provider;
    // The callbacks capture the fixture and read its fields when they are called, so a test can
    // change highest, results or settings after SetUp and see the effect at once.
    provider.highestLevel = [this] { return highest; };
    provider.hasLevelResult = [this](int level) { return results.count(level) > 0; };
    // Testing with count first matters: reading a missing key with [] would insert it, and the
    // tests check that settings stays empty when nothing was marked.
    provider.getIntSetting = [this](const std::string& key) { return settings.count(key) ? settings[key] : 0; };
    provider.setIntSetting = [this](const std::string& key, int v) { settings[key] = v; };
    cfg.setPlayerProvider(provider);
  }
  PropCfg cfg;
  int highest = 0;
  // Only the presence of a level counts here. An entry holding false would still be a result.
  std::map<int, bool> results;
  std::map<std::string, int> settings;
};

TEST_F(PropTest, EntriesInFileOrderAndFirstMatchWins) {
  EXPECT_EQ(cfg.getPropInfoForID(1001)->name, "magicwand");
  EXPECT_EQ(cfg.getPropInfoForID(1001)->desc, 1200);
  EXPECT_EQ(cfg.getPropInfoForID(1005), nullptr);
  struct Case {
    int mask;
    std::vector<int> ids;
  };
  // Type 3 matches mask 1 as well as mask 2, so 1010 is in both lists. Unlike the chocolates, the
  // list keeps file order and both rows with 1001.
  for (const Case& c : {Case{1, {1001, 1010, 1002, 1001}}, Case{2, {1006, 1010}}, Case{3, {1001, 1006, 1010, 1002, 1001}},
                        Case{4, {}}}) {
    std::vector<const PropInfo*> list;
    cfg.getPropInfoList(list, c.mask);
    EXPECT_EQ(idsOf(list), c.ids) << "mask " << c.mask;
  }
  const PropInfo* wand = cfg.getPropInfoForID(1001);
  EXPECT_EQ(wand->getIcon1PngName(), "wand.png");
  EXPECT_EQ(wand->getIcon2PngName(), "");
  EXPECT_EQ(wand->getIconDisablePngName(), "wand_off.png");
  EXPECT_EQ(wand->getPropTitlePngName(), "t.png");
}

TEST_F(PropTest, UnlockLevels) {
  struct Case {
    int level;
    std::vector<int> ids;
  };
  // Only the exact level counts: 8 gives 1008, but 9 gives nothing. The method is static and
  // appends, so the 42 already in the list must remain in front.
  for (const Case& c : {Case{7, {1005}}, Case{8, {1008}}, Case{11, {1003}}, Case{14, {1010}}, Case{16, {1002}},
                        Case{18, {1009}}, Case{20, {1001}}, Case{1, {}}, Case{9, {}}}) {
    std::vector<int> ids{42};
    PropCfg::getFirstPropIDs(c.level, ids);
    std::vector<int> expected{42};
    expected.insert(expected.end(), c.ids.begin(), c.ids.end());
    EXPECT_EQ(ids, expected) << "level " << c.level;
  }
  struct Open {
    int highest, id, result;
  };
  // The result is the unlock level and not a plain flag: 1005 gives 7 from level 7 on and 0 below
  // it. It has no row in this table, so opening does not depend on the loaded records. 1006 has a
  // row but no unlock level and stays at 0.
  for (const Open o : {Open{0, 1005, 0}, Open{6, 1005, 0}, Open{7, 1005, 7}, Open{150, 1005, 7}, Open{19, 1001, 0},
                       Open{20, 1001, 20}, Open{150, 1004, 0}, Open{150, 1011, 0}, Open{150, 1006, 0}}) {
    highest = o.highest;
    EXPECT_EQ(cfg.isPropOpened(o.id), o.result) << "highest " << o.highest << " booster " << o.id;
  }
}

TEST_F(PropTest, FirstOpeningIsReportedOnceAndMarked) {
  highest = 7;
  EXPECT_TRUE(cfg.isFirstPropOpened(1005, false));  // without mark: asks again
  EXPECT_TRUE(settings.empty());
  EXPECT_TRUE(cfg.isFirstPropOpened(1005, true));
  // The mark is stored as an int setting whose key is PO followed by the identity. Changing that
  // form would make boosters already seen count as new.
  EXPECT_EQ(settings["PO1005"], 1);
  EXPECT_FALSE(cfg.isFirstPropOpened(1005, true));

  highest = 8;
  results[8] = true;  // the unlock level has a result already
  // A result for level 8 means the player has been past the unlocking, so nothing is reported and
  // no mark is written either.
  EXPECT_FALSE(cfg.isFirstPropOpened(1008, true));
  EXPECT_EQ(settings.count("PO1008"), 0u);

  highest = 150;
  // These identities have no unlock level, so even the highest level does not open them.
  for (int id : {1004, 1011, 1012}) EXPECT_FALSE(cfg.isFirstPropOpened(id, true)) << id;
  highest = 10;
  EXPECT_FALSE(cfg.isFirstPropOpened(1003, true));  // opens at 11
}

TEST_F(PropTest, WithoutAProviderNothingIsOpen) {
  PropCfg plain;
  // With no callbacks set there is no level to ask for, and the methods answer closed instead of
  // calling an empty function.
  EXPECT_EQ(plain.isPropOpened(1005), 0);
  EXPECT_FALSE(plain.isFirstPropOpened(1005, true));
}

}  // namespace
