#include "engine/TreeWalker.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace tarnwick {
namespace {

// File systems whose files are the kernel's state rather than data: reading them can block,
// never end or touch hardware.
bool isPseudoType(unsigned long type) {
    switch (type) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case SELINUX_MAGIC:
    case SMACK_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case PSTOREFS_MAGIC:
    case BPF_FS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case EFIVARFS_MAGIC:
    case BINFMTFS_MAGIC:
    case NSFS_MAGIC:
    case AUTOFS_SUPER_MAGIC:
    case USBDEVICE_SUPER_MAGIC:
    case 0x62656570:  // configfs
    case 0x65735543:  // fusectl
    case 0x19800202:  // mqueue
        return true;
    default:
        return false;
    }
}

bool onPseudoFileSystem(int fd) {
    struct statfs info {};
    if (::fstatfs(fd, &info) != 0) return false;
    return isPseudoType(static_cast<unsigned long>(info.f_type));
}

// Opens `name` in the folder `directory` (AT_FDCWD: a path) with `flags`, leaving the access times
// of the volume as they were where the owner allows it.
int openWithoutAccessTime(int directory, const char* name, int flags) {
    int fd = ::openat(directory, name, flags | O_NOATIME | O_CLOEXEC);
    if (fd < 0 && errno == EPERM) fd = ::openat(directory, name, flags | O_CLOEXEC);
    return fd;
}

// Opens a file the walk found as a regular file, if it still is one. O_NONBLOCK keeps a FIFO put
// in its place from blocking the open; O_NOFOLLOW refuses a symbolic link put in its place.
UniqueFd openRegularFile(int directory, const char* name, int& error, bool followLink = false) {
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | (followLink ? 0 : O_NOFOLLOW);
    const int fd = openWithoutAccessTime(directory, name, flags);
    if (fd < 0) {
        error = errno;
        return UniqueFd();
    }
    UniqueFd file(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = 0;  // no longer a regular file: passed by like any other
        return UniqueFd();
    }
    return file;
}

// How many folders on the way down stay open; the others are opened again from their child.
constexpr size_t openFolders = 32;

// A folder on the way down.
struct Folder {
    DIR* stream = nullptr;  // null while closed to spare descriptors
    long position = 0;      // where its listing goes on, while closed
    dev_t device = 0;
    ino_t inode = 0;
    size_t pathLength = 0;  // of the walk's path up to and with this folder
};

class Walk {
public:
    Walk(const TreeWalker::Visit& visit, ScanMessages& messages, SkippedEntries* skipped)
        : visit_(visit), messages_(messages), skipped_(skipped) {}
    ~Walk() {
        for (Folder& folder : stack_)
            if (folder.stream) ::closedir(folder.stream);
    }

    void run(const std::string& root) {
        path_ = root;
        // Followed when it is a link; a FIFO given as the root must not block the open.
        const int fd = openWithoutAccessTime(AT_FDCWD, root.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) {
            const int error = errno;
            struct stat link {};
            const bool dangling = error == ENOENT && ::lstat(root.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
            messages_.error(root + ": " + (dangling ? "a symbolic link to nothing" : std::strerror(error)));
            return;
        }
        UniqueFd file(fd);
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            messages_.error(root + ": " + std::strerror(errno));
            return;
        }
        if (onPseudoFileSystem(fd)) {
            messages_.error(root + ": on a pseudo file system, not scanned");
            return;
        }
        if (S_ISREG(info.st_mode)) {
            visit_(WalkedFile{root, std::move(file), true});
            return;
        }
        if (!S_ISDIR(info.st_mode)) {
            messages_.error(root + ": neither a regular file nor a folder");
            return;
        }
        DIR* stream = ::fdopendir(file.get());
        if (!stream) {
            messages_.error(root + ": " + std::strerror(errno));
            return;
        }
        (void)file.release();
        push(stream, info);
        while (!stack_.empty())
            if (!step()) return;
    }

private:
    void skip(const std::string& path, int error) {
        messages_.warning(path + ": " + std::strerror(error));
        if (skipped_) skipped_->add(path, std::strerror(error));
    }

    void push(DIR* stream, const struct stat& info) {
        stack_.push_back(Folder{stream, 0, info.st_dev, info.st_ino, path_.size()});
        onTheWay_.insert({info.st_dev, info.st_ino});
        // Spare descriptors: the folder that has been open longest on the way down is closed,
        // its place in the listing kept.
        if (++open_ > openFolders) {
            for (Folder& folder : stack_) {
                if (!folder.stream) continue;
                folder.position = ::telldir(folder.stream);
                ::closedir(folder.stream);
                folder.stream = nullptr;
                --open_;
                break;
            }
        }
    }

