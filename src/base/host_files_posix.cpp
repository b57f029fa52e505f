// The host file services on POSIX systems (Linux, the browser's file system).
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "base/host_files.h"
#include "base/runtime_error.h"

namespace {

constexpr int MaxLinkHops = 40;
constexpr long LockPollNs = 10'000'000;

// Maps an errno value of a failed file operation to the program's error number.
int FileErrorCode(int errnoValue) {
  switch (errnoValue) {
    case ENOENT:
      return ErrorFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return ErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return ErrorAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ErrorDiskFull;
    default:
      return ErrorReadPastEnd;  // a device error that the DOS run time reported as a read or write fault
  }
}

bool CopyName(std::string_view name, FileName& out) {
  size_t n = name.size() < sizeof out.Chars - 1 ? name.size() : sizeof out.Chars - 1;
  std::memcpy(out.Chars, name.data(), n);
  out.Chars[n] = 0;
  return n == name.size();
}

// The directory part of path ("." for a plain name) and its last component.
void SplitPath(const char* path, FileName& directory, std::string_view& base) {
  const char* slash = std::strrchr(path, '/');
  if (slash == nullptr) {
    CopyName(".", directory);
    base = path;
  } else if (slash == path) {
    CopyName("/", directory);
    base = slash + 1;
  } else {
    CopyName(std::string_view(path, static_cast<size_t>(slash - path)), directory);
    base = slash + 1;
  }
}

// A name whose directory part does not exist is a missing path, not a missing file.
bool MissingDirectory(const char* path) {
  FileName directory;
  std::string_view base;
  SplitPath(path, directory, base);
  struct stat st;
  return stat(directory.Chars, &st) != 0 && errno == ENOENT;
}

// The error number of a failed write: protection is access denied, a missing file or
// directory a path not found, anything else a failed write, whatever the device said.
int WriteErrorCode(int error) {
  int code = FileErrorCode(error);
  if (code == ErrorAccessDenied || code == ErrorPathNotFound) return code;
  return code == ErrorFileNotFound ? ErrorPathNotFound : ErrorDiskFull;
}

// The permissions a newly created file would get.
mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool WriteAll(int fd, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void SyncDirectory(const char* directory) {
  // Where a directory cannot be synced the new file is in place all the same.
  int fd = open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    (void)fsync(fd);
    close(fd);
  }
}

// The old file stays whole: a complete new one is moved over it.
int ReplaceAtomically(const char* path, const FileName& directory, std::string_view base,
                      mode_t mode, const uint8_t* bytes, size_t size) {
  FileName temp;
  int n = std::snprintf(temp.Chars, sizeof temp.Chars, "%s/.%.*s.XXXXXX", directory.Chars,
                        static_cast<int>(base.size()), base.data());
  if (n < 0 || static_cast<size_t>(n) >= sizeof temp.Chars) return ErrorPathNotFound;
  int fd = mkstemp(temp.Chars);
  if (fd < 0) return WriteErrorCode(errno);
  // Some file systems have no permissions to set; the scores matter more.
  (void)fchmod(fd, mode);
  bool ok = WriteAll(fd, bytes, size) && fsync(fd) == 0;
  int error = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && rename(temp.Chars, path) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(temp.Chars);
    return WriteErrorCode(error);
  }
  SyncDirectory(directory.Chars);
  return 0;
}

// Where the file cannot be replaced it is overwritten: the new bytes first, then the
// file cut to their length, so that a full disk finds the old blocks to write into.
int RewriteInPlace(const char* path, const uint8_t* bytes, size_t size) {
  int fd = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return WriteErrorCode(errno);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return ErrorAccessDenied;
  }
  bool ok = WriteAll(fd, bytes, size) && ftruncate(fd, static_cast<off_t>(size)) == 0 &&
            fsync(fd) == 0;
  int error = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  return ok ? 0 : WriteErrorCode(error);
}

uint64_t MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

// The lock file itself, made when missing; never through a link someone left there.
int OpenLockFile(const char* lockPath) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    int fd = open(lockPath, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      fd = open(lockPath, O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      // Every user who may write the score file must be able to take its lock.
      if (fd >= 0) (void)fchmod(fd, NewFileMode() | 0444);
      if (fd < 0 && errno == EEXIST) continue;
    }
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(fd);
      return -1;
    }
    return fd;
  }
  return -1;
}

