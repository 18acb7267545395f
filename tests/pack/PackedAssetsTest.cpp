// The packed folder this build made from assets/: every picture the tables and the screens name is there,
// the sheets are sound, and every sound of the sound table plays.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/pack/Image.h"
#include "app/pack/SoundPack.h"
#include "app/pack/SvgRaster.h"
#include "pack/PackSupport.h"

namespace fs = std::filesystem;
using packtest::parseJson;
using packtest::read;

namespace {

// What the build produced, as against the sources it was made from. Tests read the tables and
// drawings from the second and look for the results in the first.
const fs::path kPacked = SORVELLE_ASSETS;
const fs::path kSources = fs::path(SORVELLE_SOURCE_DIR) / "assets";

// One picture inside a sheet. The rectangle is in sheet pixels, while source size and offset are
// in design units, so they must be multiplied by the sheet's scale before the two are compared.
// The offset runs from the centre of the untrimmed picture to the centre of the rectangle, with y
// pointing up.
struct Frame {
  std::string sheet;
  PixelRect rect;
  double sourceW = 0, sourceH = 0, offsetX = 0, offsetY = 0;
};

// The scale is sheet pixels per design unit: at 2, a rectangle 120 pixels wide covers 60 units.
struct Sheet {
  std::string name, texture;
  double scale = 1;
  Image picture;
  std::map<std::string, Frame> frames;
};

// Every sheet of the packed folder, with its picture decoded.
const std::map<std::string, Sheet>& sheets() {
  // Built on the first call and kept for the whole run, so the tests share one decoded copy and
  // the references they hold into it stay valid.
  static const std::map<std::string, Sheet> all = [] {
    std::map<std::string, Sheet> out;
    for (const auto& e : fs::directory_iterator(kPacked)) {
      // The iterator doesn't go into subfolders, so sheets/index.json is never met here. Other
      // JSON files in the folder are told apart from sheets by having no "frames" member.
      if (e.path().extension() != ".json") continue;
      rapidjson::Document doc;
      if (!parseJson(read(e.path()), doc) || !doc.HasMember("frames")) continue;
      Sheet s;
      s.name = e.path().stem().string();
      s.texture = doc["texture"].GetString();
      s.scale = doc.HasMember("scale") ? doc["scale"].GetDouble() : 1;
      // The result of decoding is not looked at here; the soundness test asserts a positive
      // picture width instead.
      ImageOps::decodePng(read(kPacked / s.texture), s.picture);
      for (auto m = doc["frames"].MemberBegin(); m != doc["frames"].MemberEnd(); ++m) {
        const auto& v = m->value;
        Frame f;
        f.sheet = s.name;
        f.rect = {v["frame"][0].GetInt(), v["frame"][1].GetInt(), v["frame"][2].GetInt(), v["frame"][3].GetInt()};
        f.sourceW = v["sourceSize"][0].GetDouble();
        f.sourceH = v["sourceSize"][1].GetDouble();
        // A frame without an offset keeps 0, 0, which means its rectangle is centred in the source
        // picture.
        if (v.HasMember("offset")) {
          f.offsetX = v["offset"][0].GetDouble();
          f.offsetY = v["offset"][1].GetDouble();
        }
        s.frames[m->name.GetString()] = f;
      }
      // The key is still intact when it is used: std::move is only a cast, and the contents leave
      // s in the assignment itself.
      out[s.name] = std::move(s);
    }
    return out;
  }();
  return all;
}

// Maps a picture name to the sheet file that holds it. If the index can't be read the map is
// empty, and resolve then treats each name as a plain file.
const std::map<std::string, std::string>& frameIndex() {
  static const std::map<std::string, std::string> index = [] {
    std::map<std::string, std::string> out;
    rapidjson::Document doc;
    if (parseJson(read(kPacked / "sheets" / "index.json"), doc))
      for (auto m = doc.MemberBegin(); m != doc.MemberEnd(); ++m) out[m->name.GetString()] = m->value.GetString();
    return out;
  }();
  return index;
}

// A picture name resolves to a frame (through the index) or to a plain file.
std::string resolve(const std::string& name) {
  // An empty result means found; otherwise the text is the reason, so comparing with "" prints it
  // on failure. An indexed name never falls back to a plain file: the sheet must exist and really
  // contain the frame.
  const auto it = frameIndex().find(name);
  if (it != frameIndex().end()) {
    // The index names sheets with a .plist ending but they are keyed by bare name here, so
    // "common.plist" is looked up as "common".
    const std::string sheet = it->second.substr(0, it->second.size() - std::string(".plist").size());
    const auto s = sheets().find(sheet);
    if (s == sheets().end() || s->second.frames.count(name) == 0) return "indexed in " + it->second + ", which lacks it";
    return {};
  }
  // With an error code the check reports a bad path as false instead of throwing, so one name
  // can't end the whole test.
  std::error_code ec;
  if (fs::is_regular_file(kPacked / name, ec)) return {};
  return "missing";
}

// The attribute values of every element of a section of a table.
std::vector<std::string> attributes(const std::string& table, const char* element, const char* attribute) {
  // Searches the entire tree, at whatever depth the element sits. A table that fails to load gives
  // an empty list rather than an error, so callers must check that they got enough names.
  tinyxml2::XMLDocument doc;
  std::vector<std::string> out;
  if (doc.LoadFile((kSources / "config" / table).string().c_str()) != tinyxml2::XML_SUCCESS) return out;
  // An explicit stack replaces recursion. The last child pushed is visited first, so values don't
  // come out in document order; the callers here don't depend on it.
  std::vector<tinyxml2::XMLElement*> stack{doc.RootElement()};
  while (!stack.empty()) {
    auto* e = stack.back();
    stack.pop_back();
    if (e == nullptr) continue;
    for (auto* c = e->FirstChildElement(); c != nullptr; c = c->NextSiblingElement()) stack.push_back(c);
    // Missing and empty attributes are left out, otherwise callers that append an ending would ask
    // for a picture called just ".png".
    if (std::string(e->Name()) == element && e->Attribute(attribute) != nullptr && *e->Attribute(attribute) != '\0')
      out.emplace_back(e->Attribute(attribute));
  }
  return out;
}

// Pictures the screens and the code ask for by name (besides the tables).
const char* const kScreenPictures[] = {
    "Begin background.jpg", "UI_icon_doings_push2.png", "block1.png", "boss_large.png", "check_box_active.png",
    "check_box_active_disable.png", "check_box_normal.png", "check_box_normal_disable.png", "check_box_normal_press.png",
    "common.png", "editui.png", "empty.png", "enter.png", "exit.png", "gameui.png", "homeui.png", "item_use.png",
    "item_use_2.png", "pic_DefaultID.jpg", "prop_donut.png", "prop_lock.png", "score_bg.png", "select.png", "select_2.png",
    "settingui.png", "target_bg.png", "tck_an_1.png", "tck_an_2.png", "tck_an_4.png", "tck_an_close_1.png",
    "tck_an_close_2.png", "tck_an_sound_1.png", "tck_an_sound_2.png", "tck_an_sound_3.png", "tck_an_sound_4.png",
    "tck_cannotconnect.png", "tck_cogratulations.png", "tck_connectingfacebook.png", "tck_mm_4.png", "tck_people_1.png",
    "tck_tck_2.png", "tck_tck_kk.png", "tck_ts_1.png", "tck_ts_2.png", "tck_ts_2_04.png", "tck_uic_9.png",
    "tck_word_co_1.png", "tck_word_congratulations.png", "tck_word_congratulations_moer.png",
    "tck_word_congratulations_update.png", "tck_word_in_5.png", "tck_word_level_1.png", "tck_word_loading.png",
    "tck_word_morelive.png", "tck_word_moves.png", "tck_word_next_1.png", "tck_word_nolive.png", "tck_word_quit_1.png",
    "tck_word_resume_1.png", "tck_word_retry_1.png", "tck_word_s_1.png", "tck_word_score_1.png", "tck_word_scores.png",
    "tck_word_shuffling.png", "tck_word_su.png", "tck_xx_1.png", "tile_mask.png", "tiles.png", "tracks.png", "ui_an_12.png",
    "ui_an_12_1.png", "ui_an_13.png", "ui_an_13_1.png", "ui_an_7.png", "ui_an_7_1.png", "ui_bacemap_topf1.png", "ui_bn_2.png",
    "ui_coins_an_1.png", "ui_coins_an_2.png", "ui_coins_an_bg_1.png", "ui_ff_6.png", "ui_ff_7.png", "ui_ff_8.png",
    "ui_ff_9.png", "ui_game_page.png", "ui_gg_03.png", "ui_hjk_1.png", "ui_icon2_boss1.png", "ui_icon2_boss2.png",
    "ui_icon2_boss3.png", "ui_icon2_landed_hook2.png", "ui_icon2_top_sendlovef.png", "ui_icon_cloud.png", "ui_icon_d2.png",
    "ui_icon_photo.png", "ui_icon_props_2.PNG", "ui_icon_props_3.png", "ui_icon_qi.png", "ui_icon_zt.png", "ui_jdt_4.png",
    "ui_jdt_5.png", "ui_jdt_6.png", "ui_k1.png", "ui_k2.png", "ui_k3.png", "ui_k_5.png", "ui_kk_ee_5.png", "ui_loading_2.png",
    "ui_loading_4.png", "ui_mki_9.png", "ui_mko_1.png", "ui_mko_7.png", "ui_mko_8.png", "ui_mko_8_lo.png", "ui_mko_8_lo_2.png",
    "ui_oyu_17.png", "ui_oyu_20.png", "ui_oyu_21.png", "ui_oyu_22.png", "ui_oyu_23.png", "ui_oyu_6.png", "ui_oyu_7.png",
    "ui_oyu_8.png", "ui_qaz_2.png", "ui_sell_p.png", "ui_sy_z_1.png", "ui_sz.png", "ui_tool_6_2.png", "ui_tool_6_3.png",
    "ui_uio_1.png", "ui_uio_10.png", "ui_uio_3.png", "ui_uio_9.png", "ui_xz_gq_1.png", "ui_xz_gq_2.png", "ui_xz_gq_star.png",
    "ui_xzjm_tx_1.png", "ui_xzjm_tx_3.png", "ui_yu.png", "vn_5.png", "window_bg.png", "xzt_boom_3.png", "xzt_ch_19.png",
    "zbj.png"};

// Numbered families: the format and the numbers the code fills in.
struct Family {
  // Must take exactly one int, and the finished name must fit the 64-byte buffer in
  // allNamedPictures.
  const char* format;
  // Both ends are included.
  int first, last;
};
const Family kFamilies[] = {{"tile_%d.png", 1, 15},   {"ui_coins_%d.png", 1, 6}, {"ui_life_%d.png", 1, 6},
                            {"ui_mko_%d.png", 14, 17}, {"ui_icon2_top_%d.png", 1, 3}, {"b2t%02d.png", 1, 20},
                            {"l2r%02d.png", 1, 20},    {"b2r%02d.png", 1, 20},        {"r2b%02d.png", 1, 20}};

// The sheets the code loads by name.
const char* const kCodeSheets[] = {"common.plist", "gameui.plist", "homeui.plist", "tracks.plist", "editui.plist"};

// Joins the fixed lists with the names from the tables. Repeated names are kept; they only mean
// that a picture is resolved twice.
std::vector<std::string> allNamedPictures() {
  std::vector<std::string> names(std::begin(kScreenPictures), std::end(kScreenPictures));
  for (const auto& n : attributes("image.xml", "image", "name")) names.push_back(n + ".png");
  for (const char* field : {"icon1", "icon2", "disable", "title"})
    for (const auto& n : attributes("prop.xml", "prop", field)) names.push_back(n + ".png");
  // Resource pictures and level backgrounds (skeletal animations and sounds are checked elsewhere); "fonts.png"
  // is the text engine's bitmap font page, not art.
  for (const auto& n : attributes("resource.xml", "res", "name")) {
    // The resource table mixes kinds of files, so the last four characters decide. The comparison
    // is case-sensitive, and names of four characters or fewer count as having no ending.
    const std::string ext = n.size() > 4 ? n.substr(n.size() - 4) : "";
    if ((ext == ".png" || ext == ".jpg") && n != "fonts.png") names.push_back(n);
  }
  for (const auto& n : attributes("resource.xml", "bg", "name")) names.push_back(n);
  for (const auto& fam : kFamilies)
    for (int i = fam.first; i <= fam.last; ++i) {
      char buf[64];
      std::snprintf(buf, sizeof buf, fam.format, i);
      names.emplace_back(buf);
    }
  return names;
}

TEST(PackedAssets, EveryPictureTheTablesAndScreensNameIsPacked) {
  const auto names = allNamedPictures();
  // The fixed lists and numbered families together stay below 400, so this fails if the tables
  // gave nothing, instead of letting the test pass on the fixed names alone.
  ASSERT_GT(names.size(), 400u);  // the tables were read
  for (const auto& n : names) EXPECT_EQ(resolve(n), "") << n;
  std::vector<std::string> sheetsNamed(std::begin(kCodeSheets), std::end(kCodeSheets));
  for (const auto& n : attributes("resource.xml", "res", "plist"))
    if (n.size() > 6 && n.compare(n.size() - 6, 6, ".plist") == 0 && n != "fonts.plist") sheetsNamed.push_back(n);
  for (const auto& s : sheetsNamed) {
    // Drops the six characters of ".plist"; both the fixed list and the filter above guarantee
    // that ending.
    const std::string base = s.substr(0, s.size() - 6);
    EXPECT_EQ(sheets().count(base), 1u) << s << " has no " << base << ".json";
  }
}

TEST(PackedAssets, SheetsAreSoundAndTheIndexNamesEveryFrame) {
  ASSERT_GE(sheets().size(), 10u);
  std::size_t frames = 0;
  for (const auto& [name, s] : sheets()) {
    SCOPED_TRACE(name);
    // Stops the test here, because the bounds below mean nothing without a decoded picture.
    ASSERT_GT(s.picture.width, 0) << s.texture << " is not a PNG";
    EXPECT_EQ(s.texture, name + ".png");
    EXPECT_GT(s.scale, 0);
    std::vector<PixelRect> rects;
    for (const auto& [fname, f] : s.frames) {
      SCOPED_TRACE(fname);
      ++frames;
      const PixelRect& r = f.rect;
      // Written with x + w <= width, so a frame may end exactly on the sheet's edge.
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= s.picture.width && r.y + r.h <= s.picture.height);
      // The trimmed rectangle lies inside the untrimmed picture it came from.
      const double w = r.w / s.scale, h = r.h / s.scale;
      // Half the frame plus its distance from the centre must fit in half the source, give or take
      // about half a pixel. At scale 2, a source 100 wide and a frame of 120 pixels (60 units)
      // allow an offset of 20 plus 0.255: 20.255 + 30 = 50 + 0.255.
      EXPECT_LE(std::fabs(f.offsetX) + w / 2, f.sourceW / 2 + 0.51 / s.scale);
      EXPECT_LE(std::fabs(f.offsetY) + h / 2, f.sourceH / 2 + 0.51 / s.scale);
      // The index holds one sheet per name, so a name present in two sheets fails for one of them.
      EXPECT_EQ(frameIndex().count(fname) ? frameIndex().at(fname) : "", name + ".plist");
      rects.push_back(r);
    }
    for (std::size_t i = 0; i < rects.size(); ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const PixelRect &a = rects[i], &b = rects[j];
        // Two rectangles overlap only if they do so on both axes. The strict comparisons let
        // frames share an edge: one covering x 0 to 10 and one starting at x 10 pass.
        EXPECT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h) << "frames overlap in " << name;
      }
  }
  // Each frame was matched with its index entry above; equal totals then show that the index has
  // no entry without a frame.
  EXPECT_EQ(frames, frameIndex().size());
}

