#pragma once
// The localization tests' world: project settings of the test's choosing, a fake HTTP transport,
// and small tables.

#include <memory>
#include <string>

#include "framework/core/KorviSettings.h"
#include "framework/localization/LocalizationManager.h"
#include "platform/engine/io/http/HttpClient.h"
#include "platform/engine/io/http/HttpFakeTransport.h"
#include "platform/engine/system/Platform.h"
#include "tests/framework/core/FrameworkTestSupport.h"

namespace loctest {

inline std::string Table(const std::string& hello) {
    return R"({"data":[{"key":"hello","text":")" + hello + R"("},{"key":"play","text":"Play"}]})";
}

class LocalizationFixture : public fwtest::WorldFixture {
protected:
    LocalizationFixture() {
        engine::HttpClient::SetTransport(fake);
        engine::Platform::Facts().folders.SetTemporaryCachePath((Dir().Path() / "cache").string());
        engine::Platform::Facts().application.version = "1.0";
    }

    // Writes ProjectSettings.json with these localization fields and reloads it.
    void Settings(const std::string& available, const std::string& local, const std::string& format,
                  const std::string& prefix) {
        WriteResource("ProjectSettings.json",
                      R"({"available_languages":)" + available + R"(,"localized_local_storage":)" + local +
                          R"(,"locale_text_format":")" + format + R"(","localized_text_path":{"prefix":")" +
                          prefix + R"(","postfix":""}})");
        Korvi::KorviSettings::Init();
    }
    // English and Russian downloaded from https://cdn.test/texts/<language>.json.
    void RemoteProject() {
        Settings(R"(["English","Russian"])", "[]", "JsonSingleRoot", "https://cdn.test/texts/");
    }

    std::shared_ptr<engine::HttpFakeTransport> fake = std::make_shared<engine::HttpFakeTransport>();
};

}  // namespace loctest
