#pragma once

#include <dirent.h>
#include <unistd.h>

#include <utility>

// Owners of the POSIX handles: each is released on every path, exactly once.

// An open file descriptor; -1 holds none.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    ~FileDescriptor() { Reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.fd, -1));
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return fd; }
    bool IsOpen() const { return fd >= 0; }
    explicit operator bool() const { return IsOpen(); }

    // Closes the descriptor and reports whether the close succeeded: a write can still fail
    // here, on some file systems.
    bool Close() {
        int closing = std::exchange(fd, -1);
        return closing < 0 || close(closing) == 0;
    }
    void Reset(int descriptor = -1) {
        if (fd >= 0) {
            close(fd);
        }
        fd = descriptor;
    }

private:
    int fd = -1;
};

// An open directory stream; null holds none.
class DirectoryStream {
public:
    DirectoryStream() = default;
    explicit DirectoryStream(DIR* stream) : dir(stream) {}
    ~DirectoryStream() {
        if (dir) {
            closedir(dir);
        }
    }
    DirectoryStream(DirectoryStream&& other) noexcept : dir(std::exchange(other.dir, nullptr)) {}
    DirectoryStream& operator=(DirectoryStream&& other) noexcept {
        if (this != &other) {
            if (dir) {
                closedir(dir);
            }
            dir = std::exchange(other.dir, nullptr);
        }
        return *this;
    }
    DirectoryStream(const DirectoryStream&) = delete;
    DirectoryStream& operator=(const DirectoryStream&) = delete;

    DIR* Get() const { return dir; }
    explicit operator bool() const { return dir != nullptr; }

private:
    DIR* dir = nullptr;
};
