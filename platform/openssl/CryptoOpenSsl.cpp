#include <fcntl.h>
#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/provider.h>
#include <openssl/x509.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/FileAccess.h"
#include "base/TextEncoding.h"
#include "platform/crypto/Crypto.h"
#include "platform/openssl/CryptoModule.h"
#include "platform/posix/FileDescriptor.h"

namespace crypto_module {

using namespace crypto;

namespace {

constexpr mode_t kPrivateFolderMode = 0700;
constexpr mode_t kPrivateFileMode = 0600;
// The base provider's default RC4 key: 40 bits from the hash, then 11 zero bytes of salt.
constexpr std::size_t kRc4EffectiveBytes = 5;
constexpr std::size_t kRc4KeyBytes = 16;
constexpr int kKeyPairBits = 2048;

struct LibraryContextDeleter {
    void operator()(OSSL_LIB_CTX* context) const { OSSL_LIB_CTX_free(context); }
};
struct ProviderDeleter {
    void operator()(OSSL_PROVIDER* provider) const { OSSL_PROVIDER_unload(provider); }
};
struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct DigestDeleter {
    void operator()(EVP_MD* digest) const { EVP_MD_free(digest); }
};
struct DigestContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct CipherDeleter {
    void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};
struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
struct BioDeleter {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
struct PrivateKeyInfoDeleter {
    void operator()(PKCS8_PRIV_KEY_INFO* info) const { PKCS8_PRIV_KEY_INFO_free(info); }
};
struct SequenceDeleter {
    void operator()(ASN1_SEQUENCE_ANY* sequence) const {
        sk_ASN1_TYPE_pop_free(sequence, ASN1_TYPE_free);
    }
};
struct OpenSslDeleter {
    void operator()(void* memory) const { OPENSSL_free(memory); }
};

using KeyPointer = std::unique_ptr<EVP_PKEY, KeyDeleter>;

// Container names become folder names, so only plain names are accepted.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\0", 2)) == std::string::npos;
}

bool MakeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        if (mkdir(prefix.c_str(), kPrivateFolderMode) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

const char* KeyFileName(std::uint32_t keySpec) {
    return keySpec == kKeyExchange ? "exchange.pem" : "signature.pem";
}

// An RSA private key as GenerateKeyPair writes it: PKCS #8 ("PRIVATE KEY") around the
// RSAPrivateKey sequence of nine integers (version, modulus, exponents, primes, coefficients).
// Checked by its structure alone: handing it to the decoders would load every decoder and key
// manager the library has, on every save, for a pair that is never used to encrypt.
bool IsRsaPrivateKeyInfo(const unsigned char* der, long length) {
    const unsigned char* cursor = der;
    std::unique_ptr<PKCS8_PRIV_KEY_INFO, PrivateKeyInfoDeleter> info(
        d2i_PKCS8_PRIV_KEY_INFO(nullptr, &cursor, length));
    const ASN1_OBJECT* algorithm = nullptr;
    const unsigned char* key = nullptr;
    int keyLength = 0;
    if (!info || cursor != der + length ||
        PKCS8_pkey_get0(&algorithm, &key, &keyLength, nullptr, info.get()) != 1 ||
        OBJ_obj2nid(algorithm) != NID_rsaEncryption || keyLength <= 0) {
        return false;
    }
    cursor = key;
    std::unique_ptr<ASN1_SEQUENCE_ANY, SequenceDeleter> parts(
        d2i_ASN1_SEQUENCE_ANY(nullptr, &cursor, keyLength));
    constexpr int kRsaPrivateKeyParts = 9;
    if (!parts || cursor != key + keyLength ||
        sk_ASN1_TYPE_num(parts.get()) != kRsaPrivateKeyParts) {
        return false;
    }
    for (int i = 0; i < kRsaPrivateKeyParts; ++i) {
        if (ASN1_TYPE_get(sk_ASN1_TYPE_value(parts.get(), i)) != V_ASN1_INTEGER) {
            return false;
        }
    }
    return true;
}

// kOk for a file that holds a private key, kNoKey for none, kKeySetEntryBad for one that holds
// no key (cut short by an interrupted first run, say) or cannot be read.
std::uint32_t ReadKeyFile(const std::string& path) {
    std::unique_ptr<BIO, BioDeleter> file(BIO_new_file(path.c_str(), "r"));
    if (!file) {
        return errno == ENOENT ? kNoKey : kKeySetEntryBad;
    }
    char* name = nullptr;
    char* header = nullptr;
    unsigned char* der = nullptr;
    long length = 0;
    bool read = PEM_read_bio(file.get(), &name, &header, &der, &length) == 1;
    std::unique_ptr<char, OpenSslDeleter> ownedName(name);
    std::unique_ptr<char, OpenSslDeleter> ownedHeader(header);
    std::unique_ptr<unsigned char, OpenSslDeleter> ownedDer(der);
    bool isKey =
        read && std::strcmp(name, PEM_STRING_PKCS8INF) == 0 && IsRsaPrivateKeyInfo(der, length);
    return isKey ? kOk : kKeySetEntryBad;
}

// After a link found the key file's name taken: a key another process made at the same time is
// kept (its pair is as good as ours), a file that holds no key is replaced by the new one.
bool KeepOrReplaceKeyFile(const std::string& temporary, const std::string& path) {
    if (errno != EEXIST) {
        return false;
    }
    return ReadKeyFile(path) == kOk || rename(temporary.c_str(), path.c_str()) == 0;
}

// RC4 lives in OpenSSL's legacy provider; a library context of our own keeps it from being
// enabled for the rest of the process. One serves every context of the process, with the two
// algorithms fetched once: loading the providers and looking the algorithms up by name is most
// of what acquiring a context and keying a cipher cost.
struct Library {
    std::unique_ptr<OSSL_LIB_CTX, LibraryContextDeleter> context{OSSL_LIB_CTX_new()};
    std::unique_ptr<OSSL_PROVIDER, ProviderDeleter> defaultProvider{
        context ? OSSL_PROVIDER_load(context.get(), "default") : nullptr};
    std::unique_ptr<OSSL_PROVIDER, ProviderDeleter> legacyProvider{
        context ? OSSL_PROVIDER_load(context.get(), "legacy") : nullptr};
    std::unique_ptr<EVP_MD, DigestDeleter> md5{
        defaultProvider ? EVP_MD_fetch(context.get(), "MD5", nullptr) : nullptr};
    std::unique_ptr<EVP_CIPHER, CipherDeleter> rc4{
        legacyProvider ? EVP_CIPHER_fetch(context.get(), "RC4", nullptr) : nullptr};
};

const Library& ProcessLibrary() {
    static const Library library;
    return library;
}

// Null when it cannot be made.
OSSL_LIB_CTX* ProcessLibraryContext() {
    const Library& library = ProcessLibrary();
    return library.defaultProvider && library.legacyProvider ? library.context.get() : nullptr;
}

}  // namespace

struct ContextState {
    OSSL_LIB_CTX* library = nullptr;       // the process's, not owned
    std::string folder;                    // empty for a context without container
    std::array<KeyPointer, 3> memoryKeys;  // by key kind, for a context without container
};

ContextState* Acquire(const std::string& keyFolder, std::u16string_view container,
                      std::uint32_t flags, std::uint32_t& error) {
    error = kFailure;
    auto contextState = std::make_unique<ContextState>();
    contextState->library = ProcessLibraryContext();
    if (!contextState->library) {
        return nullptr;
    }
    if ((flags & kVerifyContext) == kVerifyContext) {
        error = kOk;
        return contextState.release();
    }
    std::string name = Utf16ToUtf8(container);
    const std::string& base = keyFolder;
    if (!IsPlainName(name) || base.empty()) {
        error = kBadKeySet;
        return nullptr;
    }
    std::string folder = file_access::JoinPath(base, name);
    struct stat info {};
    bool exists = lstat(folder.c_str(), &info) == 0;
    if (flags & kNewKeySet) {
        if (exists) {
            error = kExistingKeySet;
            return nullptr;
        }
        if (!MakeFolders(base) || mkdir(folder.c_str(), kPrivateFolderMode) != 0) {
            // Another process may have made it since it was looked for.
            error = errno == EEXIST ? kExistingKeySet : kFailure;
            return nullptr;
        }
    } else if (!exists || !S_ISDIR(info.st_mode)) {
        error = kBadKeySet;
        return nullptr;
    }
    contextState->folder = folder;
    error = kOk;
    return contextState.release();
}

void ReleaseContext(ContextState* context) {
    delete context;
}

std::uint32_t GetUserKey(const ContextState& state, std::uint32_t keySpec) {
    if (keySpec != kKeyExchange && keySpec != kSignature) {
        return kFailure;
    }
    if (state.folder.empty()) {
        return state.memoryKeys[keySpec] ? kOk : kNoKey;
    }
    return ReadKeyFile(file_access::JoinPath(state.folder, KeyFileName(keySpec)));
}

bool GenerateKeyPair(ContextState& state, std::uint32_t keySpec) {
    if (keySpec != kKeyExchange && keySpec != kSignature) {
        return false;
    }
    KeyPointer key(
        EVP_PKEY_Q_keygen(state.library, nullptr, "RSA", static_cast<std::size_t>(kKeyPairBits)));
    if (!key) {
        return false;
    }
    if (state.folder.empty()) {
        state.memoryKeys[keySpec] = std::move(key);
        return true;
    }
    // The private key is readable by its owner only. It is written beside its place and linked
    // there, so a partial key is never where the container's keys are read.
    std::string path = file_access::JoinPath(state.folder, KeyFileName(keySpec));
    std::string temporary = path + ".XXXXXX";
    FileDescriptor descriptor(mkostemp(temporary.data(), O_CLOEXEC));
    if (!descriptor) {
        return false;
    }
    std::unique_ptr<BIO, BioDeleter> file(BIO_new_fd(descriptor.Get(), BIO_NOCLOSE));
    bool written = fchmod(descriptor.Get(), kPrivateFileMode) == 0 && file &&
                   PEM_write_bio_PrivateKey(file.get(), key.get(), nullptr, nullptr, 0, nullptr,
                                            nullptr) == 1 &&
                   BIO_flush(file.get()) == 1;
    file.reset();
    written = written && fsync(descriptor.Get()) == 0;
    written = descriptor.Close() && written;
    written = written &&
              (link(temporary.c_str(), path.c_str()) == 0 || KeepOrReplaceKeyFile(temporary, path));
    unlink(temporary.c_str());
    return written;
}

struct HashState {
    std::unique_ptr<EVP_MD, DigestDeleter> digest;
    std::unique_ptr<EVP_MD_CTX, DigestContextDeleter> context;
};

HashState* CreateMd5(const ContextState& context) {
    auto hashState = std::make_unique<HashState>();
    // Every context works in the process's library, where MD5 was fetched once.
    EVP_MD* md5 = ProcessLibrary().md5.get();
    if (context.library && md5 && EVP_MD_up_ref(md5) == 1) {
        hashState->digest.reset(md5);
    }
    hashState->context.reset(EVP_MD_CTX_new());
    if (!hashState->digest || !hashState->context ||
        EVP_DigestInit_ex2(hashState->context.get(), hashState->digest.get(), nullptr) != 1) {
        return nullptr;
    }
    return hashState.release();
}

void ReleaseHash(HashState* hash) {
    delete hash;
}

bool HashData(HashState& hash, const unsigned char* data, std::uint32_t length) {
    return EVP_DigestUpdate(hash.context.get(), data, length) == 1;
}

struct Rc4State {
    std::unique_ptr<EVP_CIPHER, CipherDeleter> cipher;
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter> context;
};

Rc4State* DeriveRc4(const ContextState& context, const HashState& hash) {
    // Finish a copy, so that the hash object stays as it was.
    std::unique_ptr<EVP_MD_CTX, DigestContextDeleter> finished(EVP_MD_CTX_new());
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned digestLength = 0;
    if (!finished || EVP_MD_CTX_copy_ex(finished.get(), hash.context.get()) != 1 ||
        EVP_DigestFinal_ex(finished.get(), digest.data(), &digestLength) != 1 ||
        digestLength < kRc4EffectiveBytes) {
        return nullptr;
    }
    std::array<unsigned char, kRc4KeyBytes> key{};
    std::memcpy(key.data(), digest.data(), kRc4EffectiveBytes);

    auto keyState = std::make_unique<Rc4State>();
    EVP_CIPHER* rc4 = ProcessLibrary().rc4.get();
    if (context.library && rc4 && EVP_CIPHER_up_ref(rc4) == 1) {
        keyState->cipher.reset(rc4);
    }
    keyState->context.reset(EVP_CIPHER_CTX_new());
    bool ready =
        keyState->cipher && keyState->context &&
        EVP_CipherInit_ex2(keyState->context.get(), keyState->cipher.get(), nullptr, nullptr, 1,
                           nullptr) == 1 &&
        EVP_CIPHER_CTX_set_key_length(keyState->context.get(), static_cast<int>(key.size())) == 1 &&
        EVP_CipherInit_ex2(keyState->context.get(), nullptr, key.data(), nullptr, 1, nullptr) == 1;
    OPENSSL_cleanse(key.data(), key.size());
    OPENSSL_cleanse(digest.data(), digest.size());
    if (!ready) {
        return nullptr;
    }
    return keyState.release();
}

void ReleaseRc4(Rc4State* key) {
    delete key;
}

bool Transform(Rc4State& key, unsigned char* data, std::uint32_t& length) {
    // The cipher takes int counts; a longer buffer goes through in pieces of the same stream.
    constexpr std::uint32_t kPiece = 1u << 30;
    std::uint32_t done = 0;
    while (done < length) {
        std::uint32_t piece = std::min(kPiece, length - done);
        int transformed = 0;
        if (EVP_CipherUpdate(key.context.get(), data + done, &transformed, data + done,
                             static_cast<int>(piece)) != 1 ||
            transformed != static_cast<int>(piece)) {
            length = done;
            return false;
        }
        done += piece;
    }
    int finalBytes = 0;
    if (EVP_CipherFinal_ex(key.context.get(), data + done, &finalBytes) != 1) {
        return false;
    }
    length = done + static_cast<std::uint32_t>(finalBytes);
    return true;
}

}  // namespace crypto_module