// Draws the source again at the sheet's scale and compares it pixel by pixel with what was packed.
// The placement is worked out only from the recorded offset, so a wrong sign or a rounding slip
// shows up as mismatched pixels.
TEST(PackedAssets, TrimmedFramesHoldExactlyTheVisiblePartOfTheirSourceAtTheRecordedOffset) {
  // Frames trimmed on uneven sides: a belt turn, board corners, the tutorial hand, a praise word.
  for (const std::string name : {"b2r05.png", "tile_1.png", "tile_6.png", "tile_14.png", "xzt_ch_19.png", "ui_ff_7.png", "ui_qaz_2.png"}) {
    SCOPED_TRACE(name);
    // The sheet name up to the dot is also the name of the art folder holding the drawing. A name
    // absent from the index makes at() throw, which fails the test.
    const std::string sheet = frameIndex().at(name).substr(0, frameIndex().at(name).find('.'));
    const Sheet& s = sheets().at(sheet);
    const Frame& f = s.frames.at(name);
    const auto drawn = SvgRaster::render(read(kSources / "art" / sheet / (name.substr(0, name.size() - 4) + ".svg")), s.scale);
    ASSERT_EQ(drawn.error, "");
    const Image& src = drawn.image;
    EXPECT_NEAR(f.sourceW, drawn.designWidth, 1e-9);
    EXPECT_NEAR(f.sourceH, drawn.designHeight, 1e-9);
    // Where the frame's top-left pixel sits in the untrimmed picture, from the offset (y upwards).
    const double left = f.sourceW * s.scale / 2 + f.offsetX * s.scale - f.rect.w / 2.0;
    // The offset is subtracted because image rows run downwards: a source 80 high at scale 2,
    // offset 5 and a frame 100 high give 80 - 10 - 50 = 20.
    const double top = f.sourceH * s.scale / 2 - f.offsetY * s.scale - f.rect.h / 2.0;
    const int lx = static_cast<int>(std::lround(left)), ty = static_cast<int>(std::lround(top));
    // Trimming cuts between whole pixels, so a fractional position would mean the offset was
    // rounded or derived from another size.
    EXPECT_NEAR(left, lx, 1e-6);
    EXPECT_NEAR(top, ty, 1e-6);
    // Counted rather than expected pixel by pixel, so a shifted frame gives one failure and not
    // thousands.
    std::size_t mismatched = 0, visibleOutside = 0;
    for (int y = 0; y < src.height; ++y)
      for (int x = 0; x < src.width; ++x) {
        const bool inside = x >= lx && y >= ty && x < lx + f.rect.w && y < ty + f.rect.h;
        // Inside the frame the whole pixel value must agree, transparency included; outside it
        // only alpha matters, since trimming may drop nothing but fully transparent pixels.
        if (inside) mismatched += s.picture.at(f.rect.x + x - lx, f.rect.y + y - ty) != src.at(x, y);
        else visibleOutside += Image::alpha(src.at(x, y)) != 0;
      }
    EXPECT_EQ(mismatched, 0u);
    EXPECT_EQ(visibleOutside, 0u);
  }
}