// The lock file may have been removed and made anew while this run waited for it.
bool StillTheLockFile(int fd, const char* lockPath) {
  struct stat held, named;
  return fstat(fd, &held) == 0 && stat(lockPath, &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

bool HostFindEntry(const char* name, FileName& onDisk) {
  CopyName(name, onDisk);
  struct stat st;
  if (lstat(name, &st) == 0) return true;
  DIR* dir = opendir(".");
  if (dir == nullptr) return false;
  bool found = false;
  while (dirent* entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, name) == 0) {
      CopyName(entry->d_name, onDisk);
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

int HostOpenRegularFile(const char* path, HostFile& file) {
  // Without O_NONBLOCK a FIFO would wait for a writer forever.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    int code = FileErrorCode(errno);
    if (code == ErrorFileNotFound && MissingDirectory(path)) code = ErrorPathNotFound;
    return code;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return ErrorAccessDenied;
  }
  int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) (void)fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  file.Handle = fd;
  return 0;
}

int HostReadFile(HostFile file, uint8_t* buffer, size_t size, size_t& got) {
  got = 0;
  while (got < size) {
    ssize_t n = read(static_cast<int>(file.Handle), buffer + got, size - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno == EISDIR ? ErrorAccessDenied : FileErrorCode(errno);
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return 0;
}

int HostCloseFile(HostFile file) {
  if (close(static_cast<int>(file.Handle)) != 0 && errno != EINTR) return FileErrorCode(errno);
  return 0;
}

bool HostPathExists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0;
}

int HostFollowLinks(const char* path, FileName& target) {
  if (!CopyName(path, target)) return ErrorPathNotFound;
  for (int hop = 0; hop < MaxLinkHops; ++hop) {
    char link[sizeof target.Chars];
    ssize_t n = readlink(target.Chars, link, sizeof link - 1);
    if (n < 0) {
      // No link (or nothing there): this is the file.
      if (errno == EINVAL || errno == ENOENT) return 0;
      return FileErrorCode(errno);
    }
    link[n] = 0;
    if (link[0] == '/' || std::strchr(target.Chars, '/') == nullptr) {
      if (!CopyName(link, target)) return ErrorPathNotFound;
      continue;
    }
    FileName directory;
    std::string_view base;
    SplitPath(target.Chars, directory, base);
    FileName joined;
    int m = std::snprintf(joined.Chars, sizeof joined.Chars, "%s/%s", directory.Chars, link);
    if (m < 0 || static_cast<size_t>(m) >= sizeof joined.Chars) return ErrorPathNotFound;
    target = joined;
  }
  return ErrorPathNotFound;
}

int HostLockFile(const char* path, const char* lockName, uint32_t timeoutMs, HostLock& lock) {
  lock.Handle = -1;
  lock.LockPath.Chars[0] = 0;
  FileName directory;
  std::string_view base;
  SplitPath(path, directory, base);
  FileName lockPath;
  int n = std::snprintf(lockPath.Chars, sizeof lockPath.Chars, "%s/%s", directory.Chars, lockName);
  bool lockFile = n > 0 && static_cast<size_t>(n) < sizeof lockPath.Chars;
  uint64_t deadline = MonotonicMs() + timeoutMs;
  for (;;) {
    int fd = lockFile ? OpenLockFile(lockPath.Chars) : -1;
    bool onLockFile = fd >= 0;
    // A directory that takes no new file: lock the score file itself, which is then
    // rewritten in place and so stays the file every writer locks.
    if (fd < 0) fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return 0;  // nothing to lock on; the write will tell what is wrong
    for (;;) {
      if (flock(fd, LOCK_EX | LOCK_NB) == 0) break;
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) {
        // A file system without locks: go on as the old program did.
        lock.Handle = fd;
        return 0;
      }
      if (MonotonicMs() >= deadline) {
        close(fd);
        return ErrorDiskFull;
      }
      timespec pause{0, LockPollNs};
      nanosleep(&pause, nullptr);
    }
    if (!onLockFile || StillTheLockFile(fd, lockPath.Chars)) {
      lock.Handle = fd;
      if (onLockFile) lock.LockPath = lockPath;
      return 0;
    }
    close(fd);  // its holder removed it: take the one that is there now
  }
}

void HostUnlockFile(HostLock& lock) {
  if (lock.Handle < 0) return;
  // Removed while still held, so that a waiter sees it is gone and makes a new one.
  if (lock.LockPath.Chars[0] != 0) unlink(lock.LockPath.Chars);
  close(static_cast<int>(lock.Handle));
  lock.Handle = -1;
  lock.LockPath.Chars[0] = 0;
}

void HostRemoveStaleTemporaries(const char* path) {
  FileName directory;
  std::string_view base;
  SplitPath(path, directory, base);
  DIR* dir = opendir(directory.Chars);
  if (dir == nullptr) return;
  while (dirent* entry = readdir(dir)) {
    if (!IsTemporaryOf(entry->d_name, base)) continue;
    FileName stale;
    int n = std::snprintf(stale.Chars, sizeof stale.Chars, "%s/%s", directory.Chars, entry->d_name);
    struct stat st;
    if (n > 0 && static_cast<size_t>(n) < sizeof stale.Chars && lstat(stale.Chars, &st) == 0 &&
        S_ISREG(st.st_mode))
      unlink(stale.Chars);
  }
  closedir(dir);
}

int HostStoreFile(const char* path, const uint8_t* bytes, size_t size) {
  struct stat st;
  bool exists = stat(path, &st) == 0;
  if (!exists && errno != ENOENT) return WriteErrorCode(errno);
  if (exists && !S_ISREG(st.st_mode)) return ErrorAccessDenied;
  // A write-protected file stays as it is, as it would if it were written in place.
  if (exists && access(path, W_OK) != 0) return WriteErrorCode(errno);
  FileName directory;
  std::string_view base;
  SplitPath(path, directory, base);
  struct stat dirStat;
  if (stat(directory.Chars, &dirStat) != 0) return WriteErrorCode(errno);
  bool inPlace = exists && (access(directory.Chars, W_OK) != 0 || (dirStat.st_mode & S_ISVTX) != 0 ||
                            st.st_nlink > 1 || st.st_uid != geteuid());
  if (inPlace) return RewriteInPlace(path, bytes, size);
  return ReplaceAtomically(path, directory, base, exists ? st.st_mode & 07777 : NewFileMode(),
                           bytes, size);
}

int HostReplaceFile(const char* from, const char* to) {
  return rename(from, to) == 0 ? 0 : WriteErrorCode(errno);
}
