#include "platform/DurableFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Log.h"

namespace dn {

namespace {

std::string Why(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

DurableFile::AfterWrite gAfterWrite = nullptr;

}  // namespace

void DurableFile::SetAfterWrite(AfterWrite hook) {
    gAfterWrite = hook;
}

bool DurableFile::Write(const std::string& folder, const std::string& name, std::string_view text,
                        std::string& error) {
    const std::string path = folder + "/" + name;
    // The temporary file is always a new file of our own: never a link planted in its place (which would
    // make the write land wherever it points) nor a file left by a run that was killed mid-save. Something
    // that cannot be removed from its name (a folder) is left alone, and the second name is used instead.
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    std::string temp;
    int fd = -1;
    for (const char* suffix : {kTempSuffix, kSecondTempSuffix}) {
        temp = path + suffix;
        fd = ::open(temp.c_str(), kFlags, 0644);
        if (fd < 0 && errno == EEXIST && ::unlink(temp.c_str()) == 0) fd = ::open(temp.c_str(), kFlags, 0644);
        if (fd >= 0 || (errno != EISDIR && errno != EEXIST && errno != EPERM)) break;
        thread_local std::string warned;  // the save's writer thread and the settings' main thread
        if (warned != temp) {
            warned = temp;
            DN_WARN(
                "%s is in the way of the save's temporary file and is left alone; saving through another "
                "name",
                temp.c_str());
        }
    }
    if (fd < 0) {
        error = Why("cannot create", temp);
        return false;
    }
    bool ok = WriteAll(fd, text);
    if (!ok) error = Why("cannot write", temp);
    if (ok && ::fsync(fd) != 0) {
        error = Why("cannot flush", temp);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = Why("cannot close", temp);
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        error = Why("cannot rename " + temp + " to", path);
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename is durable only once the folder's entry is on disk.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        error = Why("cannot open the folder", folder);
        return false;
    }
    ok = ::fsync(dir) == 0;
    if (!ok) error = Why("cannot flush the folder", folder);
    ::close(dir);
    if (ok && gAfterWrite) gAfterWrite();
    return ok;
}

}  // namespace dn
