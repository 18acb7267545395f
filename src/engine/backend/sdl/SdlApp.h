#pragma once
// The desktop backend: a window (or SDL's offscreen driver), the renderer, sound, and the frame loop
// that runs an Application. Mouse and fingers become touches at design points, Escape and Backspace
// the back key, F3 toggles the frame-time overlay; losing and regaining focus go to the app's
// background and foreground hooks; closing the window asks for the end as the game itself does
// (Director::end), after which the loop calls the terminate hook once and stops.
//
// The real-time loop steps the scheduler in fixed steps of the director's frame interval, catching up
// at most kMaxCatchUp steps after a late frame (time beyond that is dropped, so a slow machine slows
// the game down instead of spiralling). Offscreen runs step a virtual clock instead: N frames, a
// picture, done.

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Types.h"

class SdlRenderer;
class SdlAudioEngine;

struct SdlOptions {
  int width = 540;   // window size in window points
  int height = 810;
  bool offscreen = false;  // SDL's offscreen video driver and the software renderer, virtual clock
  bool accelerated = false;  // offscreen: the renderer of the machine's GL (through EGL) instead
  bool software = false;   // software renderer in a real window
  bool audio = true;       // false: the engine's silent audio stays installed
  bool vsync = true;
  std::string title = "Sorvelle";

  // No display needed: SDL's offscreen driver, the software renderer, no sound (screenshots, tests).
  static SdlOptions offscreenOf(int width, int height) {
    SdlOptions o;
    o.width = width;
    o.height = height;
    o.offscreen = true;
    o.audio = false;
    return o;
  }
};

class SdlApp {
 public:
  static constexpr int kMaxCatchUp = 4;
  // Allocations from this size up are given their own pages, returned when freed (glibc).
  static constexpr int kOwnPagesFrom = 2 * 1024 * 1024;

  explicit SdlApp(SdlOptions options);
  ~SdlApp();
  SdlApp(const SdlApp&) = delete;
  SdlApp& operator=(const SdlApp&) = delete;

  // SDL, the window, the renderer, the engine's hooks (text metrics, texture loading, screenshots,
  // sound). False with one log line when the window or renderer cannot be made.
  bool init();
  // Launches the app and runs the real-time loop until the window closes or the app quits; the exit
  // status.
  int run(Application& app);
  // Launches the app, steps `frames` frames on the virtual clock, draws and writes the picture; the
  // exit status.
  int runForScreenshot(Application& app, int frames, const std::string& pngPath);

  // One pass of the real-time loop (events, steps, drawing); false once the app is to end.
  bool frame();
  // Steps on the virtual clock without drawing, pumping finished texture loads first each frame.
  void stepFrames(int frames);
  // Draws the running scene (and the overlay when on) without presenting.
  void draw();
  void present();
  bool writeScreenshot(const std::string& pngPath);

  void handleEvent(const SDL_Event& e);
  // A point in window coordinates (points, y down) to a design point.
  Vec2 windowToDesign(float x, float y) const;
  // The window was resized (or the drawable changed): frame size and resolution policy follow.
  void syncFrameSize();
  // Sets the window size (points); offscreen windows too.
  void setWindowSize(int width, int height);

  SdlRenderer& getRenderer() { return *renderer_; }
  SDL_Window* getWindow() const { return window_; }
  bool isOverlayShown() const;
  // Milliseconds from init() to the end of the first presented (or drawn) frame.
  double getFirstFrameMs() const { return firstFrameMs_; }
  // Ticks for `elapsed` seconds of real time on top of what the accumulator holds: one fixed step per frame
  // interval, at most kMaxCatchUp, the rest dropped when that is not enough; each step runs ticksPerStep
  // ticks (the director's ticks per frame). The accumulator keeps what is left.
  static int takeSteps(double& accumulator, double elapsed, double dt, int ticksPerStep = 1);
  // Whether a real display can be opened (a video driver other than the offscreen one starts).
  static bool hasDisplay();

 private:
  void drawOverlay();
  int touchIdFor(SDL_FingerID finger);

  SdlOptions options_;
  Application* app_ = nullptr;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  SdlAudioEngine* audio_ = nullptr;  // owned by the engine's audio slot
  bool running_ = false;
  bool background_ = false;
  bool mouseDown_ = false;
  bool vsync_ = false;
  std::uint64_t initCounter_ = 0;
  std::uint64_t lastCounter_ = 0;
  double accumulator_ = 0;
  double firstFrameMs_ = -1;
  std::vector<float> frameMs_;  // recent frame times for the overlay
  float lastWorkMs_ = 0;
  std::map<SDL_FingerID, int> fingers_;
  int nextFinger_ = 1;
  bool sdlStarted_ = false;
};
