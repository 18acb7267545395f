// sorvelle-tool store: reading and editing a settings store from the command line.
#include <cstdio>
#include <cstdlib>

#include <tinyxml2.h>

#include "StoreFixture.h"
#include "support/ToolProcess.h"
#include "utils/SettingKeys.h"

namespace {

struct ToolResult {
  int code;
  std::string out;
  std::string err;
};

class StoreCommand : public StoreFixture {
 protected:
  ToolResult runTool(const std::string& args) {
    const std::string errFile = dir.file("stderr.txt");
    const std::string cmd = "SORVELLE_KEYS='" + std::string(SORVELLE_SOURCE_DIR) + "/assets/keys.conf' '" +
                            SORVELLE_TOOL + "' --data '" + dir.path() + "' store " + args + " 2>'" + errFile + "'";
    ToolResult r{-1, "", ""};
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (!pipe) return r;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe)) r.out += buf;
    const int status = ::pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = dir.read("stderr.txt");
    std::filesystem::remove(errFile);
    return r;
  }
};

TEST_F(StoreCommand, DumpGetAndSetWorkOnTheDeviceAndPlayerStores) {
  startEmpty();
  Utils::setIntegerForKey(SettingKeys::kPlayMaxLevel, 14);
  Utils::setStringForKey(SettingKeys::kActivityIDs, "3|4");
  becomePlayer("77");
  Utils::setIntegerForKey(SettingKeys::kCoins, 5);
  resetStores();

  const ToolResult dump = runTool("XmlDefault.crypto dump");
  EXPECT_EQ(dump.code, 0) << dump.err;
  EXPECT_EQ(dump.out, "PML=14\nATV=3|4\n");
  EXPECT_EQ(runTool(dir.file("fb77.crypto")).out, "PID=77\nGC=5\n");  // dump is the default

  const ToolResult get = runTool("fb77.crypto get GC");
  EXPECT_EQ(get.code, 0);
  EXPECT_EQ(get.out, "5\n");

  EXPECT_EQ(runTool("fb77.crypto set GC 900").code, 0);
  EXPECT_EQ(runTool("fb77.crypto set INC_GC -4").code, 0);
  EXPECT_EQ(runTool("fb77.crypto dump").out, "PID=77\nGC=900\nINC_GC=-4\n");
  becomePlayer("77");
  EXPECT_EQ(model.getPropCountForID(1011), 896);  // the game reads what the tool wrote
}

