#include "files/CEncryptDecrypt.h"

#include "platform/crypto/Crypto.h"

namespace {

// The key pair of one kind exists afterwards: found, made, made in place of a damaged one, or
// made by another process at the same moment.
bool EnsureKeyPair(crypto::Context& context, std::uint32_t keySpec) {
    if (context.GetUserKey(keySpec) == crypto::kOk) {
        return true;
    }
    return context.GenerateKeyPair(keySpec) || context.GetUserKey(keySpec) == crypto::kOk;
}

bool EnsureKeyPairs(crypto::Context& context) {
    return EnsureKeyPair(context, crypto::kSignature) &&
           EnsureKeyPair(context, crypto::kKeyExchange);
}

}  // namespace

CEncryptDecrypt::CEncryptDecrypt(std::u16string container)
    : m_strContainer(std::move(container)), m_bReady(false) {
    m_bReady = PrepareKeyContainer();
}

bool CEncryptDecrypt::EncryptBuffer(unsigned char* data, std::uint32_t length,
                                    const unsigned char* password, std::uint32_t passwordLength) {
    return TransformBuffer(data, length, password, passwordLength, true);
}

bool CEncryptDecrypt::DecryptBuffer(unsigned char* data, std::uint32_t length,
                                    const unsigned char* password, std::uint32_t passwordLength) {
    return TransformBuffer(data, length, password, passwordLength, false);
}

bool CEncryptDecrypt::PrepareKeyContainer() {
    std::uint32_t error = crypto::kOk;
    std::unique_ptr<crypto::Context> context = crypto::Context::Acquire(m_strContainer, 0, error);
    if (!context) {
        context = crypto::Context::Acquire(m_strContainer, crypto::kNewKeySet, error);
        if (!context && error == crypto::kExistingKeySet) {
            // Another process made the container since it was looked for.
            context = crypto::Context::Acquire(m_strContainer, 0, error);
        }
    }
    if (context && EnsureKeyPairs(*context)) {
        return true;
    }
    // The key pairs take no part in the encryption: a container whose pairs can be neither read
    // nor made keeps no report from being saved or opened.
    context = crypto::Context::Acquire(u"", crypto::kVerifyContext, error);
    return context && EnsureKeyPairs(*context);
}

bool CEncryptDecrypt::TransformBuffer(unsigned char* data, std::uint32_t length,
                                      const unsigned char* password, std::uint32_t passwordLength,
                                      bool /*encrypt*/) {
    if (!m_bReady || !data || length == 0 || !password || passwordLength == 0) {
        return false;
    }
    std::uint32_t error = crypto::kOk;
    std::unique_ptr<crypto::Context> context = crypto::Context::Acquire(m_strContainer, 0, error);
    if (!context) {
        context = crypto::Context::Acquire(u"", crypto::kVerifyContext, error);
    }
    if (!context) {
        return false;
    }
    std::unique_ptr<crypto::Hash> hash = crypto::Hash::CreateMd5(*context);
    if (!hash || !hash->HashData(password, passwordLength)) {
        return false;
    }
    std::unique_ptr<crypto::Rc4Key> key = crypto::Rc4Key::Derive(*context, *hash);
    if (!key) {
        return false;
    }
    // RC4 is its own inverse: both directions run the same keystream over the data.
    std::uint32_t transformed = length;
    return key->Transform(data, transformed) && transformed == length;
}
