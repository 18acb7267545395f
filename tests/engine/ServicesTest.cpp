// Engine services: key-value store, analytics log, silent audio, textures, sprite frames, labels, particles.

#include <gtest/gtest.h>

#include <algorithm>

#include "EngineFixture.h"
#include "engine/Action.h"
#include "engine/Audio.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/ui/Widget.h"

#include <filesystem>

namespace {

// Runs the engine's service singletons against fixture assets and a temporary writable folder,
// checking both results and fallbacks. Values are written, flushed and reloaded, pictures and
// fonts are looked up by name, and steps of the app drive asynchronous loads, frame animations and
// particles. Several tests put a collecting sink on the log to count messages. Settings and caches
// live in shared objects, so a test that changes a global default or the sink puts it back.
class ServicesTest : public EngineAssetTest {};

TEST_F(ServicesTest, KeyValueStoreKeepsTheSwitchesAcrossReloads) {
  KeyValueStore* kv = KeyValueStore::getInstance();
  EXPECT_TRUE(kv->getBoolForKey("OPEN_MUSIC", true)) << "absent switch reads its default";
  kv->setBoolForKey("OPEN_MUSIC", false);
  kv->setBoolForKey("OPEN_EFFECT", true);
  kv->setIntegerForKey("count", -7);
  // The quote and the backslash must be escaped in the file to come back unchanged.
  kv->setStringForKey("name", "a\"b\\c");
  kv->setDoubleForKey("volume", 0.25);
  EXPECT_FALSE(tmp.read(KeyValueStore::kFileName).size()) << "nothing written before flush";
  ASSERT_TRUE(kv->flush());
  // Drops the values held in memory, so the reads below have to come from the flushed file.
  kv->reset();
  EXPECT_FALSE(kv->getBoolForKey("OPEN_MUSIC", true));
  EXPECT_TRUE(kv->getBoolForKey("OPEN_EFFECT", false));
  // This switch was never set, so the default passed in comes back.
  EXPECT_TRUE(kv->getBoolForKey("OPEN_NOTIFI", true));
  EXPECT_EQ(kv->getIntegerForKey("count"), -7);
  EXPECT_EQ(kv->getStringForKey("name"), "a\"b\\c");
  EXPECT_DOUBLE_EQ(kv->getDoubleForKey("volume"), 0.25);
  EXPECT_EQ(kv->getStringForKey("count", "x"), "x") << "wrong type reads the default";
}

TEST_F(ServicesTest, DamagedKeyValueFileFallsBackToDefaults) {
  // The text breaks off in the middle of a value, so it cannot be parsed as JSON.
  tmp.write(KeyValueStore::kFileName, "{\"OPEN_MUSIC\": fal");
  std::vector<std::string> lines;
  Log::setSink([&](LogLevel level, const std::string& l) {
    if (level >= LogLevel::Warn) lines.push_back(l);
  });
  KeyValueStore* kv = KeyValueStore::getInstance();
  EXPECT_TRUE(kv->getBoolForKey("OPEN_MUSIC", true));
  EXPECT_TRUE(kv->getBoolForKey("OPEN_EFFECT", true));
  // The sink refers to a local vector and must be removed before that goes out of scope.
  Log::setSink(nullptr);
  // Two reads but one warning: the failed load is not tried again for the second key.
  EXPECT_EQ(lines.size(), 1u);
}

TEST_F(ServicesTest, StoreFollowsTheWritableFolder) {
  KeyValueStore* kv = KeyValueStore::getInstance();
  kv->setBoolForKey("OPEN_MUSIC", false);
  // Without this flush the value would not be in the first folder's file when the test comes back
  // to it.
  ASSERT_TRUE(kv->flush());
  TempDir other;
  FileUtils::getInstance()->setWritablePath(other.path());
  EXPECT_TRUE(kv->getBoolForKey("OPEN_MUSIC", true)) << "a new folder has its own store";
  FileUtils::getInstance()->setWritablePath(tmp.path());
  EXPECT_FALSE(kv->getBoolForKey("OPEN_MUSIC", true));
}

TEST_F(ServicesTest, AnalyticsWritesOneLinePerRecord) {
  Analytics* a = Analytics::getInstance();
  a->logScreen("before start");  // dropped
  a->start();
  a->logScreen("loading");
  a->logEvent("Pop", "open", "Coin\tShop\n", 3);
  a->setCustomDimension(2, "level 7");
  const std::string text = tmp.read(Analytics::kFileName);
  // Tabs separate fields and a newline ends a record, so both are turned into spaces inside a
  // value. "Coin\tShop\n" becomes "Coin Shop ", which explains the space before the last tab.
  EXPECT_EQ(text, "start\nscreen\tloading\nevent\tPop\topen\tCoin Shop \t3\ndimension\t2\tlevel 7\n");
  a->reset();
  a->start();
  // Four lines of the first session plus the new "start" make five.
  EXPECT_EQ(a->getLines().size(), 5u) << "a new session keeps the earlier lines";
}

TEST_F(ServicesTest, SilentAudioRecordsRequests) {
  // Clearing the instance makes the next lookup supply the silent engine, which the cast below
  // confirms.
  AudioEngine::setInstance(nullptr);
  auto* audio = dynamic_cast<SilentAudioEngine*>(AudioEngine::getInstance());
  ASSERT_NE(audio, nullptr);
  audio->setBackgroundMusicVolume(0.5f);
  audio->playBackgroundMusic("bgm_main.mp3", true);
  EXPECT_TRUE(audio->isBackgroundMusicPlaying());
  audio->pauseBackgroundMusic();
  // Paused music counts as not playing, though the track stays current and can be resumed.
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
  audio->resumeBackgroundMusic();
  const unsigned first = audio->playEffect("button_click.mp3", false);
  const unsigned second = audio->playEffect("chain_disappear.mp3", false);
  EXPECT_NE(first, second);
  audio->setEffectsVolume(3.0f);
  // Volumes are held to at most 1, so a request for 3 reads back as 1.
  EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.0f);
  EXPECT_EQ(audio->getPlayedEffects(), (std::vector<std::string>{"button_click.mp3", "chain_disappear.mp3"}));
  EXPECT_EQ(audio->getCurrentMusic(), "bgm_main.mp3");
  EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.5f);
  audio->stopBackgroundMusic();
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(ServicesTest, TexturesLoadSynchronouslyAndOnALaterFrame) {
  TextureCache* tc = TextureCache::getInstance();
  TexturePtr t = tc->addImage("images/button_normal.png");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getContentSize(), Size(120, 60));
  EXPECT_EQ(tc->addImage("images/button_normal.png"), t) << "cached";
  EXPECT_EQ(tc->addImage("images/missing.png"), nullptr);

  // The default format is global and applies to textures loaded from here on. It is set back to
  // Auto below so that later loads are not affected.
  Texture2D::setDefaultAlphaPixelFormat(PixelFormat::RGBA4444);
  std::vector<std::string> got;
  tc->addImageAsync("images/icon.png", [&](Texture2D* tex) { got.push_back(tex ? tex->getKey() : "null"); });
  tc->addImageAsync("images/missing.png", [&](Texture2D* tex) { got.push_back(tex ? tex->getKey() : "null"); });
  EXPECT_TRUE(got.empty()) << "never inside the call";
  EXPECT_EQ(tc->getPendingAsyncCount(), 2u);
  app.step();
  // One step delivers both results in the order they were asked for. A file that cannot be loaded
  // still gets its callback, with a null texture.
  EXPECT_EQ(got, (std::vector<std::string>{"images/icon.png", "null"}));
  EXPECT_EQ(tc->getTextureForKey("images/icon.png")->getPixelFormat(), PixelFormat::RGBA4444);
  Texture2D::setDefaultAlphaPixelFormat(PixelFormat::Auto);

  // This was the test's last hold on the button texture. Only the cache owns the textures now, so
  // the sweep for unused ones empties it.
  t.reset();
  tc->removeUnusedTextures();
  EXPECT_EQ(tc->getTextureCount(), 0u);
  Size s;
  EXPECT_FALSE(TextureCache::readPngSize("not a png at all, not at all", s));
}

