/*
 * Checks how the default data and cache paths are derived, when those folders are created, and how
 * the device id is kept in the data folder. Most tests point the current world's folder facts at a
 * scratch folder and then read through the static accessors, since reading is what creates the
 * folder or the id. Error lines are counted along the way to show that a failure is reported once
 * and that normal use reports nothing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/system/DeviceId.h"
#include "platform/engine/system/MachineProbe.h"
#include "platform/engine/system/Platform.h"
#include "tests/platform/engine/system/SystemTestSupport.h"

namespace engine {
namespace {

using testing::FakeEnvironment;
using testing::ScratchFolder;
using testing::WorldTest;

TEST(DefaultFoldersTest, FollowTheXdgBaseFolders) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        Env env;
        const char* data;
        const char* cache;
    };
    // A trailing slash in a base folder must not double up: "/fast/cache/" gives
    // "/fast/cache/sandbox-shooter".
    const Case cases[] = {
        {{{"HOME", "/home/ann"}},
         "/home/ann/.local/share/sandbox-shooter",
         "/home/ann/.cache/sandbox-shooter"},
        {{{"HOME", "/home/ann/"}, {"XDG_DATA_HOME", "/data"}, {"XDG_CACHE_HOME", "/fast/cache/"}},
         "/data/sandbox-shooter",
         "/fast/cache/sandbox-shooter"},
        // Relative or empty values are not valid base folders.
        {{{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "relative"}, {"XDG_CACHE_HOME", ""}},
         "/home/ann/.local/share/sandbox-shooter",
         "/home/ann/.cache/sandbox-shooter"},
    };
    for (const Case& c : cases) {
        const EnvLookup env = FakeEnvironment(c.env);
        EXPECT_EQ(DefaultPersistentDataPath(env), c.data) << ::testing::PrintToString(c.env);
        EXPECT_EQ(DefaultTemporaryCachePath(env), c.cache) << ::testing::PrintToString(c.env);
    }
    // Without $HOME the password database still names a home folder.
    EXPECT_TRUE(HomeFolder(FakeEnvironment({{"HOME", "not/absolute"}})).starts_with("/"));
}

class FolderTest : public WorldTest {
protected:
    ScratchFolder scratch_;
    // Refers to the current world's own facts, so a path set here is the one the static accessors
    // read.
    FolderFacts& folders_ = Platform::Facts().folders;
};

TEST_F(FolderTest, PersistentAndCacheFoldersAreMadeOnFirstUseAndAgainWhenDeleted) {
    const std::string data = scratch_.Sub("a/b/data");
    const std::string cache = scratch_.Sub("cache");
    folders_.SetPersistentDataPath(data);
    folders_.SetTemporaryCachePath(cache);
    // Setting a path only stores it; the folder, with its missing parents, appears at the first
    // read below.
    EXPECT_FALSE(std::filesystem::exists(data));

    EXPECT_EQ(Application::PersistentDataPath(), data);
    EXPECT_EQ(Application::TemporaryCachePath(), cache);
    for (const std::string& path : {data, cache}) {
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0) << path;
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // The mask keeps just the permission bits; 0700 means that only the owner can list, enter
        // or change the folder.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << path;
    }

    // Deleting the folder between two reads shows that each read makes sure it exists, not just
    // the first.
    std::filesystem::remove_all(cache);
    EXPECT_EQ(Application::TemporaryCachePath(), cache);
    EXPECT_TRUE(std::filesystem::is_directory(cache));
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(FolderTest, AFolderThatCannotBeMadeIsReportedOnceAndEmptyPathsRefused) {
    // A regular file stands where a parent folder would be needed, so creation fails even for a
    // user whom permission bits do not stop.
    std::ofstream(scratch_.Sub("file")) << "x";
    const std::string impossible = scratch_.Sub("file/data");
    folders_.SetPersistentDataPath(impossible);

    // The path is still returned when its folder cannot be made, and the repeated read adds no
    // second line.
    EXPECT_EQ(Application::PersistentDataPath(), impossible);
    EXPECT_EQ(Application::PersistentDataPath(), impossible);
    EXPECT_EQ(ErrorLines().size(), 1u);

    // An empty path is refused with a line of its own, which makes two in total, and the earlier
    // value stays in force.
    folders_.SetPersistentDataPath("");
    EXPECT_EQ(folders_.PersistentDataPathValue(), impossible);
    EXPECT_EQ(ErrorLines().size(), 2u);
}

TEST_F(FolderTest, DeviceIdIsStableForOneDataFolder) {
    folders_.SetPersistentDataPath(scratch_.Sub("one"));
    const std::string id = SystemInfo::DeviceUniqueIdentifier();
    EXPECT_TRUE(IsValidDeviceId(id)) << id;
    EXPECT_EQ(SystemInfo::DeviceUniqueIdentifier(), id);

    // Another world (or a later run) with the same folder reads the same id.
    {
        // Separate storage stands for a second world with nothing remembered from the first, so a
        // matching id must come from the folder. The scope's end makes the outer world current
        // again.
        WorldLocalStorage other;
        WorldLocalStorage::Scope scope(&other);
        Platform::Facts().folders.SetPersistentDataPath(scratch_.Sub("one"));
        EXPECT_EQ(SystemInfo::DeviceUniqueIdentifier(), id);
    }
    // Built from a fake environment, so the starting data path lies in the scratch area; the next
    // line then moves it to the folder that already holds an id.
    PlatformFacts fresh(FakeEnvironment({{"XDG_DATA_HOME", scratch_.Sub("one-parent")}}));
    fresh.folders.SetPersistentDataPath(scratch_.Sub("one"));
    EXPECT_EQ(fresh.DeviceUniqueIdentifier(), id);

    // Another folder is another device.
    folders_.SetPersistentDataPath(scratch_.Sub("two"));
    const std::string second = SystemInfo::DeviceUniqueIdentifier();
    EXPECT_TRUE(IsValidDeviceId(second));
    EXPECT_NE(second, id);

    Platform::Facts().SetDeviceUniqueIdentifier("from-the-command-line");
    EXPECT_EQ(SystemInfo::DeviceUniqueIdentifier(), "from-the-command-line");
    // An empty override is not an error here: it removes the override, and the id of folder "two"
    // shows through again.
    Platform::Facts().SetDeviceUniqueIdentifier("");
    EXPECT_EQ(SystemInfo::DeviceUniqueIdentifier(), second);
    EXPECT_TRUE(ErrorLines().empty());
}

TEST_F(FolderTest, DamagedDeviceIdFileIsReplaced) {
    // An empty file, plain text, and 32 hex digits in upper case.
    for (const char* content : {"", "not an id\n", "0123456789ABCDEF0123456789ABCDEF\n"}) {
        const std::string folder = scratch_.Sub("damaged");
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/" + kDeviceIdFileName, std::ios::trunc) << content;

        std::string error;
        const std::optional<std::string> id = LoadOrCreateDeviceId(folder, &error);
        ASSERT_TRUE(id.has_value()) << error;
        EXPECT_TRUE(IsValidDeviceId(*id)) << content;
        EXPECT_EQ(LoadOrCreateDeviceId(folder), id) << "the replacement was not stored";
        std::filesystem::remove_all(folder);
    }
}

TEST_F(FolderTest, RacingCreatorsAgreeOnOneId) {
    const std::string folder = scratch_.Sub("race");
    std::filesystem::create_directories(folder);
    // Sized before the threads start, because each one holds a reference to an element and growing
    // the vector would leave those references dangling. Each thread writes only its own element,
    // so no lock is needed.
    std::vector<std::string> ids(8);
    std::vector<std::thread> threads;
    for (std::string& id : ids) {
        threads.emplace_back([&folder, &id] { id = LoadOrCreateDeviceId(folder).value_or(""); });
    }
    for (std::thread& t : threads)
        t.join();
    for (const std::string& id : ids)
        EXPECT_EQ(id, ids.front());
    // Eight failed calls would also agree, on the empty string, so equality alone is not enough.
    EXPECT_TRUE(IsValidDeviceId(ids.front()));

    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++files;
    EXPECT_EQ(files, 1u) << "temporary files were left behind";
}

TEST_F(FolderTest, UnstorableDeviceIdStillServesTheRun) {
    std::ofstream(scratch_.Sub("file")) << "x";
    folders_.SetPersistentDataPath(scratch_.Sub("file/data"));
    const std::string id = SystemInfo::DeviceUniqueIdentifier();
    EXPECT_TRUE(IsValidDeviceId(id));
    // Nothing could be stored, so an equal second answer means the id is remembered in memory for
    // this world.
    EXPECT_EQ(SystemInfo::DeviceUniqueIdentifier(), id);
    // One line for the folder, one for the id; none on the second read.
    EXPECT_EQ(ErrorLines().size(), 2u);
}

}  // namespace
}  // namespace engine
