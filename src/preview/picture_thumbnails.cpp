/*
 * Looks a path up in a map of entries, with a list of the same paths kept in order of use. Find
 * first uploads whatever the worker has finished; a path it does not know gets a Decoding entry
 * and a posted job, and then Evict trims the map. The worker shares only the Decoded list, under
 * its mutex, so the map, the list and the textures need no lock.
 */
#include "preview/picture_thumbnails.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/image/image_loader.h"

namespace quorvel {

struct PictureThumbnails::Decoded {
  std::mutex mutex;
  // An empty picture reports a failed decode, or a file that is too large or whose size cannot be
  // read.
  std::vector<std::pair<std::string, std::optional<Picture>>> done;
};

PictureThumbnails::~PictureThumbnails() {
  // Without the window's context there is nothing to free textures in (it went with the window).
  if (SDL_GL_GetCurrentContext() == nullptr) return;
  for (auto& [path, entry] : m_entries) {
    if (entry.state != Entry::State::Ready) continue;
    const auto id = static_cast<GLuint>(entry.thumbnail.texture);
    glDeleteTextures(1, &id);
  }
}

std::optional<PictureThumbnails::Thumbnail> PictureThumbnails::Find(const std::string& path) {
  // Drawn without a window (the headless GUI): no textures to make.
  if (SDL_GL_GetCurrentContext() == nullptr) return std::nullopt;
  TakeDecoded();
  auto it = m_entries.find(path);
  if (it == m_entries.end()) {
    if (!m_decoded) m_decoded = std::make_shared<Decoded>();
    m_uses.push_front(path);
    Entry entry;
    entry.use = m_uses.begin();
    m_entries.emplace(path, entry);
    ++m_pending;
    // The job holds its own share of Decoded and copies of the path and size, so it touches no
    // member of this object.
    m_worker.Post([decoded = m_decoded, path, side = m_side]() -> BackgroundWorker::FollowUp {
      std::error_code ec;
      const std::uintmax_t bytes = std::filesystem::file_size(path, ec);
      std::optional<Picture> picture;
      if (!ec && bytes <= kMostFileBytes) picture = ImageLoader::LoadFitting(path, true, side);
      std::lock_guard lock(decoded->mutex);
      decoded->done.emplace_back(path, std::move(picture));
      return nullptr;
    });
    // The new path is at the front and the capacity is at least 1, so it survives: with 48 kept,
    // the 49th pushes out the back one.
    Evict();
    return std::nullopt;
  }
  // Splicing moves the node itself, so the iterator stored in the entry stays valid.
  m_uses.splice(m_uses.begin(), m_uses, it->second.use);
  if (it->second.state != Entry::State::Ready) return std::nullopt;
  return it->second.thumbnail;
}

void PictureThumbnails::TakeDecoded() {
  if (!m_decoded) return;
  std::vector<std::pair<std::string, std::optional<Picture>>> done;
  {
    std::lock_guard lock(m_decoded->mutex);
    // Swapping keeps the lock short; the uploads below run without it.
    done.swap(m_decoded->done);
  }
  for (auto& [path, picture] : done) {
    --m_pending;
    auto it = m_entries.find(path);
    if (it == m_entries.end()) continue;  // evicted while it was decoded
    Entry& entry = it->second;
    if (!picture) {
      entry.state = Entry::State::Failed;
      continue;
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture->width, picture->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture->rgba.data());
    entry.state = Entry::State::Ready;
    entry.thumbnail = {static_cast<std::uintptr_t>(id), picture->width, picture->height};
  }
}

void PictureThumbnails::Evict() {
  while (m_entries.size() > m_capacity) {
    const std::string path = m_uses.back();
    m_uses.pop_back();
    auto it = m_entries.find(path);
    if (it->second.state == Entry::State::Ready) {
      const auto id = static_cast<GLuint>(it->second.thumbnail.texture);
      glDeleteTextures(1, &id);
    }
    // One still decoding comes back to no entry and is dropped.
    m_entries.erase(it);
  }
}

}  // namespace quorvel