// Alpha mask of a frame, resampled to a fixed grid so that frames of different trims compare.
std::vector<bool> silhouette(const std::string& frame) {
  const Frame& f = sheets().at(frameIndex().at(frame).substr(0, frameIndex().at(frame).find('.'))).frames.at(frame);
  const Sheet& s = sheets().at(f.sheet);
  const int n = 48;
  // Stored row by row. Cells that fall in the trimmed-away margin keep this false, as the source
  // is transparent there.
  std::vector<bool> mask(n * n, false);
  // Place the trimmed rectangle back into its source box, then sample the box.
  const double left = f.sourceW / 2 + f.offsetX - f.rect.w / s.scale / 2;
  const double top = f.sourceH / 2 - f.offsetY - f.rect.h / s.scale / 2;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Samples the middle of each cell: for a source 96 wide, cell 0 looks at 1.0 and cell 47 at
      // 95.0.
      const double dx = (x + 0.5) / n * f.sourceW - left, dy = (y + 0.5) / n * f.sourceH - top;
      const int px = static_cast<int>(dx * s.scale), py = static_cast<int>(dy * s.scale);
      if (px < 0 || py < 0 || px >= f.rect.w || py >= f.rect.h) continue;
      // Only nearly opaque pixels count, so soft shadows and faint edges don't blur the outline.
      mask[y * n + x] = Image::alpha(s.picture.at(f.rect.x + px, f.rect.y + py)) > 200;
    }
  return mask;
}

