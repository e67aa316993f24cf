#pragma once
// A file mapped read-only for a scan, spared the copy into a buffer. Another process may cut the
// file short while it is mapped; reading a page it lost raises SIGBUS, which would end the
// process. While a thread reads a mapping (between beginReading and endReading), a lost page of
// that mapping reads as zeros instead and endReading tells that the bytes read are not the file's:
// the file is then read again the ordinary way.
//
// The handler that does this is put in force by prepare() and passes every other SIGBUS on as it
// would have gone. Scans run with libyara's own fault guard off (it sets a handler around each
// scan and puts back the one it found, which races between threads, and jumps out of it), so
// ours is the one in force for every scanning thread.
#include <cstddef>

namespace tarnwick {

class MappedFile {
public:
    // Puts the handler in force; call before the first scan of the process. Safe to call again,
    // on any thread: the handler is put in force once.
    static void prepare();

    // Maps the first `size` bytes (at least one) of the file open on `fd`; mapped() is false when
    // it could not be.
    MappedFile(int fd, size_t size);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool mapped() const { return data_ != nullptr; }
    const unsigned char* data() const { return data_; }
    size_t size() const { return size_; }

    // The calling thread reads the mapping until endReading, which answers whether a page was lost
    // meanwhile. One mapping at a time per thread.
    void beginReading() const;
    bool endReading() const;

private:
    const unsigned char* data_ = nullptr;
    size_t size_ = 0;
    size_t length_ = 0;  // whole pages
};

}  // namespace tarnwick
