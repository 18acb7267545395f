// Text as the core lays it out, and the fonts table that says how each font name is drawn.

#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Font.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/TextLayout.h"

namespace {

// Every character 10 wide, a space 5: easy to check by hand.
float fixedAdvance(std::uint32_t cp) { return cp == ' ' ? 5.f : 10.f; }

// Rebuilds each laid-out line as a string from its glyphs. Spaces leave no glyph, so "abc def" on
// one line reads back as "abcdef". Sizing the result by lineWidths keeps lines without glyphs as
// empty strings.
std::vector<std::string> lines(const std::string& text, float maxWidth) {
  const TextLayout lay = layoutText(text, maxWidth, 20, fixedAdvance);
  const std::vector<std::uint32_t> cps = utf8CodePoints(text);
  std::vector<std::string> out(lay.lineWidths.size());
  for (const auto& g : lay.glyphs) {
    // One '#' per code point outside ASCII, so a three-byte character counts once.
    out[static_cast<std::size_t>(g.line)] += g.codePoint < 0x80 ? static_cast<char>(g.codePoint) : '#';
  }
  return out;
}

TEST(TextLayoutTest, LinesBreakAtSpacesThenInsideWordsTooLongForALine) {
  struct Case {
    const char* text;
    float maxWidth;
    std::vector<std::string> lines;
  };
  // A width of 0 means no wrapping. "abc def" measures 30 + 5 + 30 = 65, so it just fits at 65 and
  // breaks at 64. At 35 a long word gets three characters (30), as a fourth would make 40. A final
  // newline opens one more, empty line.
  const std::vector<Case> cases = {
      {"abc def", 0, {"abcdef"}},
      {"abc def", 65, {"abcdef"}},
      {"abc def", 64, {"abc", "def"}},
      {"ab cd ef gh", 55, {"abcd", "efgh"}},
      {"abcdefghij", 35, {"abc", "def", "ghi", "j"}},
      {"a\nb\n", 0, {"a", "b", ""}},
      {"one  \n  two", 100, {"one", "two"}},
      {"\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97\xe7\xac\xa6", 25, {"##", "##"}},  // CJK breaks between characters
      {"", 30, {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(lines(c.text, c.maxWidth), c.lines) << c.text << " @" << c.maxWidth;
}

TEST(TextLayoutTest, GlyphPositionsWidthsAndTheBoxFollowTheAdvances) {
  const TextLayout lay = layoutText("ab c\nde", 0, 24, fixedAdvance);
  // The space and the newline make no glyphs, so index 2 is 'c' and index 3 is 'd'.
  ASSERT_EQ(lay.glyphs.size(), 5u);
  EXPECT_FLOAT_EQ(lay.glyphs[2].x, 25);  // "ab" then a space
  EXPECT_EQ(lay.glyphs[3].line, 1);
  EXPECT_FLOAT_EQ(lay.glyphs[3].x, 0);
  EXPECT_EQ(lay.lineWidths, (std::vector<float>{35, 20}));
  // The widest line (20 + 5 + 10 = 35) by two lines of height 24.
  EXPECT_EQ(lay.size, Size(35, 48));
  // Trailing spaces do not widen a line; a malformed byte is one replacement character.
  EXPECT_EQ(layoutText("ab   ", 0, 10, fixedAdvance).size.width, 20);
  // The literal is in two pieces because a hex escape would otherwise take the 'b' as another
  // digit.
  EXPECT_EQ(utf8CodePoints("a\xff" "b"), (std::vector<std::uint32_t>{'a', 0xFFFD, 'b'}));
  EXPECT_EQ(utf8CodePoints("\xc3\xa9\xe2\x98\x85"), (std::vector<std::uint32_t>{0xE9, 0x2605}));
}

class FontTableTest : public EngineAssetTest {
 protected:
  std::vector<std::string> log;
  void capture() {
    Log::setSink([this](LogLevel, const std::string& l) { log.push_back(l); });
  }
  // The sink holds this fixture's pointer, so it must be gone before the fixture is destroyed.
  void TearDown() override {
    Log::setSink(nullptr);
    EngineAssetTest::TearDown();
  }
};

TEST_F(FontTableTest, EntriesGiveFaceSizeFillOutlineAndShadow) {
  FontTable* t = FontTable::getInstance();
  ASSERT_TRUE(t->loadFromText(R"({
    "faces": {"pop": {"file": "fonts/Pop.ttf", "fallback": ["plain"]}, "plain": {"file": "fonts/Plain.ttf"}},
    "default": "Helvetica",
    "fonts": {
      "Helvetica": {"face": "plain"},
      "score.fnt": {"face": "pop", "size": 40, "fill": ["#ffffff", "#ff8000"], "outline": ["#40200080", 3],
                    "shadow": ["#000000", 1, -2]},
      "flat.fnt": {"face": "pop", "fill": "#102030"},
      "bad.fnt": {"face": "nope", "fill": "red", "outline": 3}
    }})", "test"));
  const FontStyle s = t->find("fonts/score.fnt");
  EXPECT_TRUE(s.known) << "found by its last path component";
  EXPECT_EQ(s.face, "fonts/Pop.ttf");
  // Fallbacks are written as face names but come back as those faces' files.
  EXPECT_EQ(s.fallbacks, (std::vector<std::string>{"fonts/Plain.ttf"}));
  EXPECT_FLOAT_EQ(s.size, 40);
  EXPECT_EQ(s.fillTop, Color3B(255, 255, 255));
  EXPECT_EQ(s.fillBottom, Color3B(255, 128, 0));
  EXPECT_TRUE(s.hasGradient());
  // Eight hex digits carry alpha last, here 80.
  EXPECT_EQ(s.outlineColor, Color4B(0x40, 0x20, 0x00, 0x80));
  EXPECT_FLOAT_EQ(s.outline, 3);
  EXPECT_TRUE(s.shadow);
  EXPECT_TRUE(s.shadowOffset.fuzzyEquals({1, -2}));
  const FontStyle flat = t->find("flat.fnt");
  // A single colour instead of a pair gives a plain fill.
  EXPECT_FALSE(flat.hasGradient());
  EXPECT_EQ(flat.fillTop, Color3B(0x10, 0x20, 0x30));
  // A damaged entry keeps the default's values for what it gets wrong, one line per problem.
  capture();
  ASSERT_TRUE(t->loadFromText(R"({"faces": {"plain": {"file": "fonts/Plain.ttf"}}, "default": "Helvetica",
    "fonts": {"Helvetica": {"face": "plain"}, "bad.fnt": {"face": "nope", "fill": "red", "outline": 3}}})", "test"));
  // One line each for the unknown face, the unreadable colour and the outline that is not a list.
  EXPECT_EQ(log.size(), 3u);
  const FontStyle bad = t->find("bad.fnt");
  EXPECT_EQ(bad.face, "fonts/Plain.ttf");
  EXPECT_FLOAT_EQ(bad.outline, 0);
  // Unknown names: bitmap fonts are logged once and drawn in the default face; system fonts silently.
  log.clear();
  EXPECT_EQ(t->find("other.fnt").face, "fonts/Plain.ttf");
  // Asked a second time on purpose: the count below stays at 1 only if the repeat is silent.
  t->find("other.fnt");
  EXPECT_EQ(t->find("Marker Felt").face, "fonts/Plain.ttf");
  EXPECT_EQ(log.size(), 1u);
  EXPECT_FALSE(t->loadFromText("[1, 2]", "not an object"));
}

TEST_F(FontTableTest, LabelsTakeTheirSizeFromTheTableAndTheCodesOutlineWins) {
  ASSERT_TRUE(FontTable::getInstance()->loadFromText(R"({"faces": {}, "default": "Helvetica",
    "fonts": {"Helvetica": {}, "big.fnt": {"size": 50, "outline": ["#000000", 2]}}})", "test"));
  auto l = Label::createWithBMFont("big.fnt", "12");
  EXPECT_FLOAT_EQ(l->getFontSize(), 50);
  EXPECT_EQ(l->getOutlineSize(), 2);
  // Set in code after creation, this replaces both the width and the colour from the table.
  l->enableOutline({255, 255, 255, 255}, 4);
  EXPECT_EQ(l->getOutlineSize(), 4);
  EXPECT_EQ(l->getStyle().outlineColor, Color4B(255, 255, 255, 255));
  auto sys = Label::createWithSystemFont("x", "Helvetica", 18);
  EXPECT_FLOAT_EQ(sys->getFontSize(), 18) << "the caller's size for system fonts";
  // Wrapping: the box is the widest line, not the wrap width.
  auto wrapped = Label::createWithBMFont("big.fnt", "aaa aaa aaa");
  // Width of the three words on one line, the measure for the wrap below.
  const float one = wrapped->getContentSize().width;
  // Half of three words and two spaces is one and a half words and one space: too narrow for two
  // words, so each gets its own line.
  wrapped->setMaxLineWidth(one / 2);
  EXPECT_LT(wrapped->getContentSize().width, one / 2 + 1);
  // Both labels use the 50 size font, so three lines must stand more than twice as tall as the
  // single line of "12".
  EXPECT_GT(wrapped->getContentSize().height, l->getContentSize().height * 2);
}

}  // namespace
