// Hostile or mistaken content files are refused whole, with the file, the object and the field named; none
// of them may end the game.
#include "platform/ContentLoader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/ComponentRegistry.h"
#include "platform/Log.h"
#include "platform/SceneComponents.h"
#include "platform/World.h"
#include "tests/support/TempDir.h"

namespace {

// One refused scene per row. The name becomes the last part of the test's name, so GoogleTest
// needs it unique and made of letters, digits or underscores only.
struct BadContent {
    const char* name;
    std::string scene;                                       // scenes/Bad.json
    std::vector<std::pair<std::string, std::string>> extra;  // further files under the content folder
    std::vector<const char*> message;                        // each part must appear in the error
};

// Six small templates, each placing the next twenty times: 20^6 objects from a few kilobytes.
std::vector<std::pair<std::string, std::string>> FanOut() {
    std::vector<std::pair<std::string, std::string>> files;
    // Levels 0 to 4 place the next template and level 5 holds plain leaves, so the chain ends by
    // itself and is not refused as a loop. Placing Fan0 once asks for 20 Fan1, 400 Fan2, 8000
    // Fan3, 160000 Fan4 and so on, already past the 100000 objects the message speaks of.
    for (int level = 0; level < 6; ++level) {
        std::string children;
        // The comma goes before each child but the first. A trailing one would make the file
        // malformed JSON, and the case would then fail for the wrong reason.
        for (int i = 0; i < 20; ++i)
            children += std::string(i ? "," : "") +
                        (level == 5 ? R"({"name":"Leaf"})"
                                    : R"({"template":"Fan)" + std::to_string(level + 1) + R"("})");
        files.push_back({"templates/Fan" + std::to_string(level) + ".json",
                         R"({"name":"Fan","children":[)" + children + "]}"});
    }
    return files;
}

// A template of about 600 KB placed two hundred times: few objects, but far more text than a load may build.
std::vector<std::pair<std::string, std::string>> HeavyTemplate() {
    // 200 placements of 600000 bytes ask for about 120 MB of text but only some two hundred
    // objects, so the object limit cannot be what refuses this scene.
    std::string placed;
    for (int i = 0; i < 200; ++i) placed += std::string(i ? "," : "") + R"({"template":"Heavy"})";
    return {{"templates/Heavy.json", R"({"name":"Heavy)" + std::string(600000, 'y') + R"("})"},
            {"templates/Many.json", R"({"name":"Many","children":[)" + placed + "]}"}};
}

// Opens the given number of objects, each inside the children of the one before, and closes them
// again, so the text is well-formed at any depth and only its nesting can be refused. A depth of 1
// gives {"objects":[{"name":"N","children":[]}]}. Each step adds an object and an array, so 20000
// steps nest 40002 deep.
std::string NestedChildren(int depth) {
    std::string s = R"({"objects":[)";
    for (int i = 0; i < depth; ++i) s += R"({"name":"N","children":[)";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s + "]}";
}

// GoogleTest builds the fixture anew for each row, so a file written for one case cannot be found
// by another.
class ContentRefused : public ::testing::TestWithParam<BadContent> {
  protected:
    // The parent folder is made first because an ofstream creates files but not folders. The
    // stream is a temporary that closes at the end of its statement, so the text is on disk before
    // the loader looks for it. Binary mode keeps the bytes as given, which the ill-formed UTF-8
    // case relies on.
    void Write(const std::string& file, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(content_ / file).parent_path());
        std::ofstream(content_ / file, std::ios::binary) << text;
    }
    dn::test::TempDir content_{"dn_content"}, data_{"dn_content_data"};
};

