#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The module that holds the report files' cryptography on OpenSSL's libcrypto, so that the
// program starts without that library and a command loads it when it first encrypts or decrypts
// (a scan does so on its second thread while it reads the machine). The program reaches it
// through the crypto layer's classes (platform/crypto/Crypto.h), which hold these objects.
namespace crypto_module {

struct ContextState;
struct HashState;
struct Rc4State;

// What the module offers the program: the crypto layer's operations over the objects above,
// each made by one entry and freed by its release entry. `keyFolder` is the folder of the key
// containers (crypto::KeyContainerFolder()), empty when there is none.
struct Entries {
    ContextState* (*acquire)(const std::string& keyFolder, std::u16string_view container,
                             std::uint32_t flags, std::uint32_t& error);
    void (*releaseContext)(ContextState* context);
    std::uint32_t (*getUserKey)(const ContextState& context, std::uint32_t keySpec);
    bool (*generateKeyPair)(ContextState& context, std::uint32_t keySpec);
    HashState* (*createMd5)(const ContextState& context);
    void (*releaseHash)(HashState* hash);
    bool (*hashData)(HashState& hash, const unsigned char* data, std::uint32_t length);
    Rc4State* (*deriveRc4)(const ContextState& context, const HashState& hash);
    void (*releaseRc4)(Rc4State* key);
    bool (*transform)(Rc4State& key, unsigned char* data, std::uint32_t& length);
};

// The module's implementations of the entries.
ContextState* Acquire(const std::string& keyFolder, std::u16string_view container,
                      std::uint32_t flags, std::uint32_t& error);
void ReleaseContext(ContextState* context);
std::uint32_t GetUserKey(const ContextState& context, std::uint32_t keySpec);
bool GenerateKeyPair(ContextState& context, std::uint32_t keySpec);
HashState* CreateMd5(const ContextState& context);
void ReleaseHash(HashState* hash);
bool HashData(HashState& hash, const unsigned char* data, std::uint32_t length);
Rc4State* DeriveRc4(const ContextState& context, const HashState& hash);
void ReleaseRc4(Rc4State* key);
bool Transform(Rc4State& key, unsigned char* data, std::uint32_t& length);

}  // namespace crypto_module

// The module's file, beside the program.
inline constexpr char kCryptoModuleFile[] = "quorvane-crypto.so";
// The function `const crypto_module::Entries* ()` the module exports. Its number changes with
// the table, so that a module of another build is refused rather than called wrongly.
inline constexpr char kCryptoModuleEntry[] = "QuorvaneCryptoModule1";
