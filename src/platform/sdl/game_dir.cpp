// The game directory: data files brought in atomically and only when they changed, so
// that a running copy never reads a half-written file; the player's table never touched.
#include "platform/sdl/game_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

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

bool ReadAll(const fs::path& file, std::string* out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Writes bytes to a new temporary file in dir; returns its path or "" (errno set).
std::string WriteTemporary(const fs::path& dir, const std::string& name, const std::string& bytes) {
  std::string temporary = (dir / ("." + name + ".XXXXXX")).string();
  int fd = mkstemp(temporary.data());
  if (fd < 0) return {};
  bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ok = fchmod(fd, 0644) == 0 && ok;
  ok = fsync(fd) == 0 && ok;
  int saved = errno;
  ok = close(fd) == 0 && ok;
  if (!ok) {
    unlink(temporary.c_str());
    errno = saved;
    return {};
  }
  return temporary;
}

std::string Failure(const std::string& what, const fs::path& path) {
  return what + " " + path.string() + ": " + std::strerror(errno);
}

}  // namespace

fs::path InstalledDataDir(const fs::path& exe) {
  if (exe.empty()) return {};
  fs::path dir = exe.parent_path();
  for (const fs::path& candidate : {dir / "data", dir.parent_path() / "share" / "steinkette"}) {
    std::error_code error;
    if (fs::is_directory(candidate, error) && HoldsDataFiles(candidate)) return candidate;
  }
  return {};
}

bool HoldsDataFiles(const fs::path& dir) {
  for (const char* name : MarkerFiles)
    if (!FindName(dir, name).empty()) return true;
  return false;
}

std::string BringDataFiles(const fs::path& source, const fs::path& gameDir) {
  std::error_code error;
  fs::create_directories(gameDir, error);
  if (error) return "cannot make " + gameDir.string() + ": " + error.message();
  std::vector<fs::path> files;
  for (fs::directory_iterator it(source, error), end; !error && it != end; it.increment(error))
    if (it->is_regular_file() && it->path().filename().string()[0] != '.') files.push_back(it->path());
  if (error) return "cannot read " + source.string() + ": " + error.message();
  for (const fs::path& from : files) {
    std::string name = from.filename().string();
    bool score = Lower(name) == ScoreFile;
    std::string existing = FindName(gameDir, name);
    if (score && !existing.empty()) continue;  // the player's table, whatever it is
    std::string bytes, old;
    if (!ReadAll(from, &bytes)) return Failure("cannot read", from);
    fs::path to = gameDir / (existing.empty() ? name : existing);
    if (!score && !existing.empty() && ReadAll(to, &old) && old == bytes) continue;
    std::string temporary = WriteTemporary(gameDir, name, bytes);
    if (temporary.empty()) return Failure("cannot write into", gameDir);
    // The starting table must not replace one that appeared meanwhile: link, never rename.
    bool placed = score ? link(temporary.c_str(), to.c_str()) == 0 || errno == EEXIST
                        : std::rename(temporary.c_str(), to.c_str()) == 0;
    int saved = errno;
    if (score || !placed) unlink(temporary.c_str());
    errno = saved;
    if (!placed) return Failure("cannot replace", to);
  }
  return {};
}
