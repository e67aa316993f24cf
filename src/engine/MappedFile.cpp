#include "engine/MappedFile.h"

#include <sys/mman.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <mutex>

namespace tarnwick {
namespace {

// The mapping the thread reads: [from, to) in whole pages; `to` is 0 when it reads none.
struct Reading {
    uintptr_t from;
    uintptr_t to;
    bool lost;
};
thread_local Reading reading{0, 0, false};

struct sigaction previousAction {};
uintptr_t pageSize = 4096;

void onBusError(int signal, siginfo_t* info, void* context) {
    Reading& r = reading;
    const auto at = reinterpret_cast<uintptr_t>(info->si_addr);
    if (info->si_code > 0 && r.to != 0 && at >= r.from && at < r.to) {
        // The rest of the mapping, from the lost page on, becomes zeros: the read goes on and the
        // reader learns that it read bytes that were not the file's.
        const uintptr_t page = at & ~(pageSize - 1);
        void* zeros = ::mmap(reinterpret_cast<void*>(page), r.to - page, PROT_READ,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros != MAP_FAILED) {
            r.lost = true;
            return;
        }
    }
    // Not ours: as it would have gone without this handler.
    if ((previousAction.sa_flags & SA_SIGINFO) != 0 && previousAction.sa_sigaction != nullptr) {
        previousAction.sa_sigaction(signal, info, context);
    } else if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN &&
               previousAction.sa_handler != nullptr) {
        previousAction.sa_handler(signal);
    } else {
        // The fault comes again on return, now with the default action.
        ::sigaction(SIGBUS, &previousAction, nullptr);
    }
}

}  // namespace

void MappedFile::prepare() {
    static std::once_flag once;
    std::call_once(once, [] {
        const long page = ::sysconf(_SC_PAGESIZE);
        if (page > 0) pageSize = static_cast<uintptr_t>(page);
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &previousAction);
    });
}

MappedFile::MappedFile(int fd, size_t size) {
    if (size == 0) return;
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (data == MAP_FAILED) return;
    data_ = static_cast<const unsigned char*>(data);
    size_ = size;
    length_ = (size + pageSize - 1) & ~(pageSize - 1);
}

MappedFile::~MappedFile() {
    if (data_) ::munmap(const_cast<unsigned char*>(data_), length_);
}

void MappedFile::beginReading() const {
    const auto from = reinterpret_cast<uintptr_t>(data_);
    reading = Reading{from, from + length_, false};
}

bool MappedFile::endReading() const {
    const bool lost = reading.lost;
    reading = Reading{0, 0, false};
    return lost;
}

}  // namespace tarnwick
