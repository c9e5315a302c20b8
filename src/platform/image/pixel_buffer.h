// PixelBuffer: the bytes of a picture. Owns either memory of its own or a decoder's buffer that it
// adopted, so a decoded picture is held once, never copied out of the decoder.
//
//   PixelBuffer pixels(width * height * 4, 0);
//   pixels[3] = 255;
//   PixelBuffer decoded = PixelBuffer::Adopt(stbPixels, size, &stbi_image_free);
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>

namespace quorvel {

class PixelBuffer {
 public:
  using Free = void (*)(void*);

  PixelBuffer() = default;
  PixelBuffer(std::size_t size, std::uint8_t value) { assign(size, value); }
  PixelBuffer(std::initializer_list<std::uint8_t> bytes) { CopyFrom(bytes.begin(), bytes.size()); }
  PixelBuffer(const PixelBuffer& other) { CopyFrom(other.data(), other.size()); }
  PixelBuffer(PixelBuffer&& other) noexcept = default;
  PixelBuffer& operator=(const PixelBuffer& other) {
    if (this != &other) CopyFrom(other.data(), other.size());
    return *this;
  }
  PixelBuffer& operator=(PixelBuffer&& other) noexcept = default;
  PixelBuffer& operator=(std::initializer_list<std::uint8_t> bytes) {
    CopyFrom(bytes.begin(), bytes.size());
    return *this;
  }

  // Takes `data` (`size` bytes), released with `free` once the buffer goes.
  static PixelBuffer Adopt(std::uint8_t* data, std::size_t size, Free free) {
    PixelBuffer buffer;
    buffer.m_data = Owned(data, Deleter{free});
    buffer.m_size = data ? size : 0;
    return buffer;
  }

  // `size` bytes of `value`; what was held before goes.
  void assign(std::size_t size, std::uint8_t value) {
    Allocate(size);
    std::fill_n(m_data.get(), size, value);
  }
  // `size` bytes whose content is unspecified.
  void resize(std::size_t size) { Allocate(size); }

  [[nodiscard]] std::uint8_t* data() { return m_data.get(); }
  [[nodiscard]] const std::uint8_t* data() const { return m_data.get(); }
  [[nodiscard]] std::size_t size() const { return m_size; }
  [[nodiscard]] bool empty() const { return m_size == 0; }
  std::uint8_t& operator[](std::size_t i) { return m_data.get()[i]; }
  std::uint8_t operator[](std::size_t i) const { return m_data.get()[i]; }
  const std::uint8_t* begin() const { return data(); }
  const std::uint8_t* end() const { return data() + m_size; }

  friend bool operator==(const PixelBuffer& a, const PixelBuffer& b) {
    return a.m_size == b.m_size && std::equal(a.begin(), a.end(), b.begin());
  }

 private:
  struct Deleter {
    Free free{&std::free};
    void operator()(std::uint8_t* p) const { free(p); }
  };
  using Owned = std::unique_ptr<std::uint8_t, Deleter>;

  void Allocate(std::size_t size) {
    m_data.reset();
    m_size = 0;
    if (size == 0) return;
    auto* p = static_cast<std::uint8_t*>(std::malloc(size));
    if (p == nullptr) throw std::bad_alloc();
    m_data = Owned(p, Deleter{&std::free});
    m_size = size;
  }
  void CopyFrom(const std::uint8_t* bytes, std::size_t size) {
    Allocate(size);
    if (size > 0) std::copy_n(bytes, size, m_data.get());
  }

  Owned m_data{nullptr, Deleter{}};
  std::size_t m_size{0};
};

}  // namespace quorvel
