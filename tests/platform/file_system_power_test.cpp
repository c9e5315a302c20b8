// The test-only power-cut model of the file layer: after a simulated cut, what was synced is there
// and what was not is gone, and a kill or a cut at the nth operation ends the process right there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

#include "platform/fs/file_system.h"
#include "support/temp_folder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// Every regular file under `root`, by relative path, with its content.
std::map<std::string, std::string> Files(const TempFolder& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root.path()))
    if (entry.is_regular_file()) {
      const std::string name = fs::relative(entry.path(), root.path()).string();
      files[name] = root.ReadFile(name);
    }
  return files;
}

// Two files written for a group, one in folders made for it; not committed yet.
FileSystem::SyncGroup FillGroup(const TempFolder& t) {
  FileSystem::SyncGroup group;
  FileSystem::WriteFileAtomic(t.Path("a"), "new", true);
  group.Add(t.Path("a"), t.path());
  FileSystem::WriteFileAtomic(t.Path("d/e/c"), "c", true);
  group.Add(t.Path("d/e/c"), t.path());
  return group;
}

TEST(FileSystemPowerTest, ACutKeepsWhatWasSyncedAndDropsTheRest) {
  using Files_ = std::map<std::string, std::string>;
  struct Case {
    const char* what;
    std::function<void(const TempFolder&)> run;
    Files_ after;  // on disk after the cut, starting from {"a": "old", "j": "x"}
    bool namesReachDisk{false};
  } cases[] = {
      {"atomic write, not synced", [](const TempFolder& t) { FileSystem::WriteFileAtomic(t.Path("a"), "new"); },
       {{"a", "old"}, {"j", "x"}}},
      {"atomic write of a new file, not synced", [](const TempFolder& t) { FileSystem::WriteFileAtomic(t.Path("d/b"), "new"); },
       {{"a", "old"}, {"j", "x"}}},
      {"durable write", [](const TempFolder& t) { FileSystem::WriteFileDurable(t.Path("a"), "new"); },
       {{"a", "new"}, {"j", "x"}}},
      {"durable write into folders it makes", [](const TempFolder& t) { FileSystem::WriteFileDurable(t.Path("n/m/p"), "p"); },
       {{"a", "old"}, {"j", "x"}, {"n/m/p", "p"}}},
      {"atomic write whose folder is synced later: the name, not the data",
       [](const TempFolder& t) {
         FileSystem::WriteFileAtomic(t.Path("a"), "new");
         FileSystem::SyncFolder(t.path());
       },
       {{"a", ""}, {"j", "x"}}},
      {"appends, synced once between",
       [](const TempFolder& t) {
         FileSystem::AppendOnlyFile file;
         file.Append(t.Path("j"), "y");
         file.Sync();
         file.Append(t.Path("j"), "z");
       },
       {{"a", "old"}, {"j", "xy"}}},
      {"append to a file, not synced", [](const TempFolder& t) { FileSystem::AppendToFile(t.Path("j"), "y"); },
       {{"a", "old"}, {"j", "x"}}},
      {"new file synced, its folder not",
       [](const TempFolder& t) {
         FileSystem::AppendOnlyFile file;
         file.Append(t.Path("k"), "data");
         file.Sync();
       },
       {{"a", "old"}, {"j", "x"}}},
      {"group filled, not committed (renames without their folders synced)", [](const TempFolder& t) { FillGroup(t); },
       {{"a", "old"}, {"j", "x"}}},
      {"group committed", [](const TempFolder& t) { FillGroup(t).Commit(); },
       {{"a", "new"}, {"d/e/c", "c"}, {"j", "x"}}},
      {"file placed, not synced: back under its first name",
       [](const TempFolder& t) { FileSystem::PlaceFile(t.Path("j"), t.Path("a")); },
       {{"a", "old"}, {"j", "x"}}},
      {"file placed and committed",
       [](const TempFolder& t) {
         FileSystem::PlaceFile(t.Path("j"), t.Path("d/a"));
         FileSystem::SyncGroup group;
         group.Add(t.Path("d/a"), t.path());
         group.Commit();
       },
       {{"a", "old"}, {"d/a", "x"}}},
      {"partial file resumed and appended to, not synced",
       [](const TempFolder& t) {
         FileSystem::PartialFile file;
         file.Open(t.Path("j"), 1);
         file.Append("yz");
       },
       {{"a", "old"}, {"j", "x"}}},
      {"partial file cut back to its record, not synced",
       [](const TempFolder& t) {
         FileSystem::PartialFile file;
         file.Open(t.Path("a"), 1);
       },
       {{"a", "old"}, {"j", "x"}}},
      {"new partial file in a folder it makes, names kept",
       [](const TempFolder& t) {
         FileSystem::PartialFile file;
         file.Open(t.Path("d/p"), 0);
         file.Append("data");
       },
       {{"a", "old"}, {"d/p", ""}, {"j", "x"}}, true},
      {"removal, folder not synced", [](const TempFolder& t) { FileSystem::RemoveFile(t.Path("a")); },
       {{"a", "old"}, {"j", "x"}}},
      {"removal, folder synced",
       [](const TempFolder& t) {
         FileSystem::RemoveFile(t.Path("a"));
         FileSystem::SyncFolder(t.path());
       },
       {{"j", "x"}}},
      {"names reach the disk, data does not",
       [](const TempFolder& t) {
         FileSystem::WriteFileAtomic(t.Path("a"), "new");
         FileSystem::WriteFileDurable(t.Path("b"), "b");
         FileSystem::AppendToFile(t.Path("j"), "y");
       },
       {{"a", ""}, {"b", "b"}, {"j", "x"}}, true},
  };
  for (const Case& c : cases) {
    TempFolder t;
    std::ofstream(t.Path("a")) << "old";
    std::ofstream(t.Path("j")) << "x";
    FileSystem::TrackDurability();
    c.run(t);
    FileSystem::SimulatePowerCut(c.namesReachDisk);
    EXPECT_EQ(Files(t), c.after) << c.what;
  }
}

