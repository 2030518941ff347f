#pragma once
// A TLS identity for a local https server (the collector, the tests' server): a key and a
// self-signed certificate made in memory for the names it serves. Only the PEM of the certificate
// is meant to leave the process, for clients to trust; the key never does. Each one made in a
// process has its own serial number.

#include <string>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace engine {

class SelfSignedCertificate {
public:
    // `altNames` as a subjectAltName value: "DNS:localhost,IP:127.0.0.1"; `commonName` is the
    // subject's name; valid from an hour ago for `validDays`.
    SelfSignedCertificate(const std::string& altNames, const std::string& commonName, int validDays);
    ~SelfSignedCertificate();
    SelfSignedCertificate(const SelfSignedCertificate&) = delete;
    SelfSignedCertificate& operator=(const SelfSignedCertificate&) = delete;

    X509* Cert() const { return cert_; }
    EVP_PKEY* Key() const { return key_; }
    const std::string& Pem() const { return pem_; }

private:
    EVP_PKEY* key_ = nullptr;
    X509* cert_ = nullptr;
    std::string pem_;
};

}  // namespace engine
