// The desktop app around the renderer: touches in every window shape, keys, window events, the frame
// loop's steps, asynchronous pictures, screenshots and sound names.

#include <cstdlib>
#include <fstream>

#include "SdlFixture.h"
#include "engine/Audio.h"
#include "engine/EventDispatcher.h"
#include "engine/Sprite.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "host/DesktopHost.h"
#include "managers/AppDelegate.h"

namespace {

class AppTest : public SdlTest {};

// Motion and button events use different members of the SDL_Event union, so the type decides which
// one is filled. A which of 0 is an ordinary mouse; mouse events that SDL makes up from touches
// carry SDL_TOUCH_MOUSEID instead.
SDL_Event mouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = 0;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = 0;
  }
  return e;
}

TEST_F(AppTest, ATouchReachesTheNodeDrawnThereInEveryWindowShape) {
  struct Shape {
    int w, h;
  };
  // Phone portrait, tablet (fixed height), tall phone, landscape, narrow.
  const Shape shapes[] = {{540, 810}, {768, 1024}, {540, 1170}, {900, 600}, {300, 900}};
  for (const auto& s : shapes) {
    start(s.w, s.h);
    const Rect visible = VisibleRect::getVisibleRect();
    auto target = LayerColor::create({0, 255, 0, 255}, 60, 60);
    target->setPosition(visible.getMaxX() - 90, visible.getMinY() + 40);
    scene->addChild(target);
    int hits = 0;
    auto listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning false for a press outside leaves the touch unclaimed, so onTouchEnded is not
    // called for it. The release is tested again on its own.
    listener->onTouchBegan = [&](Touch* t, Event*) { return target->hitTest(t->getLocation()); };
    listener->onTouchEnded = [&](Touch* t, Event*) { hits += target->hitTest(t->getLocation()) ? 1 : 0; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, target.get());
    draw();
    // Where the green square landed on screen (the window and the drawable are the same size here).
    long sx = 0, sy = 0, n = 0;
    // The mean position of the green pixels gives the square's centre as drawn. The touches below
    // therefore check the input mapping against the picture itself, not against a second
    // calculation of the same mapping.
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const Rgba c = at(x, y);
        if (c.g > 200 && c.r < 50) {
          sx += x;
          sy += y;
          ++n;
        }
      }
    }
    // This check also keeps the divisions by n below from running with 0.
    ASSERT_GT(n, 20) << s.w << "x" << s.h << ": drawn on screen";
    const int cx = static_cast<int>(sx / n), cy = static_cast<int>(sy / n);
    sdl->handleEvent(mouse(SDL_MOUSEBUTTONDOWN, cx, cy));
    sdl->handleEvent(mouse(SDL_MOUSEMOTION, cx + 1, cy));
    sdl->handleEvent(mouse(SDL_MOUSEBUTTONUP, cx + 1, cy));
    EXPECT_EQ(hits, 1) << s.w << "x" << s.h;
    // A press outside the square goes elsewhere.
    sdl->handleEvent(mouse(SDL_MOUSEBUTTONDOWN, cx - 80, cy - 80));
    sdl->handleEvent(mouse(SDL_MOUSEBUTTONUP, cx - 80, cy - 80));
    EXPECT_EQ(hits, 1) << s.w << "x" << s.h;
    // Fingers land in the same place (coordinates relative to the window).
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 7;
    // SDL gives finger positions as fractions of the window from 0 to 1. The half aims at the
    // middle of the pixel: with cx 100 in a width of 540 it is 100.5 / 540, about 0.186.
    f.tfinger.x = (static_cast<float>(cx) + 0.5f) / static_cast<float>(width);
    f.tfinger.y = (static_cast<float>(cy) + 0.5f) / static_cast<float>(height);
    sdl->handleEvent(f);
    f.type = SDL_FINGERUP;
    sdl->handleEvent(f);
    EXPECT_EQ(hits, 2) << s.w << "x" << s.h;
    // The policy follows the window's aspect: fixed height for wide frames.
    const float ratio = static_cast<float>(std::max(s.w, s.h)) / static_cast<float>(std::min(s.w, s.h));
    // Long side over short side, so orientation plays no part. 540x810 and 900x600 are both 1.5
    // and land just above the limit; 768x1024 is 1.33 and is the one shape here with a fixed
    // height.
    EXPECT_EQ(Director::getInstance()->getResolutionPolicy(),
              ratio < 1.499f ? ResolutionPolicy::FixedHeight : ResolutionPolicy::FixedWidth);
  }
}