TEST(PackedAssets, TheSixPieceColoursDifferInShapeNotOnlyInHue) {
  const char* const colours[] = {"red", "orange", "yellow", "green", "blue", "purple"};
  std::vector<std::vector<bool>> masks;
  for (const char* c : colours) masks.push_back(silhouette(std::string("choc_") + c + ".png"));
  for (std::size_t i = 0; i < masks.size(); ++i) {
    const auto filled = std::count(masks[i].begin(), masks[i].end(), true);
    // At least a quarter of the 2304 cells, that is more than 576, so an almost empty picture
    // can't pass as a distinct shape.
    EXPECT_GT(filled, 48 * 48 / 4) << colours[i];
    for (std::size_t j = i + 1; j < masks.size(); ++j) {
      // Cells filled in just one of the two masks, set against cells filled in at least one. If
      // 1500 cells are covered together, more than 300 must differ.
      std::size_t differ = 0;
      for (std::size_t k = 0; k < masks[i].size(); ++k) differ += masks[i][k] != masks[j][k];
      std::size_t either = 0;
      for (std::size_t k = 0; k < masks[i].size(); ++k) either += masks[i][k] || masks[j][k];
      // Greyscale alone (what a colour-blind player may see) must still tell them apart: at least a fifth of
      // what the two cover together belongs to one of them only.
      EXPECT_GT(differ * 5, either) << colours[i] << " and " << colours[j] << " look alike (" << differ << " of " << either << ")";
    }
  }
  // The striped forms keep the colour's outline, so specials too are told apart by shape.
  for (std::size_t i = 0; i < masks.size(); ++i)
    for (const char* form : {"_4h", "_4v"}) {
      const auto special = silhouette(std::string("choc_") + colours[i] + form + ".png");
      // Only the plain piece's cells are counted, so whatever a striped form adds outside the
      // outline doesn't matter. With 1000 filled cells, more than 900 must remain.
      std::size_t kept = 0, filled = 0;
      for (std::size_t k = 0; k < special.size(); ++k) {
        filled += masks[i][k];
        kept += masks[i][k] && special[k];
      }
      EXPECT_GT(kept, filled * 9 / 10) << colours[i] << form;
    }
}

