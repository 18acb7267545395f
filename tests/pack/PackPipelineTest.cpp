// The pack step on small source folders: damaged sources fail with one line, an unchanged source is not
// drawn again, names are unique, and spoken sounds fall back to their jingle without the speech program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "app/pack/ArtPack.h"
#include "pack/PackSupport.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using packtest::lines;
using packtest::read;
using packtest::tool;
using packtest::write;

namespace {

// Packs throwaway source folders with the tool and checks its exit code, its error lines, the
// counts it prints and the files it leaves. The helper wraps a drawing in an SVG of a given size,
// 20 by 10 by default, and keeps width, height and viewBox in step. A test usually writes sources
// under src, packs them into out beside it and reads back the result. The test of unchanged
// sources repeats the run on the same two folders, since reuse shows only against an out that is
// already filled.
std::string svg(const std::string& body, int w = 20, int h = 10) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
         "\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) + "\">" + body + "</svg>";
}

// A sound recipe without faults: the healthy neighbour of the damaged sources, and the first
// version of the sound that is changed later.
const std::string kClick = R"({"length": 0.1, "voices": [{"wave": "sine", "freq": [900, 500], "decay": 0.05}]})";

// The .svg ending is dropped first; a picture extension under it is kept as written, capitals
// included, and otherwise .png is added. So ui_icon_props_2.PNG.svg keeps its .PNG, while
// b2t01.svg becomes b2t01.png.
TEST(PackPipeline, TargetNamesKeepAPictureExtensionAndAddPngOtherwise) {
  const std::pair<const char*, const char*> cases[] = {{"choc_red.svg", "choc_red.png"},
                                                       {"map_stage1.jpg.svg", "map_stage1.jpg"},
                                                       {"ui_icon_props_2.PNG.svg", "ui_icon_props_2.PNG"},
                                                       {"Begin background.jpg.svg", "Begin background.jpg"},
                                                       {"b2t01.svg", "b2t01.png"}};
  for (const auto& [in, want] : cases) EXPECT_EQ(ArtPack::targetName(in), want) << in;
}

