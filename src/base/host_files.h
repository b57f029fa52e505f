#pragma once
// The file services that differ between hosts, used by files.cpp and the score file.
// One implementation per host, chosen by the build (host_files_posix.cpp, ...).
// Paths are NUL-terminated, relative to the current directory or absolute. Every call
// that can fail returns 0 or the program's run-time error number (runtime_error.h).
#include <cstddef>
#include <cstdint>
#include <string_view>

struct FileName {
  char Chars[4096];  // NUL-terminated
};

struct HostFile {
  intptr_t Handle;  // the host's own: a descriptor, a handle
};

// The entry of the current directory whose name equals name without regard to letter
// case, an exact match first; links, dangling ones too, are entries. False when none.
bool HostFindEntry(const char* name, FileName& onDisk);

// Opens path for reading without ever waiting for a writer or a device. Anything but a
// regular file (or a link to one) is refused with ErrorAccessDenied; a missing file is
// ErrorFileNotFound, a missing directory on the way ErrorPathNotFound.
int HostOpenRegularFile(const char* path, HostFile& file);
// Reads up to size bytes; got < size only at the end of the file.
int HostReadFile(HostFile file, uint8_t* buffer, size_t size, size_t& got);
int HostCloseFile(HostFile file);

// Whether path names something that exists, following links (a dangling link does not).
bool HostPathExists(const char* path);

// The path that path finally names once every link on it is followed, relative links
// taken from their own directory. A dangling link gives the path it points to; a path
// that is no link gives itself. A loop of links is ErrorPathNotFound. Where links have
// owners, one that another user may have planted (neither the player's nor its directory
// owner's, in a directory others may write) is not followed: ErrorAccessDenied, wherever
// it is on the way.
int HostFollowLinks(const char* path, FileName& target);

struct HostLock {
  intptr_t Handle;
  intptr_t FileHandle;  // the held lock on path itself, where the host takes one
  FileName LockPath;    // the lock file to remove at unlock; empty when path itself is locked
  bool TimedOut;        // the wait ended with another holder
  char Holder[96];      // then who that is, where the host can tell ("" otherwise)
};

// Takes the exclusive advisory lock that every writer of path holds while it reads,
// merges and writes: on the file lockName in path's directory (made when missing and
// removed again at unlock), and on path itself, which a copy that cannot make the lock
// file (no copy of its kind replaces path) holds alone. A lock file that is anything but
// a regular file this run can open is refused with ErrorAccessDenied: the lock never
// degrades to a weaker one, and a file system that refuses locks fails the write. Waits
// at most timeoutMs for another holder, then fails with ErrorDiskFull and TimedOut.
// Where the host keeps no locks at all (one page in a browser) it succeeds at once.
int HostLockFile(const char* path, const char* lockName, uint32_t timeoutMs, HostLock& lock);
void HostUnlockFile(HostLock& lock);

// Whether a directory entry is one of the temporary files HostStoreFile makes for the
// file named base: "." base "." and six letters or digits, base in any letter case, on
// every host alike (host_files.cpp).
bool IsTemporaryOf(const char* entry, std::string_view base);

// Removes, from path's directory, the temporary files an interrupted HostStoreFile of
// path may have left; one that a live writer may still own stays. Call it holding the lock.
void HostRemoveStaleTemporaries(const char* path);

// Makes path hold exactly these bytes, synced to the disk; creates it when missing.
// Where it can, a complete temporary file with path's mode is written beside path and
// moved over it, so a failure at any moment leaves the old or the new contents. Where
// that would change what the player keeps (the directory is not writable, a sticky
// shared directory, a file with other links or another owner) path is rewritten in
// place, keeping its owner, mode and links. A file that may not be written, or that is
// not a regular file, is left as it is with ErrorAccessDenied; any other failure to
// write is ErrorDiskFull (ErrorPathNotFound for a missing directory).
int HostStoreFile(const char* path, const uint8_t* bytes, size_t size);

// Moves the file from over the file to, replacing it when there is one, as one step
// where the host allows; the runner's dumps and screenshots land this way.
int HostReplaceFile(const char* from, const char* to);