TEST_F(ServicesTest, SpriteFramesAndFrameAnimation) {
  SpriteFrameCache* sf = SpriteFrameCache::getInstance();
  ASSERT_TRUE(sf->addSpriteFramesWithFile("sheets/ui.plist"));
  const SpriteFrame* lock = sf->getSpriteFrameByName("lock.png");
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(lock->textureName, "sheets/ui.png") << "relative to the sheet";
  EXPECT_TRUE(lock->rotated);
  EXPECT_EQ(lock->originalSize, Size(22, 26));
  EXPECT_FALSE(sf->addSpriteFramesWithFile("sheets/missing.plist"));

  auto sprite = Sprite::createWithSpriteFrameName("coin_1.png");
  ASSERT_NE(sprite, nullptr);
  scene->addChild(sprite);
  // A frame found nowhere still gives a sprite: a placeholder of the placeholder size, logged once.
  std::vector<std::string> lines;
  Log::setSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
  auto missing = Sprite::createWithSpriteFrameName("nope.png");
  auto again = Sprite::create("nope.png");
  Log::setSink(nullptr);
  ASSERT_NE(missing, nullptr);
  EXPECT_TRUE(missing->isPlaceholder());
  EXPECT_TRUE(again->isPlaceholder());
  EXPECT_EQ(missing->getContentSize(), Pictures::kPlaceholderSize);
  EXPECT_EQ(missing->getPictureName(), "nope.png");
  // The name was asked for once as a frame and once as a file, and both ways share the record of
  // names already reported.
  EXPECT_EQ(lines.size(), 1u) << "one line per missing name";
  EXPECT_FALSE(sprite->isPlaceholder());
  // Three pictures of 0.1 s take 6 frames each, so the 18 steps below cover the animation exactly
  // once.
  sprite->runAction(Animate::create({"coin_1.png", "coin_2.png", "coin_3.png"}, 0.1));
  std::vector<std::string> frames;
  for (int i = 0; i < 18; ++i) {
    app.step();
    // Only changes of the name are kept, so the 18 samples shrink to one entry per picture shown.
    if (frames.empty() || frames.back() != sprite->getSpriteFrameName()) frames.push_back(sprite->getSpriteFrameName());
  }
  EXPECT_EQ(frames, (std::vector<std::string>{"coin_1.png", "coin_2.png", "coin_3.png"}));
  sf->removeSpriteFramesFromFile("sheets/ui.plist");
  EXPECT_EQ(sf->getSpriteFrameByName("star.png"), nullptr);
  ASSERT_TRUE(sf->addSpriteFramesWithFile("sheets/ui.plist", "other/picture.png"));
  EXPECT_EQ(sf->getSpriteFrameByName("star.png")->textureName, "other/picture.png") << "the caller's picture wins";
}

