// A throw-away self-signed TLS certificate for 127.0.0.1 and localhost, written as PEM files, so
// local https servers can be trusted through HttpClient::SetExtraCaFile.
//
//   TestCertificate cert = TestCertificate::Create(scratchFolder);
//   NginxServer nginx(root, {.certificateFile = cert.certificateFile, .keyFile = cert.keyFile});
#pragma once

#include <filesystem>
#include <string>

namespace quorvel {

struct TestCertificate {
  std::string certificateFile{};  // also the CA file that trusts it
  std::string keyFile{};

  // Writes cert.pem and key.pem (P-256, valid for a day) into folder; `extraAddress` (an IPv4
  // address, such as a test host's in a network namespace) is certified too. Throws std::runtime_error.
  static TestCertificate Create(const std::filesystem::path& folder, const std::string& extraAddress = {});
};

}  // namespace quorvel