// Puts the event in SDL's queue instead of handing it to handleEvent, so it waits until run polls
// for it. SDL copies the event, so the local one may go out of scope.
void pushWindowEvent(SDL_Window* window, Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  e.window.windowID = SDL_GetWindowID(window);
  SDL_PushEvent(&e);
}

class RecordingApp : public Application {
 public:
  bool applicationDidFinishLaunching() override {
    log.push_back("launch");
    return true;
  }
  void applicationDidEnterBackground() override { log.push_back("background"); }
  void applicationWillEnterForeground() override { log.push_back("foreground"); }
  void applicationWillTerminate() override { log.push_back("terminate"); }
  std::vector<std::string> log;
};

TEST_F(AppTest, KeysAndTheScreenshotRunReachTheGame) {
  std::vector<std::string> keys;
  auto kl = EventListenerKeyboard::create();
  kl->onKeyPressed = [&](KeyCode k, Event*) { keys.push_back(k == KeyCode::Back ? "back" : "other"); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(kl, scene.get());
  // Escape and backspace both arrive as Back. The list below has two entries and not three, so the
  // letter must not reach the listener even as another key.
  for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_a}) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    sdl->handleEvent(e);
    e.type = SDL_KEYUP;
    sdl->handleEvent(e);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"back", "back"}));
  SDL_Event f3{};
  f3.type = SDL_KEYDOWN;
  f3.key.keysym.sym = SDLK_F3;
  EXPECT_FALSE(sdl->isOverlayShown());
  sdl->handleEvent(f3);
  EXPECT_TRUE(sdl->isOverlayShown());
  draw();
  int lit = 0;
  for (int y = 10; y < 40; ++y) {
    for (int x = 10; x < 200; ++x) lit += at(x, y).r > 150 ? 1 : 0;
  }
  EXPECT_GT(lit, 30) << "the overlay's figures are drawn";

  RecordingApp app;
  const std::string shot = tmp.file("shot.png");
  EXPECT_EQ(sdl->runForScreenshot(app, 3, shot), 0);
  EXPECT_EQ(app.log, (std::vector<std::string>{"launch", "terminate"}));
  SDL_Surface* s = IMG_Load(shot.c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->w, 540);
  EXPECT_EQ(s->h, 810);
  SDL_FreeSurface(s);
}

TEST_F(AppTest, FocusAndClosingTheWindowGoToTheAppLifeHooks) {
  RecordingApp app;
  auto windowEvent = [this](Uint8 what) { pushWindowEvent(sdl->getWindow(), what); };
  // Queued before run starts, yet launch is expected first in the log: the running loop is to take
  // up the events, in this order.
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  windowEvent(SDL_WINDOWEVENT_MINIMIZED);  // already in the background: not told twice
  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_EQ(sdl->run(app), 0);
  EXPECT_EQ(app.log, (std::vector<std::string>{"launch", "background", "foreground", "terminate"}));
}

// The game's own start-up in the window loop, recording what each hook did.
class RecordingGame : public AppDelegate {
 public:
  RecordingGame(DesktopHost& host) : AppDelegate(LaunchOptions{SORVELLE_ASSETS, 42}), host_(host) {}
  bool applicationDidFinishLaunching() override {
    // The base class runs first, so that the recorded line shows what the hook has done: the
    // animation state after it and the host messages it sent. The other hooks keep the same order.
    const bool ok = AppDelegate::applicationDidFinishLaunching();
    record("launch");
    return ok;
  }
  void applicationDidEnterBackground() override {
    AppDelegate::applicationDidEnterBackground();
    record("background");
  }
  void applicationWillEnterForeground() override {
    AppDelegate::applicationWillEnterForeground();
    record("foreground");
  }
  void applicationWillTerminate() override {
    AppDelegate::applicationWillTerminate();
    record("terminate");
  }
  // Per hook: its name, whether frames advance after it, and the host messages it sent.
  std::vector<std::string> log;

