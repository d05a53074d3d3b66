// Whole-file reading and safe writing.
#include "FileIO.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

std::string CannotFindFileMessage(const std::string& path) {
    return path +
           "\nCannot find this file.\nPlease verify that the correct path and file name are given.";
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes, std::string* error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // Only a missing path gets the "cannot find" text; other stat failures, such as a
        // directory that may not be searched, get the general message.
        if (error)
            *error = errno == ENOENT ? CannotFindFileMessage(path) : std::string(kFailedToOpen);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        if (error) *error = kFailedToOpen;
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = kFailedToOpen;
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        if (error) *error = kFailedToOpen;
        return false;
    }
    return true;
}

bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes,
                     std::string* error) {
    // The temporary file shares the target's directory, so the rename stays on one file system;
    // the process id keeps two processes from writing the same one.
    const std::string temp = path + ".tmp-" + std::to_string(::getpid());
    FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) {
        if (error) *error = temp + ": " + std::strerror(errno);
        return false;
    }
    // Empty input skips fwrite and counts as written, leaving a file of zero bytes.
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The calls stand before "&& ok" so that each still runs after an earlier failure; in the
    // other order a short write would skip fclose and leak the handle.
    ok = (std::fflush(f) == 0) && ok;
    ok = (::fsync(::fileno(f)) == 0) && ok;
    // Kept now because fclose and remove may change errno; zero is reported as EIO.
    const int saved = errno;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        std::remove(temp.c_str());
        if (error) *error = path + ": " + std::strerror(saved ? saved : EIO);
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        const int e = errno;
        std::remove(temp.c_str());
        if (error) *error = path + ": " + std::strerror(e);
        return false;
    }
    return true;
}
