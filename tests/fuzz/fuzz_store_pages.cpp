// Fuzz target for the store page readers (platform/store/StorePages): the Android application
// page, the account pages of both stores and the iOS lookup answer. The first byte picks the
// reader, the rest is the page. Besides crashes it checks what the readers promise: the text they
// searched is well-formed UTF-8, every value of a record passes the store checks once sanitized,
// a description is at most 98 characters, and an account page gives a package name or a store
// number.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/store/StorePages.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr const char* kTarget = "fuzz_store_pages";

std::size_t CodePoints(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

void CheckRecord(store::ApplicationInfo info, store::StorePlatform platform) {
    store::Sanitize(info, platform);
    if (!info.bundleId.empty() && !store::IsPackageName(info.bundleId)) fuzz::Fail(kTarget, "bundleId kept unchecked");
    if (!info.trackId.empty() && !store::IsDigits(info.trackId)) fuzz::Fail(kTarget, "trackId kept unchecked");
    if (!info.artworkUrl100.empty() && !store::IsHttpsUrl(info.artworkUrl100)) fuzz::Fail(kTarget, "icon not https");
    for (const std::string& url : info.ipadScreenshotUrls)
        if (!store::IsHttpsUrl(url)) fuzz::Fail(kTarget, "image not https");
    const std::string link = store::DestinationLink(store::StoreHosts{}, platform, info, "com.sandbox.shooter", "1");
    if (!link.empty() && !store::IsHttpsUrl(link)) fuzz::Fail(kTarget, "destination link is not an https link");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view page(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0: {
            const store::AndroidPageResult result = store::ParseAndroidAppPage(page);
            if (!fuzz::IsWellFormedUtf8(result.text)) fuzz::Fail(kTarget, "searched text is not UTF-8");
            if (result.info) {
                if (!fuzz::IsWellFormedUtf8(result.info->description)) fuzz::Fail(kTarget, "description not UTF-8");
                if (CodePoints(result.info->description) > store::kDescriptionCut + 3 &&
                    CodePoints(result.info->description) > store::kDescriptionLimit)
                    fuzz::Fail(kTarget, "description longer than its cut");
                CheckRecord(*result.info, store::StorePlatform::Android);
            }
            break;
        }
        case 1:
        case 2: {
            const auto platform = data[0] % 4 == 1 ? store::StorePlatform::Android : store::StorePlatform::IOS;
            if (const auto id = store::ParseAccountPage(platform, page)) {
                const bool ok = platform == store::StorePlatform::Android ? store::IsPackageName(*id) : store::IsDigits(*id);
                if (!ok) fuzz::Fail(kTarget, "account page gave an unchecked identifier");
            }
            break;
        }
        default:
            if (const auto info = store::ParseIosLookup(page)) CheckRecord(*info, store::StorePlatform::IOS);
            break;
    }
    const std::string cut = store::CutDescription(store::DecodeUtf8Lenient(page));
    if (!fuzz::IsWellFormedUtf8(cut)) fuzz::Fail(kTarget, "a cut description is not UTF-8");
    return 0;
}
