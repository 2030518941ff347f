// Fuzz target for JSON data resources: the input is written as a resource file under a scratch
// resources folder and read back through Resources::LoadText and Resources::LoadJson, as the
// settings and text tables are. Checks that the file reads back byte for byte and that whatever
// parses survives a write and a second parse unchanged; any exception that escapes the loader
// (it must turn every parse error into a log line) stops the fuzzer.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/engine/io/ResourceFiles.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr const char* kTarget = "fuzz_resource_json";

struct Fixture {
    fuzz::QuietWorld world;
    fuzz::ScratchFolder folder{"fuzz_resource_json"};
    Fixture() { engine::Resources::SetRoot(folder.Path()); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture fixture;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream file(fixture.folder.Path() / "Input.json", std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file) fuzz::Fail(kTarget, "cannot write the resource file");
    }

    const std::optional<std::string> text = engine::Resources::LoadText("Input");
    if (!text || *text != bytes) fuzz::Fail(kTarget, "LoadText does not give the file's bytes");

    const std::optional<nlohmann::json> json = engine::Resources::LoadJson("Input");
    if (!json) return 0;
    const std::string written = json->dump();
    const nlohmann::json again = nlohmann::json::parse(written, nullptr, false);
    if (again.is_discarded()) fuzz::Fail(kTarget, "a parsed resource writes as text that does not parse");
    if (again.dump() != written) fuzz::Fail(kTarget, "a parsed resource changes when written and read again");
    return 0;
}