// Writes the row's files, loads the scene through a fresh world, and checks the three things a
// refusal promises: a false result, an error that says where the mistake is, and a world without
// the scene's objects.
TEST_P(ContentRefused, WithTheFileObjectAndFieldNamedAndNothingBuilt) {
    const BadContent& c = GetParam();
    auto& registry = dn::ComponentRegistry::Instance();
    // The registry is shared by the whole test process, so the components are registered only when
    // no earlier test has done it. MeshRenderer stands for the full set. Without the registration
    // the gloss and mesh rows could not get as far as their field checks.
    if (!registry.Find("MeshRenderer")) dn::RegisterSceneComponents(registry);
    Write("scenes/Bad.json", c.scene);
    for (const auto& [file, text] : c.extra) Write(file, text);
    dn::World world(dn::WorldOptions{content_.path(), data_.path(), 1, false});
    dn::ContentLoader loader(world);
    std::vector<dn::GameObject*> built;
    std::string error;
    EXPECT_FALSE(loader.BuildScene("Bad", 0, built, error));
    // The list starts empty and must stay so: a caller that gets false has no half-built objects
    // to deal with.
    EXPECT_TRUE(built.empty());
    for (const char* part : c.message)
        EXPECT_NE(error.find(part), std::string::npos) << part << " in: " << error;
    // The row with 5000 letters in place of a component list would break this bound if the value
    // were quoted whole.
    EXPECT_LT(error.size(), 400u) << "a message quotes only a short excerpt";
    // The ill-formed UTF-8 row puts the byte 0xFF into the tag. Its message must show it as the
    // four printable characters \xff, which that row asks for, and not as the byte itself.
    EXPECT_EQ(error.find('\xff'), std::string::npos) << "no raw bytes of the file reach the message";
    // Many rows put a valid object named Good before the faulty part, so this catches a loader
    // that adds objects to the world as it reads and stops at the first mistake.
    EXPECT_EQ(world.FindObjectByName("Good"), nullptr) << "nothing of a refused file goes live";
}

