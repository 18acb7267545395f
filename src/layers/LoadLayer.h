#pragma once
// The loading screen (state 5): shown at start-up and whenever a screen change needs new resources. It
// preloads the sound effects (one per frame), then the map pictures and the interface pictures of the
// next screen (asynchronously), then warms up the skeletal animation pools (one kind per frame), with a
// progress bar that never passes 93 %, and then shows the screen named by its data map's "LAYER_ID".

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "config/ResourceCfg.h"
#include "layers/BaseLayer.h"

class Scale9Sprite;
class Texture2D;

class LoadLayer : public BaseLayer {
 public:
  static constexpr float kStartPercentage = 10;
  static constexpr float kMaxPercentage = 93;
  static constexpr const char* kFramesSheet = "homeui.plist";
  static constexpr const char* kFramesPicture = "homeui.png";
  static constexpr const char* kLogoFrame = "ui_sy_z_1.png";
  static constexpr const char* kBarBackground = "ui_loading_4.png";
  static constexpr const char* kBar = "ui_jdt_6.png";
  static constexpr const char* kBarFrame = "ui_jdt_5.png";

  LoadLayer() = default;
  const char* getTypeName() const override { return "LoadLayer"; }

  bool init() override;
  void onEnter() override;
  // Sends the login-state question, builds the three lists and starts the per-frame steps.
  void startLoading();
  void update(float dt) override;
  void loadJpgCallBack(Texture2D* texture, std::size_t index);
  void loadPngCallBack(Texture2D* texture, std::size_t index);
  void updatePercentage();
  void gotoNextLayer();

  int getNextState() const { return nextState_; }
  float getPercentage() const { return percentage_; }
  int getTotal() const { return total_; }
  int getLoadedCount() const { return effectsLoaded_ + mapLoaded_ + interfaceLoaded_ + skeletonsWarmed_; }
  const std::vector<ResourceInfo>& getEffectList() const { return effects_; }
  const std::vector<ResourceInfo>& getMapPictureList() const { return mapPictures_; }
  const std::vector<ResourceInfo>& getInterfacePictureList() const { return interfacePictures_; }
  bool isFinished() const { return step_ == Step::Finished; }

 private:
  enum class Step { Waiting, Effects, MapPictures, InterfacePictures, Skeletons, Finished };

  void buildLists();
  void startMapPictures();
  void startInterfacePictures();
  void startSkeletons();
  void finishLoading();
  void showBar();
  void loadPicturesAsync(const std::vector<ResourceInfo>& list, void (LoadLayer::*callback)(Texture2D*, std::size_t));
  static void addSheet(const ResourceInfo& r);
  // Resources of a kind whose type equals type, appended to list.
  static void appendResources(std::vector<ResourceInfo>& list, int kind, int type);
  static void dropSpriteFrames(int kind);

  int nextState_ = 6;
  Step step_ = Step::Waiting;
  std::vector<ResourceInfo> effects_;
  std::vector<ResourceInfo> mapPictures_;
  std::vector<ResourceInfo> interfacePictures_;
  int effectsLoaded_ = 0;
  int mapLoaded_ = 0;
  int interfaceLoaded_ = 0;
  int skeletonsWarmed_ = 0;
  int total_ = 0;
  float percentage_ = kStartPercentage;
  std::shared_ptr<Scale9Sprite> bar_;
  float barFullWidth_ = 0;
};
