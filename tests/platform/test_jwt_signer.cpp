#include "platform/security/JWTSigner.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {

QByteArray fixture(const QString &name)
{
    QFile f(TestEnvironment::fixturePath(QStringLiteral("weather/") + name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QByteArray fromBase64Url(const QString &text)
{
    return QByteArray::fromBase64(text.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
}

// Verifies a compact ES256 token with OpenSSL directly: the raw R||S is put
// back into DER and checked against the public key.
bool verifyWithOpenSSL(const QString &token, const QByteArray &publicPem)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    if (parts.size() != 3)
        return false;
    const QByteArray raw = fromBase64Url(parts[2]);
    if (raw.size() != 64)
        return false;
    BIO *bio = BIO_new_mem_buf(publicPem.constData(), int(publicPem.size()));
    EVP_PKEY *key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!key)
        return false;
    const auto *bytes = reinterpret_cast<const unsigned char *>(raw.constData());
    ECDSA_SIG *sig = ECDSA_SIG_new();
    ECDSA_SIG_set0(sig, BN_bin2bn(bytes, 32, nullptr), BN_bin2bn(bytes + 32, 32, nullptr));
    unsigned char *der = nullptr;
    const int derLength = i2d_ECDSA_SIG(sig, &der);
    ECDSA_SIG_free(sig);
    const QByteArray input = (parts[0] + QLatin1Char('.') + parts[1]).toLatin1();
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    const bool ok = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1
        && EVP_DigestVerify(ctx, der, size_t(derLength), reinterpret_cast<const unsigned char *>(input.constData()),
                            size_t(input.size()))
            == 1;
    EVP_MD_CTX_free(ctx);
    OPENSSL_free(der);
    EVP_PKEY_free(key);
    return ok;
}

} // namespace

TEST(JWTSigner, SignsES256TokensThatOpenSSLVerifies)
{
    const QByteArray key = fixture(QStringLiteral("test_signing_key.pem"));
    const QByteArray pub = fixture(QStringLiteral("test_signing_key.pub.pem"));
    ASSERT_FALSE(key.isEmpty());
    const QJsonObject header{{"typ", "JWT"}, {"kid", "ABCDE12345"}};
    const QJsonObject claims{{"iss", "TEAM123456"}, {"iat", 1765876800}, {"exp", 1765876800 + 432000},
                             {"sub", "org.example.weather12"}};
    // ECDSA signatures differ each time; each must verify and be 64 raw bytes.
    for (int i = 0; i < 8; ++i) {
        const std::optional<QString> token = JWTSigner::signES256(header, claims, key);
        ASSERT_TRUE(token.has_value());
        const QStringList parts = token->split(QLatin1Char('.'));
        ASSERT_EQ(parts.size(), 3);
        const QJsonObject h = QJsonDocument::fromJson(fromBase64Url(parts[0])).object();
        EXPECT_EQ(h.value("alg").toString(), "ES256");
        EXPECT_EQ(h.value("typ").toString(), "JWT");
        EXPECT_EQ(h.value("kid").toString(), "ABCDE12345");
        EXPECT_EQ(QJsonDocument::fromJson(fromBase64Url(parts[1])).object(), claims);
        EXPECT_FALSE(parts[2].contains(QLatin1Char('=')));
        EXPECT_TRUE(verifyWithOpenSSL(*token, pub)) << token->toStdString();
    }
    // A changed claim no longer verifies.
    QString token = *JWTSigner::signES256(header, claims, key);
    QStringList parts = token.split(QLatin1Char('.'));
    parts[1] = QString::fromLatin1(JWTSigner::base64Url(R"({"iss":"OTHER"})"));
    EXPECT_FALSE(verifyWithOpenSSL(parts.join(QLatin1Char('.')), pub));
}

TEST(JWTSigner, RefusesKeysItCannotUse)
{
    const QJsonObject header{{"typ", "JWT"}};
    const QJsonObject claims{{"iss", "x"}};
    EXPECT_FALSE(JWTSigner::signES256(header, claims, QByteArray()).has_value());
    EXPECT_FALSE(JWTSigner::signES256(header, claims, "-----BEGIN PRIVATE KEY-----\nnot a key\n-----END PRIVATE KEY-----\n")
                     .has_value());
    // Another curve is not ES256.
    EXPECT_FALSE(JWTSigner::signES256(header, claims, fixture(QStringLiteral("p384_key.pem"))).has_value());
    // A public key cannot sign.
    EXPECT_FALSE(JWTSigner::signES256(header, claims, fixture(QStringLiteral("test_signing_key.pub.pem"))).has_value());
}
