// The raw tables behind CodePage.cpp.
#pragma once

namespace rtl::detail {
extern const char16_t kCp1251[256];
extern const char16_t kCp866[256];
extern const char16_t kCp1252[256];
extern const char16_t kCp1250[256];
extern const char16_t kCp437[256];
extern const char16_t kCp850[256];
extern const char16_t kCp852[256];
}  // namespace rtl::detail
