/*
 * Builds a signed compact token from a header and a claims object. crypto() resolves the OpenSSL
 * functions once into one shared table; signES256 takes that table, has readPrivateKey parse and
 * vet the PEM key, signs the encoded header and claims, and rewrites OpenSSL's DER signature as
 * fixed-width R and S. The unique_ptr deleters reach the same table through crypto(), so an
 * OpenSSL object may exist only after crypto() has returned non-null. A step that fails ends the
 * signing with nullopt.
 */
#include "platform/security/JWTSigner.h"

#include <QJsonDocument>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/opensslv.h>
#include <openssl/pem.h>

#include <dlfcn.h>
#include <memory>
#include <optional>
#include <type_traits>

// The pointer types below come from the headers while the code behind them comes from the library
// opened at run time, so the major versions of the two have to agree.
static_assert(OPENSSL_VERSION_MAJOR == 3, "the functions are looked up in libcrypto.so.3");

namespace {

// libcrypto is opened the first time a token is signed, not at start: only a
// weather service with a signing key signs anything, and the library costs
// about 400 kB of relocated tables (and its share of the file) in every
// process that loads it.
struct Crypto
{
    // The leading :: is needed because the member hides the global function of the same name.
    decltype(&::EVP_PKEY_free) EVP_PKEY_free = nullptr;
    decltype(&::EVP_PKEY_get_base_id) EVP_PKEY_get_base_id = nullptr;
    decltype(&::EVP_PKEY_get_utf8_string_param) EVP_PKEY_get_utf8_string_param = nullptr;
    decltype(&::EVP_MD_CTX_new) EVP_MD_CTX_new = nullptr;
    decltype(&::EVP_MD_CTX_free) EVP_MD_CTX_free = nullptr;
    decltype(&::EVP_DigestSignInit) EVP_DigestSignInit = nullptr;
    decltype(&::EVP_DigestSign) EVP_DigestSign = nullptr;
    decltype(&::EVP_sha256) EVP_sha256 = nullptr;
    decltype(&::BIO_new_mem_buf) BIO_new_mem_buf = nullptr;
    decltype(&::BIO_free) BIO_free = nullptr;
    decltype(&::PEM_read_bio_PrivateKey) PEM_read_bio_PrivateKey = nullptr;
    decltype(&::d2i_ECDSA_SIG) d2i_ECDSA_SIG = nullptr;
    decltype(&::ECDSA_SIG_free) ECDSA_SIG_free = nullptr;
    decltype(&::ECDSA_SIG_get0_r) ECDSA_SIG_get0_r = nullptr;
    decltype(&::ECDSA_SIG_get0_s) ECDSA_SIG_get0_s = nullptr;
    decltype(&::BN_bn2binpad) BN_bn2binpad = nullptr;
};

// Null when the library or one of its functions is missing: nothing is signed.
const Crypto *crypto()
{
    // A local static is initialised once even when threads race for it. A failed load is
    // remembered too, so later calls return null without trying again.
    static const std::optional<Crypto> loaded = []() -> std::optional<Crypto> {
        // Kept open for the life of the process, as a linked library would be.
        void *lib = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return std::nullopt;
        Crypto c;
        bool complete = true;
        auto bind = [&](auto &fn, const char *name) {
            // fn is a reference to a function pointer; the reference is stripped to get the
            // pointer type that dlsym's void * is cast to.
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            // One missing function leaves this false for good, so a half-filled table is never
            // handed out.
            complete = complete && fn;
        };
        bind(c.EVP_PKEY_free, "EVP_PKEY_free");
        bind(c.EVP_PKEY_get_base_id, "EVP_PKEY_get_base_id");
        bind(c.EVP_PKEY_get_utf8_string_param, "EVP_PKEY_get_utf8_string_param");
        bind(c.EVP_MD_CTX_new, "EVP_MD_CTX_new");
        bind(c.EVP_MD_CTX_free, "EVP_MD_CTX_free");
        bind(c.EVP_DigestSignInit, "EVP_DigestSignInit");
        bind(c.EVP_DigestSign, "EVP_DigestSign");
        bind(c.EVP_sha256, "EVP_sha256");
        bind(c.BIO_new_mem_buf, "BIO_new_mem_buf");
        bind(c.BIO_free, "BIO_free");
        bind(c.PEM_read_bio_PrivateKey, "PEM_read_bio_PrivateKey");
        bind(c.d2i_ECDSA_SIG, "d2i_ECDSA_SIG");
        bind(c.ECDSA_SIG_free, "ECDSA_SIG_free");
        bind(c.ECDSA_SIG_get0_r, "ECDSA_SIG_get0_r");
        bind(c.ECDSA_SIG_get0_s, "ECDSA_SIG_get0_s");
        bind(c.BN_bn2binpad, "BN_bn2binpad");
        if (!complete)
            return std::nullopt;
        return c;
    }();
    return loaded ? &*loaded : nullptr;
}

struct PkeyFree
{
    // Dereferences without a check: unique_ptr skips the deleter for null, and a non-null key
    // could only come from a loaded table.
    void operator()(EVP_PKEY *k) const { crypto()->EVP_PKEY_free(k); }
};
struct MdCtxFree
{
    void operator()(EVP_MD_CTX *c) const { crypto()->EVP_MD_CTX_free(c); }
};
struct BioFree
{
    void operator()(BIO *b) const { crypto()->BIO_free(b); }
};
struct SigFree
{
    void operator()(ECDSA_SIG *s) const { crypto()->ECDSA_SIG_free(s); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

constexpr int kCoordinateBytes = 32; // P-256

bool isP256(const Crypto &c, EVP_PKEY *key)
{
    if (c.EVP_PKEY_get_base_id(key) != EVP_PKEY_EC)
        return false;
    char group[64] = {};
    size_t len = 0;
    // Anything but 1 means the key has no group name or it does not fit the buffer; either way the
    // key is refused.
    if (c.EVP_PKEY_get_utf8_string_param(key, OSSL_PKEY_PARAM_GROUP_NAME, group, sizeof group, &len) != 1)
        return false;
    // OpenSSL knows this one curve under both names, so either is accepted.
    return QByteArray(group) == "prime256v1" || QByteArray(group) == "P-256";
}

Pkey readPrivateKey(const Crypto &c, const QByteArray &pem)
{
    // The BIO reads the caller's bytes in place without copying them, so pem has to outlive it.
    std::unique_ptr<BIO, BioFree> bio(c.BIO_new_mem_buf(pem.constData(), int(pem.size())));
    if (!bio)
        return {};
    // No passphrase callback: an encrypted key is refused rather than prompted for.
    Pkey result(c.PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, const_cast<char *>("")));
    if (result && !isP256(c, result.get()))
        return {};
    return result;
}

} // namespace

QByteArray JWTSigner::base64Url(const QByteArray &bytes)
{
    // Without the padding, the 64 signature bytes become 86 characters rather than 88.
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

std::optional<QString> JWTSigner::signES256(const QJsonObject &header, const QJsonObject &claims,
                                            const QByteArray &pemPrivateKey)
{
    const Crypto *c = crypto();
    if (!c)
        return std::nullopt;
    Pkey key = readPrivateKey(*c, pemPrivateKey);
    if (!key)
        return std::nullopt;
    QJsonObject fullHeader = header;
    // insert() replaces an "alg" the caller may have set, so the header cannot name another
    // algorithm than the one used.
    fullHeader.insert(QStringLiteral("alg"), QStringLiteral("ES256"));
    // These exact bytes are both signed and returned; serialising the objects a second time for
    // the result would risk a text the signature does not match.
    const QByteArray signingInput = base64Url(QJsonDocument(fullHeader).toJson(QJsonDocument::Compact)) + '.'
        + base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact));

    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(c->EVP_MD_CTX_new());
    if (!ctx || c->EVP_DigestSignInit(ctx.get(), nullptr, c->EVP_sha256(), nullptr, key.get()) != 1)
        return std::nullopt;
    size_t derLength = 0;
    const auto *input = reinterpret_cast<const unsigned char *>(signingInput.constData());
    // With a null buffer this only reports the largest size a signature can take, 72 bytes for
    // P-256; nothing is signed yet.
    if (c->EVP_DigestSign(ctx.get(), nullptr, &derLength, input, size_t(signingInput.size())) != 1)
        return std::nullopt;
    QByteArray der(qsizetype(derLength), Qt::Uninitialized);
    if (c->EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char *>(der.data()), &derLength, input,
                       size_t(signingInput.size()))
        != 1)
        return std::nullopt;
    // The second call sets derLength to the real size, often 70 or 71, because DER integers vary
    // in length. The unused tail is cut off here.
    der.truncate(qsizetype(derLength));

    // d2i_ECDSA_SIG moves the pointer it is given past what it parsed, so it gets a variable of
    // its own.
    const auto *derBytes = reinterpret_cast<const unsigned char *>(der.constData());
    std::unique_ptr<ECDSA_SIG, SigFree> sig(c->d2i_ECDSA_SIG(nullptr, &derBytes, long(der.size())));
    if (!sig)
        return std::nullopt;
    // R fills bytes 0 to 31 and S bytes 32 to 63. BN_bn2binpad pads on the left, so an R of 31
    // significant bytes gets one leading zero and S still starts at 32; a number too large for its
    // half gives -1 and fails the test.
    QByteArray raw(2 * kCoordinateBytes, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(raw.data());
    if (c->BN_bn2binpad(c->ECDSA_SIG_get0_r(sig.get()), out, kCoordinateBytes) != kCoordinateBytes
        || c->BN_bn2binpad(c->ECDSA_SIG_get0_s(sig.get()), out + kCoordinateBytes, kCoordinateBytes) != kCoordinateBytes)
        return std::nullopt;
    return QString::fromLatin1(signingInput + '.' + base64Url(raw));
}
