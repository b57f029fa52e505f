// The host file services on POSIX systems (Linux, the browser's file system).
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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
  // Held until the rename is done, on a descriptor of its own so that the written one
  // is closed (and its errors seen) first: a temporary file that is locked has a live
  // writer, and no cleanup removes it.
  int guard = open(temp.Chars, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (guard >= 0) (void)flock(guard, LOCK_EX | LOCK_NB);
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
  if (!ok) unlink(temp.Chars);
  if (guard >= 0) close(guard);
  if (!ok) return WriteErrorCode(error);
  SyncDirectory(directory.Chars);
  return 0;
}

// Where the file cannot be replaced it is overwritten: the new bytes first, then the
// file cut to their length, so that a full disk finds the old blocks to write into.
int RewriteInPlace(const char* path, const uint8_t* bytes, size_t size) {
  // The links were followed before: one that appeared since is not.
  int fd = open(path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ELOOP ? ErrorAccessDenied : WriteErrorCode(errno);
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

constexpr int NoLockFileHere = -1;

// The lock file itself, made when missing: 0 with fd, NoLockFileHere where the directory
// takes no new file from this run, or the error. Whatever else has its name is no lock.
int OpenLockFile(const char* lockPath, int& fd) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    fd = open(lockPath, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
      fd = open(lockPath, O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd < 0 && errno == EEXIST) continue;
      if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) return NoLockFileHere;
      if (fd < 0) return WriteErrorCode(errno);
      // Every user who may write the score file must be able to take its lock.
      (void)fchmod(fd, NewFileMode() | 0444);
    }
    // A link, dangling or not, fails here with ELOOP.
    if (fd < 0) return errno == ELOOP ? ErrorAccessDenied : WriteErrorCode(errno);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(fd);
      return ErrorAccessDenied;
    }
    return 0;
  }
  return ErrorAccessDenied;  // made and removed again under this run's hands, time after time
}

// A file opened to be locked, or -1 with errno (EACCES when it is no regular file).
int OpenFileToLock(const char* path) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st;
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    close(fd);
    errno = EACCES;
    return -1;
  }
  return fd;
}

