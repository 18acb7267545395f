// sorvelle-tool store: reading and editing a settings store from the command line.
#include <cstdio>
#include <cstdlib>

#include "StoreFixture.h"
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

}  // namespace
