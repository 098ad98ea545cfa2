#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/registry/Registry.h"

// A maker product is recognised by its uninstall entries: HKLM\...\Uninstall\<product code>, in
// either registry view. Each product has an ordered list of product codes, one per edition or
// release.

using ProductCodeList = std::vector<std::u16string>;

// The maker's products that are recognised by product codes.
enum class MakerProduct {
    Gatekind,
    Sleepwise,
    NovellPlugins,
    Hubdesk,
    Runwarden,
    GatekindLoadIn,
    SleepwiseLoadIn,
    RunwardenLoadIn,
    HubdeskAgent,
};

// The codes of one product, in the order the lookups try them.
ProductCodeList ProductCodesOf(MakerProduct product);

// List form: every code is tried in order.

// True for the first code whose uninstall key exists.
bool IsProductInstalled(Registry& registry, const ProductCodeList& codes);
// The value of the first code whose value reads non-empty; true when `out` is non-empty.
bool GetProductInstallDate(Registry& registry, const ProductCodeList& codes, std::u16string& out);
bool GetProductInstallLocation(Registry& registry, const ProductCodeList& codes,
                               std::u16string& out);
bool GetProductDisplayVersion(Registry& registry, const ProductCodeList& codes,
                              std::u16string& out);

// Edition-flag form: detection marks the edition found, and the values are read from that
// edition's key only.
struct ProductEditionFlags {
    explicit ProductEditionFlags(ProductCodeList editionCodes)
        : codes(std::move(editionCodes)), flags(codes.size(), 0) {}

    ProductCodeList codes;
    std::vector<std::uint32_t> flags;  // one per code, all zero until detected
};

// Sets the flag of the first code whose uninstall key exists and returns true; false when none
// exists.
bool DetectEdition(Registry& registry, ProductEditionFlags& editions);
// The value from the key of the first flagged code (no later code is tried); true when `out`
// is non-empty.
bool GetProductInstallDate(Registry& registry, const ProductEditionFlags& editions,
                           std::u16string& out);
bool GetProductInstallLocation(Registry& registry, const ProductEditionFlags& editions,
                               std::u16string& out);
bool GetProductDisplayVersion(Registry& registry, const ProductEditionFlags& editions,
                              std::u16string& out);
