/*
 * Runs an Application in an SDL window or offscreen. init() builds SDL, the window and the
 * renderer, then hooks them into the engine's singletons; the destructor unhooks and frees them in
 * reverse. In real time, run() repeats frame(), which handles events, turns elapsed time into
 * fixed ticks, draws once and presents. runForScreenshot() steps ticks without looking at the
 * clock and writes one picture. Both paths share draw() and the texture pump, and app_ tells the
 * event code whether there is an app to notify.
 */
#include "engine/backend/sdl/SdlApp.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/backend/sdl/SdlAudio.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/ui/EditBox.h"

SdlApp::SdlApp(SdlOptions options) : options_(std::move(options)) {}

// Hooks go first because they point into this object: the capturer holds this, and the loader
// belongs to renderer_. The wrapper is then freed before the SDL renderer it draws with, and the
// window after that. Each step checks its pointer or flag, so this also cleans up after an init()
// that failed halfway.
SdlApp::~SdlApp() {
  Director* d = Director::getInstance();
  d->setScreenCapturer(nullptr);
  TextureCache::getInstance()->setAsyncLoader(nullptr);
  if (audio_) AudioEngine::setInstance(nullptr);
  renderer_.reset();
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) {
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
  }
}

bool SdlApp::hasDisplay() {
  const char* driver = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && std::string(driver) == "offscreen") return false;
  if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) return false;
  // When video already runs, the current driver is asked directly. Otherwise the subsystem is
  // started just to learn which driver SDL picks, and shut down again.
  if (SDL_WasInit(SDL_INIT_VIDEO)) return std::string(SDL_GetCurrentVideoDriver()) != "offscreen";
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const bool real = std::string(SDL_GetCurrentVideoDriver()) != "offscreen";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return real;
}

bool SdlApp::init() {
  // Taken before anything else, so the first-frame time includes the whole start-up.
  initCounter_ = SDL_GetPerformanceCounter();
#if defined(__GLIBC__)
  // Decoding a sheet holds its pixels twice for a moment. Buffers this big get pages of their own that
  // go back to the system when freed, instead of staying in the heap as holes once the picture is made.
  mallopt(M_MMAP_THRESHOLD, kOwnPagesFrom);
#endif
  // Offscreen runs draw in software unless acceleration is asked for, and the software option wins
  // over both.
  const bool software = (options_.offscreen && !options_.accelerated) || options_.software;
  // The video driver hint must be set before SDL_Init, which chooses the driver.
  if (options_.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, software ? "software" : "");
  if (software) {
    // The window's own pixels, not a GL texture behind them: no GL driver is loaded at all.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  // SDL would otherwise also report a finger as a mouse and the mouse as a finger, and one press
  // would begin two touches with different ids.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    SV_LOGE("SDL: %s", SDL_GetError());
    return false;
  }
  sdlStarted_ = true;
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  // With high DPI allowed, the drawable may have more pixels than the window has points, which is
  // why windowToDesign() scales between the two.
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.offscreen) flags |= SDL_WINDOW_HIDDEN;
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(1, options_.width), std::max(1, options_.height), flags);
  if (!window_) {
    SV_LOGE("SDL: no window (%s)", SDL_GetError());
    return false;
  }
  Uint32 rflags = software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
  if (!options_.offscreen && options_.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
  sdlRenderer_ = SDL_CreateRenderer(window_, -1, rflags | SDL_RENDERER_TARGETTEXTURE);
  if (!sdlRenderer_ && !software) {
    // No accelerated renderer here: the software one draws the same picture.
    sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!sdlRenderer_) {
    SV_LOGE("SDL: no renderer (%s)", SDL_GetError());
    return false;
  }
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(sdlRenderer_, &info) == 0) {
    // Reads what the renderer really has, not what was asked for: the request may be refused, and
    // the fallback renderer does not ask. frame() sleeps by itself when this is false.
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SV_LOGD("SDL renderer %s%s", info.name, vsync_ ? " (vsync)" : "");
  }
  renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_);
  TextureCache::getInstance()->setAsyncLoader(&renderer_->getTextures());
  Director* d = Director::getInstance();
  d->createView(options_.title);
  d->setScreenCapturer([this](const std::string& path) { return writeScreenshot(path); });
  syncFrameSize();
  if (options_.audio) {
    auto audio = std::make_unique<SdlAudioEngine>();
    // Ownership moves to the engine on the next line; this plain pointer only records that the
    // destructor has to clear the slot.
    audio_ = audio.get();
    AudioEngine::setInstance(std::move(audio));
  }
  lastCounter_ = SDL_GetPerformanceCounter();
  return true;
}

