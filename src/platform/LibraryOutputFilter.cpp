#include "platform/LibraryOutputFilter.h"

#include <QtGlobal>
#include <cstring>
#include <string>
#include <thread>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace lumo {

bool TLibraryOutputFilter::IsLibraryNoise(const char* line, size_t length) {
    static const char* const prefixes[] = {"libpng error: ", "libpng warning: "};
    for (const char* prefix : prefixes) {
        const size_t n = std::strlen(prefix);
        if (length >= n && std::memcmp(line, prefix, n) == 0)
            return true;
    }
    return false;
}

#ifndef Q_OS_WIN

struct TLibraryOutputFilter::Impl {
    int original = -1; // the real error output
    int readEnd = -1;
    std::thread reader;

    void Pass(const std::string& line) const {
        if (IsLibraryNoise(line.data(), line.size()))
            return;
        for (size_t done = 0; done < line.size();) {
            const ssize_t n = ::write(original, line.data() + done, line.size() - done);
            if (n <= 0)
                return;
            done += size_t(n);
        }
    }

    void Read() const {
        std::string line;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(readEnd, buffer, sizeof buffer);
            if (n <= 0)
                break; // every writer is gone
            for (ssize_t i = 0; i < n; ++i) {
                line += buffer[i];
                if (buffer[i] == '\n') {
                    Pass(line);
                    line.clear();
                }
            }
        }
        if (!line.empty())
            Pass(line);
    }
};

TLibraryOutputFilter::TLibraryOutputFilter() {
    int ends[2];
    if (::pipe(ends) != 0)
        return;
    const int original = ::dup(STDERR_FILENO);
    if (original < 0 || ::dup2(ends[1], STDERR_FILENO) < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        if (original >= 0)
            ::close(original);
        return;
    }
    ::close(ends[1]); // the error output is now the only writer
    d = std::make_unique<Impl>();
    d->original = original;
    d->readEnd = ends[0];
    d->reader = std::thread([impl = d.get()] { impl->Read(); });
}

TLibraryOutputFilter::~TLibraryOutputFilter() {
    if (!d)
        return;
    // Putting the real error output back closes the pipe's last writer; the reader passes
    // on what is left and ends.
    ::dup2(d->original, STDERR_FILENO);
    d->reader.join();
    ::close(d->readEnd);
    ::close(d->original);
}

#else

struct TLibraryOutputFilter::Impl {};
TLibraryOutputFilter::TLibraryOutputFilter() = default;
TLibraryOutputFilter::~TLibraryOutputFilter() = default;

#endif

} // namespace lumo
