#pragma once

#include <memory>

namespace lumo {

// Some libraries write straight to the error output, past every message handler: libpng
// prints "libpng error: …" for each damaged PNG the image reader meets. While this object
// lives, the process's error output runs through a filter that drops such lines and passes
// everything else on unchanged. Where that cannot be set up, nothing changes.
class TLibraryOutputFilter {
public:
    TLibraryOutputFilter();
    ~TLibraryOutputFilter(); // restores the error output; what was written so far is passed on
    TLibraryOutputFilter(const TLibraryOutputFilter&) = delete;
    TLibraryOutputFilter& operator=(const TLibraryOutputFilter&) = delete;

    // True for a line that is a library's remark, not the program's.
    static bool IsLibraryNoise(const char* line, size_t length);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace lumo
