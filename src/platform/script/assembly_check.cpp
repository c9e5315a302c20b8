/*
 * Follows an assembly image from its DOS header through the PE headers, section table and CLI
 * header to the metadata tables, and returns a message for the first bound that fails. Each stage
 * yields the position of the next, so the order of the checks is fixed: a field may be read only
 * after the region holding it was shown to lie inside the file. Positions are 64-bit while the
 * fields they come from are at most 32-bit, which keeps the sums from wrapping.
 */
#include "platform/script/assembly_check.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace quorvel {

namespace {

// Reads little-endian fields with every offset checked against the image's end.
class Reader {
 public:
  explicit Reader(ByteSpan bytes) : m_bytes(bytes) {}
  // Subtracts instead of adding so that a huge length cannot wrap. With 100 bytes, Has(96, 8)
  // compares 8 with the 4 bytes left and fails.
  bool Has(std::uint64_t offset, std::uint64_t length) const {
    return offset <= m_bytes.size() && length <= m_bytes.size() - offset;
  }
  std::uint16_t U16(std::uint64_t at) const { return static_cast<std::uint16_t>(U(at, 2)); }
  std::uint32_t U32(std::uint64_t at) const { return static_cast<std::uint32_t>(U(at, 4)); }
  std::uint64_t U64(std::uint64_t at) const { return U(at, 8); }
  const std::uint8_t* At(std::uint64_t at) const { return m_bytes.data() + at; }

 private:
  // Builds the value from its highest byte down, whatever the host's byte order. It tests no bound
  // itself; callers establish the range first.
  std::uint64_t U(std::uint64_t at, int n) const {
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | m_bytes[at + static_cast<std::size_t>(i)];
    return v;
  }
  ByteSpan m_bytes;
};

// A section's place in memory (address) and in the file (rawOffset), which offsetOf translates
// between.
struct Section {
  std::uint32_t address{0}, rawSize{0}, rawOffset{0};
};

constexpr int kMetadataTables = 0x2D;  // tables 0x00..0x2C exist

}  // namespace