// Works in output pixels. An empty size, as a minimised window may report, keeps the last good
// one, and an unchanged size returns early, so the two resize events SDL can send for one change
// do the work once.
void SdlApp::syncFrameSize() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
  if (w <= 0 || h <= 0) return;
  Director* d = Director::getInstance();
  const Size frame{static_cast<float>(w), static_cast<float>(h)};
  if (d->getFrameSize() == frame) return;
  d->setFrameSize(frame.width, frame.height);
  // A portrait game keeps its fixed-height / fixed-width choice fitting the new aspect.
  const ResolutionPolicy p = d->getResolutionPolicy();
  if (p == ResolutionPolicy::FixedHeight || p == ResolutionPolicy::FixedWidth) {
    const Size design = d->getDesignResolutionSize();
    d->setDesignResolutionSize(design.width, design.height, Director::fixedPolicyForFrame(frame));
  }
}

void SdlApp::setWindowSize(int width, int height) {
  SDL_SetWindowSize(window_, std::max(1, width), std::max(1, height));
  if (options_.offscreen) {
    // The offscreen driver's surface follows the window only when asked for again.
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    (void)s;
  }
  syncFrameSize();
}

// Goes from window points to output pixels to design points. With a window 540 wide and an output
// of 1080, kx is 2 and x = 100 becomes pixel 200 before the director converts it. A zero window
// size falls back to a scale of 1.
Vec2 SdlApp::windowToDesign(float x, float y) const {
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(sdlRenderer_, &ow, &oh);
  const float kx = ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.f;
  const float ky = wh > 0 ? static_cast<float>(oh) / static_cast<float>(wh) : 1.f;
  return Director::getInstance()->convertToGL({x * kx, y * ky});
}

// Gives SDL's finger ids small numbers counted up from 1, as 0 is the mouse. The number stays the
// same until the finger lifts.
int SdlApp::touchIdFor(SDL_FingerID finger) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) return it->second;
  return fingers_[finger] = nextFinger_++;
}