// The expected parts show how a place is named. An object whose own name cannot be read is called
// "Object", and a child is given by its path, as in "Good/Object". A template is reached through a
// chain such as scenes/Bad.json > templates/Fan0.json, so the reader sees who placed it. The two
// number rows differ in where they fail: 1e999 is past a double and stops the parser, while 1e39
// is a fine double but past the largest float, about 3.4e38, and so is refused with its object and
// field.
INSTANTIATE_TEST_SUITE_P(
    Files, ContentRefused,
    ::testing::Values(
        BadContent{"NameIsANumber",
                   R"({"objects":[{"name":"Good"},{"name":5}]})",
                   {},
                   {"scenes/Bad.json", "object \"Object\"", "field \"name\"", "expected a text, got 5"}},
        BadContent{"ChildNameIsAList",
                   R"({"objects":[{"name":"Good","children":[{"name":[1,2]}]}]})",
                   {},
                   {"scenes/Bad.json", "object \"Good/Object\"", "field \"name\"", "got [1,2]"}},
        BadContent{"TemplateRootIsNotAnObject",
                   R"({"objects":[{"name":"Good"},{"template":"Odd"}]})",
                   {{"templates/Odd.json", "[1,2,3]"}},
                   {"templates/Odd.json", "must be a JSON object, got [1,2,3]"}},
        BadContent{"TemplateInstanceNameIsABool",
                   R"({"objects":[{"template":"Plain","name":true}]})",
                   {{"templates/Plain.json", R"({"name":"Plain"})"}},
                   {"scenes/Bad.json", "field \"name\"", "expected a text, got true"}},
        BadContent{"TwentyThousandNestedChildren",
                   NestedChildren(20000),
                   {},
                   {"nests arrays and objects more than 64"}},
        BadContent{"TemplatesThatFanOut",
                   R"({"objects":[{"name":"Good"},{"template":"Fan0"}]})",
                   FanOut(),
                   {"at most 100000 objects", "scenes/Bad.json > templates/Fan0.json > templates/Fan1.json"}},
        BadContent{"TemplatePlacedTooOften",
                   R"({"objects":[{"name":"Good"},{"template":"Many"}]})",
                   HeavyTemplate(),
                   {"bytes of templates", "scenes/Bad.json > templates/Many.json > templates/Heavy.json"}},
        BadContent{"TemplateInsideItself",
                   R"({"objects":[{"template":"Loop"}]})",
                   {{"templates/Loop.json", R"({"name":"Loop","children":[{"template":"Loop"}]})"}},
                   {"templates/Loop.json", "\"Loop\" inside itself"}},
        BadContent{"LongValueForAComponentList",
                   R"({"objects":[{"name":"Good","components":")" + std::string(5000, 'c') + R"("}]})",
                   {},
                   {"\"components\" must be an array"}},
        BadContent{"BrokenUtf8IsQuotedPrintably",
                   "{\"objects\":[{\"name\":\"Good\",\"tag\":\"\xff\xfe\"}]}",
                   {},
                   {"scenes/Bad.json", "malformed JSON", "ill-formed UTF-8", "\\xff"}},
        // Found by the content fuzz target: the parser's own range error once went uncaught.
        BadContent{"NumberPastADouble",
                   R"({"objects":[{"name":"Good","position":[1e999,0,0]}]})",
                   {},
                   {"scenes/Bad.json", "malformed JSON", "number overflow"}},
        // A float field of 1e39 once became infinity, and the collider it sized was skipped with a warning
        // that named neither file nor object.
        BadContent{"NumberPastAFloat",
                   R"({"objects":[{"name":"Good","scale":[1e39,1,1]}]})",
                   {},
                   {"scenes/Bad.json", "object \"Good\"", "field \"scale\"", "within the range of a float"}},
        BadContent{"TagIsAList",
                   R"({"objects":[{"name":"Good","tag":["Pieces"]}]})",
                   {},
                   {"object \"Good\"", "field \"tag\"", "expected a tag name, got [\"Pieces\"]"}},
        BadContent{"PositionIsAText",
                   R"({"objects":[{"name":"Good","position":"up"}]})",
                   {},
                   {"object \"Good\"", "field \"position\""}},
        BadContent{"GlossPastOne",
                   R"({"objects":[{"name":"Good","components":[{"type":"MeshRenderer","gloss":1.5}]}]})",
                   {},
                   {"object \"Good\"", "field \"gloss\"", "a number from 0 to 1, got 1.5"}},
        BadContent{"UnknownMesh",
                   R"({"objects":[{"name":"Good","components":[{"type":"MeshRenderer","mesh":"Hexagon"}]}]})",
                   {},
                   {"field \"mesh\"", "\"Prism\"", "got \"Hexagon\""}}),
    [](const auto& info) { return std::string(info.param.name); });

// Code can ask for a template directly, without a scene around it. The file is valid JSON, a bare
// text, so parsing succeeds and it is the kind of the root that must be refused. The null result
// is what tells the caller.
TEST(ContentRefused, ATemplateThatIsNotAnObjectCannotBePlacedFromCode) {
    dn::test::TempDir content("dn_content"), data("dn_content_data");
    std::filesystem::create_directories(content / "templates");
    std::ofstream(content / "templates/Odd.json") << "\"just a text\"";
    dn::World world(dn::WorldOptions{content.path(), data.path(), 1, false});
    dn::ContentLoader loader(world);
    EXPECT_EQ(loader.BuildTemplate("Odd", nullptr), nullptr);
}

// What stands where a content file should be: a symbolic link loop, a FIFO (which would block a plain
// open until some writer came), or a folder the user may not search. Each is refused with the path and the
// reason, and the game goes on.
struct SpecialFile {
    const char* name;
    const char* where;  // "scene", "template" or "settings" (BuildSettings.json)
    const char* kind;   // "loop", "fifo" or "locked"
    // Must appear in the log or in the error that BuildScene hands back.
    const char* reason;
};

class SpecialContentFile : public ::testing::TestWithParam<SpecialFile> {};

