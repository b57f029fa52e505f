// Where the Windows program keeps a player's files, and where it finds itself.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "desktop/user_dirs.h"

namespace {

// Compares the player's folders with APPDATA, and the program's own path with the running test
// binary.
TEST(UserDirs, GameAndSettingsLiveInTheRoamingApplicationData) {
  const char* appData = std::getenv("APPDATA");
  ASSERT_NE(appData, nullptr) << "every Windows session names its roaming folder";
  std::filesystem::path expected = std::filesystem::path(appData) / "Steinkette";
  // Compares the folders themselves, not their spelling; both must exist, but the game's own
  // folder need not.
  EXPECT_TRUE(std::filesystem::equivalent(UserGameDir().parent_path(), appData));
  EXPECT_EQ(UserGameDir().filename(), "Steinkette");
  EXPECT_EQ(UserGameDir(), UserConfigDir());
  EXPECT_EQ(UserGameDir().lexically_normal(), expected.lexically_normal());
}

TEST(UserDirs, ExecutablePathIsThisTestProgram) {
  std::filesystem::path self = ExecutablePath();
  EXPECT_TRUE(self.is_absolute()) << self;
  // Tied to the name of the built test program: renaming that breaks this line.
  EXPECT_EQ(self.filename(), "steinkette-sdl-tests.exe");
  EXPECT_TRUE(std::filesystem::is_regular_file(self));
}

}  // namespace
