/*
 * Maps each maker product to its uninstall product codes and answers registry questions about
 * those codes under the Uninstall key in HKLM. ProductCodesOf filters the table into an ordered
 * list, and the list-form functions walk that list, stopping at the first code whose key exists or
 * whose value reads. The edition-flag form splits the work: DetectEdition marks one code, and the
 * three getters then read only from the first marked code, so DetectEdition must run first or the
 * getters read nothing. Every path is built by UninstallKeyOf from UninstallKeyPath.
 */
#include "products/ProductCodes.h"

#include <string_view>

#include "products/RegistryApplications.h"
#include "products/RegistryLookups.h"

namespace {

// Value names read from each product code's uninstall key.
constexpr char16_t kInstallDate[] = u"InstallDate";
constexpr char16_t kInstallLocation[] = u"InstallLocation";
constexpr char16_t kDisplayVersion[] = u"DisplayVersion";

// Joins the uninstall root and one product code with a backslash, so a code "{X}" names
// UninstallKeyPath\{X}; every lookup in this file goes under HKLM.
std::u16string UninstallKeyOf(const std::u16string& code) {
    std::u16string path = UninstallKeyPath;
    path += u'\\';
    path += code;
    return path;
}

// Tries each code in list order and stops at the first whose read succeeds. When no read succeeds,
// including for an empty list, the result is just whether `out` holds text afterwards.
bool ReadFirstFound(Registry& registry, const ProductCodeList& codes, std::u16string_view valueName,
                    std::u16string& out) {
    for (const std::u16string& code : codes) {
        if (RegReadString(registry, RegistryRoot::LocalMachine, UninstallKeyOf(code), valueName,
                          out)) {
            return true;
        }
    }
    return !out.empty();
}

// Reads from the key of the first flagged code only and then stops, even if that read fails; a
// later flagged code is never tried. The loop stays within the shorter of `codes` and `flags`, and
// with no flag set nothing is read and the result depends on what `out` already held.
bool ReadFlagged(Registry& registry, const ProductEditionFlags& editions,
                 std::u16string_view valueName, std::u16string& out) {
    for (std::size_t i = 0; i < editions.codes.size() && i < editions.flags.size(); ++i) {
        if (editions.flags[i] != 0) {
            RegReadString(registry, RegistryRoot::LocalMachine, UninstallKeyOf(editions.codes[i]),
                          valueName, out);
            break;
        }
    }
    return !out.empty();
}

// One table row: a product and one of its uninstall codes; a product with several editions has
// several rows.
struct MakerProductCode {
    MakerProduct product;
    std::u16string_view code;
};

// The uninstall keys of the maker's editions and releases, each product's codes in the order the
// lookups try them.
constexpr MakerProductCode kMakerProductCodes[] = {
    {MakerProduct::Gatekind, u"{92C2FD82-0C75-4586-92DA-885152BE65F7}"},
    {MakerProduct::Gatekind, u"{CD7F8393-7076-4378-8E64-7437D2149C6D}"},
    {MakerProduct::Gatekind, u"{44A4AD33-E61E-4656-BABB-733E2401EA8D}"},
    {MakerProduct::Gatekind, u"{3E4ACC85-799E-4798-952B-F003459565DE}"},
    {MakerProduct::Gatekind, u"{DB867D70-5CC2-4AAB-ABD2-BD196A429E66}"},
    {MakerProduct::Gatekind, u"{AF3D5A3B-657D-4D7C-8315-31F9295BF9D9}"},
    {MakerProduct::Sleepwise, u"{61ACF84E-0AFF-467E-A61D-7F3CB43A4119}"},
    {MakerProduct::Sleepwise, u"{52175986-040C-4E5F-8CA3-5C7E1F0FBA09}"},
    {MakerProduct::Sleepwise, u"{E8CCE380-DBCD-4F16-8D92-D7AD8F1EE638}"},
    {MakerProduct::Sleepwise, u"{60DBC222-CE0B-4852-8392-F8402399A7D0}"},
    {MakerProduct::NovellPlugins, u"{60A95306-9E0C-4BE8-BA07-65C8C832CF6D}"},
    {MakerProduct::NovellPlugins, u"{885464D5-CFE2-49C5-8423-5933A8192032}"},
    {MakerProduct::Hubdesk, u"{2C31FD17-246C-4356-80D5-1573952EBA58}"},
    {MakerProduct::Runwarden, u"{C730DE04-9485-4FC7-B816-541B2EE02ED1}"},
    {MakerProduct::Runwarden, u"{521D96EC-5D2A-4762-AA77-DF437DAEF6D3}"},
    {MakerProduct::Runwarden, u"{8FA3DB53-D328-4820-824E-3E15E40EEE16}"},
    {MakerProduct::Runwarden, u"{E9613F65-F583-4AD2-83CD-B992AB7724AE}"},
    {MakerProduct::Runwarden, u"{70FE7AAA-D98A-42D0-B318-3E900EF78708}"},
    {MakerProduct::Runwarden, u"{72E032DD-871A-4E59-8C43-7029DCC99979}"},
    {MakerProduct::Runwarden, u"{A2B79DC6-BF06-4560-9268-F22AE20EEFFD}"},
    {MakerProduct::Runwarden, u"{3C1D0AF0-B183-4958-97A9-76BD4F246093}"},
    {MakerProduct::Runwarden, u"{B68D8917-FD8C-4F18-89C0-D1A19FF6BF80}"},
    {MakerProduct::Runwarden, u"{5D3043DC-8C5A-4641-8F3B-E47E9BCCF75F}"},
    {MakerProduct::Runwarden, u"{8496BA21-7099-4C9C-9205-77E2DB4C1B2C}"},
    {MakerProduct::Runwarden, u"{196459D8-A8BC-44A1-9BB2-EA1D5D0917FB}"},
    {MakerProduct::Runwarden, u"{ECF3BF27-4BDF-4BC0-AEC9-7FD78294CC60}"},
    {MakerProduct::Runwarden, u"{603220F9-8FDA-4B77-88D0-276283902D02}"},
    {MakerProduct::Runwarden, u"{E5219E1D-CB1E-47BD-9AC7-7DE9F65DD1CF}"},
    {MakerProduct::Runwarden, u"{6748DBEE-421D-4439-8BCB-0A55482EC26E}"},
    {MakerProduct::Runwarden, u"{06BF83B8-EAFE-4870-BB1F-01F5C5CA4534}"},
    {MakerProduct::Runwarden, u"{4465F34E-35EC-4A4E-988D-2120AD731646}"},
    {MakerProduct::Runwarden, u"{9C3809FD-E744-4739-9456-595835654CEF}"},
    {MakerProduct::Runwarden, u"{CA44510D-40A1-4D3C-AAA5-799B76B64734}"},
    {MakerProduct::Runwarden, u"{992D8FDC-9DF1-49C7-9727-F615CF56B079}"},
    {MakerProduct::Runwarden, u"{67B60521-AAA3-43E8-A7C1-112009AB2063}"},
    {MakerProduct::Runwarden, u"{32AC198A-9A5F-412C-8F74-1526ABF408A7}"},
    {MakerProduct::Runwarden, u"{3D0B714D-DDE2-40BE-B37F-DE2CB61112AB}"},
    {MakerProduct::Runwarden, u"{32D511B5-CDC4-4A0A-95EF-683AFABB8E51}"},
    {MakerProduct::Runwarden, u"{A8420B70-71B1-4678-8DE3-D2659FF4BFDD}"},
    {MakerProduct::Runwarden, u"{325FE03E-4964-447C-8F41-D88877F5DDA1}"},
    {MakerProduct::Runwarden, u"{1B906CC5-8F68-4E70-BBAB-A68D8F769F1E}"},
    {MakerProduct::Runwarden, u"{40E188DF-B1B2-4EAB-BCDC-32B9D4613257}"},
    {MakerProduct::Runwarden, u"{C14ADBAC-E33C-4B02-8CC9-BE982D26AE8E}"},
    {MakerProduct::Runwarden, u"{28334476-3476-46F7-A1CC-C018F1CF9CCA}"},
    {MakerProduct::Runwarden, u"{0F54C45C-23ED-40DD-872E-3449E4E6F210}"},
    {MakerProduct::GatekindLoadIn, u"{4EDE7525-2C6F-46C6-AA36-6C441929ED3E}"},
    {MakerProduct::GatekindLoadIn, u"{883C754D-8658-4B34-AB07-E341B3F30FD4}"},
    {MakerProduct::GatekindLoadIn, u"{8D35466C-49C1-4BDD-9DF3-399D24024C16}"},
    {MakerProduct::SleepwiseLoadIn, u"{FFFAD7A8-1E9E-46A6-BF91-135C51B4E043}"},
    {MakerProduct::SleepwiseLoadIn, u"{5E792AB5-8DE4-45D3-B2F4-061145980200}"},
    {MakerProduct::SleepwiseLoadIn, u"{E3D0B1D4-76EF-429B-8167-25AAFAC07B6C}"},
    {MakerProduct::SleepwiseLoadIn, u"{28AB9AE1-5AB9-4BB1-86F8-7F2DC29321CA}"},
    {MakerProduct::RunwardenLoadIn, u"{9B4DE1DD-F6FA-47C9-8859-1CC77B480D1B}"},
    {MakerProduct::RunwardenLoadIn, u"{EF763EF4-92A2-45D7-905F-72B76FE3772A}"},
    {MakerProduct::RunwardenLoadIn, u"{A4EA5942-2CC9-4521-A0DE-6F5CC630D9BE}"},
    {MakerProduct::RunwardenLoadIn, u"{B7DB313D-ECDA-4D29-B3EE-29E191377F6A}"},
    {MakerProduct::HubdeskAgent, u"{65FC2582-7104-4A48-A69C-645DF794A596}"},
    {MakerProduct::HubdeskAgent, u"{1FEB625D-366C-4FAD-83AB-2F61A49FD171}"},
    {MakerProduct::HubdeskAgent, u"{C92BD990-FABF-464A-8281-C4BCCD4D4429}"},
    {MakerProduct::HubdeskAgent, u"{063447EF-9375-4791-BF9E-7651F4F4761E}"},
    {MakerProduct::HubdeskAgent, u"{25A6EF49-57E5-420E-A42C-0834AA47BABA}"},
};

}  // namespace