// Whether fd is still the file at path: a lock file may have been removed and made anew,
// a score file replaced, while this run waited for it.
bool StillThere(int fd, const char* path) {
  struct stat held, named;
  return fstat(fd, &held) == 0 && lstat(path, &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// The process a line of the kernel's lock table names as holding the flock on st's file.
long HolderOnLine(const char* line, const struct stat& st) {
  char kind[16], mode[16];
  long pid = 0;
  unsigned deviceMajor = 0, deviceMinor = 0;
  unsigned long inode = 0;
  if (std::sscanf(line, "%*d: %15s %*s %15s %ld %x:%x:%lu", kind, mode, &pid, &deviceMajor,
                  &deviceMinor, &inode) != 6)
    return 0;  // waiters' lines have "->" and do not match
  if (std::strcmp(kind, "FLOCK") != 0 || deviceMajor != major(st.st_dev) ||
      deviceMinor != minor(st.st_dev) || inode != st.st_ino)
    return 0;
  return pid;
}

// Who holds the lock on fd's file, "user NAME, process PID", where the kernel lists its
// locks in /proc/locks; "" elsewhere.
void DescribeLockHolder(int fd, char* out, size_t size) {
  out[0] = 0;
  struct stat st;
  if (fstat(fd, &st) != 0) return;
  int table = open("/proc/locks", O_RDONLY | O_CLOEXEC);
  if (table < 0) return;
  char chunk[4096];
  size_t kept = 0;
  long pid = 0;
  for (;;) {
    ssize_t n = read(table, chunk + kept, sizeof chunk - 1 - kept);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    kept += static_cast<size_t>(n);
    chunk[kept] = 0;
    char* line = chunk;
    while (char* end = std::strchr(line, '\n')) {
      *end = 0;
      if (pid == 0) pid = HolderOnLine(line, st);
      line = end + 1;
    }
    kept = std::strlen(line);
    std::memmove(chunk, line, kept);
    if (kept == sizeof chunk - 1) kept = 0;  // no line of the table is this long
  }
  close(table);
  if (pid <= 0) return;
  char proc[32];
  std::snprintf(proc, sizeof proc, "/proc/%ld", pid);
  struct stat process;
  if (stat(proc, &process) != 0) return;
  passwd entry, *found = nullptr;
  char names[1024];
  if (getpwuid_r(process.st_uid, &entry, names, sizeof names, &found) == 0 && found != nullptr)
    std::snprintf(out, size, "user %s, process %ld", found->pw_name, pid);
  else
    std::snprintf(out, size, "user %u, process %ld", static_cast<unsigned>(process.st_uid), pid);
}

// Waits until deadline for the exclusive lock on fd: 0, ErrorDiskFull with TimedOut
// when another holder keeps it, the write's error where the file system refuses locks.
int WaitForLock(int fd, uint64_t deadline, HostLock& lock) {
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return WriteErrorCode(errno);
    if (MonotonicMs() >= deadline) {
      lock.TimedOut = true;
      DescribeLockHolder(fd, lock.Holder, sizeof lock.Holder);
      return ErrorDiskFull;
    }
    timespec pause{0, LockPollNs};
    nanosleep(&pause, nullptr);
  }
}

// Whether a link at path, with its own status link, may be followed: it is the player's
// or its directory owner's, or nobody but the player can write that directory. The
// kernel's own rule for this is a setting and covers sticky directories only.
bool SafeLink(const char* path, const struct stat& link) {
  FileName directory;
  std::string_view base;
  SplitPath(path, directory, base);
  struct stat dir;
  if (stat(directory.Chars, &dir) != 0) return false;
  uid_t me = geteuid();
  return link.st_uid == me || link.st_uid == dir.st_uid ||
         (dir.st_uid == me && (dir.st_mode & (S_IWGRP | S_IWOTH)) == 0);
}

// Whether every link on path, in its directories and at its end, may be followed.
bool SafeLinksOnPath(const char* path) {
  FileName prefix;
  for (size_t i = 1;; ++i) {
    char c = path[i];
    if ((c == '/' || c == 0) && path[i - 1] != '/') {
      CopyName(std::string_view(path, i), prefix);
      struct stat st;
      if (lstat(prefix.Chars, &st) == 0 && S_ISLNK(st.st_mode) && !SafeLink(prefix.Chars, st))
        return false;
    }
    if (c == 0) return true;
  }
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
  if (!CopyName(path, target) || target.Chars[0] == 0) return ErrorPathNotFound;
  for (int hop = 0; hop < MaxLinkHops; ++hop) {
    if (!SafeLinksOnPath(target.Chars)) return ErrorAccessDenied;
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
  lock.FileHandle = -1;
  lock.LockPath.Chars[0] = 0;
  lock.TimedOut = false;
  lock.Holder[0] = 0;
  FileName directory;
  std::string_view base;
  SplitPath(path, directory, base);
  FileName lockPath;
  int n = std::snprintf(lockPath.Chars, sizeof lockPath.Chars, "%s/%s", directory.Chars, lockName);
  if (n < 0 || static_cast<size_t>(n) >= sizeof lockPath.Chars) return ErrorPathNotFound;
  uint64_t deadline = MonotonicMs() + timeoutMs;
  for (;;) {
    int fd = -1;
    int code = OpenLockFile(lockPath.Chars, fd);
    if (code > 0) return code;
    if (code == NoLockFileHere) {
      // This run cannot replace the file either, only rewrite it in place: the file is
      // the lock, as long as no copy that could make the lock file is at work.
      int file = OpenFileToLock(path);
      // Missing, it could not be made here either.
      if (file < 0) return errno == ENOENT || errno == ELOOP ? ErrorAccessDenied : WriteErrorCode(errno);
      code = WaitForLock(file, deadline, lock);
      if (code != 0) {
        close(file);
        return code;
      }
      struct stat st;
      if (StillThere(file, path) && lstat(lockPath.Chars, &st) != 0 && errno == ENOENT) {
        lock.FileHandle = file;
        return 0;
      }
      close(file);  // replaced meanwhile, or a lock file is there now: take that
      continue;
    }
    code = WaitForLock(fd, deadline, lock);
    if (code != 0) {
      close(fd);
      return code;
    }
    if (!StillThere(fd, lockPath.Chars)) {
      close(fd);  // its holder removed it: take the one that is there now
      continue;
    }
    // A copy that could not make the lock file may be rewriting the file in place.
    int file = OpenFileToLock(path);
    if (file >= 0) {
      code = WaitForLock(file, deadline, lock);
      if (code != 0) {
        close(file);
        close(fd);
        return code;
      }
    }
    lock.Handle = fd;
    lock.FileHandle = file;
    lock.LockPath = lockPath;
    return 0;
  }
}

void HostUnlockFile(HostLock& lock) {
  // Removed while still held, so that a waiter sees it is gone and makes a new one.
  if (lock.LockPath.Chars[0] != 0) unlink(lock.LockPath.Chars);
  if (lock.FileHandle >= 0) close(static_cast<int>(lock.FileHandle));
  if (lock.Handle >= 0) close(static_cast<int>(lock.Handle));
  lock.Handle = -1;
  lock.FileHandle = -1;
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
    if (n < 0 || static_cast<size_t>(n) >= sizeof stale.Chars) continue;
    // Its writer holds a lock on it until its rename: one this run can take has none.
    int fd = OpenFileToLock(stale.Chars);
    if (fd < 0) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && StillThere(fd, stale.Chars)) unlink(stale.Chars);
    close(fd);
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
