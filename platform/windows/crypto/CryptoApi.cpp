// <windows.h> comes before the project's headers, whose Windows names live in namespace win.
#include <windows.h>

#include <wincrypt.h>

#include <memory>
#include <string>

#include "platform/crypto/Crypto.h"

namespace crypto {

namespace {

// The provider the report files were always written with; its RC4 keys are 40 bits.
constexpr wchar_t kBaseProvider[] = MS_DEF_PROV_W;

// Provider, hash and key handles are all ULONG_PTR; each kind is released by its own function.
template <typename Release>
class CryptHandle {
public:
    CryptHandle() = default;
    CryptHandle(const CryptHandle&) = delete;
    CryptHandle& operator=(const CryptHandle&) = delete;
    ~CryptHandle() {
        if (value != 0) {
            Release{}(value);
        }
    }
    ULONG_PTR value = 0;
};

struct ReleaseProvider {
    void operator()(HCRYPTPROV provider) const { CryptReleaseContext(provider, 0); }
};
struct DestroyHash {
    void operator()(HCRYPTHASH hash) const { CryptDestroyHash(hash); }
};
struct DestroyKey {
    void operator()(HCRYPTKEY key) const { CryptDestroyKey(key); }
};

using ProviderHandle = CryptHandle<ReleaseProvider>;
using HashHandle = CryptHandle<DestroyHash>;
using KeyHandle = CryptHandle<DestroyKey>;

std::uint32_t LastCryptoError() {
    DWORD error = GetLastError();
    return error == ERROR_SUCCESS ? kFailure : static_cast<std::uint32_t>(error);
}

bool IsKeyPairKind(std::uint32_t keySpec) {
    return keySpec == kKeyExchange || keySpec == kSignature;
}

}  // namespace

// The system keeps its key containers itself, in the user's profile; there is no folder of ours.
std::string KeyContainerFolder() {
    return {};
}

struct Context::State {
    ProviderHandle provider;
};

Context::Context(std::unique_ptr<State> contextState) : state(std::move(contextState)) {}
Context::~Context() = default;

std::unique_ptr<Context> Context::Acquire(std::u16string_view container, std::uint32_t flags,
                                          std::uint32_t& error) {
    auto contextState = std::make_unique<State>();
    // A context without container names none; any other is named by a NUL-terminated string.
    bool verifyOnly = (flags & kVerifyContext) == kVerifyContext;
    std::wstring name(container.begin(), container.end());
    if (!CryptAcquireContextW(&contextState->provider.value, verifyOnly ? nullptr : name.c_str(),
                              kBaseProvider, PROV_RSA_FULL, flags)) {
        error = LastCryptoError();
        return nullptr;
    }
    error = kOk;
    return std::unique_ptr<Context>(new Context(std::move(contextState)));
}

std::uint32_t Context::GetUserKey(std::uint32_t keySpec) const {
    if (!IsKeyPairKind(keySpec)) {
        return kFailure;
    }
    KeyHandle key;
    if (CryptGetUserKey(state->provider.value, keySpec, &key.value)) {
        return kOk;
    }
    return GetLastError() == static_cast<DWORD>(NTE_NO_KEY) ? kNoKey : kKeySetEntryBad;
}

bool Context::GenerateKeyPair(std::uint32_t keySpec) {
    if (!IsKeyPairKind(keySpec)) {
        return false;
    }
    KeyHandle key;
    return CryptGenKey(state->provider.value, keySpec, 0, &key.value) != FALSE;
}

struct Hash::State {
    HashHandle hash;
};

Hash::Hash(std::unique_ptr<State> hashState) : state(std::move(hashState)) {}
Hash::~Hash() = default;

std::unique_ptr<Hash> Hash::CreateMd5(const Context& context) {
    auto hashState = std::make_unique<State>();
    if (!CryptCreateHash(context.state->provider.value, CALG_MD5, 0, 0, &hashState->hash.value)) {
        return nullptr;
    }
    return std::unique_ptr<Hash>(new Hash(std::move(hashState)));
}

bool Hash::HashData(const unsigned char* data, std::uint32_t length) {
    return CryptHashData(state->hash.value, data, length, 0) != FALSE;
}

struct Rc4Key::State {
    KeyHandle key;
};

Rc4Key::Rc4Key(std::unique_ptr<State> keyState) : state(std::move(keyState)) {}
Rc4Key::~Rc4Key() = default;

std::unique_ptr<Rc4Key> Rc4Key::Derive(const Context& context, const Hash& hash) {
    auto keyState = std::make_unique<State>();
    // Flags 0: the provider's default length, 40 bits followed by 11 zero bytes of salt.
    if (!CryptDeriveKey(context.state->provider.value, CALG_RC4, hash.state->hash.value, 0,
                        &keyState->key.value)) {
        return nullptr;
    }
    return std::unique_ptr<Rc4Key>(new Rc4Key(std::move(keyState)));
}

bool Rc4Key::Transform(unsigned char* data, std::uint32_t& length) {
    // A stream cipher gives as many bytes as it takes, so the buffer needs no room beyond them.
    DWORD count = length;
    if (!CryptEncrypt(state->key.value, 0, TRUE, 0, data, &count, length)) {
        return false;
    }
    length = count;
    return true;
}

}  // namespace crypto
