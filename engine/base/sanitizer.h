// SPDX-License-Identifier: MIT
#pragma once

// ENCORE_ADDRESS_SANITIZER is defined in an AddressSanitizer build. GCC names such a build with
// a macro of its own; clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ENCORE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ENCORE_ADDRESS_SANITIZER 1
#endif
#endif
