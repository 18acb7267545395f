/*
 * Loads pictures into SDL textures and keeps them by full path, or by the key given to put().
 * get() reads and decodes at once, while load() queues a job that the worker decodes into a
 * surface and pump() later turns into a texture; both routes end in the same map. The mutex covers
 * the job queues, the frame counter, the in-flight count and the stop flag. The texture and path
 * maps are used without it, so get(), put(), pump() and clear() belong on the renderer's thread.
 */
#include "engine/backend/sdl/SdlTextures.h"

#include <SDL_image.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"

SdlTextures::SdlTextures(SDL_Renderer* renderer) : renderer_(renderer) {}

// The worker is joined before the queues are touched, which is why they need no lock afterwards.
// Surfaces that never became textures are freed here, and the callbacks of those jobs are not
// called.
SdlTextures::~SdlTextures() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  for (auto& j : queue_) {
    if (j.surface) SDL_FreeSurface(j.surface);
  }
  for (auto& j : finished_) {
    if (j.surface) SDL_FreeSurface(j.surface);
  }
  clear();
}

// Takes over the surface and frees it on every path. A null surface gives an empty entry, which
// the callers store, so a failed picture is not tried again until clear().
SdlTexture SdlTextures::fromSurface(const std::string& path, SDL_Surface* surface) {
  SdlTexture t;
  if (!surface) {
    if (logged_.insert(path).second) {
      SV_LOGW("picture %s cannot be decoded (%s); a placeholder is drawn", path.c_str(), IMG_GetError());
    }
    return t;
  }
  // Pictures without an alpha channel (backgrounds) are copied, not blended. Both kinds are kept in the
  // screen's own 32-bit layout, which the software renderer blits fastest.
  const bool opaque = surface->format->Amask == 0 && !SDL_HasColorKey(surface);
  const Uint32 format = opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
  if (!opaque && surface->format->format == SDL_PIXELFORMAT_ABGR8888 && !SDL_MUSTLOCK(surface)) {
    // Decoded PNGs come as ABGR: red and blue trade places where they are, which spares a second copy
    // of a big sheet while the texture is made.
    for (int y = 0; y < surface->h; ++y) {
      // Rows are stepped by pitch, in bytes, because they may be padded beyond the width.
      auto* row = static_cast<Uint32*>(static_cast<void*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch));
      for (int x = 0; x < surface->w; ++x) {
        const Uint32 v = row[x];
        // Alpha and green stay, the outer two colour bytes swap: 0x80112233 becomes 0x80332211.
        row[x] = (v & 0xFF00FF00u) | ((v & 0xFFu) << 16) | ((v >> 16) & 0xFFu);
      }
    }
    // The view borrows the surface's pixels under their new format, so the surface must be freed
    // after it.
    if (SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(surface->pixels, surface->w, surface->h, 32,
                                                               surface->pitch, SDL_PIXELFORMAT_ARGB8888)) {
      t.texture = SDL_CreateTextureFromSurface(renderer_, view);
      SDL_FreeSurface(view);
    }
    t.width = surface->w;
    t.height = surface->h;
    SDL_FreeSurface(surface);
    return finish(path, t, opaque);
  }
  if (surface->format->format != format) {
    // If the conversion fails, the surface goes on in its own format.
    if (SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, format, 0)) {
      SDL_FreeSurface(surface);
      surface = converted;
    }
  }
  t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
  t.width = surface->w;
  t.height = surface->h;
  SDL_FreeSurface(surface);
  return finish(path, t, opaque);
}

