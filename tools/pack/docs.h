// The host API reference for hot-fix authors: the XML doc comments that mcs writes beside
// Quorvel.HostApi.dll (Quorvel.HostApi.xml), as one Markdown page, a section per type.
//
//   quorvel-pack docs -o docs/host-api.md
#pragma once

#include <string>

namespace quorvel::pack {

// The Markdown page of the doc comment file's text. PackFailure when it is not such a file.
std::string HostApiReference(const std::string& xmlText);
// The doc comment file beside the host API assembly the tool compiles against.
std::string HostApiDocFile();

}  // namespace quorvel::pack
