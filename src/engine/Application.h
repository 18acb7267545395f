#pragma once
// The game's side of the app's life. A backend calls these on the main thread: the desktop backend on
// launch, on losing and regaining window focus and on close; the headless backend when a test or tool
// asks. The game implements it once (its start-up routine); both backends run the same object.

class Application {
 public:
  virtual ~Application() = default;

  // Once per process, before the first frame is stepped; false ends the app at once.
  virtual bool applicationDidFinishLaunching() = 0;
  // The app goes to the background (window lost focus or was minimised).
  virtual void applicationDidEnterBackground() = 0;
  // The app comes back to the foreground.
  virtual void applicationWillEnterForeground() = 0;
  // The app is about to end (window closed, or the game asked to quit); nothing is left to save.
  virtual void applicationWillTerminate() {}
};
