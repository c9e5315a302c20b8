// PreviewWindowError: the window could not open (no display, no OpenGL context, no font).
#pragma once

#include <stdexcept>

namespace quorvel {

class PreviewWindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace quorvel
