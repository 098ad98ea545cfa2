#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The cryptographic service the report files need, shaped after the Windows base provider:
// a per-user key container with two key pairs, MD5 hashes and RC4 keys derived from them.
// Every object is acquired and released within one operation.
namespace crypto {

// Result codes, as the Windows provider reports them.
inline constexpr std::uint32_t kOk = 0;
inline constexpr std::uint32_t kNoKey = 0x8009000D;           // NTE_NO_KEY
inline constexpr std::uint32_t kExistingKeySet = 0x8009000F;  // NTE_EXISTS
inline constexpr std::uint32_t kBadKeySet = 0x80090016;       // NTE_BAD_KEYSET
inline constexpr std::uint32_t kKeySetEntryBad = 0x8009001A;  // NTE_KEYSET_ENTRY_BAD
inline constexpr std::uint32_t kFailure = 0x80090020;         // NTE_FAIL

// Flags of Acquire.
inline constexpr std::uint32_t kNewKeySet = 0x8;             // CRYPT_NEWKEYSET
inline constexpr std::uint32_t kVerifyContext = 0xF0000000;  // CRYPT_VERIFYCONTEXT

// Key pair kinds.
inline constexpr std::uint32_t kKeyExchange = 1;  // AT_KEYEXCHANGE
inline constexpr std::uint32_t kSignature = 2;    // AT_SIGNATURE

// The folder that holds the user's key containers: quorvane/keys in the user's data folder;
// empty when the user has none.
std::string KeyContainerFolder();

class Context;
class Hash;

// A context on a key container (or, with kVerifyContext, on none: its key pairs live in memory).
class Context {
public:
    // Null on failure, with the reason in `error` (kBadKeySet: no such container; kExistingKeySet:
    // kNewKeySet on one that exists).
    static std::unique_ptr<Context> Acquire(std::u16string_view container, std::uint32_t flags,
                                            std::uint32_t& error);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // Whether the key pair of that kind exists: kOk or kNoKey, or kKeySetEntryBad when what the
    // container holds for it is damaged or unreadable (kFailure for a kind there is not).
    std::uint32_t GetUserKey(std::uint32_t keySpec) const;
    // Creates the key pair of that kind, stored in the container in place of a damaged one. When
    // another process stores one at the same moment, either pair may be the one kept.
    bool GenerateKeyPair(std::uint32_t keySpec);

private:
    struct State;
    explicit Context(std::unique_ptr<State> contextState);
    std::unique_ptr<State> state;
    friend class Hash;
    friend class Rc4Key;
};

// An MD5 hash being computed on a context.
class Hash {
public:
    static std::unique_ptr<Hash> CreateMd5(const Context& context);
    ~Hash();
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;

    bool HashData(const unsigned char* data, std::uint32_t length);

private:
    struct State;
    explicit Hash(std::unique_ptr<State> hashState);
    std::unique_ptr<State> state;
    friend class Rc4Key;
};

// An RC4 key derived from a hash as the base provider derives one by default: 40 bits taken
// from the hash, followed by 11 zero bytes of salt, 16 key bytes in all.
class Rc4Key {
public:
    static std::unique_ptr<Rc4Key> Derive(const Context& context, const Hash& hash);
    ~Rc4Key();
    Rc4Key(const Rc4Key&) = delete;
    Rc4Key& operator=(const Rc4Key&) = delete;

    // Transforms `length` bytes in place in one final call (RC4 encrypts and decrypts alike);
    // `length` receives the count transformed.
    bool Transform(unsigned char* data, std::uint32_t& length);

private:
    struct State;
    explicit Rc4Key(std::unique_ptr<State> keyState);
    std::unique_ptr<State> state;
};

}  // namespace crypto
