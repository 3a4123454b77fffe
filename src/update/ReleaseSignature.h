#pragma once

#include <QByteArray>

// Installers are signed with the Tessmark release key (Ed25519); the program carries only the
// public half.
namespace ReleaseSignature {

// The release key's public half as built into the program (PEM).
QByteArray builtInPublicKey();

// True only when signature is a valid Ed25519 signature of message by the public key given as
// PEM. A key that is not an Ed25519 public key, or a signature of the wrong length, is false.
bool verify(const QByteArray &message, const QByteArray &signature, const QByteArray &publicKeyPem);

} // namespace ReleaseSignature
