// Every command of sorvelle-tool given something that is not a regular file where a file belongs: a folder, a
// FIFO with no writer, a device that never ends, links to each, and a file that keeps growing while it is read.
// Each must end at once with one line naming the path and a non-zero exit: never a hang, a crash or a read
// until memory runs out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "support/TempDir.h"
#include "support/ToolProcess.h"

namespace {

namespace fs = std::filesystem;

// Appends to a file from its own thread until stopped (or until a cap, to bound the disk it uses).
class GrowingFile {
 public:
  GrowingFile(const std::string& path, std::size_t start) : path_(path) {
    std::ofstream(path, std::ios::binary) << std::string(start, 'g');
    thread_ = std::thread([this, start] {
      std::ofstream out(path_, std::ios::binary | std::ios::app);
      const std::string chunk(64 * 1024, 'g');
      for (std::size_t size = start; !stop_ && size < kCap; size += chunk.size()) {
        out << chunk << std::flush;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }
  ~GrowingFile() {
    stop_ = true;
    thread_.join();
  }

 private:
  static constexpr std::size_t kCap = 24u * 1024u * 1024u;
  std::string path_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct Command {
  const char* name;
  std::vector<std::string> (*args)(const std::string& path, const std::string& scratch);
};

const Command kCommands[] = {
    {"check level", [](const std::string& p, const std::string&) { return std::vector<std::string>{"check", "level", p}; }},
    {"check table", [](const std::string& p, const std::string&) { return std::vector<std::string>{"check", "table", p}; }},
    {"decrypt", [](const std::string& p, const std::string&) { return std::vector<std::string>{"decrypt", "level", p}; }},
    {"encrypt", [](const std::string& p, const std::string& s) {
       return std::vector<std::string>{"encrypt", "config", p, s + "/out.crypto"};
     }},
    {"board", [](const std::string& p, const std::string&) { return std::vector<std::string>{"board", p, "--seed", "1"}; }},
    {"replay", [](const std::string& p, const std::string&) {
       return std::vector<std::string>{"replay", p, "--seed", "1", "--moves", "4,4,4,5"};
     }},
    {"store dump", [](const std::string& p, const std::string&) { return std::vector<std::string>{"store", p}; }},
    {"store get", [](const std::string& p, const std::string&) { return std::vector<std::string>{"store", p, "get", "GC"}; }},
    {"store set", [](const std::string& p, const std::string&) {
       return std::vector<std::string>{"store", p, "set", "GC", "5"};
     }},
    {"pack", [](const std::string& p, const std::string& s) { return std::vector<std::string>{"pack", p, s + "/packed"}; }},
};

class SpecialFiles : public ::testing::Test {
 protected:
  // The special thing at dir/<kind>/XmlDefault.crypto, so that the store command takes the name too.
  std::string place(const std::string& kind) const {
    fs::create_directories(dir.file(kind));
    return dir.file(kind + "/XmlDefault.crypto");
  }

  ToolRun run(const std::vector<std::string>& args) const {
    std::vector<std::string> all{"--assets", SORVELLE_ASSETS, "--data", data.path()};
    all.insert(all.end(), args.begin(), args.end());
    return runToolProcess(all, {}, {"SORVELLE_KEYS=" + std::string(SORVELLE_SOURCE_DIR) + "/assets/keys.conf"},
                          kDeadlineSeconds);
  }

  // A command that waits on a FIFO or reads an endless device never ends; one that refuses takes a moment. The
  // margin is for a sanitizer build starting on a busy machine, not a speed the commands must keep.
  static constexpr double kDeadlineSeconds = 10.0;
  TempDir dir, data, scratch;
};

TEST_F(SpecialFiles, EveryCommandEndsAtOnceWithOneLine) {
  const std::string folder = place("folder");
  fs::create_directory(folder);
  const std::string fifo = place("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string toFolder = place("to-folder"), toFifo = place("to-fifo"), toZero = place("to-zero");
  fs::create_symlink(folder, toFolder);
  fs::create_symlink(fifo, toFifo);
  fs::create_symlink("/dev/zero", toZero);
  // One starts above every limit a command reads with: whenever a command reads it, it is too large. The other
  // starts empty, so a command may read it at any size while it grows; its content is no document of any kind,
  // so every command that reads a document must refuse it (an encryption takes any bytes, and is left out).
  const std::string growing = place("growing"), growingFromEmpty = place("growing-from-empty");
  const GrowingFile writer(growing, 4u * 1024u * 1024u + 1u), fromEmpty(growingFromEmpty, 0);

  // What the one line may say: the reader's refusal, or that the argument is not of a kind the command takes
  // at all (a store name, a pack source folder).
  const std::vector<std::string> special = {"not a regular file (", "is not a folder", "not a settings store name"};
  const std::vector<std::string> large = {"too large (", "changed while it was read", "is not a folder"};
  std::vector<std::string> anySize = large;
  for (const char* r : {"empty file", "damaged (", "not JSON (", "not XML (", "neither readable"}) anySize.push_back(r);
  struct Kind {
    const char* name;
    std::string path;
    const std::vector<std::string>& reasons;
  };
  const Kind kinds[] = {
      {"folder", folder, special},           {"FIFO", fifo, special},
      {"/dev/zero", "/dev/zero", special},   {"link to a folder", toFolder, special},
      {"link to a FIFO", toFifo, special},   {"link to /dev/zero", toZero, special},
      {"growing file", growing, large},      {"file growing from empty", growingFromEmpty, anySize},
  };
  for (const auto& [kind, path, reasons] : kinds) {
    for (const Command& command : kCommands) {
      SCOPED_TRACE(std::string(command.name) + " on a " + kind);
      // pack takes a folder: a folder is no special case for it.
      if (std::string(command.name) == "pack" && std::string(kind).find("folder") != std::string::npos) continue;
      if (path == growingFromEmpty && std::string(command.name).find("crypt") != std::string::npos) continue;
      const ToolRun r = run(command.args(path, scratch.path()));
      ASSERT_FALSE(r.killed) << "still running after " << kDeadlineSeconds << " s";
      EXPECT_GT(r.rc, 0);
      const auto lines = r.errLines();
      ASSERT_EQ(lines.size(), 1u) << r.err;
      EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
      bool known = false;
      for (const std::string& reason : reasons) known = known || lines[0].find(reason) != std::string::npos;
      EXPECT_TRUE(known) << lines[0];
      EXPECT_TRUE(r.out.empty()) << r.out;
    }
  }
  // Nothing was moved, replaced or written in their place.
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_symlink(toZero));
  EXPECT_FALSE(fs::exists(scratch.file("out.crypto")));
}

TEST_F(SpecialFiles, PackNamesASpecialFileAmongItsSources) {
  fs::create_directories(dir.file("src/levels"));
  fs::create_directories(dir.file("src/layouts"));
  ASSERT_EQ(::mkfifo(dir.file("src/levels/Level_1.json").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(dir.file("src/layouts/Home.json").c_str(), 0600), 0);
  const ToolRun r = run({"pack", dir.file("src"), scratch.file("packed")});
  ASSERT_FALSE(r.killed);
  EXPECT_EQ(r.rc, 1);
  const auto lines = r.errLines();
  ASSERT_EQ(lines.size(), 2u) << r.err;
  EXPECT_EQ(lines[0], dir.file("src/levels/Level_1.json") + ": not a regular file (a FIFO)");
  EXPECT_EQ(lines[1], dir.file("src/layouts/Home.json") + ": not a regular file (a FIFO)");
  EXPECT_NE(r.out.find("(with errors)"), std::string::npos);
  EXPECT_FALSE(fs::exists(scratch.file("packed/Level_1.crypto")));
}

}  // namespace