TEST_F(ServicesTest, SheetsDrawnAtTwoPixelsPerUnitKeepDesignSizes) {
  SpriteFrameCache* sf = SpriteFrameCache::getInstance();
  ASSERT_TRUE(sf->addSpriteFramesWithFile("sheets/hd.plist"));
  const SpriteFrame* piece = sf->getSpriteFrameByName("hd_piece.png");
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->scale, 2.f);
  // At scale 2 these 32 pixels cover 16 units. The full frame of 20 by 18 units also counts the
  // trimmed border.
  EXPECT_EQ(piece->rect.size, Size(32, 32)) << "pixels of the picture";
  EXPECT_EQ(piece->originalSize, Size(20, 18)) << "design units, as written";
  EXPECT_EQ(piece->offset, Vec2(1, -0.5f));
  // Without a size the untrimmed frame is the rectangle in design units.
  EXPECT_EQ(sf->getSpriteFrameByName("hd_coin.png")->originalSize, Size(8, 8));
  auto sprite = Sprite::createWithSpriteFrameName("hd_piece.png");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getContentSize(), Size(20, 18));
  // An unusable scale is taken as 1.
  ASSERT_TRUE(sf->addSpriteFramesWithFile("sheets/badscale.plist"));
  EXPECT_EQ(sf->getSpriteFrameByName("bad_scale.png")->scale, 1.f);
  // The frame cache is shared, so the sheets loaded here are taken out again.
  sf->removeSpriteFramesFromFile("sheets/hd.plist");
  sf->removeSpriteFramesFromFile("sheets/badscale.plist");
}

