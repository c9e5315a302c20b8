/*
 * Builds a P-256 key and a certificate signed with that same key, then writes both as unencrypted
 * PEM files and returns their paths. The certificate is filled in memory first, with the public
 * key set before the extensions and the signature made last. Check turns a failed step into an
 * exception.
 */
#include "servers/test_certificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace quorvel {
namespace {

void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

// Passes cert as both issuer and subject, since it is self-signed; the "hash" key identifier is
// computed from its public key, which must already be set. X509_add_ext copies ext, so it is freed
// here.
void AddExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  Check(ext != nullptr, "extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

}  // namespace

TestCertificate TestCertificate::Create(const std::filesystem::path& folder, const std::string& extraAddress) {
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
  Check(key != nullptr, "key");
  std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), &X509_free);
  Check(cert != nullptr, "certificate");
  // The field counts from zero: 2 means X.509 v3, which extensions require.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  // Starting an hour in the past tolerates a slightly slow clock.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert.get(), name);
  AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
  AddExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
  const std::string names = "IP:127.0.0.1,DNS:localhost" + (extraAddress.empty() ? std::string() : ",IP:" + extraAddress);
  AddExtension(cert.get(), NID_subject_alt_name, names.c_str());
  AddExtension(cert.get(), NID_subject_key_identifier, "hash");
  // The signature covers every field above, so later changes would invalidate it.
  Check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signature");

  TestCertificate out{(folder / "cert.pem").string(), (folder / "key.pem").string()};
  FILE* f = std::fopen(out.certificateFile.c_str(), "w");
  Check(f != nullptr, "cannot write cert.pem");
  const bool certOk = PEM_write_X509(f, cert.get()) == 1;
  std::fclose(f);
  f = std::fopen(out.keyFile.c_str(), "w");
  Check(f != nullptr, "cannot write key.pem");
  const bool keyOk = PEM_write_PrivateKey(f, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
  std::fclose(f);
  Check(certOk && keyOk, "PEM output");
  return out;
}

}  // namespace quorvel
