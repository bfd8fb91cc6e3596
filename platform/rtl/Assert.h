// QG_ASSERT(cond): an invariant of the code, checked in debug builds and in
// the sanitizer build, so that the suite runs there with every check on.
// That build is optimised and defines NDEBUG, so CMake defines QG_SANITIZE
// for it. A failed check names the place and the condition and aborts;
// release builds compile the condition without evaluating it.
#pragma once

#include <cstdio>
#include <cstdlib>

#if defined(QG_SANITIZE) || !defined(NDEBUG)
#define QG_ASSERTS_LIVE 1
#define QG_ASSERT(cond) \
    ((cond) ? static_cast<void>(0) : ::rtl::AssertFailed(#cond, __FILE__, __LINE__))
#else
#define QG_ASSERTS_LIVE 0
#define QG_ASSERT(cond) static_cast<void>(sizeof(!(cond)))
#endif

namespace rtl {

[[noreturn]] inline void AssertFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant failed: %s\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace rtl