// ---- sounds ----

// Every base name of the sound table.
const char* const kSoundTable[] = {
    "game-rvk", "menu-rvk", "button_click", "dialog_slide_in", "dialog_slide_out", "match_invalid", "win-rvk", "lose-rvk",
    "chocolate_drop", "break_bubble", "using_left_moves", "Vo_Fantastic", "Vo_Great", "Vo_Amazing", "Vo_Superb",
    "Vo_Sorvelle", "match_3", "match_4", "match_TL", "match_line", "bomb_effect", "line_blast_effect", "donut_effect",
    "double_donut_effect", "free_switcher", "shuffle", "hammer", "magic_wand", "lollipop_destroyed_1",
    "lollipop_destroyed_2", "cheese_disappear", "chain_disappear", "coins_drop", "unlocker", "waffle_disappear",
    "ice_cover_disappear", "ice_appear", "star_collected", "star_earned", "level_unlocked", "level_start", "item_added",
    "boss_attacked", "boss_disappear", "boss_gain_hp", "boss_idle", "boss_shell", "boss_become_shell", "penguin_appear",
    "penguin_disappear", "penguin_jump", "penguin_victory", "creature_disappear", "creature_eat", "step_bomb_explode",
    "cards_gathering", "cards_spreading"};

// Durations are in seconds, levels in sample units where 1 is full scale, and clipped is a share
// from 0 to 1.
struct Stats {
  double seconds = 0, peak = 0, rms = 0, clipped = 0, leadIn = 0, seam = 0;
};