 private:
  void record(const std::string& hook) {
    std::string line = hook + (Director::getInstance()->isAnimating() ? " running" : " stopped");
    const auto& all = host_.getLog();
    // seen_ carries over between calls, so a message is credited to the hook that sent it and
    // appears in one line of the log.
    for (; seen_ < all.size(); ++seen_) {
      // The prefix is 10 characters long and the code runs from there to the next space. A message
      // with nothing after its code has no such space; the length is then huge and substr stops at
      // the end of the text.
      if (all[seen_].rfind("game>host ", 0) == 0) line += " " + all[seen_].substr(10, all[seen_].find(' ', 10) - 10);
    }
    log.push_back(line);
  }
  DesktopHost& host_;
  std::size_t seen_ = 0;
};

TEST_F(AppTest, TheGameFollowsTheWindowsFocusAndEndsWhenItCloses) {
  DesktopHost host(MachineInfo{});
  host.setConnectionOverride(false);
  host.install();
  RecordingGame game(host);
  auto windowEvent = [this](Uint8 what) { pushWindowEvent(sdl->getWindow(), what); };
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_EQ(sdl->run(game), 0);
  ASSERT_EQ(game.log.size(), 4u);
  EXPECT_EQ(game.log[0].rfind("launch running", 0), 0u) << game.log[0];
  // Background: the host hears 8, then the lives reminder is set or cancelled, then 9002; frames stop.
  // Foreground: 6 and 9004; frames run.
  EXPECT_EQ(game.log[1].rfind("background stopped 8 ", 0), 0u) << game.log[1];
  // The size is checked first because size() - 5 is unsigned and would wrap for a shorter line.
  // The comparison then looks at the last five characters.
  EXPECT_TRUE(game.log[1].size() > 5 && game.log[1].compare(game.log[1].size() - 5, 5, " 9002") == 0) << game.log[1];
  EXPECT_EQ(game.log[2], "foreground running 6 9004");
  EXPECT_EQ(game.log[3].rfind("terminate", 0), 0u) << "closing the window ends the game once";
  EXPECT_TRUE(Director::getInstance()->isEndRequested());
  host.uninstall();
  AppDelegate::resetShell();
}

class QuittingApp : public RecordingApp {
 public:
  bool applicationDidFinishLaunching() override {
    RecordingApp::applicationDidFinishLaunching();
    // The game asks to end after a few frames, and takes a picture on its way.
    Director::getInstance()->getScheduler()->scheduleOnce(
        [](float) {
          // Ending is left to the capture's callback, so the loop goes on until the picture is
          // there. Calling end right after the request could stop the frames the capture needs.
          Director::getInstance()->captureScreen("capture.png", [](bool ok, const std::string&) {
            if (ok) Director::getInstance()->end();
          });
        },
        this, "quit", 0.05);
    return true;
  }
};

TEST_F(AppTest, TheGameCanTakeAPictureAndAskToEnd) {
  QuittingApp app;
  EXPECT_EQ(sdl->run(app), 0);
  EXPECT_EQ(app.log, (std::vector<std::string>{"launch", "terminate"}));
  SDL_Surface* s = IMG_Load((tmp.path() + "writable/capture.png").c_str());
  ASSERT_NE(s, nullptr) << "captured into the writable folder";
  EXPECT_EQ(s->w, 540);
  SDL_FreeSurface(s);
}

