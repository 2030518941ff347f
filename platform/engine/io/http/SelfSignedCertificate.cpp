/*
 * Builds an X.509 certificate with OpenSSL around a fresh P-256 key, then keeps its PEM text
 * beside the two native objects. Signing has to come after every field and extension is set,
 * because the signature covers them all. The destructor frees the key and the certificate, so
 * pointers obtained from the accessors must not be freed by the caller.
 */
#include "platform/engine/io/http/SelfSignedCertificate.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <stdexcept>

namespace engine {

namespace {

void AddExtension(X509* cert, X509V3_CTX& ctx, int nid, const std::string& value) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    // Null means OpenSSL could not parse the value, for example a malformed altNames string.
    if (!ext) throw std::runtime_error("certificate: bad extension " + value);
    // Position -1 appends. The certificate stores its own copy, so the extension is freed here.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

}  // namespace

SelfSignedCertificate::SelfSignedCertificate(const std::string& altNames, const std::string& commonName,
                                             int validDays) {
    key_ = EVP_EC_gen("P-256");
    cert_ = X509_new();
    if (!key_ || !cert_) throw std::runtime_error("certificate: no key");
    // The field counts from zero: 2 means version 3, the one that allows extensions.
    X509_set_version(cert_, 2);
    static std::atomic<long> serial{1};
    ASN1_INTEGER_set(X509_get_serialNumber(cert_), serial++);
    // Starting an hour back lets a client whose clock runs slightly behind accept the certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert_), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert_), static_cast<long>(validDays) * 86400);
    X509_set_pubkey(cert_, key_);
    X509_NAME* name = X509_get_subject_name(cert_);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    X509_set_issuer_name(cert_, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The certificate is passed as both issuer and subject, since it signs itself.
    X509V3_set_ctx(&ctx, cert_, cert_, nullptr, nullptr, 0);
    AddExtension(cert_, ctx, NID_subject_alt_name, altNames);
    AddExtension(cert_, ctx, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert_, ctx, NID_key_usage, "critical,digitalSignature,keyCertSign");
    if (!X509_sign(cert_, key_, EVP_sha256())) throw std::runtime_error("certificate: not signed");
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert_);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The data pointer refers to memory owned by the BIO, so the text is copied before the BIO is
    // freed.
    pem_.assign(data, static_cast<std::size_t>(size));
    BIO_free(bio);
}

SelfSignedCertificate::~SelfSignedCertificate() {
    X509_free(cert_);
    EVP_PKEY_free(key_);
}

}  // namespace engine
