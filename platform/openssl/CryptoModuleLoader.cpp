/*
 * Backs the crypto layer's Context, Hash and Rc4Key with objects the crypto module makes. Module()
 * opens the module once and keeps its entry table; here only Context::Acquire calls it, and each
 * Hash and Rc4Key takes the table from the Context it comes from. Each class's State owns one
 * module handle along with that table and, when destroyed, gives the handle back through the
 * matching release entry.
 */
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
    // Function-local statics are initialized once, even when first calls race, so a second
    // thread's first encrypt never opens the module twice; a failed open leaves entries null for
    // the whole run.
    static ProgramModule module(kCryptoModuleFile);
    static const crypto_module::Entries* const entries =
        module.EntryTable<crypto_module::Entries>(kCryptoModuleEntry);
    return entries;
}

// What the module made for one object, given back to the module when the object goes.
template <typename Handle, void (*crypto_module::Entries::*Release)(Handle*)>
struct ModuleHandle {
    ModuleHandle(const crypto_module::Entries* owner, Handle* made) : module(owner), handle(made) {}
    ~ModuleHandle() { (module->*Release)(handle); }
    ModuleHandle(const ModuleHandle&) = delete;
    ModuleHandle& operator=(const ModuleHandle&) = delete;

    const crypto_module::Entries* module;
    Handle* handle;
};

}  // namespace

std::string KeyContainerFolder() {
    std::optional<std::string> dataHome = shell::UserDataFolder();
    // Empty when no data folder is known; the module then refuses named containers.
    return dataHome ? *dataHome + "/quorvane/keys" : std::string();
}

struct Context::State
    : ModuleHandle<crypto_module::ContextState, &crypto_module::Entries::releaseContext> {
    using ModuleHandle::ModuleHandle;
};

Context::Context(std::unique_ptr<State> contextState) : state(std::move(contextState)) {}
Context::~Context() = default;

std::unique_ptr<Context> Context::Acquire(std::u16string_view container, std::uint32_t flags,
                                          std::uint32_t& error) {
    // Preset so that a missing module reports kFailure; otherwise the module's acquire sets error
    // itself.
    error = kFailure;
    const crypto_module::Entries* module = Module();
    if (!module) {
        return nullptr;
    }
    crypto_module::ContextState* made =
        module->acquire(KeyContainerFolder(), container, flags, error);
    // The State keeps the table beside the handle, so later calls and the release reach the module
    // that made it.
    return made ? std::unique_ptr<Context>(new Context(std::make_unique<State>(module, made)))
                : nullptr;
}

std::uint32_t Context::GetUserKey(std::uint32_t keySpec) const {
    return state->module->getUserKey(*state->handle, keySpec);
}

bool Context::GenerateKeyPair(std::uint32_t keySpec) {
    return state->module->generateKeyPair(*state->handle, keySpec);
}

struct Hash::State : ModuleHandle<crypto_module::HashState, &crypto_module::Entries::releaseHash> {
    using ModuleHandle::ModuleHandle;
};

Hash::Hash(std::unique_ptr<State> hashState) : state(std::move(hashState)) {}
Hash::~Hash() = default;

std::unique_ptr<Hash> Hash::CreateMd5(const Context& context) {
    const crypto_module::Entries* module = context.state->module;
    crypto_module::HashState* made = module->createMd5(*context.state->handle);
    return made ? std::unique_ptr<Hash>(new Hash(std::make_unique<State>(module, made))) : nullptr;
}

bool Hash::HashData(const unsigned char* data, std::uint32_t length) {
    return state->module->hashData(*state->handle, data, length);
}

struct Rc4Key::State : ModuleHandle<crypto_module::Rc4State, &crypto_module::Entries::releaseRc4> {
    using ModuleHandle::ModuleHandle;
};

Rc4Key::Rc4Key(std::unique_ptr<State> keyState) : state(std::move(keyState)) {}
Rc4Key::~Rc4Key() = default;

std::unique_ptr<Rc4Key> Rc4Key::Derive(const Context& context, const Hash& hash) {
    const crypto_module::Entries* module = context.state->module;
    crypto_module::Rc4State* made = module->deriveRc4(*context.state->handle, *hash.state->handle);
    return made ? std::unique_ptr<Rc4Key>(new Rc4Key(std::make_unique<State>(module, made)))
                : nullptr;
}

bool Rc4Key::Transform(unsigned char* data, std::uint32_t& length) {
    return state->module->transform(*state->handle, data, length);
}

}  // namespace crypto
