/*
 * Checks that ReleaseSignature::verify accepts two known Ed25519 signatures and refuses any
 * altered message, signature or key, including a key of another algorithm carrying the same raw
 * bytes, and that the built-in key is an Ed25519 public key in PEM. Keys are built by
 * publicKeyPem, so each refused case changes one input of a vector that verifies.
 */
#include "update/ReleaseSignature.h"

#include <QByteArrayList>
#include <QStringBuilder>
#include <gtest/gtest.h>

namespace {

// Each prefix is 12 bytes (24 hex digits), the length compared at the end; the two prefixes differ
// in a single byte, so the X25519 case tests the algorithm check alone.
constexpr char Ed25519Prefix[] = "302a300506032b6570032100";
constexpr char X25519Prefix[] = "302a300506032b656e032100";

// A public key of the given algorithm (its DER prefix, in hex), given as its 32 raw bytes in
// hex, as the PEM of its public-key info.
QByteArray publicKeyPem(const char *rawHex, const char *prefix = Ed25519Prefix) {
    // 12 prefix bytes plus 32 key bytes make 44, which base64 writes as 60 characters with no line
    // break, so the whole body sits on the second line of the PEM.
    const QByteArray info = QByteArray::fromHex(prefix) + QByteArray::fromHex(rawHex);
    return QByteArray("-----BEGIN PUBLIC KEY-----\n") + info.toBase64() +
           QByteArray("\n-----END PUBLIC KEY-----\n");
}

// The first two test vectors of RFC 8032, section 7.1.
const QByteArray KeyOne =
    publicKeyPem("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
// The first vector signs an empty message, hence the empty QByteArray passed with it below.
const QByteArray SignatureOne = QByteArray::fromHex(
    "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9"
    "b46bd25bf5f0595bbe24655141438e7a100b");
const QByteArray KeyTwo =
    publicKeyPem("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c");
const QByteArray MessageTwo = QByteArray::fromHex("72");
const QByteArray SignatureTwo = QByteArray::fromHex(
    "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f1"
    "1d8c387b2eaeb4302aeeb00d291612bb0c00");

// Takes the bytes by value, so the shared vector stays intact; XOR with 1 flips the lowest bit,
// and the index must lie inside the 64-byte signature.
QByteArray withBitFlipped(QByteArray bytes, qsizetype at) {
    bytes[at] = char(bytes[at] ^ 1);
    return bytes;
}

TEST(ReleaseSignatureTest, KnownVectorsVerify) {
    EXPECT_TRUE(ReleaseSignature::verify(QByteArray(), SignatureOne, KeyOne));
    EXPECT_TRUE(ReleaseSignature::verify(MessageTwo, SignatureTwo, KeyTwo));
}

TEST(ReleaseSignatureTest, AnythingElseFails) {
    // Each case differs from the verifying second vector in one input, and its description goes
    // into the failure message so a failing case names itself.
    const struct {
        const char *what;
        QByteArray message, signature, key;
    } cases[] = {
        {"another message", QByteArray::fromHex("73"), SignatureTwo, KeyTwo},
        {"a longer message", MessageTwo + QByteArray(1, '\0'), SignatureTwo, KeyTwo},
        {"a bit of the signature flipped", MessageTwo, withBitFlipped(SignatureTwo, 40), KeyTwo},
        {"the signature cut short", MessageTwo, SignatureTwo.left(63), KeyTwo},
        {"the signature with a byte more", MessageTwo, SignatureTwo + QByteArray(1, '\0'), KeyTwo},
        {"no signature", MessageTwo, QByteArray(), KeyTwo},
        {"another key", MessageTwo, SignatureTwo, KeyOne},
        {"no key", MessageTwo, SignatureTwo, QByteArray()},
        {"a key that is no PEM", MessageTwo, SignatureTwo, "not a key"},
        {"an X25519 key with the same bytes", MessageTwo, SignatureTwo,
         publicKeyPem("3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c",
                      X25519Prefix)},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(ReleaseSignature::verify(c.message, c.signature, c.key)) << c.what;
}

TEST(ReleaseSignatureTest, TheBuiltInKeyIsAnEd25519PublicKey) {
    // A key that does not parse would refuse every installer without a word.
    const QByteArray key = ReleaseSignature::builtInPublicKey();
    EXPECT_TRUE(key.startsWith("-----BEGIN PUBLIC KEY-----\n"));
    // value(1) yields an empty array when the key has no second line, so a malformed key fails
    // this comparison instead of reading out of range.
    EXPECT_EQ(QByteArray::fromBase64(key.split('\n').value(1)).left(12),
              QByteArray::fromHex(Ed25519Prefix));
}

} // namespace