    // Leaves the innermost folder; opens its parent again from it when the parent was closed.
    // False when the parent can no longer be found where it was (the tree moved meanwhile).
    bool pop() {
        Folder left = stack_.back();
        stack_.pop_back();
        onTheWay_.erase({left.device, left.inode});
        path_.resize(stack_.empty() ? 0 : stack_.back().pathLength);
        if (stack_.empty() || stack_.back().stream) {
            if (left.stream) ::closedir(left.stream), --open_;
            return true;
        }
        Folder& parent = stack_.back();
        const int fd = left.stream ? ::openat(::dirfd(left.stream), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
        if (left.stream) ::closedir(left.stream), --open_;
        struct stat info {};
        if (fd < 0 || ::fstat(fd, &info) != 0 || info.st_dev != parent.device || info.st_ino != parent.inode) {
            if (fd >= 0) ::close(fd);
            return false;
        }
        parent.stream = ::fdopendir(fd);
        if (!parent.stream) {
            ::close(fd);
            return false;
        }
        ++open_;
        ::seekdir(parent.stream, parent.position);
        return true;
    }

    // Reads the innermost folder's next entry. False when the walk ends.
    bool step() {
        Folder& folder = stack_.back();
        errno = 0;
        const dirent* entry = ::readdir(folder.stream);
        if (!entry) {
            // A listing that fails leaves the rest of that folder unread.
            if (errno != 0) skip(path_, errno);
            if (!pop()) {
                messages_.error(path_ + ": moved during the walk; the rest of the tree was not scanned");
                return false;
            }
            return true;
        }
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return true;
        const int directory = ::dirfd(folder.stream);
        unsigned char type = entry->d_type;
        const size_t length = path_.size();
        if (path_.empty() || path_.back() != '/') path_ += '/';
        path_ += name;
        bool goOn = true;
        if (type == DT_UNKNOWN) {
            struct stat info {};
            if (::fstatat(directory, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
                skip(path_, errno);
                type = DT_LNK;  // nothing to do below
            } else {
                type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_LNK;
            }
        }
        if (type == DT_REG) {
            int error = 0;
            UniqueFd fd = openRegularFile(directory, name, error);
            if (fd)
                goOn = visit_(WalkedFile{path_, std::move(fd), false});
            else if (error != 0 && error != ELOOP)
                skip(path_, error);
        } else if (type == DT_DIR) {
            enter(directory, name);
            return true;  // the path now leads into the folder entered (or back, when it was not)
        }
        // FIFOs, sockets, devices and symbolic links are passed by in silence.
        path_.resize(length);
        return goOn;
    }

    void enter(int directory, const char* name) {
        const size_t length = stack_.back().pathLength;
        const int fd = openWithoutAccessTime(directory, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) {
            const int error = errno;
            if (error != ELOOP && error != ENOTDIR) skip(path_, error);
            path_.resize(length);
            return;
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            skip(path_, errno);
            ::close(fd);
            path_.resize(length);
            return;
        }
        // A folder met again on the way down (a loop through mounts), or a pseudo file system
        // (which can only begin where the device changes), is passed by.
        const bool again = onTheWay_.count({info.st_dev, info.st_ino}) > 0;
        const bool mountPoint = info.st_dev != stack_.back().device;
        if (again || (mountPoint && onPseudoFileSystem(fd))) {
            ::close(fd);
            path_.resize(length);
            return;
        }
        DIR* stream = ::fdopendir(fd);
        if (!stream) {
            skip(path_, errno);
            ::close(fd);
            path_.resize(length);
            return;
        }
        push(stream, info);
    }

    const TreeWalker::Visit& visit_;
    ScanMessages& messages_;
    SkippedEntries* skipped_;
    std::vector<Folder> stack_;
    std::set<std::pair<dev_t, ino_t>> onTheWay_;
    std::string path_;  // of the entry at hand
    size_t open_ = 0;   // folders on the way down held open
};

}  // namespace

UniqueFd TreeWalker::openFile(const std::string& path, ScanMessages& messages) {
    if (onPseudoFileSystem(path)) {
        messages.error(path + ": on a pseudo file system, not scanned");
        return UniqueFd();
    }
    int error = 0;
    UniqueFd fd = openRegularFile(AT_FDCWD, path.c_str(), error, true);
    if (!fd) messages.error(path + ": " + (error != 0 ? std::strerror(error) : "not a regular file"));
    return fd;
}

bool TreeWalker::onPseudoFileSystem(const std::string& path) {
    struct statfs info {};
    if (::statfs(path.c_str(), &info) != 0) return false;
    return isPseudoType(static_cast<unsigned long>(info.f_type));
}

void TreeWalker::walk(const std::string& root, const Visit& visit, ScanMessages& messages, SkippedEntries* skipped) {
    Walk(visit, messages, skipped).run(root);
}

}  // namespace tarnwick
