// The host file services on Windows. Paths are UTF-8 and may use either slash; files
// are opened as Win32 handles, which know no text mode. A file is replaced with
// MoveFileExW: rename() there refuses to replace an existing file. Windows has no
// permission bits: the read-only attribute is what protects a file.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "base/host_files.h"
#include "base/runtime_error.h"

namespace {

constexpr DWORD LockPollMs = 10;
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

struct WidePath {
  wchar_t Chars[sizeof(FileName::Chars)];
};

bool CopyName(std::string_view name, FileName& out) {
  size_t n = name.size() < sizeof out.Chars - 1 ? name.size() : sizeof out.Chars - 1;
  std::memcpy(out.Chars, name.data(), n);
  out.Chars[n] = 0;
  return n == name.size();
}

bool Widen(const char* path, WidePath& wide) {
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide.Chars,
                             static_cast<int>(sizeof wide.Chars / sizeof wide.Chars[0])) > 0;
}

bool Narrow(const wchar_t* wide, FileName& path) {
  return WideCharToMultiByte(CP_UTF8, 0, wide, -1, path.Chars, sizeof path.Chars, nullptr,
                             nullptr) > 0;
}

const char* LastSlash(const char* path) {
  const char* slash = nullptr;
  for (const char* p = path; *p != 0; ++p)
    if (*p == '/' || *p == '\\') slash = p;
  return slash;
}

// The directory part of path ("." for a plain name) and its last component.
void SplitPath(const char* path, FileName& directory, std::string_view& base) {
  const char* slash = LastSlash(path);
  if (slash == nullptr) {
    CopyName(".", directory);
    base = path;
  } else {
    // "C:/x" and "/x" keep their root.
    bool root = slash == path || (slash == path + 2 && path[1] == ':');
    CopyName(std::string_view(path, static_cast<size_t>(slash - path) + (root ? 1 : 0)), directory);
    base = slash + 1;
  }
}

bool Join(const FileName& directory, std::string_view name, FileName& out) {
  int n = std::snprintf(out.Chars, sizeof out.Chars, "%s/%.*s", directory.Chars,
                        static_cast<int>(name.size()), name.data());
  return n > 0 && static_cast<size_t>(n) < sizeof out.Chars;
}

// The run-time error number of a failed open or read.
int ReadErrorCode(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return ErrorFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return ErrorPathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return ErrorAccessDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ErrorDiskFull;
    default:
      return ErrorReadPastEnd;  // a device error that the DOS run time reported as a read fault
  }
}

// The error number of a failed write: protection is access denied, a missing place a
// missing path, anything else a failed write, whatever the device said.
int WriteErrorCode(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return ErrorAccessDenied;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_DRIVE:
      return ErrorPathNotFound;
    default:
      return ErrorDiskFull;
  }
}