TEST_F(StoreCommand, ClearErrorsForMissingDamagedOrUnknownFiles) {
  dir.write("fb9.crypto", "garbage that is not a store");
  struct Case {
    std::string args;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {"fb404.crypto dump", 1, "no such file"},
      {"fb9.crypto get GC", 1, "damaged"},
      {"fb9.crypto set GC 1", 1, "damaged"},
      {"notes.txt dump", 2, "not a settings store name"},
      {"XmlDefault.crypto get", 2, "usage"},
      {"", 2, "usage"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ToolResult r = runTool(c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
  EXPECT_EQ(dir.read("fb9.crypto"), "garbage that is not a store");  // the tool never moves or rewrites it
  EXPECT_FALSE(exists("fb404.crypto"));

  Utils::setIntegerForKey("A", 1);
  const ToolResult missingKey = runTool("XmlDefault.crypto get B");
  EXPECT_EQ(missingKey.code, 1);
  EXPECT_NE(missingKey.err.find("no value for B"), std::string::npos);
  EXPECT_EQ(runTool("XmlDefault.crypto set 'bad name' 1").code, 1);
}

// The tool as a shell user runs it: arguments as typed, from a working folder.
ToolRun storeTool(const std::vector<std::string>& args, const std::string& cwd, const std::string& data) {
  std::vector<std::string> all{"--data", data, "store"};
  all.insert(all.end(), args.begin(), args.end());
  return runToolProcess(all, cwd, {"SORVELLE_KEYS=" + std::string(SORVELLE_SOURCE_DIR) + "/assets/keys.conf"});
}

TEST_F(StoreCommand, PathsWorkAsTypedFromAnyFolder) {
  TempDir work, elsewhere;
  std::filesystem::create_directories(work.file("saves"));
  // A store made here, in a folder that is not the data folder.
  const ToolRun made = storeTool({"XmlDefault.crypto", "set", "GC", "11"}, work.path(), elsewhere.path());
  ASSERT_EQ(made.rc, 0) << made.err;
  ASSERT_TRUE(std::filesystem::exists(work.file("XmlDefault.crypto")));
  std::filesystem::copy_file(work.file("XmlDefault.crypto"), work.file("saves/fb3.crypto"));
  // The player file holds the device key's document: read it with the player key as the game would (the texts
  // of the two keys are the same).
  struct Case {
    std::string file;
    std::string cwd;
  };
  const Case cases[] = {
      {"XmlDefault.crypto", work.path()},
      {"./XmlDefault.crypto", work.path()},
      {"saves/fb3.crypto", work.path()},
      {"../saves/fb3.crypto", work.file("saves/../saves")},
      {work.file("XmlDefault.crypto"), elsewhere.path()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " from " + c.cwd);
    const ToolRun r = storeTool({c.file, "get", "GC"}, c.cwd, elsewhere.path());
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, "11\n");
  }
  // A relative name that is not in the working folder is the data folder's file.
  const ToolRun inData = storeTool({"fb3.crypto", "set", "GC", "12"}, elsewhere.path(), work.file("saves"));
  EXPECT_EQ(inData.rc, 0) << inData.err;
  EXPECT_EQ(storeTool({"get", "GC"}, work.path(), elsewhere.path()).rc, 2);  // usage: FILE comes first
  EXPECT_EQ(storeTool({"saves/fb3.crypto", "get", "GC"}, work.path(), elsewhere.path()).out, "12\n");
}

TEST_F(StoreCommand, SetCreatesAMissingStoreOfTheKindItsNameSays) {
  TempDir work, data;
  struct Case {
    const char* file;
    KeyKind key;
    const char* root;
  };
  const Case cases[] = {{"XmlDefault.crypto", KeyKind::Xml, XmlDefault::kRootName},
                        {"fb1234.crypto", KeyKind::XmlPlayer, PlayerDefault::kRootName},
                        {"fb.crypto", KeyKind::XmlPlayer, PlayerDefault::kRootName}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(storeTool({c.file, "get", "GC"}, work.path(), data.path()).err, std::string(c.file) + ": no such file\n");
    const ToolRun r = storeTool({c.file, "set", "GC", "900"}, work.path(), data.path());
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.out, std::string(c.file) + ": new store\n");
    std::unique_ptr<tinyxml2::XMLDocument> doc;
    ASSERT_EQ(SettingsStore::readDocument(work.file(c.file), c.key, doc), SettingsStore::LoadStatus::Loaded);
    EXPECT_STREQ(doc->RootElement()->Name(), c.root);
    EXPECT_STREQ(SettingsStore::findValue(*doc, "GC"), "900");
    EXPECT_EQ(storeTool({c.file, "set", "GC", "901"}, work.path(), data.path()).out, "");  // an existing store
  }
  // The game takes a created player file as that player's.
  std::filesystem::copy_file(work.file("fb1234.crypto"), dir.file("fb1234.crypto"));
  becomePlayer("1234");
  EXPECT_EQ(Utils::getIntegerForKey(SettingKeys::kCoins, 0), 901);
}

TEST_F(StoreCommand, ValuesReadBackAsSetAndDumpKeepsOneEntryPerLine) {
  TempDir work;
  const std::string values[] = {"a\rb", "\n ", " ", "\t", "  padded  ", "line1\nline2", "<x>&amp;</x>", "x\x01y",
                                "\xc3\xa9t\xc3\xa9", "back\\slash"};
  for (std::size_t i = 0; i < std::size(values); ++i) {
    SCOPED_TRACE(i);
    const std::string key = "V" + std::to_string(i);
    ASSERT_EQ(storeTool({"fb1.crypto", "set", key, values[i]}, work.path(), dir.path()).rc, 0);
    EXPECT_EQ(storeTool({"fb1.crypto", "get", key}, work.path(), dir.path()).out, values[i] + "\n");
  }
  EXPECT_EQ(storeTool({"fb1.crypto"}, work.path(), dir.path()).out,
            "V0=a\\rb\nV1=\\n \nV2= \nV3=\\t\nV4=  padded  \nV5=line1\\nline2\nV6=<x>&amp;</x>\nV7=x\\x01y\n"
            "V8=\xc3\xa9t\xc3\xa9\nV9=back\\\\slash\n");
  const ToolRun badKey = storeTool({"fb1.crypto", "set", "1x", "v"}, work.path(), dir.path());
  EXPECT_EQ(badKey.rc, 1);
  EXPECT_EQ(badKey.err, "fb1.crypto: '1x' not set: a key must be a letter or '_' followed by letters, digits, '_', '-' or '.'\n");
}

TEST_F(StoreCommand, AFileThatIsNoStoreIsNamedWithItsCauseAndLeftAlone) {
  TempDir work;
  std::string misshapen = "<P/>1</P>";
  CryptoFile::encrypt(misshapen, KeyKind::XmlPlayer);
  work.write("fb1.crypto", misshapen);
  work.write("fb2.crypto", std::string(SettingsStore::kMaxStoreSize + 1, 'x'));
  std::string plain = "plain text, no markup, long enough to be decrypted as garbage";
  CryptoFile::encrypt(plain, KeyKind::Friends);
  work.write("fb3.crypto", plain);
  work.write("fb4.crypto", "");
  struct Case {
    const char* file;
    const char* line;
  };
  const Case cases[] = {
      {"fb1.crypto", "fb1.crypto: damaged (not a settings store: text beside the root element)\n"},
      {"fb2.crypto", "fb2.crypto: too large (more than 4194304 bytes)\n"},
      {"fb3.crypto", "fb3.crypto: damaged (truncated, encrypted with another key, or not XML)\n"},
      {"fb4.crypto", "fb4.crypto: damaged (empty file)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string before = work.read(c.file);
    for (const std::vector<std::string>& args : {std::vector<std::string>{c.file},
                                                  std::vector<std::string>{c.file, "set", "GC", "1"}}) {
      const ToolRun r = storeTool(args, work.path(), dir.path());
      EXPECT_EQ(r.rc, 1);
      EXPECT_EQ(r.err, c.line);
    }
    EXPECT_EQ(work.read(c.file), before);
  }
}

}  // namespace
