/*
 * Gives TargetRefusal its own std::error_category, so refusals travel in std::error_code beside
 * system codes. Every refusal maps to the permission_denied condition, so comparing such a code
 * with std::errc::permission_denied holds.
 */
#include <string>

#include "platform/files/ReplaceFile.h"

namespace file_access {

namespace {

class TargetRefusalCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "file target"; }
    std::string message(int value) const override {
        switch (static_cast<TargetRefusal>(value)) {
            case TargetRefusal::NotARegularFile:
                return "not a regular file; it is left as it is";
            case TargetRefusal::SymbolicLink:
                return "a symbolic link; nothing is written through it";
        }
        // Reached only for a value outside TargetRefusal.
        return "refused";
    }
    // The messages and file dialogs treat a refused target as one the user may not write.
    std::error_condition default_error_condition(int) const noexcept override {
        return std::make_error_condition(std::errc::permission_denied);
    }
};

const std::error_category& RefusalCategory() {
    // One static instance: error categories compare by address, which IsTargetRefusal relies on.
    static const TargetRefusalCategory category;
    return category;
}

}  // namespace

std::error_code MakeErrorCode(TargetRefusal refusal) {
    return std::error_code(static_cast<int>(refusal), RefusalCategory());
}

bool IsTargetRefusal(const std::error_code& error) {
    return error.category() == RefusalCategory();
}

}  // namespace file_access