HANDLE Open(const char* path, DWORD access, DWORD disposition, DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  WidePath wide;
  if (!Widen(path, wide)) {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  return CreateFileW(wide.Chars, access, ShareAll, nullptr, disposition, flags, nullptr);
}

DWORD Attributes(const char* path) {
  WidePath wide;
  if (!Widen(path, wide)) {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_FILE_ATTRIBUTES;
  }
  return GetFileAttributesW(wide.Chars);
}

bool WriteAll(HANDLE file, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD done = 0;
    if (!WriteFile(file, bytes, chunk, &done, nullptr)) return false;
    if (done == 0) {
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
    bytes += done;
    size -= done;
  }
  return true;
}

// A temporary file beside path that nothing else uses, created empty.
HANDLE CreateTemporary(const FileName& directory, std::string_view base, FileName& temp) {
  static const char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static uint64_t counter;
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  uint64_t seed = static_cast<uint64_t>(now.QuadPart) ^ (uint64_t{GetCurrentProcessId()} << 32);
  for (int attempt = 0; attempt < 100; ++attempt) {
    uint64_t x = (seed + ++counter) * 0x9E3779B97F4A7C15ull;
    char suffix[7];
    for (int i = 0; i < 6; ++i, x /= 36) suffix[i] = Letters[x % 36];
    suffix[6] = 0;
    int n = std::snprintf(temp.Chars, sizeof temp.Chars, "%s/.%.*s.%s", directory.Chars,
                          static_cast<int>(base.size()), base.data(), suffix);
    if (n < 0 || static_cast<size_t>(n) >= sizeof temp.Chars) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return INVALID_HANDLE_VALUE;
    }
    HANDLE file = Open(temp.Chars, GENERIC_WRITE, CREATE_NEW);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

bool Replace(const char* from, const char* to) {
  WidePath wideFrom, wideTo;
  if (!Widen(from, wideFrom) || !Widen(to, wideTo)) {
    SetLastError(ERROR_INVALID_NAME);
    return false;
  }
  return MoveFileExW(wideFrom.Chars, wideTo.Chars,
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void Remove(const char* path) {
  WidePath wide;
  if (Widen(path, wide)) DeleteFileW(wide.Chars);
}

// The old file stays whole: a complete new one is moved over it. Returns 0, the error
// number, or -1 when no temporary file can be made beside it.
int ReplaceAtomically(const char* path, const FileName& directory, std::string_view base,
                      const uint8_t* bytes, size_t size) {
  FileName temp;
  HANDLE file = CreateTemporary(directory, base, temp);
  if (file == INVALID_HANDLE_VALUE) return -1;
  bool ok = WriteAll(file, bytes, size) && FlushFileBuffers(file);
  DWORD error = GetLastError();
  CloseHandle(file);
  if (ok && !Replace(temp.Chars, path)) {
    ok = false;
    error = GetLastError();
  }
  if (ok) return 0;
  Remove(temp.Chars);
  return WriteErrorCode(error);
}

// Where the file cannot be replaced it is overwritten: the new bytes first, then the
// file cut to their length.
int RewriteInPlace(const char* path, const uint8_t* bytes, size_t size) {
  HANDLE file = Open(path, GENERIC_WRITE, OPEN_EXISTING);
  if (file == INVALID_HANDLE_VALUE) return WriteErrorCode(GetLastError());
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return ErrorAccessDenied;
  }
  bool ok = WriteAll(file, bytes, size) && SetEndOfFile(file) && FlushFileBuffers(file);
  DWORD error = GetLastError();
  CloseHandle(file);
  return ok ? 0 : WriteErrorCode(error);
}

bool SameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION x, y;
  return GetFileInformationByHandle(a, &x) && GetFileInformationByHandle(b, &y) &&
         x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}

// The lock file may have been removed and made anew while this run waited for it.
bool StillTheLockFile(HANDLE held, const char* lockPath) {
  HANDLE named = Open(lockPath, 0, OPEN_EXISTING);
  if (named == INVALID_HANDLE_VALUE) return false;
  bool same = SameFile(held, named);
  CloseHandle(named);
  return same;
}

}  // namespace

bool HostFindEntry(const char* name, FileName& onDisk) {
  CopyName(name, onDisk);
  // The file system matches names without regard to case itself; what is wanted is
  // the name as it stands on disk.
  if (std::strpbrk(name, "*?") != nullptr) return false;
  WidePath wide;
  if (!Widen(name, wide)) return false;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(wide.Chars, &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  if (LastSlash(name) == nullptr) Narrow(found.cFileName, onDisk);
  return true;
}

int HostOpenRegularFile(const char* path, HostFile& file) {
  // A directory cannot be opened this way: access denied, as on DOS.
  HANDLE handle = Open(path, GENERIC_READ, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) return ReadErrorCode(GetLastError());
  // Devices (CON, NUL, pipes) are no files to read pictures from.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return ErrorAccessDenied;
  }
  file.Handle = reinterpret_cast<intptr_t>(handle);
  return 0;
}

int HostReadFile(HostFile file, uint8_t* buffer, size_t size, size_t& got) {
  got = 0;
  HANDLE handle = reinterpret_cast<HANDLE>(file.Handle);
  while (got < size) {
    size_t left = size - got;
    DWORD chunk = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
    DWORD n = 0;
    if (!ReadFile(handle, buffer + got, chunk, &n, nullptr)) {
      DWORD error = GetLastError();
      if (error == ERROR_HANDLE_EOF) break;
      return ReadErrorCode(error);
    }
    if (n == 0) break;
    got += n;
  }
  return 0;
}

int HostCloseFile(HostFile file) {
  if (!CloseHandle(reinterpret_cast<HANDLE>(file.Handle))) return ReadErrorCode(GetLastError());
  return 0;
}

bool HostPathExists(const char* path) { return Attributes(path) != INVALID_FILE_ATTRIBUTES; }

// Windows follows its links itself when a file is opened; the game's files are no links.
int HostFollowLinks(const char* path, FileName& target) {
  return CopyName(path, target) ? 0 : ErrorPathNotFound;
}

int HostLockFile(const char* path, const char* lockName, uint32_t timeoutMs, HostLock& lock) {
  lock.Handle = reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE);
  lock.FileHandle = reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE);  // the byte-range lock covers both
  lock.LockPath.Chars[0] = 0;
  lock.TimedOut = false;
  lock.Holder[0] = 0;  // Windows does not say who holds a lock
  FileName directory;
  std::string_view base;
  SplitPath(path, directory, base);
  FileName lockPath;
  bool lockFile = Join(directory, lockName, lockPath);
  ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    HANDLE file = lockFile ? Open(lockPath.Chars, GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS)
                           : INVALID_HANDLE_VALUE;
    bool onLockFile = file != INVALID_HANDLE_VALUE;
    if (!onLockFile && lockFile) {
      DWORD error = GetLastError();
      DWORD there = Attributes(lockPath.Chars);
      // Whatever has the lock file's name is the lock or fails the write: never the
      // score file instead, which the write then replaces. A directory or a link is no
      // lock; a lock file being removed by its holder cannot be opened for a moment.
      if (there != INVALID_FILE_ATTRIBUTES) {
        if ((there & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
          return ErrorAccessDenied;
        if (error == ERROR_ACCESS_DENIED && GetTickCount64() < deadline) {
          Sleep(LockPollMs);
          continue;
        }
        return WriteErrorCode(error);
      }
    }
    // A directory that takes no new file: lock the score file itself.
    if (!onLockFile) file = Open(path, GENERIC_READ, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) return 0;  // nothing to lock on; the write will tell
    for (;;) {
      OVERLAPPED at{};
      if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at))
        break;
      if (GetLastError() != ERROR_LOCK_VIOLATION) {
        // A file system that refuses locks: no copy may think it holds one.
        DWORD error = GetLastError();
        CloseHandle(file);
        return WriteErrorCode(error);
      }
      if (GetTickCount64() >= deadline) {
        CloseHandle(file);
        lock.TimedOut = true;
        return ErrorDiskFull;
      }
      Sleep(LockPollMs);
    }
    if (!onLockFile || StillTheLockFile(file, lockPath.Chars)) {
      lock.Handle = reinterpret_cast<intptr_t>(file);
      if (onLockFile) lock.LockPath = lockPath;
      return 0;
    }
    CloseHandle(file);  // its holder removed it: take the one that is there now
  }
}

