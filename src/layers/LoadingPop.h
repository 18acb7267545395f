#pragma once
// Loads the map pictures of the current stage behind a spinner (state 136), then posts
// "NOTIFICATION_UPDATE_STAGE": the level map rebuilds itself and removes this popup.

#include <cstddef>
#include <vector>

#include "config/ResourceCfg.h"
#include "layers/BasePop.h"

class Texture2D;

class LoadingPop : public BasePop {
 public:
  static constexpr float kSpinnerTimeScale = 2;

  LoadingPop() = default;
  const char* getTypeName() const override { return "LoadingPop"; }
  bool init() override;
  void closeFinishedCallback(Node* sender) override;

  // Type 0: the current stage's map pictures. Other types do nothing.
  void setLoadingType(int type);
  void loadJpgCallBack(Texture2D* texture, std::size_t index);

  const std::vector<ResourceInfo>& getResources() const { return resources_; }
  int getLoadedCount() const { return loaded_; }

 private:
  void finish();

  std::vector<ResourceInfo> resources_;
  int loaded_ = 0;
  bool finished_ = false;
};
