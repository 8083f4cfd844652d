#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Shared by the server's fuzz targets: a reader that breaks one of its promises (a stake off the
// board, an amount past the maximum, a limit out of its range) counts as a finding like a crash.
namespace fuzz::server {

inline QString text(const std::uint8_t *data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

[[noreturn]] inline void fail(const char *promise)
{
    std::fprintf(stderr, "server reader broke its promise: %s\n", promise);
    std::abort();
}

inline void expect(bool holds, const char *promise)
{
    if (!holds)
        fail(promise);
}

} // namespace fuzz::server
