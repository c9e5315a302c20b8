// PictureThumbnails: small pictures of image files for the window's lists, decoded on a worker
// thread, shrunk to `side` pixels at most and kept as textures, the least recently drawn going
// first once `capacity` are kept. A file that cannot be decoded (not a picture, past the image
// loader's bounds or `kMostFileBytes`) is remembered as such and never tried again.
//
//   PictureThumbnails thumbnails;
//   if (auto t = thumbnails.Find(path)) list.AddImage(t->texture, ...);   // in the GUI pass
//
// Main thread only (Find uploads to the window's OpenGL context, so call it while that is current).
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/background_worker.h"

namespace quorvel {

class PictureThumbnails {
 public:
  // Files past this size are not read for a thumbnail.
  static constexpr std::uintmax_t kMostFileBytes = 64u * 1024 * 1024;

  struct Thumbnail {
    std::uintptr_t texture{0};  // an OpenGL texture name
    int width{0};
    int height{0};
  };

  explicit PictureThumbnails(std::size_t capacity = 48, int side = 96) : m_capacity(capacity < 1 ? 1 : capacity), m_side(side) {}
  ~PictureThumbnails();
  PictureThumbnails(const PictureThumbnails&) = delete;
  PictureThumbnails& operator=(const PictureThumbnails&) = delete;

  // The thumbnail of the file at `path`; nullopt while it is being decoded (asked for at the first
  // call), when it cannot be, and without a window's OpenGL context.
  std::optional<Thumbnail> Find(const std::string& path);
  // Decodes still to come back.
  std::size_t pending() const { return m_pending; }
  std::size_t kept() const { return m_entries.size(); }

  struct Decoded;  // the worker's results, handed over under a lock

 private:
  struct Entry {
    enum class State { Decoding, Ready, Failed } state{State::Decoding};
    Thumbnail thumbnail;
    std::list<std::string>::iterator use;
  };
  void TakeDecoded();
  void Evict();

  std::size_t m_capacity;
  int m_side;
  std::unordered_map<std::string, Entry> m_entries;
  std::list<std::string> m_uses;  // most recent first
  std::size_t m_pending{0};
  std::shared_ptr<Decoded> m_decoded;
  BackgroundWorker m_worker;  // last: its thread stops before the rest goes
};

}  // namespace quorvel
