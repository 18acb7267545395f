#pragma once
// Scenes that show the desktop backend and the art on one screen: the gallery (every picture the
// tables name, each font, a nine-slice panel, progress bars, a clipped scroll list, a particle burst,
// buttons that press and sound) and a full 9 x 9 board of pieces. Both are Applications, so the
// desktop program runs them as it will run the game.

#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Layer.h"

namespace showcase {

// Picture names of the image table (name + ".png"), in identity order; empty without the table.
std::vector<std::string> tablePictures();
// The six base colours' plain piece pictures, and their striped, bomb and colour-bomb forms.
std::vector<std::string> piecePictures();

// A 9 x 9 board of pieces inside its outline, clipped by it, as the level screen lays it out; with
// `particles` live particles over it (0 for none).
std::shared_ptr<Scene> makeBoardScene(int particles = 0);
std::shared_ptr<Scene> makeGalleryScene();
// One skeleton file ("NAME", "NAME:ANIMATION" or "NAME:ANIMATION:SKIN"): every animation (or the one named)
// as a row of moments frozen at even shares of its length, and the same animation playing beside them.
std::shared_ptr<Scene> makeAnimationScene(const std::string& what);

class ShowcaseApp : public Application {
 public:
  enum class Kind { Gallery, Board, Animation };
  explicit ShowcaseApp(Kind kind, std::string what = {}) : kind_(kind), what_(std::move(what)) {}
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

 private:
  Kind kind_;
  std::string what_;
};

// Design resolution 640 x 960 with the portrait policy of the current frame, 60 frames a second.
void setUpView();

}  // namespace showcase
