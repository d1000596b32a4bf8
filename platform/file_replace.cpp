/*
 * Builds the new content in memory, copies it to a freshly made temporary file, syncs that file
 * and only then renames it over the target, so a failure in an earlier step keeps the rename from
 * happening.
 */
#include "platform/file_replace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/exceptions.h"

namespace {

mode_t NewFileMode(const std::string& FileName) {
    struct stat st {};
    if (::stat(FileName.c_str(), &st) == 0) return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

[[noreturn]] void CreateFailed(const std::string& FileName, int Error) {
    throw EFCreateError("Cannot create file \"" + FileName + "\". " + std::strerror(Error));
}

}  // namespace

void SaveFileReplacing(const std::string& FileName, const std::function<void(TStream& Stream)>& Write) {
    // The content is complete before the disk is touched.
    TMemoryStream content;
    Write(content);

    // mkstemp overwrites the six X characters in place, so temp afterwards holds the real path
    // that unlink and rename need.
    std::string temp = FileName + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) CreateFailed(FileName, errno);
    // mkstemp creates the file readable and writable by its owner alone, so the final mode has to
    // be set before the rename.
    bool written = ::fchmod(fd, NewFileMode(FileName)) == 0;
    const uint8_t* p = content.Memory();
    size_t left = content.Bytes().size();
    while (written && left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            written = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    const int writeError = errno;
    written = written && ::fsync(fd) == 0;
    if (::close(fd) != 0) written = false;
    if (!written) {
        ::unlink(temp.c_str());
        throw EWriteError(std::string(platform_messages::WriteError) + ": " + std::strerror(writeError));
    }
    if (::rename(temp.c_str(), FileName.c_str()) != 0) {
        // Saved first because unlink may change errno.
        const int e = errno;
        ::unlink(temp.c_str());
        CreateFailed(FileName, e);
    }
}
