// The order of the folders every file is searched in, chosen by the host's cache folder and the device
// language, and the tables loaded at start-up.
#include "support/ShellFixture.h"

#include "config/ChocolateCfg.h"
#include "config/LanguageCfg.h"
#include "config/TileCfg.h"
#include "managers/ResMgr.h"

namespace {

// Launches the game with a chosen MachineInfo and reads back from ResMgr which folders it searches
// and in which order. The parameterised suite passes a locale through MachineInfo::parseLocale
// into launch and compares the language folder that results; the plain ShellTest cases cover the
// full order, a host cache folder, and a second init. The last test calls parseLocale alone,
// without a launch. Files a test needs are written before launch, because the tables are read
// during it.
struct LanguageCase {
  const char* locale;
  const char* folder;
  bool notChinese;
};

class LanguageFolderTest : public ShellTest, public ::testing::WithParamInterface<LanguageCase> {};

// Cuts the asset root off a folder, so the expectations hold wherever the assets lie. rfind with
// position 0 matches only at the start, so a folder outside the root comes back whole, and the
// root itself becomes an empty string. SORVELLE_ASSETS must not end in a slash: lexically_normal
// keeps it, and the root would then end in two.
std::string relative(const std::string& folder) {
  const std::string root = std::filesystem::path(SORVELLE_ASSETS).lexically_normal().string() + "/";
  return folder.rfind(root, 0) == 0 ? folder.substr(root.size()) : folder;
}

}  // namespace

TEST_P(LanguageFolderTest, TextPicturesComeFromTheLanguageFolder) {
  const LanguageCase c = GetParam();
  MachineInfo machine;
  MachineInfo::parseLocale(c.locale, machine.language, machine.traditionalChinese);
  launch({640, 960}, machine);
  const ResMgr* res = ResMgr::GetInstance();
  EXPECT_EQ(res->getLanguageFolder(), c.folder);
  EXPECT_EQ(res->isNotChinese(), c.notChinese);
  const auto& order = res->getSearchOrder();
  // An ASSERT, because the indexes 1 and 2 below would run past a shorter vector.
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(relative(order[1]), "audio/");
  // The language folder stands ahead of image/, so a picture present in both is taken from the
  // language folder.
  EXPECT_EQ(relative(order[2]), c.folder);
}

// German and the bare C locale both end up with the English pictures. Among the Chinese locales
// the region decides: TW and HK give the traditional folder, CN and SG the simplified one.
INSTANTIATE_TEST_SUITE_P(Locales, LanguageFolderTest,
                         ::testing::Values(LanguageCase{"en_GB.UTF-8", "image/text_en/", true},
                                           LanguageCase{"de_DE", "image/text_en/", true},
                                           LanguageCase{"C", "image/text_en/", true},
                                           LanguageCase{"zh_CN.UTF-8", "image/text_cn/", false},
                                           LanguageCase{"zh_TW.UTF-8", "image/text_tw/", false},
                                           LanguageCase{"zh_HK", "image/text_tw/", false},
                                           LanguageCase{"zh_SG", "image/text_cn/", false}));

TEST_F(ShellTest, WithoutACacheFolderTheWritableFolderIsSearchedFirst) {
  launch();
  const auto& order = ResMgr::GetInstance()->getSearchOrder();
  std::vector<std::string> names;
  // Starts at 1 because the front entry is the writable folder, which lies outside the asset root
  // and is compared in full below.
  for (std::size_t i = 1; i < order.size(); ++i) names.push_back(relative(order[i]));
  EXPECT_EQ(order.front(), FileUtils::getInstance()->getWritablePath());
  EXPECT_EQ(names, (std::vector<std::string>{"audio/", "image/text_en/", "image/", "image/specialres/",
                                             "image/backgrounds/", "image/spine/", "image/text_number/", "config/",
                                             "particle/", "animate/", "animate/resource/", "level/", ""}));
  // The packaged folder itself comes last.
  EXPECT_EQ(order.back(), std::filesystem::path(SORVELLE_ASSETS).lexically_normal().string() + "/");
}

TEST_F(ShellTest, TheHostsCacheFolderComesFirstAndItsFilesWin) {
  TempDir cache;
  MachineInfo machine = plainMachine();
  // Given without a trailing slash; the search order is expected to hold it with one.
  machine.cachePath = cache.path() + "downloads";
  std::filesystem::create_directories(machine.cachePath);
  // A file the host downloaded shadows the writable folder's; a key file there must not count.
  cache.write("downloads/note.txt", "from the cache");
  dir.write("note.txt", "from the writable folder");
  dir.write("keys.conf", "CryptoKeyCfg = not the key\n");
  Keys::setFile({});  // the key settings are looked up as the game looks them up
  launch({640, 960}, machine);
  const auto& order = ResMgr::GetInstance()->getSearchOrder();
  EXPECT_EQ(order[0], machine.cachePath + "/");
  EXPECT_EQ(order[1], FileUtils::getInstance()->getWritablePath());
  EXPECT_EQ(FileUtils::getInstance()->getDataFromFile("note.txt"), "from the cache");
  // The packaged key settings were used: the encrypted tables were read.
  EXPECT_GT(ChocolateCfg::GetInstance()->size(), 0u);
}

TEST_F(ShellTest, StartUpLoadsTheTablesAndASecondInitChangesNothing) {
  launch();
  EXPECT_FALSE(TileCfg::GetInstance()->getSection("tiles").empty());
  EXPECT_GT(LanguageCfg::GetInstance()->size(), 0u);
  EXPECT_GT(ChocolateCfg::GetInstance()->size(), 0u);
  // A copy, not a reference as in the tests above: the comparison after the second init needs the
  // order as it was before.
  const auto order = ResMgr::GetInstance()->getSearchOrder();
  // A folder that start-up would not choose, so a second init that set the paths again would show.
  // FileUtils adds the closing slash.
  FileUtils::getInstance()->setSearchPaths({"/nowhere"});
  ResMgr::GetInstance()->init();
  EXPECT_EQ(FileUtils::getInstance()->getSearchPaths(), (std::vector<std::string>{"/nowhere/"}));
  EXPECT_EQ(ResMgr::GetInstance()->getSearchOrder(), order);
}

TEST(MachineLocale, NamesTheLanguageAndScript) {
  struct Case {
    const char* locale;
    const char* language;
    bool traditional;
  };
  // Both separators are accepted, letter case does not matter, and what follows the dot is
  // ignored. An empty, overlong or malformed language falls back to "en" instead of being passed
  // on.
  for (const Case c : {Case{"", "en", false}, Case{"POSIX", "en", false}, Case{"C.UTF-8", "en", false},
                       Case{"fr_FR.UTF-8", "fr", false}, Case{"pt-BR", "pt", false}, Case{"zh_TW.Big5", "zh", true},
                       Case{"zh_CN.GB2312", "zh", false}, Case{"zh-Hant-TW", "zh", true}, Case{"ZH_mo", "zh", true},
                       Case{"../../etc", "en", false}, Case{"toolongname_XX", "en", false}}) {
    std::string language;
    // Starts as true, so the cases that expect false pass only if parseLocale writes the flag
    // itself.
    bool traditional = true;
    MachineInfo::parseLocale(c.locale, language, traditional);
    EXPECT_EQ(language, c.language) << c.locale;
    EXPECT_EQ(traditional, c.traditional) << c.locale;
  }
}
