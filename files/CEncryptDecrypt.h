#pragma once

#include <cstdint>
#include <string>

// Encrypts and decrypts report files in place with RC4 under a key derived from a password.
// Created for one save or one open; holds no cryptographic handle between calls.
class CEncryptDecrypt {
public:
    explicit CEncryptDecrypt(std::u16string container);
    virtual ~CEncryptDecrypt() = default;

    bool EncryptBuffer(unsigned char* data, std::uint32_t length, const unsigned char* password,
                       std::uint32_t passwordLength);
    bool DecryptBuffer(unsigned char* data, std::uint32_t length, const unsigned char* password,
                       std::uint32_t passwordLength);

    // Makes sure the key container exists with its signature and key-exchange key pairs.
    bool PrepareKeyContainer();
    bool TransformBuffer(unsigned char* data, std::uint32_t length, const unsigned char* password,
                         std::uint32_t passwordLength, bool encrypt);

    bool IsReady() const { return m_bReady; }

private:
    std::u16string m_strContainer;
    bool m_bReady;
};
