// The game directory: data files brought in atomically and only when they changed, so
// that a running copy never reads a half-written file; the player's table never touched.
#include "desktop/game_dir.h"

#include <cstdint>
#include <system_error>
#include <vector>

#include "base/host_files.h"
#include "base/runtime_error.h"

namespace fs = std::filesystem;

namespace {

const char* const ScoreFile = "score.dat";
// Files every complete set holds; one of them marks a directory as a game directory.
const char* const MarkerFiles[] = {"daten2.pal", "daten2.zsz", "brett1.pic", "felda.pic", "name1.tsk"};

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The entry of dir named like name without regard to case (as the program matches
// them), or "" when there is none. Links count, dangling or not.
std::string FindName(const fs::path& dir, const std::string& name) {
  std::error_code error;
  std::string wanted = Lower(name), found;
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    std::string n = it->path().filename().string();
    if (Lower(n) != wanted) continue;
    if (n == name) return n;  // the exact name wins over a look-alike
    if (found.empty()) found = n;
  }
  return found;
}

// Reads a regular file whole, at most limit bytes and one more (so that a longer file
// shows as longer); never waits on a FIFO or a device. 0 or the run-time error number.
int ReadRegular(const fs::path& file, std::string* out, size_t limit) {
  HostFile in;
  int code = HostOpenRegularFile(file.string().c_str(), in);
  if (code != 0) return code;
  out->clear();
  uint8_t chunk[65536];
  size_t got = 0;
  while (code == 0 && out->size() <= limit) {
    code = HostReadFile(in, chunk, sizeof chunk, got);
    out->append(reinterpret_cast<const char*>(chunk), got);
    if (got < sizeof chunk) break;
  }
  HostCloseFile(in);
  return code;
}

// What stands at path when it is no regular file; "" when it is one or nothing is there.
std::string OddEntry(const fs::path& path) {
  std::error_code error;
  fs::file_status status = fs::status(path, error);
  if (error || status.type() == fs::file_type::regular || status.type() == fs::file_type::not_found) return {};
  if (status.type() == fs::file_type::directory) return "it is a directory";
  if (status.type() == fs::file_type::fifo) return "it is a FIFO";
  return "it is not a regular file";
}

std::string Cause(const fs::path& path, int code) {
  std::string odd = OddEntry(path);
  if (!odd.empty()) return odd;
  switch (code) {
    case ErrorFileNotFound:
      return "no such file";
    case ErrorPathNotFound:
      return "no such directory";
    case ErrorAccessDenied:
      return "access denied (a write-protected file or directory)";
    default:
      return "the write failed (error " + std::to_string(code) + ", the disk may be full)";
  }
}

// The nearest of dir and its parents that is there, and what stands in the way when it
// is no directory ("" when it is one).
fs::path NearestExisting(const fs::path& dir, std::string* inTheWay) {
  std::error_code error;
  inTheWay->clear();
  for (fs::path p = dir; !p.empty(); p = p.parent_path()) {
    fs::file_status status = fs::status(p, error);
    if (status.type() != fs::file_type::not_found && status.type() != fs::file_type::none) {
      if (!fs::is_directory(status)) *inTheWay = " is not a directory";
      return p;
    }
    if (fs::is_symlink(fs::symlink_status(p, error))) {
      *inTheWay = " is a link to nothing";
      return p;
    }
    if (p == p.parent_path()) break;
  }
  return {};
}

std::vector<fs::path> DataPlaces(const fs::path& exe) {
  fs::path dir = exe.parent_path();
  return {dir / "data", dir.parent_path() / "share" / "steinkette"};
}

}  // namespace

fs::path InstalledDataDir(const fs::path& exe) {
  if (exe.empty()) return {};
  for (const fs::path& candidate : DataPlaces(exe)) {
    std::error_code error;
    if (fs::is_directory(candidate, error) && HoldsDataFiles(candidate)) return candidate;
  }
  return {};
}

std::string InstalledDataPlaces(const fs::path& exe) {
  if (exe.empty()) return "where it lies is unknown";
  std::vector<fs::path> places = DataPlaces(exe);
  return places[0].string() + " or " + places[1].string();
}

bool HoldsDataFiles(const fs::path& dir) {
  for (const char* name : MarkerFiles)
    if (!FindName(dir, name).empty()) return true;
  return false;
}

std::string EnterGameDir(const fs::path& dir, bool make) {
  std::error_code error;
  std::string inTheWay;
  fs::path existing = NearestExisting(dir, &inTheWay);
  // The system's own message would name dir for a file further up ("Not a directory").
  if (!inTheWay.empty()) return "cannot use the game directory " + dir.string() + ": " + existing.string() + inTheWay;
  if (make && existing != dir) {
    fs::create_directories(dir, error);
    if (error)
      return "cannot make the game directory " + dir.string() + ": " + existing.string() + ": " + error.message();
  }
  fs::current_path(dir, error);
  if (error) return "cannot enter the game directory " + dir.string() + ": " + error.message();
  return {};
}

std::vector<std::string> BringDataFiles(const fs::path& source) {
  std::error_code error;
  std::vector<fs::path> files;
  for (fs::directory_iterator it(source, error), end; !error && it != end; it.increment(error))
    if (it->is_regular_file() && it->path().filename().string()[0] != '.') files.push_back(it->path());
  if (error) return {"cannot read " + source.string() + ": " + error.message()};
  fs::path here = fs::current_path(error);
  std::vector<std::string> failures;
  for (const fs::path& from : files) {
    std::string name = from.filename().string(), bytes, old;
    FileName onDisk;
    bool exists = HostFindEntry(name.c_str(), onDisk);
    if (Lower(name) == ScoreFile && exists) continue;  // the player's table, whatever it is
    const char* to = exists ? onDisk.Chars : name.c_str();
    int code = ReadRegular(from, &bytes, SIZE_MAX - 1);
    if (code != 0) {
      failures.push_back("cannot read " + from.string() + ": " + Cause(from, code));
      continue;
    }
    if (exists && ReadRegular(to, &old, bytes.size()) == 0 && old == bytes) continue;
    // Written beside it and renamed over it: a running copy reads the old or the new.
    code = HostStoreFile(to, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (code != 0) failures.push_back("cannot bring " + name + " into " + here.string() + ": " + Cause(to, code));
  }
  return failures;
}