// Puts the special file in place, loads with the log captured, then restores the log and the
// folder before checking what was said. A loader that blocked on the FIFO would hang here and not
// reach the checks.
TEST_P(SpecialContentFile, IsRefusedWithItsPathAndNeverBlocksOrCrashes) {
    const SpecialFile& c = GetParam();
    // The superuser passes permission checks on folders, so the load would succeed and the case
    // would fail without showing anything about the loader.
    if (std::string(c.kind) == "locked" && ::geteuid() == 0)
        GTEST_SKIP() << "root may search any folder, so the folder cannot be locked against it";
    auto& registry = dn::ComponentRegistry::Instance();
    if (!registry.Find("MeshRenderer")) dn::RegisterSceneComponents(registry);
    dn::test::TempDir content("dn_special"), data("dn_special_data");
    std::filesystem::create_directories(content / "scenes");
    std::filesystem::create_directories(content / "templates");
    const std::string where = c.where;
    const std::filesystem::path file = where == "scene"      ? content / "scenes/Odd.json"
                                       : where == "template" ? content / "templates/Odd.json"
                                                             : content / "scenes/BuildSettings.json";
    // Templates are loaded here only by way of a scene, so a sound scene that places the odd
    // template is needed.
    if (where == "template")
        std::ofstream(content / "scenes/Odd.json") << R"({"objects":[{"template":"Odd"}]})";
    const std::string kind = c.kind;
    if (kind == "loop") {
        // Two links that name each other: Odd.json leads to Odd.json.other, which leads back to
        // Odd.json. The targets are bare file names, which the system resolves from the folder the
        // links stand in.
        std::filesystem::create_symlink(file.filename().string() + ".other", file);
        std::filesystem::create_symlink(file.filename(), file.string() + ".other");
    } else if (kind == "fifo") {
        ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    } else {
        // The file itself is sound and readable. Only the search permission of its folder is taken
        // away, so opening it by path is what fails. In the template case the scenes folder stays
        // open, and the scene can still be read.
        std::ofstream(file) << R"({"objects":[]})";
        ::chmod(file.parent_path().c_str(), 0);
    }
    std::string logged;
    // The sink holds a reference to the local string, so the previous sink must be back before
    // this function returns.
    auto previous =
        dn::SetLogSink([&logged](dn::LogLevel, const std::string& line) { logged += line + "\n"; });
    {
        // The inner block ends the world and the loader while the sink is still in place, so
        // anything they log on the way out is captured too.
        dn::World world(dn::WorldOptions{content.path(), data.path(), 1, false});
        dn::ContentLoader loader(world);
        std::vector<dn::GameObject*> built;
        std::string error;
        // For the settings file no scene is built: creating the world and the loader must be
        // enough to read it and log the refusal. For the others the reason may come through the
        // error, so it is added to the same text.
        if (where != "settings") {
            EXPECT_FALSE(loader.BuildScene("Odd", 0, built, error));
            logged += error;
        }
    }
    // The folder's mode is put back right after the sink, before the checks, since the contents of
    // a folder with mode 0 cannot be reached for clean-up. For the loop and FIFO cases this
    // changes nothing that matters.
    dn::SetLogSink(std::move(previous));
    ::chmod(file.parent_path().c_str(), 0755);
    EXPECT_NE(logged.find(file.filename().string()), std::string::npos) << logged;
    EXPECT_NE(logged.find(c.reason), std::string::npos) << logged;
}

INSTANTIATE_TEST_SUITE_P(
    Files, SpecialContentFile,
    ::testing::Values(SpecialFile{"SceneLoop", "scene", "loop", "symbolic links"},
                      SpecialFile{"TemplateLoop", "template", "loop", "symbolic links"},
                      SpecialFile{"SettingsLoop", "settings", "loop", "symbolic links"},
                      SpecialFile{"SceneFifo", "scene", "fifo", "a FIFO"},
                      SpecialFile{"TemplateFifo", "template", "fifo", "a FIFO"},
                      SpecialFile{"SettingsFifo", "settings", "fifo", "a FIFO"},
                      SpecialFile{"SceneFolderLocked", "scene", "locked", "Permission denied"},
                      SpecialFile{"TemplateFolderLocked", "template", "locked", "Permission denied"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