TEST_F(AppTest, TheFrameLoopStepsFixedFramesAndDropsWhatItCannotCatchUp) {
  const double dt = 1.0 / 60.0;
  struct Case {
    double carried, elapsed;
    int steps;
    int ticksPerStep = 1;  // a hurried scene: more ticks of the same length per step
  };
  // With dt as one frame: 0.5 carried plus 0.5 gives 1 step, and 2.2 gives 2 with 0.2 carried on.
  // 0.995 already counts as a whole frame. Half a second would be 30 frames but is cut to
  // kMaxCatchUp. In a hurried scene the whole steps are multiplied, so 2.2 with 8 ticks gives 16,
  // and a tick count of 0 works like 1.
  const Case cases[] = {
      {0, dt, 1},          {0, dt * 0.5, 0},     {dt * 0.5, dt * 0.5, 1}, {0, dt * 2.2, 2},
      {0, dt * 0.995, 1},  {0, 0.5, SdlApp::kMaxCatchUp},                {0, -1, 0},
      {0, dt, 8, 8},       {0, dt * 2.2, 16, 8}, {0, dt * 0.5, 0, 8},     {0, 0.5, SdlApp::kMaxCatchUp * 8, 8},
      {0, dt, 1, 0},
  };
  for (const auto& c : cases) {
    double acc = c.carried;
    EXPECT_EQ(SdlApp::takeSteps(acc, c.elapsed, dt, c.ticksPerStep), c.steps) << c.elapsed << " x" << c.ticksPerStep;
    // The call changes acc. It must not turn negative, for instance after the 0.995 frame or an
    // elapsed time of -1, and time above the cap must be dropped rather than carried on.
    EXPECT_GE(acc, 0);
    EXPECT_LT(acc, dt) << "never carries a whole frame or more";
  }
}

TEST_F(AppTest, AsynchronousPicturesArriveOnALaterFrameAndShow) {
  writeSolid("late.png", 32, 32, {0, 0, 255, 255});
  std::vector<std::string> got;
  std::uint64_t asked = Director::getInstance()->getTotalFrames();
  std::uint64_t arrived = 0;
  TextureCache::getInstance()->addImageAsync("late.png", [&](Texture2D* t) {
    got.push_back(t ? t->getKey() : "null");
    arrived = Director::getInstance()->getTotalFrames();
  });
  TextureCache::getInstance()->addImageAsync("absent.png", [&](Texture2D* t) { got.push_back(t ? t->getKey() : "null"); });
  EXPECT_TRUE(got.empty());
  // Decoding takes real time, so each pass waits a millisecond before it steps a frame. The limit
  // of 500 turns a picture that does not come into a failure instead of a hang.
  for (int i = 0; i < 500 && got.size() < 2; ++i) {
    SDL_Delay(1);
    sdl->stepFrames(1);
  }
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NE(std::find(got.begin(), got.end(), "late.png"), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), "null"), got.end());
  EXPECT_GT(arrived, asked);
  auto s = Sprite::create("late.png");
  s->setPosition(320, 480);
  scene->addChild(s);
  draw();
  EXPECT_TRUE(isNear(atDesign({320, 480}), 0, 0, 255));
}

// Asks for big pictures at launch and notes the frame each arrives on.
class LoadingApp : public RecordingApp {
 public:
  explicit LoadingApp(std::vector<std::string> pictures) : pictures_(std::move(pictures)) {}
  bool applicationDidFinishLaunching() override {
    for (const auto& p : pictures_) {
      // The callback captures this, so the app must outlive its requests; arrivals gets one frame
      // number per finished picture.
      TextureCache::getInstance()->addImageAsync(p, [this](Texture2D*) {
        arrivals.push_back(Director::getInstance()->getTotalFrames());
      });
    }
    return RecordingApp::applicationDidFinishLaunching();
  }
  std::vector<std::uint64_t> arrivals;

 private:
  std::vector<std::string> pictures_;
};

TEST_F(AppTest, AScreenshotRunGivesPicturesTheFrameARealMachineWould) {
  // Noise does not compress: each takes a while to decode, much longer than a virtual frame.
  std::vector<std::string> names;
  for (int i = 0; i < 2; ++i) {
    names.push_back("noise" + std::to_string(i) + ".png");
    writePicture(names.back(), 512, 512, [i](int x, int y) {
      const std::uint32_t h = (static_cast<std::uint32_t>(x) * 73856093u) ^ (static_cast<std::uint32_t>(y) * 19349663u) ^
                              (static_cast<std::uint32_t>(i) * 83492791u);
      return Rgba{static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8), static_cast<std::uint8_t>(h >> 16), 255};
    });
  }
  LoadingApp app(names);
  ASSERT_EQ(sdl->runForScreenshot(app, 10, tmp.file("shot.png")), 0);
  // Asked for before the first frame: handed over before the second, as a fast machine would.
  EXPECT_EQ(app.arrivals, (std::vector<std::uint64_t>{1, 1}));
}

