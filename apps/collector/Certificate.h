#pragma once
// The collector's TLS identity: a key and a self-signed certificate made in memory at start for
// the names it serves (by default localhost and 127.0.0.1). Only the certificate is written out,
// for the clients to trust; the key never leaves the process.

#include <string>

typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace collector {

class Certificate {
public:
    // `altNames` as a subjectAltName value: "DNS:localhost,IP:127.0.0.1".
    explicit Certificate(const std::string& altNames);
    ~Certificate();
    Certificate(const Certificate&) = delete;
    Certificate& operator=(const Certificate&) = delete;

    X509* Cert() const { return cert_; }
    EVP_PKEY* Key() const { return key_; }
    const std::string& Pem() const { return pem_; }

private:
    EVP_PKEY* key_ = nullptr;
    X509* cert_ = nullptr;
    std::string pem_;
};

}  // namespace collector