TEST_F(ServicesTest, LabelsMeasureTheirText) {
  auto bm = Label::createWithBMFont("fonts/score.fnt", "10+");
  ASSERT_NE(bm, nullptr);
  // The advances of "1", "0" and "+" are 14, 22 and 18, which add up to 54, and one line is 40
  // high.
  EXPECT_EQ(bm->getContentSize(), Size(14 + 22 + 18, 40));
  bm->setString("1\n00");
  // The widest line sets the width: "00" is 2 * 22 = 44 against 14 for "1". Two lines of 40 give
  // the height 80.
  EXPECT_EQ(bm->getContentSize(), Size(44, 80));
  // A bitmap font neither the fonts table nor a file knows is drawn in the default face, logged once.
  std::vector<std::string> lines;
  Log::setSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
  auto unknown = Label::createWithBMFont("fonts/missing.fnt", "1");
  auto unknown2 = Label::createWithBMFont("fonts/missing.fnt", "22");
  Log::setSink(nullptr);
  ASSERT_NE(unknown, nullptr);
  EXPECT_GT(unknown->getContentSize().width, 0);
  // The fallback face still measures the text, so two digits are wider than one.
  EXPECT_GT(unknown2->getContentSize().width, unknown->getContentSize().width);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("missing.fnt") != std::string::npos; }), 1);
  auto atlas = Label::createWithCharMap("images/icon.png", 12, 20, '0');
  atlas->setString("123");
  // Cells have a fixed size, so three characters of 12 by 20 give 36 by 20.
  EXPECT_EQ(atlas->getContentSize(), Size(36, 20));
  auto sys = Label::createWithSystemFont("abc", "Arial", 20);
  sys->setDimensions(300, 0);
  // A width set by the caller replaces the measured width of the text.
  EXPECT_FLOAT_EQ(sys->getContentSize().width, 300);
}

TEST_F(ServicesTest, ParticlesEmitForTheDurationAndLeaveWithTheLastParticle) {
  // 40 particles of one second's life, emitted over half a second.
  auto p = ParticleSystem::create("particles/star.plist");
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->isPlaceholder());
  EXPECT_FLOAT_EQ(p->getDuration(), 0.5f);
  EXPECT_EQ(p->getConfig().maxParticles, 40);
  p->setAutoRemoveOnFinish(true);
  std::weak_ptr<Node> weak = p;
  scene->addChild(p);
  // After the reset below only the scene owns the system. The raw pointer reads its state, and
  // each stage first checks through the weak pointer that the object still exists.
  ParticleSystem* raw = p.get();
  p.reset();
  // 29 frames are about 0.48 s, just short of the emission time of 0.5 s. Two more frames bring it
  // past the end.
  app.runFrames(29);
  ASSERT_FALSE(weak.expired());
  EXPECT_TRUE(raw->isActive());
  EXPECT_GT(raw->getParticleCount(), 10u);
  EXPECT_LE(raw->getParticleCount(), 40u);
  app.runFrames(2);
  ASSERT_FALSE(weak.expired()) << "emitted particles finish their lives";
  EXPECT_FALSE(raw->isActive());
  const std::size_t left = raw->getParticleCount();
  EXPECT_GT(left, 0u);
  // This makes 61 frames, a little over one second. The earliest particles have died, while those
  // emitted near 0.5 s live until about 1.5 s.
  app.runFrames(30);
  ASSERT_FALSE(weak.expired());
  EXPECT_LT(raw->getParticleCount(), left) << "no new particles after the duration";
  // 101 frames in all are about 1.68 s, beyond the life of the last particle.
  app.runFrames(40);
  EXPECT_TRUE(weak.expired()) << "removed once the last particle is gone";

  // A missing effect file still shows a (default) burst where it is placed.
  auto none = ParticleSystem::create("particles/none.plist");
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->isPlaceholder());
  scene->addChild(none);
  app.runFrames(2);
  EXPECT_GT(none->getParticleCount(), 0u);
  float d = 0;
  EXPECT_TRUE(ParticleSystem::readDuration(R"({"duration": -1})", d));
  // A negative duration is handed back as written and not refused.
  EXPECT_FLOAT_EQ(d, -1);
  EXPECT_FALSE(ParticleSystem::readDuration("<key>duration</key><real>abc</real>", d));
}

}  // namespace

