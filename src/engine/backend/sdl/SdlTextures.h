#pragma once
// Pictures as SDL textures, by the name the code asks for (looked up through the engine's files).
// Decoding uses SDL2_image; asynchronous loads decode on one worker thread and are turned into
// textures on the main thread when the frame loop pumps them, always on a later frame. A picture that
// cannot be read or decoded is logged once; the renderer draws a placeholder for it.

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "engine/Texture.h"

struct SdlTexture {
  SDL_Texture* texture = nullptr;  // null when the picture could not be read
  int width = 0, height = 0;
  bool opaque = false;  // no alpha: drawn without blending at full opacity
};

class SdlTextures : public TextureCache::AsyncLoader {
 public:
  explicit SdlTextures(SDL_Renderer* renderer);
  ~SdlTextures() override;
  SdlTextures(const SdlTextures&) = delete;
  SdlTextures& operator=(const SdlTextures&) = delete;

  // The texture of a picture name (or full path); loaded on first use. Never null; its texture is
  // null when the picture cannot be had.
  const SdlTexture& get(const std::string& name);
  // Textures made by the renderer itself (not files), kept under a name of its own.
  void put(const std::string& key, SDL_Texture* texture, int width, int height);

  // TextureCache::AsyncLoader: decode on the worker, done() from pump() on a later frame.
  void load(const std::string& fullPath, std::function<void(bool decoded)> done) override;
  // Main thread, once per frame before the tick: finished decodes become textures and report back.
  void pump();
  std::size_t pendingCount() const;
  // Pictures asked for and not decoded yet (decoded ones wait for the next pump).
  std::size_t decodingCount() const;

  void clear();
  std::size_t size() const { return byPath_.size(); }

 private:
  struct Job {
    std::string path;
    std::function<void(bool)> done;
    SDL_Surface* surface = nullptr;
    std::uint64_t requestedFrame = 0;
  };
  SdlTexture fromSurface(const std::string& path, SDL_Surface* surface);
  SdlTexture finish(const std::string& path, SdlTexture t, bool opaque);
  void worker();

  SDL_Renderer* renderer_;
  std::map<std::string, SdlTexture> byPath_;
  std::map<std::string, std::string> pathOf_;  // name -> full path ("" when not found)
  unsigned long lookupGeneration_ = 0;
  std::set<std::string> logged_;
  std::uint64_t frame_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  std::deque<Job> finished_;
  std::size_t inFlight_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};