TEST_F(AppTest, SoundNamesMapToThePackedSoundsAndMissingOnesStaySilent) {
  // SDL's dummy driver needs no sound hardware. The variable is read when the audio is opened, so
  // it is set before the engine is created further down.
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Only this test's sounds: the packed folder has real ones under the same names.
  FileUtils::getInstance()->setSearchPaths({tmp.path()});
  // A tiny valid WAV (a few silent samples) and a damaged one.
  std::string wav = "RIFF";
  auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) wav.push_back(static_cast<char>((v >> (8 * i)) & 0xFF)); };
  auto u16 = [&](std::uint16_t v) { wav.push_back(static_cast<char>(v & 0xFF)); wav.push_back(static_cast<char>(v >> 8)); };
  // The RIFF size covers what follows this field: 4 bytes of WAVE, 24 of the format chunk and 8 of
  // the data header make 36, and the samples add 400.
  u32(36 + 400);
  wav += "WAVEfmt ";
  u32(16);
  // Format 1 is PCM, followed by one channel, 22050 samples a second, 44100 bytes a second (22050
  // * 2), 2 bytes a frame and 16 bits a sample. The 400 bytes are thus 200 samples, about 9 ms.
  u16(1);
  u16(1);
  u32(22050);
  u32(44100);
  u16(2);
  u16(16);
  wav += "data";
  u32(400);
  wav.append(400, '\0');
  std::filesystem::create_directories(tmp.file("sounds"));
  tmp.write("sounds/match_3.wav", wav);
  tmp.write("sounds/match_3.ogg", "not a sound at all");
  tmp.write("sounds/button_click.wav", wav);
  // The folder and the mp3 ending of the requested name are dropped; the base name is looked up in
  // sounds, first as ogg and then as wav. The content plays no part in the choice, so the damaged
  // ogg wins over the good wav next to it.
  EXPECT_EQ(SdlAudioEngine::resolveSound("audio/sfx/match_3.mp3"), tmp.file("sounds/match_3.ogg")) << "ogg first";
  EXPECT_EQ(SdlAudioEngine::resolveSound("button_click.mp3"), tmp.file("sounds/button_click.wav"));
  EXPECT_EQ(SdlAudioEngine::resolveSound("nothing.mp3"), "");
  std::vector<std::string> lines;
  Log::setSink([&](LogLevel, const std::string& l) { lines.push_back(l); });
  {
    SdlAudioEngine audio;
    if (audio.isDeviceOpen()) {
      EXPECT_NE(audio.playEffect("button_click.mp3"), 0u);
    }
    EXPECT_EQ(audio.playEffect("nothing.mp3"), 0u);
    EXPECT_EQ(audio.playEffect("nothing.mp3"), 0u);
    EXPECT_EQ(audio.playEffect("match_3.mp3"), 0u) << "a damaged sound stays silent";
    audio.playEffect("match_3.mp3");
    audio.playBackgroundMusic("menu-rvk.mp3", true);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << "asked for, though it cannot be heard";
    audio.pauseBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
  }
  // The sink holds a reference to lines, so it is taken out before lines goes away.
  Log::setSink(nullptr);
  auto count = [&](const char* name) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(name) != std::string::npos; });
  };
  EXPECT_EQ(count("nothing.mp3"), 1);
  EXPECT_EQ(count("menu-rvk.mp3"), 1);
  // Without a device the damaged file need not be opened at all, so its single log line is
  // expected only when no lack of audio was reported.
  if (count("no audio") == 0) {
    EXPECT_EQ(count("match_3.mp3"), 1);
  }
}