std::optional<std::string> AssemblyCheck::FindProblem(ByteSpan image) {
  const Reader r(image);
  auto bad = [](std::string_view what) { return std::optional<std::string>("not a valid assembly image: " + std::string(what)); };
  if (!r.Has(0, 0x40) || image[0] != 'M' || image[1] != 'Z') return bad("no DOS header");
  const std::uint64_t pe = r.U32(0x3C);
  // 24 bytes cover the signature and the COFF header, so the reads at pe + 6 and pe + 20 are in
  // range.
  if (!r.Has(pe, 24) || std::memcmp(r.At(pe), "PE\0\0", 4) != 0) return bad("no PE signature");
  const std::uint16_t sectionCount = r.U16(pe + 6);
  const std::uint16_t optionalSize = r.U16(pe + 20);
  const std::uint64_t optional = pe + 24;
  if (!r.Has(optional, optionalSize) || optionalSize < 2) return bad("optional header cut short");
  const std::uint16_t magic = r.U16(optional);
  if (magic != 0x10B && magic != 0x20B) return bad("unknown optional header");
  // PE32+ (0x20B) has wider address fields than PE32 (0x10B), which moves the directory count from
  // 92 to 108.
  const std::uint64_t countAt = optional + (magic == 0x10B ? 92 : 108);
  const std::uint64_t directories = countAt + 4;
  // The CLI header is directory 14, so at least 15 must exist; a PE32 optional header then needs
  // 92 + 4 + 120 = 216 bytes. The first test must precede the read of the count.
  if (countAt + 4 > optional + optionalSize || r.U32(countAt) < 15 || directories + 15 * 8 > optional + optionalSize)
    return bad("no CLI header directory");
  const std::uint32_t cliRva = r.U32(directories + 14 * 8), cliSize = r.U32(directories + 14 * 8 + 4);

  const std::uint64_t table = optional + optionalSize;
  if (sectionCount == 0 || sectionCount > 96 || !r.Has(table, std::uint64_t{sectionCount} * 40))
    return bad("section table out of bounds");
  std::vector<Section> sections;
  for (std::uint16_t i = 0; i < sectionCount; ++i) {
    const std::uint64_t at = table + std::uint64_t{i} * 40;
    Section s{r.U32(at + 12), r.U32(at + 16), r.U32(at + 20)};
    if (!r.Has(s.rawOffset, s.rawSize)) return bad("section data beyond the end of the file");
    sections.push_back(s);
  }
  // The file offset of [rva, rva + length) when all of it lies in one section's data.
  auto offsetOf = [&](std::uint64_t rva, std::uint64_t length) -> std::optional<std::uint64_t> {
    // For a section at address 0x2000 with rawOffset 0x200 and rawSize 0x400, address 0x2050 with
    // length 72 maps to 0x250.
    for (const Section& s : sections)
      if (rva >= s.address && rva - s.address <= s.rawSize && length <= s.rawSize - (rva - s.address))
        return s.rawOffset + (rva - s.address);
    return std::nullopt;
  };

  const auto cli = offsetOf(cliRva, 72);
  // The size is checked both in the directory and in the header's own first field, which can be
  // read only once the mapping succeeded.
  if (cliSize < 72 || !cli || r.U32(*cli) < 72) return bad("CLI header out of bounds");
  const std::uint32_t metadataRva = r.U32(*cli + 8), metadataSize = r.U32(*cli + 12);
  const auto metadata = offsetOf(metadataRva, metadataSize);
  if (!metadata || metadataSize < 20) return bad("metadata out of bounds");
  const std::uint64_t root = *metadata, rootEnd = root + metadataSize;
  if (r.U32(root) != 0x424A5342) return bad("no metadata signature");
  const std::uint32_t versionLength = r.U32(root + 12);
  if (versionLength > 255 || root + 16 + versionLength + 4 > rootEnd) return bad("metadata version out of bounds");
  std::uint64_t at = root + 16 + versionLength;
  const std::uint16_t streamCount = r.U16(at + 2);
  at += 4;
  if (streamCount == 0 || streamCount > 16) return bad("metadata stream count");
  std::optional<std::pair<std::uint64_t, std::uint32_t>> tables;
  for (std::uint16_t i = 0; i < streamCount; ++i) {
    if (at + 8 > rootEnd) return bad("metadata stream header out of bounds");
    const std::uint32_t offset = r.U32(at), size = r.U32(at + 4);
    // Stream offsets count from the metadata root, not from the start of the file.
    if (offset > metadataSize || size > metadataSize - offset) return bad("metadata stream out of bounds");
    at += 8;
    std::size_t nameLength = 0;
    while (at + nameLength < rootEnd && nameLength < 32 && *r.At(at + nameLength) != 0) ++nameLength;
    if (at + nameLength >= rootEnd || nameLength == 32) return bad("metadata stream name out of bounds");
    const std::string_view name(reinterpret_cast<const char*>(r.At(at)), nameLength);
    // "#~" takes (2 + 4) & ~3 = 4 bytes, and "#Strings" takes 12.
    at += (nameLength + 4) & ~std::uint64_t{3};  // the name, its NUL, padded to 4
    if (name == "#~" || name == "#-") tables.emplace(root + offset, size);
  }
  if (!tables) return bad("no metadata tables");
  const auto [tablesAt, tablesSize] = *tables;
  if (tablesSize < 24) return bad("metadata tables cut short");
  const std::uint64_t valid = r.U64(tablesAt + 8);
  // A bit at position 45 or above survives the shift and refuses the image.
  if (valid >> kMetadataTables != 0) return bad("unknown metadata tables");
  const int present = std::popcount(valid);
  // The 24-byte header is followed by one 4-byte row count for each bit set in the mask.
  if (24 + std::uint64_t(present) * 4 > tablesSize) return bad("metadata row counts out of bounds");
  // Every row is at least two bytes: the counts cannot claim more rows than the stream can hold.
  std::uint64_t rows = 0;
  // At most 45 counts of 32 bits are added, so neither the 64-bit sum nor its double can overflow.
  for (int i = 0; i < present; ++i) rows += r.U32(tablesAt + 24 + std::uint64_t(i) * 4);
  if (rows * 2 > tablesSize) return bad("metadata row counts beyond the tables stream");
  return std::nullopt;
}

}  // namespace quorvel
