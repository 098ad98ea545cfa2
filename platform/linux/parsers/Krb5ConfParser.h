#pragma once

#include <optional>
#include <string>
#include <string_view>

// A relation of the Kerberos configuration (/etc/krb5.conf): "name = value" lines below
// "[section]", comments starting with '#' or ';'. Relations inside braces belong to a
// subsection and are passed over. The first value counts, as the Kerberos library reads a
// single-valued relation; none when the relation is absent.
std::optional<std::string> FindKrb5Relation(std::string_view text, std::string_view section,
                                            std::string_view name);