void SdlApp::handleEvent(const SDL_Event& e) {
  Director* d = Director::getInstance();
  EventDispatcher* ed = d->getEventDispatcher();
  switch (e.type) {
    case SDL_QUIT:
      // Closing the window ends the app the way the game's own quit does: the loop sees the request,
      // tells the app once and stops.
      d->end();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          syncFrameSize();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          // Losing focus and being minimised often come together; the flag lets only the first of
          // them reach the app. The same holds for the way back.
          if (!background_ && app_) {
            background_ = true;
            app_->applicationDidEnterBackground();
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          if (background_ && app_) {
            background_ = false;
            // Time spent away must not count as elapsed, or the game would jump ahead on its
            // return.
            lastCounter_ = SDL_GetPerformanceCounter();
            accumulator_ = 0;
            app_->applicationWillEnterForeground();
          }
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
        // A second press without a release in between, for instance when the release was lost,
        // cancels the old touch so that touch 0 never begins twice in a row.
        if (mouseDown_) ed->dispatchTouchCancelled(0);
        mouseDown_ = true;
        ed->dispatchTouchBegan(0, windowToDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      }
      break;
    case SDL_MOUSEMOTION:
      if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID) {
        ed->dispatchTouchMoved(0, windowToDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && mouseDown_ && e.button.which != SDL_TOUCH_MOUSEID) {
        mouseDown_ = false;
        ed->dispatchTouchEnded(0, windowToDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int ww = 0, wh = 0;
      SDL_GetWindowSize(window_, &ww, &wh);
      // Finger positions arrive as fractions of the window, so 0.5 in a window 540 wide is point
      // 270.
      const Vec2 p = windowToDesign(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
      const int id = touchIdFor(e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) ed->dispatchTouchBegan(id, p);
      if (e.type == SDL_FINGERMOTION) ed->dispatchTouchMoved(id, p);
      if (e.type == SDL_FINGERUP) {
        ed->dispatchTouchEnded(id, p);
        // Forgotten only after the end is dispatched, since the id is still needed for it. The
        // same finger gets a new number next time.
        fingers_.erase(e.tfinger.fingerId);
      }
      break;
    }
    case SDL_TEXTINPUT:
      if (ui::EditBox* box = ui::EditBox::getEditing()) box->insertText(e.text.text);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = e.type == SDL_KEYDOWN;
      const SDL_Keycode k = e.key.keysym.sym;
      // While a box is open, both presses and releases stop here, including F3. Repeats are let
      // through, so holding Backspace keeps deleting.
      if (ui::EditBox* box = ui::EditBox::getEditing()) {
        // Keys edit the open text box rather than steer the game.
        if (down && k == SDLK_BACKSPACE) box->deleteBackward();
        if (down && (k == SDLK_RETURN || k == SDLK_KP_ENTER || k == SDLK_ESCAPE)) box->closeKeyboard();
        break;
      }
      // Acts on the first press only; key repeat would make the overlay flicker.
      if (k == SDLK_F3 && down && !e.key.repeat) {
        d->setDisplayStats(!d->isDisplayStats());
      } else if ((k == SDLK_ESCAPE || k == SDLK_AC_BACK || k == SDLK_BACKSPACE) && !e.key.repeat) {
        ed->dispatchKey(KeyCode::Back, down);
      } else if ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && !e.key.repeat) {
        ed->dispatchKey(KeyCode::Enter, down);
      } else if (k == SDLK_SPACE && !e.key.repeat) {
        ed->dispatchKey(KeyCode::Space, down);
      } else if (k == SDLK_MENU && !e.key.repeat) {
        ed->dispatchKey(KeyCode::Menu, down);
      }
      break;
    }
    default:
      break;
  }
}

void SdlApp::stepFrames(int frames) {
  Director* d = Director::getInstance();
  for (int i = 0; i < frames; ++i) {
    // Finished textures are handed over before the tick, so the game code of this frame can
    // already use them.
    renderer_->getTextures().pump();
    d->mainLoop(d->getAnimationInterval());
  }
}

bool SdlApp::isOverlayShown() const { return Director::getInstance()->isDisplayStats(); }

// Presenting is left to the caller, because writeScreenshot() reads the pixels back after drawing,
// and SDL does not keep the back buffer's contents past a present.
void SdlApp::draw() {
  Director* d = Director::getInstance();
  renderer_->render(d->getRunningScene(), {0, 0, 0, 255});
  if (isOverlayShown()) drawOverlay();
  renderer_->flush();
  // Starts at -1, so only the first draw sets it, be it for the window or for a screenshot.
  if (firstFrameMs_ < 0) {
    firstFrameMs_ = static_cast<double>(SDL_GetPerformanceCounter() - initCounter_) * 1000.0 /
                    static_cast<double>(SDL_GetPerformanceFrequency());
  }
}

void SdlApp::present() { SDL_RenderPresent(sdlRenderer_); }

void SdlApp::drawOverlay() {
  const auto& st = renderer_->getStats();
  float avg = 0;
  for (float v : frameMs_) avg += v;
  if (!frameMs_.empty()) avg /= static_cast<float>(frameMs_.size());
  char line1[96], line2[96];
  std::snprintf(line1, sizeof line1, "%.1f ms/frame  work %.1f ms", static_cast<double>(avg), static_cast<double>(lastWorkMs_));
  std::snprintf(line2, sizeof line2, "%d draw calls  %d quads  %d nodes", st.drawCalls, st.quads, st.nodes);
  const float w = 300, h = 96;
  renderer_->fillDeviceRect({6, 6, w, h}, {0, 0, 0, 170});
  renderer_->drawDeviceText(line1, 14, 12, 14, {255, 255, 255, 255});
  renderer_->drawDeviceText(line2, 14, 32, 14, {190, 230, 255, 255});
  // Frame-time graph: one bar per frame, the 16.7 ms line across it.
  const float gx = 14, gy = 96, gh = 40, scale = gh / 33.3f;
  renderer_->fillDeviceRect({gx, gy - 16.7f * scale, w - 16, 1}, {255, 255, 255, 110});
  for (std::size_t i = 0; i < frameMs_.size(); ++i) {
    const float v = std::min(frameMs_[i], 33.3f);
    // The limit lies a little above 16.7 ms, so ordinary jitter stays green. The colour uses the
    // real time, while the bar's height is capped at 33.3 ms.
    const SDL_Color c = frameMs_[i] > 17.5f ? SDL_Color{255, 90, 70, 230} : SDL_Color{110, 230, 120, 230};
    renderer_->fillDeviceRect({gx + static_cast<float>(i) * 2, gy - v * scale, 2, v * scale}, c);
  }
}

bool SdlApp::writeScreenshot(const std::string& pngPath) {
  draw();
  return renderer_->writePng(pngPath);
}

// Events come first, so a close request is honoured in the same pass. A request made during a tick
// is seen in the next pass, after this one has drawn. Clearing running_ makes later calls return
// false without a second terminate hook.
bool SdlApp::frame() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleEvent(e);
  if (!running_) return false;
  Director* d = Director::getInstance();
  if (d->isEndRequested()) {
    if (app_) app_->applicationWillTerminate();
    running_ = false;
    return false;
  }
  const std::uint64_t now = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  const double elapsed = static_cast<double>(now - lastCounter_) / freq;
  lastCounter_ = now;
  if (background_ || !d->isAnimating()) {
    // Nothing advances in the background; wait for the window to come back.
    accumulator_ = 0;
    // Passing null leaves the event in the queue for the next pass to handle. The timeout wakes
    // the loop at least about ten times a second, and lastCounter_ keeps moving, so no time piles
    // up.
    SDL_WaitEventTimeout(nullptr, 100);
    return running_;
  }
  frameMs_.push_back(static_cast<float>(elapsed * 1000.0));
  if (frameMs_.size() > 140) frameMs_.erase(frameMs_.begin());
  const double dt = d->getAnimationInterval();
  renderer_->getTextures().pump();
  for (int ticks = takeSteps(accumulator_, elapsed, dt, d->getTicksPerFrame()); ticks > 0; --ticks) d->mainLoop(dt);
  draw();
  // Measured before present(), which may block on vsync and would hide the real work.
  lastWorkMs_ = static_cast<float>(static_cast<double>(SDL_GetPerformanceCounter() - now) * 1000.0 / freq);
  present();
  if (!vsync_) {
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
    // The cast drops the fraction, so the sleep errs on the short side: 16.67 ms less 5 ms spent
    // asks for 11 ms. The accumulator evens out the difference.
    if (spent < dt) SDL_Delay(static_cast<Uint32>((dt - spent) * 1000.0));
  }
  return running_;
}