SdlTexture SdlTextures::finish(const std::string& path, SdlTexture t, bool opaque) {
  if (!t.texture) {
    if (logged_.insert(path).second) SV_LOGE("picture %s: no texture (%s)", path.c_str(), SDL_GetError());
    t.width = t.height = 0;
    return t;
  }
  SDL_SetTextureBlendMode(t.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  t.opaque = opaque;
  return t;
}

// The name is first tried as a key itself, which finds full paths and put() entries without a file
// lookup. The reference points into a std::map, so later insertions leave it valid, but clear()
// does not.
const SdlTexture& SdlTextures::get(const std::string& name) {
  static const SdlTexture kNone;
  FileUtils* fu = FileUtils::getInstance();
  // A new lookup generation may resolve names differently, so only the name-to-path results are
  // dropped; textures stay valid under their full paths.
  if (fu->getLookupGeneration() != lookupGeneration_) {
    pathOf_.clear();
    lookupGeneration_ = fu->getLookupGeneration();
  }
  if (auto own = byPath_.find(name); own != byPath_.end()) return own->second;
  auto p = pathOf_.find(name);
  if (p == pathOf_.end()) p = pathOf_.emplace(name, fu->fullPathForFilename(name)).first;
  if (p->second.empty()) return kNone;
  auto it = byPath_.find(p->second);
  if (it != byPath_.end()) return it->second;
  std::string bytes;
  SDL_Surface* surface = nullptr;
  if (fu->readFile(p->second, bytes)) {
    // The stream reads directly from bytes, which must outlive the decoding; the 1 makes
    // IMG_Load_RW close the stream.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
  }
  return byPath_.emplace(p->second, fromSurface(p->second, surface)).first->second;
}

void SdlTextures::put(const std::string& key, SDL_Texture* texture, int width, int height) {
  auto& slot = byPath_[key];
  // Putting the same texture again must not destroy it.
  if (slot.texture && slot.texture != texture) SDL_DestroyTexture(slot.texture);
  slot = {texture, width, height};
}

void SdlTextures::load(const std::string& fullPath, std::function<void(bool)> done) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!thread_.joinable()) thread_ = std::thread([this] { worker(); });
  queue_.push_back({fullPath, std::move(done), nullptr, frame_});
  ++inFlight_;
  wake_.notify_one();
}

void SdlTextures::worker() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Stopping is checked before the queue, so jobs still waiting at shutdown are abandoned.
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    // Already loaded pictures need no decoding; the main thread finds them.
    job.surface = IMG_Load(job.path.c_str());
    // Decoding ran without the lock, so load() and pump() do not wait for it; only the hand-over
    // needs it.
    std::lock_guard<std::mutex> lock(mutex_);
    finished_.push_back(std::move(job));
  }
}

void SdlTextures::pump() {
  std::deque<Job> ready;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only what was asked for before this frame: the callback never comes on the frame that asked.
    for (auto it = finished_.begin(); it != finished_.end();) {
      // A job stamped 5 stays while frame_ is 5 and leaves at the next pump, when it is 6.
      if (it->requestedFrame < frame_) {
        ready.push_back(std::move(*it));
        it = finished_.erase(it);
      } else {
        ++it;
      }
    }
    inFlight_ -= ready.size();
    ++frame_;
  }
  // The lock is released by now, so a callback may call load() without a deadlock.
  for (auto& job : ready) {
    bool ok = true;
    auto it = byPath_.find(job.path);
    if (it == byPath_.end()) {
      it = byPath_.emplace(job.path, fromSurface(job.path, job.surface)).first;
    } else if (job.surface) {
      // The picture arrived by another route meanwhile, through get() or an earlier job, and the
      // extra surface is dropped.
      SDL_FreeSurface(job.surface);
    }
    ok = it->second.texture != nullptr;
    if (job.done) job.done(ok);
  }
}

std::size_t SdlTextures::pendingCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return inFlight_;
}

std::size_t SdlTextures::decodingCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Finished jobs stay in flight until pumped: three in flight with one finished leaves two.
  return inFlight_ - finished_.size();
}

void SdlTextures::clear() {
  for (auto& kv : byPath_) {
    if (kv.second.texture) SDL_DestroyTexture(kv.second.texture);
  }
  byPath_.clear();
  pathOf_.clear();
}
