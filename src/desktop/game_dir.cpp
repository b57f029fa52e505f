// The game directory: data files brought in atomically and only when they changed, so
// that a running copy never reads a half-written file; the player's table never touched.
#include "desktop/game_dir.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "base/host_files.h"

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
  fs::current_path(gameDir, error);
  if (error) return "cannot enter " + gameDir.string() + ": " + error.message();
  std::vector<fs::path> files;
  for (fs::directory_iterator it(source, error), end; !error && it != end; it.increment(error))
    if (it->is_regular_file() && it->path().filename().string()[0] != '.') files.push_back(it->path());
  if (error) return "cannot read " + source.string() + ": " + error.message();
  for (const fs::path& from : files) {
    std::string name = from.filename().string(), bytes, old;
    FileName onDisk;
    bool exists = HostFindEntry(name.c_str(), onDisk);
    if (Lower(name) == ScoreFile && exists) continue;  // the player's table, whatever it is
    if (!ReadAll(from, &bytes)) return "cannot read " + from.string();
    const char* to = exists ? onDisk.Chars : name.c_str();
    if (exists && ReadAll(to, &old) && old == bytes) continue;
    // Written beside it and renamed over it: a running copy reads the old or the new.
    int code = HostStoreFile(to, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (code != 0) return "cannot write " + (gameDir / to).string() + " (error " + std::to_string(code) + ")";
  }
  return {};
}