int SdlApp::takeSteps(double& accumulator, double elapsed, double dt, int ticksPerStep) {
  if (dt <= 0) return 0;
  accumulator += std::max(0.0, elapsed);
  int steps = 0;
  // A frame a hair early still counts (timers jitter around the vsync interval).
  while (accumulator + dt * 0.01 >= dt && steps < kMaxCatchUp) {
    accumulator -= dt;
    ++steps;
  }
  // Too late to catch up: the rest is dropped rather than run later (no spiral).
  if (accumulator >= dt) accumulator = 0;
  // The one percent allowance can leave a small debt: 0.0199 counts as a step of 0.02 and leaves
  // -0.0001. It is forgiven, not charged to the next frame.
  if (accumulator < 0) accumulator = 0;
  return steps * std::max(1, ticksPerStep);
}

int SdlApp::run(Application& app) {
  app_ = &app;
  if (!app.applicationDidFinishLaunching()) return 1;
  running_ = true;
  // Start-up can take long, so timing begins only after it; otherwise the first frame would start
  // with catch-up steps.
  lastCounter_ = SDL_GetPerformanceCounter();
  while (frame()) {
  }
  // The app belongs to the caller, so the pointer is dropped before returning and later window
  // events cannot reach it.
  app_ = nullptr;
  return 0;
}

// Handles no events and presents nothing. The start-up failing and the picture not being written
// both return 1.
int SdlApp::runForScreenshot(Application& app, int frames, const std::string& pngPath) {
  app_ = &app;
  if (!app.applicationDidFinishLaunching()) return 1;
  running_ = true;
  for (int i = 0; i < frames; ++i) {
    // Virtual frames take no time, so a picture would arrive many frames after it was asked for, later
    // than on any real machine: each frame first waits for what the frames before it asked for, as if
    // decoding took less than a frame.
    for (int waited = 0; waited < 5000 && renderer_->getTextures().decodingCount() > 0; ++waited) SDL_Delay(1);
    stepFrames(1);
  }
  // Pictures still decoding are waited for, so that the picture shows them.
  for (int i = 0; i < 600 && renderer_->getTextures().pendingCount() > 0; ++i) {
    SDL_Delay(1);
    // Stepping is what pumps the finished textures in, so the pending count can fall. These frames
    // come on top of the requested ones, 600 at most, and the picture is taken even if some
    // textures are still missing.
    stepFrames(1);
  }
  const bool ok = writeScreenshot(pngPath);
  app.applicationWillTerminate();
  running_ = false;
  app_ = nullptr;
  if (!ok) SV_LOGE("screenshot %s not written", pngPath.c_str());
  return ok ? 0 : 1;
}
