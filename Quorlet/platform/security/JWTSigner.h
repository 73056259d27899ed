#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// Signs JSON Web Tokens (compact JWS) with ES256: ECDSA on P-256 over SHA-256,
// the signature written as the raw 64-byte R||S that the JWS format wants
// (OpenSSL gives DER). The key is a PEM block holding an EC P-256 private key.
class JWTSigner
{
public:
    // "alg": "ES256" is added to the header. Nothing when the key cannot be
    // read, is not a P-256 key, or signing fails; nothing is logged (the
    // caller decides what a failure means).
    static std::optional<QString> signES256(const QJsonObject &header, const QJsonObject &claims,
                                            const QByteArray &pemPrivateKey);

    static QByteArray base64Url(const QByteArray &bytes);
};
