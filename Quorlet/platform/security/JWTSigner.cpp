#include "platform/security/JWTSigner.h"

#include <QJsonDocument>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace {

struct PkeyFree
{
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree
{
    void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); }
};
struct BioFree
{
    void operator()(BIO *b) const { BIO_free(b); }
};
struct SigFree
{
    void operator()(ECDSA_SIG *s) const { ECDSA_SIG_free(s); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

constexpr int kCoordinateBytes = 32; // P-256

bool isP256(EVP_PKEY *key)
{
    if (EVP_PKEY_get_base_id(key) != EVP_PKEY_EC)
        return false;
    char group[64] = {};
    size_t len = 0;
    if (EVP_PKEY_get_utf8_string_param(key, OSSL_PKEY_PARAM_GROUP_NAME, group, sizeof group, &len) != 1)
        return false;
    return QByteArray(group) == "prime256v1" || QByteArray(group) == "P-256";
}

Pkey readPrivateKey(const QByteArray &pem)
{
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio)
        return {};
    // No passphrase callback: an encrypted key is refused rather than prompted for.
    Pkey result(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, const_cast<char *>("")));
    if (result && !isP256(result.get()))
        return {};
    return result;
}

} // namespace

QByteArray JWTSigner::base64Url(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

std::optional<QString> JWTSigner::signES256(const QJsonObject &header, const QJsonObject &claims,
                                            const QByteArray &pemPrivateKey)
{
    Pkey key = readPrivateKey(pemPrivateKey);
    if (!key)
        return std::nullopt;
    QJsonObject fullHeader = header;
    fullHeader.insert(QStringLiteral("alg"), QStringLiteral("ES256"));
    const QByteArray signingInput = base64Url(QJsonDocument(fullHeader).toJson(QJsonDocument::Compact)) + '.'
        + base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact));

    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return std::nullopt;
    size_t derLength = 0;
    const auto *input = reinterpret_cast<const unsigned char *>(signingInput.constData());
    if (EVP_DigestSign(ctx.get(), nullptr, &derLength, input, size_t(signingInput.size())) != 1)
        return std::nullopt;
    QByteArray der(qsizetype(derLength), Qt::Uninitialized);
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(der.data()), &derLength, input,
                       size_t(signingInput.size()))
        != 1)
        return std::nullopt;
    der.truncate(qsizetype(derLength));

    const auto *derBytes = reinterpret_cast<const unsigned char *>(der.constData());
    std::unique_ptr<ECDSA_SIG, SigFree> sig(d2i_ECDSA_SIG(nullptr, &derBytes, long(der.size())));
    if (!sig)
        return std::nullopt;
    QByteArray raw(2 * kCoordinateBytes, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(raw.data());
    if (BN_bn2binpad(ECDSA_SIG_get0_r(sig.get()), out, kCoordinateBytes) != kCoordinateBytes
        || BN_bn2binpad(ECDSA_SIG_get0_s(sig.get()), out + kCoordinateBytes, kCoordinateBytes) != kCoordinateBytes)
        return std::nullopt;
    return QString::fromLatin1(signingInput + '.' + base64Url(raw));
}