void HostUnlockFile(HostLock& lock) {
  HANDLE file = reinterpret_cast<HANDLE>(lock.Handle);
  if (file == INVALID_HANDLE_VALUE) return;
  // Removed while still held, so that a waiter sees it is gone and makes a new one.
  if (lock.LockPath.Chars[0] != 0) Remove(lock.LockPath.Chars);
  CloseHandle(file);
  lock.Handle = reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE);
  lock.LockPath.Chars[0] = 0;
}

void HostRemoveStaleTemporaries(const char* path) {
  FileName directory;
  std::string_view base;
  SplitPath(path, directory, base);
  FileName pattern;
  if (!Join(directory, ".*", pattern)) return;
  WidePath wide;
  if (!Widen(pattern.Chars, wide)) return;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(wide.Chars, &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    FileName entry, stale;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && Narrow(found.cFileName, entry) &&
        IsTemporaryOf(entry.Chars, base) && Join(directory, entry.Chars, stale))
      Remove(stale.Chars);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

int HostStoreFile(const char* path, const uint8_t* bytes, size_t size) {
  DWORD attributes = Attributes(path);
  bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (!exists && GetLastError() != ERROR_FILE_NOT_FOUND) return WriteErrorCode(GetLastError());
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return ErrorAccessDenied;
  // A write-protected file stays as it is, as it would if it were written in place.
  if (exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return ErrorAccessDenied;
  FileName directory;
  std::string_view base;
  SplitPath(path, directory, base);
  int code = ReplaceAtomically(path, directory, base, bytes, size);
  if (code == -1) {
    DWORD error = GetLastError();
    // A directory that takes no new file: the file there is written in place.
    if (exists && error == ERROR_ACCESS_DENIED) return RewriteInPlace(path, bytes, size);
    return WriteErrorCode(error);
  }
  return code;
}

int HostReplaceFile(const char* from, const char* to) {
  return Replace(from, to) ? 0 : WriteErrorCode(GetLastError());
}
