// XML files read for hot-fix code.
#include "fuzz_input.h"
#include "platform/xml/xml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    (void)quorvel::Xml::Parse(quorvel::fuzz::Text(data, size));
  } catch (const quorvel::XmlError&) {
  }
  return 0;
}