// Samples alternate left and right, so n counts both channels while frames() counts pairs. Peak,
// level and clipping are taken over both sides together.
Stats measure(const Synth::Audio& a) {
  Stats s;
  const std::size_t n = a.samples.size();
  s.seconds = static_cast<double>(a.frames()) / a.rate;
  double sum = 0;
  // Starting first at n marks "nothing above 0.01 found", so a silent sound reports its whole
  // length as lead-in.
  std::size_t clipped = 0, first = n;
  for (std::size_t i = 0; i < n; ++i) {
    const double v = std::fabs(a.samples[i]);
    s.peak = std::max(s.peak, v);
    sum += v * v;
    clipped += v >= 0.999;
    if (first == n && v > 0.01) first = i;
  }
  s.rms = n ? std::sqrt(sum / static_cast<double>(n)) : 0;
  s.clipped = n ? static_cast<double>(clipped) / static_cast<double>(n) : 0;
  // Halving turns a sample index into a frame: index 4411 at 44100 Hz is frame 2205, or 0.05
  // seconds.
  s.leadIn = static_cast<double>(first / 2) / a.rate;
  // Adds the left and right jumps from the last frame to the first. It needs two frames, and
  // anything shorter keeps a seam of 0.
  if (n >= 4) s.seam = std::fabs(a.samples[n - 2] - a.samples[0]) + std::fabs(a.samples[n - 1] - a.samples[1]);
  return s;
}