// Outside the model nothing is undone: a cut with no record changes nothing.
TEST(FileSystemPowerTest, ACutWithoutARecordLeavesTheDiskAlone) {
  TempFolder t;
  FileSystem::WriteFileAtomic(t.Path("a"), "new");
  FileSystem::TrackDurability();
  FileSystem::SimulatePowerCut();
  EXPECT_EQ(t.ReadFile("a"), "new");
}

TEST(FileSystemPowerTest, KillAndCutEndTheProcessBeforeTheNthOperation) {
  GTEST_FLAG_SET(death_test_style, "fast");  // the child's changes stay in this test's folder
  TempFolder t;
  std::ofstream(t.Path("a")) << "old";
  // Open, write, rename: a kill before the rename leaves the temporary file with its data.
  EXPECT_EXIT(
      {
        FileSystem::InjectKill(3);
        FileSystem::WriteFileAtomic(t.Path("a"), "new");
      },
      ::testing::ExitedWithCode(FileSystem::kFaultExitCode), "");
  std::map<std::string, std::string> files = Files(t);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files.begin()->second, "old");
  EXPECT_EQ(std::next(files.begin())->second, "new");
  fs::remove(t.Path(std::next(files.begin())->first));

  // The same write cut before its rename: the unsynced temporary file goes as well.
  EXPECT_EXIT(
      {
        FileSystem::InjectPowerLoss(3);
        FileSystem::WriteFileAtomic(t.Path("a"), "new");
      },
      ::testing::ExitedWithCode(FileSystem::kFaultExitCode), "");
  EXPECT_EQ(Files(t), (std::map<std::string, std::string>{{"a", "old"}}));
  EXPECT_EQ(FileSystem::InjectFault(0), 0u);  // the parent counted nothing
}

}  // namespace
}  // namespace quorvel