namespace {

// Follows a picture name to what is drawn for it, whether a file, a frame or a placeholder, and
// reads picture sizes from raw header bytes.
class PictureTest : public EngineAssetTest {};

TEST_F(PictureTest, NamesResolveAsFilesLoadedFramesOrFramesOfTheSheetIndex) {
  // The packed sheet index names the sheet that holds each frame; sheets load when first needed.
  std::filesystem::create_directories(tmp.file("sheets"));
  tmp.write("sheets/index.json", R"({"star.png": "sheets/ui.plist", "ghost.png": "sheets/gone.plist"})");
  // The temporary folder supplies the sheet index written above, while the sheets and images come
  // from the fixtures folder.
  FileUtils::getInstance()->setSearchPaths({tmp.path(), std::string(SORVELLE_FIXTURES) + "/engine"});
  SpriteFrameCache* sf = SpriteFrameCache::getInstance();
  // If an earlier load had left the sheet in the cache, the check for loading on demand below
  // would prove nothing.
  ASSERT_FALSE(sf->isSpriteFramesWithFileLoaded("sheets/ui.plist"));
  auto star = Sprite::createWithSpriteFrameName("star.png");
  EXPECT_FALSE(star->isPlaceholder());
  EXPECT_TRUE(sf->isSpriteFramesWithFileLoaded("sheets/ui.plist")) << "loaded on demand";
  EXPECT_EQ(star->getSpriteFrameName(), "star.png");
  EXPECT_EQ(star->getContentSize(), Size(32, 32));
  // A frame name asked for as a file, and a file asked for as a frame, both resolve.
  auto lock = Sprite::create("lock.png");
  EXPECT_FALSE(lock->isPlaceholder());
  EXPECT_EQ(lock->getContentSize(), Size(22, 26));
  auto icon = Sprite::createWithSpriteFrameName("images/icon.png");
  EXPECT_FALSE(icon->isPlaceholder());
  EXPECT_TRUE(icon->getSpriteFrameName().empty()) << "drawn from the file";
  auto image = ui::ImageView::create("lock.png", ui::TextureResType::Plist);
  EXPECT_EQ(image->getContentSize(), Size(22, 26));
  // Listed in the index but its sheet is gone: a placeholder, and the nine-slice keeps the size asked.
  std::vector<std::string> lines;
  Log::setSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
  auto ghost = Scale9Sprite::createWithSpriteFrameName("ghost.png");
  // The size is set before the frame is asked for again, to show that a placeholder does not
  // overwrite it.
  ghost->setContentSize({300, 120});
  ghost->setSpriteFrame("ghost.png");
  Log::setSink(nullptr);
  EXPECT_TRUE(ghost->isPlaceholder());
  EXPECT_EQ(ghost->getContentSize(), Size(300, 120));
  // The missing frame was asked for twice, at creation and by the later call, yet it is reported
  // once. Other messages are left out of the count.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("'ghost.png'") != std::string::npos; }), 1);
  EXPECT_TRUE(Pictures::exists("star.png"));
  // An entry in the index is not enough: the sheet it names must be there too.
  EXPECT_FALSE(Pictures::exists("ghost.png"));
}

TEST_F(PictureTest, PictureSizesAreReadFromPngAndJpegHeaders) {
  // A JPEG's size stands in its start-of-frame segment, after any other segments.
  const std::string jpeg = std::string("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x0B\x08\x01\x2C\x02\x58\x01\x01\x11\x00", 21);
  Size s;
  ASSERT_TRUE(TextureCache::readImageSize(jpeg, s));
  // A JPEG frame header stores the height before the width, so a reader that mixed them up would
  // give 300 by 600.
  EXPECT_EQ(s, Size(600, 300));
  EXPECT_FALSE(TextureCache::readImageSize(std::string("\xFF\xD8\xFF\xE0\x00\x01", 6), s)) << "a cut segment";
  // Data that starts as neither PNG nor JPEG is refused, even when it is another picture format.
  EXPECT_FALSE(TextureCache::readImageSize("GIF89a.......", s));
}

}  // namespace