TEST(PackedAssets, EverySoundOfTheTableIsRenderedAudibleAndUnclipped) {
  std::set<std::string> names(std::begin(kSoundTable), std::end(kSoundTable));
  // The resource table's sound effects are the same names.
  for (const auto& n : attributes("resource.xml", "res", "name"))
    if (n.size() > 4 && n.compare(n.size() - 4, 4, ".mp3") == 0) {
      // The table still says .mp3 while the packed files are .ogg, so only the base name is
      // compared. This checks one direction: a name listed above may be absent from the table.
      EXPECT_EQ(names.count(n.substr(0, n.size() - 4)), 1u) << n;
    }
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    Synth::Audio a;
    // Nothing measured from a sound that didn't decode would mean anything, so the test ends here.
    ASSERT_TRUE(SoundPack::decodeOgg(read(kPacked / "sounds" / (name + ".ogg")), a));
    EXPECT_EQ(a.rate, Synth::kRate);
    const Stats s = measure(a);
    // Only these two loop, so they get longer limits and the seam check.
    const bool music = name == "game-rvk" || name == "menu-rvk";
    EXPECT_GE(s.seconds, music ? 10.0 : 0.08);
    EXPECT_LE(s.seconds, music ? 40.0 : 4.0);
    EXPECT_GT(s.peak, 0.5);     // normalised, not silent
    EXPECT_LT(s.clipped, 1e-4); // no flat tops (the encoder may overshoot a sample or two)
    EXPECT_GT(s.rms, 0.02);
    EXPECT_LT(s.leadIn, 0.06);  // starts at once
    if (music) {
      EXPECT_LT(s.seam, 0.2);  // the last samples lead into the first: a loop without a click
    }
  }
}

}  // namespace
