#pragma once

#include <windows.h>

#include <oleauto.h>
#include <wbemcli.h>

#include "platform/wmi/Variant.h"

// A property's value as the service hands it over, into the management layer's Variant, in the
// type the service documents for the property's CIM type: 8- and 16-bit signed numbers and
// characters as I2, bytes as UI1, 16- and 32-bit numbers as I4 (unsigned ones keep their bits),
// 64-bit numbers, strings, dates and references as text, booleans as booleans. A service that
// hands a value in another type (an unsigned 16-bit number as UI2, a 64-bit one as UI8) is
// converted so. A CIM type that is not known is taken from the value's own type; a value the
// layer cannot hold (a real number, an object) becomes the text the system's conversion gives,
// or a value of its type without data when it has none. Arrays keep their dimensions and
// bounds, their elements converted alike.
Variant FromSystemVariant(const VARIANT& value, CIMTYPE cimType);
