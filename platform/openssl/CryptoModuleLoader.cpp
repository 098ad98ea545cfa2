#include <optional>

#include "platform/crypto/Crypto.h"
#include "platform/openssl/CryptoModule.h"
#include "platform/posix/ProgramModule.h"
#include "platform/shell/KnownFolders.h"

namespace crypto {

namespace {

// The module is opened on first use and kept for the rest of the run; null when it cannot be
// opened (said once, on standard error).
const crypto_module::Entries* Module() {
    static ProgramModule module(kCryptoModuleFile);
    static const crypto_module::Entries* const entries =
        module.EntryTable<crypto_module::Entries>(kCryptoModuleEntry);
    return entries;
}

}  // namespace

std::string KeyContainerFolder() {
    std::optional<std::string> dataHome = shell::UserDataFolder();
    return dataHome ? *dataHome + "/quorvane/keys" : std::string();
}

struct Context::State {
    const crypto_module::Entries* module = nullptr;
    crypto_module::ContextState* context = nullptr;

    ~State() { module->releaseContext(context); }
};

Context::Context(std::unique_ptr<State> contextState) : state(std::move(contextState)) {}
Context::~Context() = default;

std::unique_ptr<Context> Context::Acquire(std::u16string_view container, std::uint32_t flags,
                                          std::uint32_t& error) {
    error = kFailure;
    const crypto_module::Entries* module = Module();
    if (!module) {
        return nullptr;
    }
    crypto_module::ContextState* made =
        module->acquire(KeyContainerFolder(), container, flags, error);
    if (!made) {
        return nullptr;
    }
    auto contextState = std::make_unique<State>();
    contextState->module = module;
    contextState->context = made;
    return std::unique_ptr<Context>(new Context(std::move(contextState)));
}

std::uint32_t Context::GetUserKey(std::uint32_t keySpec) const {
    return state->module->getUserKey(*state->context, keySpec);
}

bool Context::GenerateKeyPair(std::uint32_t keySpec) {
    return state->module->generateKeyPair(*state->context, keySpec);
}

struct Hash::State {
    const crypto_module::Entries* module = nullptr;
    crypto_module::HashState* hash = nullptr;

    ~State() { module->releaseHash(hash); }
};

Hash::Hash(std::unique_ptr<State> hashState) : state(std::move(hashState)) {}
Hash::~Hash() = default;

std::unique_ptr<Hash> Hash::CreateMd5(const Context& context) {
    const crypto_module::Entries* module = context.state->module;
    crypto_module::HashState* made = module->createMd5(*context.state->context);
    if (!made) {
        return nullptr;
    }
    auto hashState = std::make_unique<State>();
    hashState->module = module;
    hashState->hash = made;
    return std::unique_ptr<Hash>(new Hash(std::move(hashState)));
}

bool Hash::HashData(const unsigned char* data, std::uint32_t length) {
    return state->module->hashData(*state->hash, data, length);
}

struct Rc4Key::State {
    const crypto_module::Entries* module = nullptr;
    crypto_module::Rc4State* key = nullptr;

    ~State() { module->releaseRc4(key); }
};

Rc4Key::Rc4Key(std::unique_ptr<State> keyState) : state(std::move(keyState)) {}
Rc4Key::~Rc4Key() = default;

std::unique_ptr<Rc4Key> Rc4Key::Derive(const Context& context, const Hash& hash) {
    const crypto_module::Entries* module = context.state->module;
    crypto_module::Rc4State* made = module->deriveRc4(*context.state->context, *hash.state->hash);
    if (!made) {
        return nullptr;
    }
    auto keyState = std::make_unique<State>();
    keyState->module = module;
    keyState->key = made;
    return std::unique_ptr<Rc4Key>(new Rc4Key(std::move(keyState)));
}

bool Rc4Key::Transform(unsigned char* data, std::uint32_t& length) {
    return state->module->transform(*state->key, data, length);
}

}  // namespace crypto
