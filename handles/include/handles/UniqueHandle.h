// std::unique_ptr that releases its object with the C library's own function.
#ifndef CFDI33_HANDLES_UNIQUEHANDLE_H
#define CFDI33_HANDLES_UNIQUEHANDLE_H

#include <memory>

namespace cfdi33::handles {

template <auto Free>
struct FreeWith {
    template <typename T>
    void operator()(T* object) const noexcept {
        Free(object);
    }
};

// UniqueHandle<BIO, BIO_free> owns a BIO*. Free is any function (not a
// macro) that takes the pointer.
template <typename T, auto Free>
using UniqueHandle = std::unique_ptr<T, FreeWith<Free>>;

}  // namespace cfdi33::handles

#endif
