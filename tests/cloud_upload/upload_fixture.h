// The fixture of the upload tests: our object store over HTTPS on loopback with a certificate the
// HTTP client trusts, the store's hosts in the settings, and a wait for every request to settle.
// The zone cache lives for the process, so every test uploads to buckets of its own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/cloud_upload/cloud_upload_settings.h"
#include "platform/http/http.h"
#include "servers/object_store_server.h"
#include "servers/test_certificate.h"
#include "support/temp_folder.h"
#include "support/test_env.h"

namespace quorvel::test {

inline constexpr const char* kAccessKey = "test-access-key";
inline constexpr const char* kSecretKey = "test-secret-key-7f3a";

class UploadFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_certFolder = new TempFolder();
    s_cert = new TestCertificate(TestCertificate::Create(s_certFolder->path()));
  }
  static void TearDownTestSuite() {
    delete s_cert;
    delete s_certFolder;
  }
  void SetUp() override {
    HttpClient::Instance().SetExtraCaFile(s_cert->certificateFile);
    QiNiuTools::CloudUploadSettings settings = QiNiuTools::CloudUploadSettings::Defaults();
    settings.zoneQueryHost = store.Host();
    QiNiuTools::CloudUploadSettings::Set(settings);
  }
  void TearDown() override { QiNiuTools::CloudUploadSettings::Set(QiNiuTools::CloudUploadSettings::Defaults()); }

  // Waits until no request is pending for a few frames: a reply may start the next request from
  // inside its completion, so one idle frame is not enough.
  bool Settle() {
    int idleFrames = 0;
    return env.PumpUntil([&] {
      if (HttpClient::Instance().pendingCount() > 0) {
        idleFrames = 0;
        return false;
      }
      return ++idleFrames > 3;
    });
  }
  std::vector<ObjectStoreServer::Upload> Kind(const std::string& kind) const {
    std::vector<ObjectStoreServer::Upload> out;
    for (auto& u : store.Uploads())
      if (u.kind == kind) out.push_back(u);
    return out;
  }
  void ResetStore() { store.Reset(); }

  static Bytes SomeBytes(std::size_t size, unsigned seed = 0) {
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<std::uint8_t>(((i + seed) * 7919) >> 3);
    return data;
  }

  static inline TempFolder* s_certFolder = nullptr;
  static inline TestCertificate* s_cert = nullptr;
  TestEnv env;
  ObjectStoreServer store{{.certificateFile = s_cert->certificateFile, .keyFile = s_cert->keyFile,
                           .accessKey = kAccessKey, .secretKey = kSecretKey}};
};

}  // namespace quorvel::test
