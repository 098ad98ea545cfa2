/*
 * Exports the module's single static table of its ten implementations, in Entries order, which the
 * loader finds by the exported name.
 */
#include "platform/openssl/CryptoModule.h"

extern "C" __attribute__((visibility("default"))) const crypto_module::Entries*
QuorvaneCryptoModule1() {
    using namespace crypto_module;
    static constexpr Entries entries{&Acquire,    &ReleaseContext, &GetUserKey, &GenerateKeyPair,
                                     &CreateMd5,  &ReleaseHash,    &HashData,   &DeriveRc4,
                                     &ReleaseRc4, &Transform};
    return &entries;
}