// The program itself, as a user runs it with no display, keeping what the game saves in `home`.
int runGame(const std::string& home, const std::string& args, const std::string& errFile = "/dev/null") {
  // Unsetting both display variables stands for a machine without a screen. The home argument must
  // end with a slash, since the folder names are appended to it directly, and args goes to a
  // shell, so callers put their paths in quotes.
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY SORVELLE_HOME='" + home + "home' XDG_CACHE_HOME='" + home +
                          "cache' '" + SORVELLE_GAME + "' " + args + " >/dev/null 2>'" + errFile + "'";
  const int status = std::system(cmd.c_str());
  // system returns a wait status, not the exit code. A program killed by a signal has no exit code
  // and gives -1, which equals none of the expected values.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(AppTest, TheProgramWritesAScreenshotWithNoDisplayAndRefusesBadArguments) {
  // With no mode the game starts: its loading screen, and the settings it keeps in its own folder.
  for (const char* mode : {"", "--gallery"}) {
    const std::string shot = tmp.file(std::string(*mode ? "gallery" : "game") + ".png");
    EXPECT_EQ(runGame(tmp.path(), std::string(mode) + " --screenshot '" + shot + "' --frames 2 --size 320x480"), 0) << mode;
    SDL_Surface* s = IMG_Load(shot.c_str());
    ASSERT_NE(s, nullptr) << mode;
    EXPECT_EQ(s->w, 320);
    EXPECT_EQ(s->h, 480);
    SDL_FreeSurface(s);
  }
  EXPECT_TRUE(std::filesystem::exists(tmp.file("home/XmlDefault.crypto"))) << "the game's start-up ran";
  EXPECT_TRUE(std::filesystem::exists(tmp.file("home/host.log")));
  // Several asset folders, relative to the folder the program starts in.
  const std::string relative = std::filesystem::relative(SORVELLE_ASSETS, std::filesystem::current_path()).string();
  // The child process inherits the current folder, so the relative path resolves from the same
  // place as here. The temporary folder comes first and lacks the tables, so they must be found in
  // the second one.
  EXPECT_EQ(runGame(tmp.path(), "--board --assets '" + tmp.path() + "' --assets '" + relative + "' --screenshot '" + tmp.file("board.png") +
                        "' --frames 1",
                    tmp.file("board.log")),
            0);
  const std::string log = tmp.read("board.log");
  EXPECT_EQ(log.find("file not found"), std::string::npos) << "the tables of the second folder were found: " << log;
  EXPECT_EQ(log.find("fonts table"), std::string::npos) << "and its fonts";
  EXPECT_TRUE(std::filesystem::exists(tmp.file("board.png")));
  // Straight into a level, with its seed.
  EXPECT_EQ(runGame(tmp.path(), "--level 3 --seed 2 --screenshot '" + tmp.file("level.png") + "' --frames 2"), 0);
  EXPECT_TRUE(std::filesystem::exists(tmp.file("level.png")));
  struct Bad {
    std::string args;
    int status;
  };
  // 2 is for arguments refused as such: missing values, malformed or out-of-range numbers, an
  // unknown option, or a folder as the picture's name. 1 is for well-formed arguments that fail in
  // use, as with an assets folder that does not exist or a picture path that cannot be written.
  const Bad bad[] = {
      {"--size 0x0 --screenshot x.png", 2},
      {"--size 12 --screenshot x.png", 2},
      {"--frames -3 --screenshot x.png", 2},
      {"--screenshot '" + tmp.path() + "'", 2},
      {"--screenshot", 2},
      {"--bogus", 2},
      {"--level 0 --screenshot x.png", 2},
      {"--level 151 --screenshot x.png", 2},
      {"--level three --screenshot x.png", 2},
      {"--level 3 --seed -1 --screenshot x.png", 2},
      {"--level", 2},
      {"--assets /nonexistent --screenshot x.png", 1},
      {"--screenshot /nonexistent-folder/x.png --frames 1", 1},
  };
  for (const auto& b : bad) EXPECT_EQ(runGame(tmp.path(), b.args), b.status) << b.args;
}

}  // namespace