TEST(PackPipeline, ADamagedSourceFailsThePackWithOneClearLine) {
  struct Case {
    const char* file;
    std::string text;
    const char* says;
  };
  // The offset in the JSON case is the length of its text: with the trailing space it has 11
  // characters, so the parser fails at the very end. Changing that text changes the number.
  const Case cases[] = {
      {"art/ui/broken.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><circle", "not a readable SVG"},
      {"art/ui/sizeless.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"4\" height=\"4\"/></svg>", "width and height"},
      {"art/pictures/empty.svg", "", "not a readable SVG"},
      {"sound/effects/notjson.json", "{\"length\": ", "not JSON (Invalid value, at offset 11)"},
      {"sound/effects/list.json", "[1, 2]", "not a JSON object"},
      {"sound/effects/wave.json", R"({"voices": [{"wave": "sinus", "decay": 0.1}]})", "unknown wave 'sinus'"},
      {"sound/effects/note.json", R"({"voices": [{"notes": "C4 H4", "step": 0.1}]})", "unknown note 'H4'"},
      {"sound/effects/range.json", R"({"voices": [{"freq": 99999, "decay": 0.1}]})", "\"freq\" must lie between"},
      {"sound/effects/nolength.json", R"({"voices": [{"wave": "sine", "attack": 0, "decay": 0, "release": 0}]})", "no length"},
      {"sound/effects/speak.json", R"({"speak": {"voice": "en"}, "voices": [{"decay": 0.1}]})", "\"text\" is missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir dir;
    const fs::path src = fs::path(dir.path()) / "src", out = fs::path(dir.path()) / "out";
    // A good drawing and a good sound stand beside the damaged file, to show how far its failure
    // reaches.
    write(src / "art/ui/fine.svg", svg("<rect width=\"20\" height=\"10\" fill=\"#f00\"/>"));
    write(src / "sound/effects/click.json", kClick);
    write(src / c.file, c.text);
    const auto r = tool({"pack", src.string(), out.string()});
    EXPECT_EQ(r.rc, 1);
    const auto errors = lines(r.err);
    ASSERT_EQ(errors.size(), 1u) << r.err;
    EXPECT_EQ(errors[0].rfind((src / c.file).string() + ": ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.says), std::string::npos) << errors[0];
    // The good recipe is still rendered; a sheet with a damaged frame is not written at all.
    EXPECT_TRUE(fs::exists(out / "sounds/click.ogg"));
    // For a file under art/ui/ rfind gives 0, so ui.json must be absent; for the others,
    // art/pictures/empty.svg among them, it must be there.
    EXPECT_EQ(fs::exists(out / "ui.json"), std::string(c.file).rfind("art/ui/", 0) != 0);
  }
}

TEST(PackPipeline, AFolderOrAPipeWhereASourceBelongsIsReportedNotWaitedFor) {
  TempDir dir;
  const fs::path src = fs::path(dir.path()) / "src", out = fs::path(dir.path()) / "out";
  fs::create_directories(src / "art/ui/folder.svg");
  fs::create_directories(src / "sound");
  // Opening a pipe that nobody writes to would block, so the tool has to look at the file type
  // before it reads; otherwise this test would hang instead of failing.
  ASSERT_EQ(::mkfifo((src / "sound/pipe.json").c_str(), 0600), 0);
  const auto r = tool({"pack", src.string(), out.string()});
  EXPECT_EQ(r.rc, 1);
  const auto errors = lines(r.err);
  ASSERT_EQ(errors.size(), 2u) << r.err;
  EXPECT_EQ(errors[0], (src / "art/ui/folder.svg").string() + ": not a regular file (a directory)");
  EXPECT_EQ(errors[1], (src / "sound/pipe.json").string() + ": not a regular file (a FIFO)");
}

// Both folders would give a frame called star.png. Two files take part in the clash, but it is
// reported once.
TEST(PackPipeline, AFrameNameDrawnByTwoSheetsIsRefused) {
  TempDir dir;
  const fs::path src = fs::path(dir.path()) / "src", out = fs::path(dir.path()) / "out";
  write(src / "art/a/star.svg", svg("<rect width=\"5\" height=\"5\"/>"));
  write(src / "art/b/star.svg", svg("<rect width=\"6\" height=\"6\"/>"));
  const auto r = tool({"pack", src.string(), out.string()});
  EXPECT_EQ(r.rc, 1);
  ASSERT_EQ(lines(r.err).size(), 1u) << r.err;
  EXPECT_NE(r.err.find("frame 'star.png' is already drawn by"), std::string::npos) << r.err;
}

TEST(PackPipeline, AnUnchangedSourceIsNotDrawnOrRenderedAgain) {
  TempDir dir;
  const fs::path src = fs::path(dir.path()) / "src", out = fs::path(dir.path()) / "out";
  for (const char* f : {"art/a/one.svg", "art/a/two.svg", "art/b/three.svg"}) write(src / f, svg("<circle cx=\"5\" cy=\"5\" r=\"4\"/>"));
  write(src / "art/pictures/big.jpg.svg", svg("<rect width=\"20\" height=\"10\" fill=\"#0a0\"/>"));
  write(src / "sound/click.json", kClick);
  auto first = tool({"pack", src.string(), out.string()});
  ASSERT_EQ(first.rc, 0) << first.err;
  // The count is of source pictures, not of sheets: three frames and big.jpg make 4.
  EXPECT_NE(first.out.find("(4 drawn), 1 sounds (1 rendered"), std::string::npos) << first.out;
  // The bytes of sheet b are kept to show below that a change in sheet a leaves it alone.
  const std::string sheetB = read(out / "b.png");
  auto again = tool({"pack", src.string(), out.string()});
  EXPECT_NE(again.out.find("(0 drawn), 1 sounds (0 rendered"), std::string::npos) << again.out;
  // A changed frame redraws its own sheet only; a changed recipe renders again.
  write(src / "art/a/two.svg", svg("<rect width=\"8\" height=\"8\"/>"));
  write(src / "sound/click.json", R"({"length": 0.2, "voices": [{"wave": "triangle", "freq": 300, "decay": 0.1}]})");
  auto changed = tool({"pack", src.string(), out.string()});
  // Only two.svg changed, but its sheet is made of one.svg and two.svg, so 2 are drawn.
  EXPECT_NE(changed.out.find("(2 drawn), 1 sounds (1 rendered"), std::string::npos) << changed.out;
  EXPECT_EQ(read(out / "b.png"), sheetB);
  // A removed output is made again even though its source did not change.
  fs::remove(out / "big.jpg");
  auto restored = tool({"pack", src.string(), out.string()});
  EXPECT_NE(restored.out.find("(1 drawn)"), std::string::npos) << restored.out;
  EXPECT_TRUE(fs::exists(out / "big.jpg"));
}

TEST(PackPipeline, SpokenSoundsFallBackToTheirJingleWithoutTheSpeechProgram) {
  TempDir dir;
  const fs::path src = fs::path(dir.path()) / "src", out = fs::path(dir.path()) / "out";
  write(src / "sound/Vo_Test.json",
        R"({"length": 0.5, "speak": {"text": "Great!"}, "voices": [{"wave": "fm", "notes": "C6 G6", "step": 0.1, "decay": 0.2}]})");
  // Pointing the variable at a path that does not exist gives the same result on a machine that
  // has the speech program.
  const auto r = tool({"pack", src.string(), out.string()}, "SORVELLE_ESPEAK=/nonexistent/espeak-ng");
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.out.find("espeak-ng is not available"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("1 rendered, 0 spoken"), std::string::npos) << r.out;
  // The size shows that the jingle was really rendered and the file is not just an empty shell.
  EXPECT_GT(fs::file_size(out / "sounds/Vo_Test.ogg"), 1000u);
}

TEST(PackPipeline, RelativeFoldersWorkFromAnotherDirectory) {
  TempDir dir;
  const fs::path src = fs::path(dir.path()) / "src";
  write(src / "art/a/one.svg", svg("<circle cx=\"5\" cy=\"5\" r=\"4\"/>"));
  write(src / "keys.conf", read(fs::path(SORVELLE_SOURCE_DIR) / "assets/keys.conf"));
  write(src / "config/prop.xml", read(fs::path(SORVELLE_SOURCE_DIR) / "assets/config/prop.xml"));
  // The cd takes place in the shell that std::system starts, so the test's own working directory
  // stays as it was. With && the result is 0 only if both the cd and the pack succeed.
  const std::string cmd = "cd " + packtest::quote(dir.path()) + " && " + packtest::quote(SORVELLE_TOOL) + " pack src out >/dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_TRUE(fs::exists(fs::path(dir.path()) / "out/a.png"));
  EXPECT_TRUE(fs::exists(fs::path(dir.path()) / "out/config/prop.xml"));
}

}  // namespace