// Scans the whole table and keeps matching codes in table order, so Hubdesk yields one code and a
// product with no rows yields an empty list. Each call builds a fresh list.
ProductCodeList ProductCodesOf(MakerProduct product) {
    ProductCodeList codes;
    for (const MakerProductCode& entry : kMakerProductCodes) {
        if (entry.product == product) {
            codes.emplace_back(entry.code);
        }
    }
    return codes;
}

// The key only has to exist; no value inside it is read. An empty list gives false.
bool IsProductInstalled(Registry& registry, const ProductCodeList& codes) {
    for (const std::u16string& code : codes) {
        if (RegKeyExists(registry, RegistryRoot::LocalMachine, UninstallKeyOf(code))) {
            return true;
        }
    }
    return false;
}

bool GetProductInstallDate(Registry& registry, const ProductCodeList& codes, std::u16string& out) {
    return ReadFirstFound(registry, codes, kInstallDate, out);
}

bool GetProductInstallLocation(Registry& registry, const ProductCodeList& codes,
                               std::u16string& out) {
    return ReadFirstFound(registry, codes, kInstallLocation, out);
}

bool GetProductDisplayVersion(Registry& registry, const ProductCodeList& codes,
                              std::u16string& out) {
    return ReadFirstFound(registry, codes, kDisplayVersion, out);
}

// Marks only the first code whose key exists and leaves every other flag as it was, so flags set
// by an earlier call stay set. The getters read from the lowest flagged index, which after one
// call on fresh flags is the one just set.
bool DetectEdition(Registry& registry, ProductEditionFlags& editions) {
    for (std::size_t i = 0; i < editions.codes.size() && i < editions.flags.size(); ++i) {
        if (RegKeyExists(registry, RegistryRoot::LocalMachine, UninstallKeyOf(editions.codes[i]))) {
            // ReadFlagged treats any non-zero flag as marked.
            editions.flags[i] = 1;
            return true;
        }
    }
    return false;
}

// Same value names as the list form, but read through the edition flags set by DetectEdition.
bool GetProductInstallDate(Registry& registry, const ProductEditionFlags& editions,
                           std::u16string& out) {
    return ReadFlagged(registry, editions, kInstallDate, out);
}

bool GetProductInstallLocation(Registry& registry, const ProductEditionFlags& editions,
                               std::u16string& out) {
    return ReadFlagged(registry, editions, kInstallLocation, out);
}

bool GetProductDisplayVersion(Registry& registry, const ProductEditionFlags& editions,
                              std::u16string& out) {
    return ReadFlagged(registry, editions, kDisplayVersion, out);
}
