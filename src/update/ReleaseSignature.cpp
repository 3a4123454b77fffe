/*
 * Checks an Ed25519 signature over a whole message with OpenSSL, against a public key given as PEM
 * text or the key built into the program. The three deleter structs let unique_ptr free each
 * OpenSSL object on every return path. ed25519Key parses the PEM and rejects a key of any other
 * type. verify refuses a signature of the wrong length before parsing the key, then runs a
 * one-shot verification.
 */
#include "update/ReleaseSignature.h"

#include "update/ReleaseKey.h"

#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {

// Ed25519 signatures are always exactly 64 bytes.
constexpr int Ed25519SignatureBytes = 64;

struct BioFree {
    void operator()(BIO *bio) const { BIO_free(bio); }
};
struct KeyFree {
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct DigestFree {
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};

std::unique_ptr<EVP_PKEY, KeyFree> ed25519Key(const QByteArray &pem) {
    // The memory BIO reads pem in place without copying it, so pem must outlive source; it does,
    // since both live only within this call.
    const std::unique_ptr<BIO, BioFree> source(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!source)
        return nullptr;
    std::unique_ptr<EVP_PKEY, KeyFree> key(
        PEM_read_bio_PUBKEY(source.get(), nullptr, nullptr, nullptr));
    // Another kind of key would verify another kind of signature: only Ed25519 is the release's.
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519)
        return nullptr;
    return key;
}

} // namespace

namespace ReleaseSignature {

QByteArray builtInPublicKey() {
    return QByteArray(ReleaseKey::PublicPem);
}

bool verify(const QByteArray &message, const QByteArray &signature,
            const QByteArray &publicKeyPem) {
    if (signature.size() != Ed25519SignatureBytes)
        return false;
    const auto key = ed25519Key(publicKeyPem);
    const std::unique_ptr<EVP_MD_CTX, DigestFree> context(EVP_MD_CTX_new());
    if (!key || !context)
        return false;
    // Ed25519 hashes the message itself: no digest is named, and the whole message goes in at once.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    const auto *sig = reinterpret_cast<const unsigned char *>(signature.constData());
    const auto *data = reinterpret_cast<const unsigned char *>(message.constData());
    // Only a result of exactly 1 counts as success; 0 for a bad signature and negative values for
    // errors both become false.
    return EVP_DigestVerify(context.get(), sig, size_t(signature.size()), data,
                            size_t(message.size())) == 1;
}

} // namespace ReleaseSignature
