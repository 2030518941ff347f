/*
 * Cuts store pages and lookup answers down to an ApplicationInfo or a single identifier, and
 * builds the addresses and links that lead back to the stores. The Android page is repaired to
 * valid UTF-8 and scanned forward from marker to marker, while the iOS answer goes through the
 * JSON reader that ApplicationInfo::FromJson also serves. Parsed ApplicationInfo values are
 * returned as the store gave them; Sanitize is a separate step the caller runs on them.
 * ParseAccountPage and DestinationLink apply the identifier checks themselves and give nothing
 * when one fails. No state is kept between calls, and parse failures come back as empty results.
 */
#include "platform/store/StorePages.h"

#include <algorithm>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/engine/system/UrlOpener.h"

namespace store {

namespace {

using engine::SystemLanguage;

// The two codes of one language. The android column holds language codes and the ios column
// country codes, so they can differ: Greek is "el" and "gr", Swedish "sv" and "se".
struct LanguageCodes {
    SystemLanguage language;
    const char* android;
    const char* ios;
};

// Searched in order by GetLanguageISO2. A language without a row here gets the default, "en" for
// Android and "us" for iOS, so adding a row changes the result for that language alone.
constexpr LanguageCodes kLanguages[] = {
    {SystemLanguage::Arabic, "ar", "bh"},     {SystemLanguage::Chinese, "zh", "hk"},
    {SystemLanguage::Czech, "cs", "cz"},      {SystemLanguage::Danish, "da", "dk"},
    {SystemLanguage::Dutch, "nl", "nl"},      {SystemLanguage::Finnish, "fi", "fi"},
    {SystemLanguage::French, "fr", "fr"},     {SystemLanguage::German, "de", "de"},
    {SystemLanguage::Greek, "el", "gr"},      {SystemLanguage::Italian, "it", "it"},
    {SystemLanguage::Japanese, "ja", "jp"},   {SystemLanguage::Korean, "ko", "kr"},
    {SystemLanguage::Norwegian, "no", "no"},  {SystemLanguage::Polish, "pl", "pl"},
    {SystemLanguage::Portuguese, "pt", "pt"}, {SystemLanguage::Romanian, "ro", "ro"},
    {SystemLanguage::Russian, "ru", "ru"},    {SystemLanguage::Spanish, "es", "es"},
    {SystemLanguage::Swedish, "sv", "se"},    {SystemLanguage::Thai, "th", "th"},
    {SystemLanguage::Turkish, "tr", "tr"},
};

constexpr std::size_t npos = std::string_view::npos;

// Where `marker` starts at or after `from`; npos when absent. A hit at offset 0 of the text
// counts as absent, as the page reader has always treated it.
std::size_t FindMarker(std::string_view text, std::string_view marker, std::size_t from) {
    if (from >= text.size()) return npos;
    const std::size_t at = text.find(marker, from);
    return at == 0 ? npos : at;
}

// The text from `from` up to (not including) the first of `ends`; none when no end follows.
std::optional<std::string_view> ValueTo(std::string_view text, std::size_t from, std::string_view ends,
                                        std::size_t* endOut = nullptr) {
    if (from > text.size()) return std::nullopt;
    const std::size_t end = text.find_first_of(ends, from);
    // A value with no terminator is refused rather than returned short, so text cut off by the end
    // of the page never passes for a whole value.
    if (end == npos) return std::nullopt;
    // Written on success alone; on failure the caller's variable keeps its old value, which is why
    // callers advance their position inside the success branch.
    if (endOut) *endOut = end;
    return text.substr(from, end - from);
}

std::optional<std::string_view> ValueToMarker(std::string_view text, std::size_t from, std::string_view endMarker,
                                              std::size_t* endOut = nullptr) {
    if (from > text.size()) return std::nullopt;
    const std::size_t end = text.find(endMarker, from);
    if (end == npos) return std::nullopt;
    if (endOut) *endOut = end;
    return text.substr(from, end - from);
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// Bytes of the UTF-8 sequence starting at `i` when it is well formed, else 0.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return 1;
    std::size_t n = 0;
    std::uint32_t min = 0;
    // Each length carries the smallest code point that needs it, for the overlong test below.
    // Bytes 0x80 to 0xC1 and above 0xF4 can't begin a sequence and fall through to 0.
    if (b0 >= 0xC2 && b0 <= 0xDF) n = 2, min = 0x80;
    else if (b0 >= 0xE0 && b0 <= 0xEF) n = 3, min = 0x800;
    else if (b0 >= 0xF0 && b0 <= 0xF4) n = 4, min = 0x10000;
    else return 0;
    // Must come before the loop, which reads n - 1 bytes past i without a further bounds check.
    if (i + n > s.size()) return 0;
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For C3 A9 this gives 3, and the loop makes it (3 << 6) | 0x29 = 0xE9.
    std::uint32_t cp = b0 & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Refuses overlong forms, values past the Unicode range and surrogates. E0 80 80 has valid
    // continuation bytes but yields 0, below the minimum 0x800, and ED A0 80 yields the surrogate
    // 0xD800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

// Expects an object. An integer becomes its decimal text, so 123 and "123" read the same; a
// missing key, null, boolean, fraction or nested value gives an empty string.
std::string JsonText(const nlohmann::json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return {};
    if (it->is_string()) return it->get<std::string>();
    if (it->is_number_integer()) return it->dump();
    return {};
}

}  // namespace

// ----- ApplicationInfo

std::string ApplicationInfo::ToJson() const {
    nlohmann::json j{{"artworkUrl100", artworkUrl100}, {"ipadScreenshotUrls", ipadScreenshotUrls},
                     {"trackName", trackName},         {"description", description},
                     {"trackId", trackId},             {"artistId", artistId},
                     {"version", version},             {"bundleId", bundleId},
                     {"updateDisabled", updateDisabled}};
    // Compact output. The replace handler matters because the default one throws on a string that
    // isn't valid UTF-8; here such bytes become U+FFFD instead.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<ApplicationInfo> ApplicationInfo::FromJson(std::string_view text) {
    if (text.size() > 1024 * 1024) return std::nullopt;
    // With exceptions turned off, a syntax error yields a discarded value, which the is_object
    // test then rejects together with arrays and plain values.
    const nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!j.is_object()) return std::nullopt;
    ApplicationInfo info;
    info.artworkUrl100 = JsonText(j, "artworkUrl100");
    // Entries that aren't strings are skipped one by one, so the remaining addresses keep their
    // order and the first string becomes the image.
    if (const auto it = j.find("ipadScreenshotUrls"); it != j.end() && it->is_array())
        for (const auto& url : *it)
            if (url.is_string()) info.ipadScreenshotUrls.push_back(url.get<std::string>());
    info.trackName = JsonText(j, "trackName");
    info.description = JsonText(j, "description");
    info.trackId = JsonText(j, "trackId");
    info.artistId = JsonText(j, "artistId");
    info.version = JsonText(j, "version");
    info.bundleId = JsonText(j, "bundleId");
    // Anything but a JSON boolean, even the string "true", leaves the flag at its default of
    // false.
    if (const auto it = j.find("updateDisabled"); it != j.end() && it->is_boolean()) info.updateDisabled = *it;
    return info;
}

// ----- addresses

std::string GetLanguageISO2(SystemLanguage language, StorePlatform platform) {
    for (const LanguageCodes& codes : kLanguages)
        if (codes.language == language) return platform == StorePlatform::Android ? codes.android : codes.ios;
    return platform == StorePlatform::Android ? "en" : "us";
}

std::string GetAndroidAppInfoURL(const StoreHosts& hosts, std::string_view appId, std::string_view language) {
    return hosts.android + "/store/apps/details?id=" + PercentEncode(appId) + "&hl=" + PercentEncode(language);
}

std::string GetiOSAppInfoURL(const StoreHosts& hosts, std::string_view bundleId, std::string_view language) {
    return hosts.iosLookup + "/" + PercentEncode(language) + "/lookup?bundleId=" + PercentEncode(bundleId);
}

std::string GetiOSAppInfoURLByiTunesId(const StoreHosts& hosts, std::string_view trackId, std::string_view language) {
    return hosts.iosLookup + "/" + PercentEncode(language) + "/lookup?id=" + PercentEncode(trackId);
}

std::string GetAccountURL(const StoreHosts& hosts, StorePlatform platform, std::string_view accountId) {
    // The account id is joined unencoded because it holds its own path and query; encoding would
    // turn its '/' and '?' into data. "&hl=en" likewise counts on that query being there already.
    if (platform == StorePlatform::Android) return hosts.android + "/" + std::string(accountId) + "&hl=en";
    return hosts.ios + "/us/developer/id" + PercentEncode(accountId);
}

// ----- checks

bool IsPackageName(std::string_view text) {
    if (text.empty() || text.size() > 255) return false;
    int parts = 0;
    std::size_t start = 0;
    // Uses <= so that a trailing dot is seen: in "a.b." the last start equals the size, the part
    // is empty and the name is refused. After the last part, start is size + 1 and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find('.', start);
        if (end == npos) end = text.size();
        const std::string_view part = text.substr(start, end - start);
        if (part.empty() || !IsAsciiLetter(part.front())) return false;
        for (const char c : part)
            if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_') return false;
        ++parts;
        start = end + 1;
    }
    return parts >= 2;
}

bool IsDigits(std::string_view text) {
    return !text.empty() && text.size() <= 20 && std::all_of(text.begin(), text.end(), IsAsciiDigit);
}

bool IsHttpsUrl(std::string_view text) {
    constexpr std::string_view scheme = "https://";
    if (text.size() <= scheme.size() || text.substr(0, scheme.size()) != scheme) return false;
    return engine::IsOpenableUrl(text);
}

bool IsAndroidAccountId(std::string_view text) {
    if (text.substr(0, kAndroidAccountIdPrefix.size()) != kAndroidAccountIdPrefix || text.size() > 512) return false;
    // The allowed punctuation includes '?', '=', '&' and '%', since the id carries a query and may
    // already be percent-encoded.
    for (const char c : text.substr(kAndroidAccountIdPrefix.size()))
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && std::string_view("-._~/?=&%+").find(c) == npos) return false;
    return true;
}

bool Sanitize(ApplicationInfo& info, StorePlatform platform) {
    bool ok = true;
    // An empty field counts as absent, not as a failure. The validity argument is computed before
    // the call, so clearing the field can't affect its own test.
    auto check = [&ok](std::string& field, bool valid) {
        if (!field.empty() && !valid) {
            field.clear();
            ok = false;
        }
    };
    check(info.bundleId, IsPackageName(info.bundleId));
    check(info.trackId, IsDigits(info.trackId));
    check(info.artistId,
          platform == StorePlatform::Android ? IsAndroidAccountId(info.artistId) : IsDigits(info.artistId));
    check(info.artworkUrl100, IsHttpsUrl(info.artworkUrl100));
    const std::size_t before = info.ipadScreenshotUrls.size();
    // Unlike the single fields, an empty string in this list fails the check and is removed, which
    // makes the result false.
    std::erase_if(info.ipadScreenshotUrls, [](const std::string& url) { return !IsHttpsUrl(url); });
    if (info.ipadScreenshotUrls.size() != before) ok = false;
    return ok;
}

// ----- text

std::string DecodeUtf8Lenient(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = SequenceLength(bytes, i);
        if (n == 0) {
            // Emits U+FFFD and moves on by one byte, so decoding picks up again at the next valid
            // lead byte. A three-byte character cut to E2 82 therefore becomes two replacement
            // characters.
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string CutDescription(std::string_view utf8) {
    std::size_t points = 0;
    std::size_t cutAt = npos;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Continuation bytes are passed over, so points counts characters and cutAt always falls
        // on the start of one, never inside it.
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;
        if (points == kDescriptionCut) cutAt = i;
        ++points;
    }
    // The limit and the cut differ on purpose of length: 100 code points come back whole although
    // cutAt is set, while 101 become the first 95 plus "...", 98 in all.
    if (points <= kDescriptionLimit) return std::string(utf8);
    return std::string(utf8.substr(0, cutAt)) + "...";
}

std::string DecodeEntities(std::string_view text) {
    static constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
        {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}};
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '&') {
            // A numeric reference is dropped up to its semicolon, with nothing put in its place:
            // "a&#8217;b" becomes "ab". Without any later semicolon the '&' is copied as ordinary
            // text.
            if (text.substr(i, 2) == "&#") {
                const std::size_t end = text.find(';', i + 2);
                if (end != npos) {
                    i = end + 1;
                    continue;
                }
            }
            bool matched = false;
            for (const auto& [entity, character] : kNamed) {
                if (text.substr(i, entity.size()) == entity) {
                    out += character;
                    // Moves past the whole entity, so its output isn't decoded again: "&amp;lt;"
                    // gives "&lt;", not "<".
                    i += entity.size();
                    matched = true;
                    break;
                }
            }
            if (matched) continue;
        }
        out += text[i++];
    }
    return out;
}

std::string PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        if (IsAsciiLetter(c) || IsAsciiDigit(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            // Where char is signed, a byte from 0x80 up would be negative and the shift would
            // index outside kHex. As unsigned, C3 gives "%C3".
            const auto b = static_cast<unsigned char>(c);
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

// ----- pages

AndroidPageResult ParseAndroidAppPage(std::string_view bytes) {
    AndroidPageResult result;
    std::string_view read = bytes;
    if (bytes.size() > kLongPageBytes) {
        // At least 50001 bytes remain here, since this branch needs more than 400000. The offset
        // may land inside a character, whose leftover bytes the loop below removes.
        read = bytes.substr(kLongPageStart);
        // The rest of a character cut at the start belongs to no character.
        for (int i = 0; i < 3 && !read.empty() && (static_cast<unsigned char>(read.front()) & 0xC0) == 0x80; ++i)
            read.remove_prefix(1);
    }
    result.text = DecodeUtf8Lenient(read);
    // A view into result.text, so that string must stay unchanged while the markers are being
    // searched.
    const std::string_view text = result.text;
    ApplicationInfo info;

    // The icon: the first image whose address asks for the 240-pixel size.
    constexpr std::string_view kImage = "<img src=\"";
    // Each later search begins at pos, so fields are expected in page order. When one isn't found
    // pos stays put, and the next search resumes from the last value that was.
    std::size_t pos = 0;
    bool iconFound = false;
    for (std::size_t at = FindMarker(text, kImage, 0); at != npos; at = FindMarker(text, kImage, pos)) {
        std::size_t end = 0;
        const auto value = ValueTo(text, at + kImage.size(), "\"", &end);
        // No closing quote after this point means no later image can have one either, so the
        // search stops.
        if (!value) break;
        pos = end;
        if (value->find("=w240") != npos) {
            info.artworkUrl100 = DecodeEntities(*value);
            iconFound = true;
            break;
        }
    }
    if (!iconFound) {
        result.dump = true;
        return result;
    }

    constexpr std::string_view kName = "itemprop=\"name\">";
    if (const std::size_t at = FindMarker(text, kName, pos); at != npos) {
        // Skips one nested tag after the marker: in itemprop="name"><span>Foo</span> this finds
        // the end of the span tag, and the name read is "Foo".
        const std::size_t open = text.find('>', at + kName.size());
        std::size_t end = 0;
        if (open != npos) {
            if (const auto value = ValueTo(text, open + 1, "<", &end)) {
                info.trackName = DecodeEntities(*value);
                pos = end;
            }
        }
    }

    constexpr std::string_view kAccount = "href=\"/store/apps/dev";
    if (const std::size_t at = FindMarker(text, kAccount, pos); at != npos) {
        std::size_t end = 0;
        if (const auto value = ValueTo(text, at + kAccount.size(), "\"", &end)) {
            // The marker ends in the middle of a word, so the prefix is put back: "eloper?id=X"
            // becomes "store/apps/developer?id=X". It has no leading slash because GetAccountURL
            // adds one.
            info.artistId = std::string(kAndroidAccountIdPrefix) + DecodeEntities(*value);
            pos = end;
        }
    }

    constexpr std::string_view kShot = "data-screenshot-item-index=";
    constexpr std::string_view kSrcset = "srcset=\"";
    if (const std::size_t at = FindMarker(text, kShot, pos); at != npos) {
        if (const std::size_t set = FindMarker(text, kSrcset, at + kShot.size()); set != npos) {
            std::size_t end = 0;
            // Stops at a space as well as a quote, which drops a size or density after the
            // address, such as the "2x" in a srcset entry.
            if (const auto value = ValueTo(text, set + kSrcset.size(), " \"", &end)) {
                info.SetImageURL(DecodeEntities(*value));
                pos = end;
            }
        }
    }

    constexpr std::string_view kDescription = "<meta itemprop=\"description\" ";
    constexpr std::string_view kContent = "content=\"";
    if (const std::size_t at = FindMarker(text, kDescription, pos); at != npos) {
        if (const std::size_t content = FindMarker(text, kContent, at + kDescription.size()); content != npos) {
            std::size_t end = 0;
            // Needs the quote and the bracket together, so a lone quote inside the description
            // doesn't end it.
            if (const auto value = ValueToMarker(text, content + kContent.size(), "\">", &end)) {
                // Decoding comes first so that an entity counts as one character and can't be cut
                // in half.
                info.description = CutDescription(DecodeEntities(*value));
                pos = end;
            }
        }
    }

    constexpr std::string_view kVersion = ">Current Version<";
    if (const std::size_t at = FindMarker(text, kVersion, pos); at != npos) {
        const std::size_t dot = text.find('.', at + kVersion.size());
        if (dot != npos) {
            // The first dot marks the number, and stepping back over digits finds its start: for
            // "12.3.1<" it goes from the dot to the 1, and the value is "12.3.1". The bound keeps
            // it from entering the marker.
            std::size_t start = dot;
            while (start > at + kVersion.size() && IsAsciiDigit(text[start - 1])) --start;
            if (const auto value = ValueTo(text, start, "<")) info.version = std::string(*value);
        }
    }
    result.info = std::move(info);
    return result;
}

std::optional<std::string> ParseAccountPage(StorePlatform platform, std::string_view bytes) {
    const std::size_t head = platform == StorePlatform::Android ? 190000 : 15000;
    const std::size_t tail = platform == StorePlatform::Android ? 20000 : 85000;
    // Keeps the subtraction below from wrapping and the search start inside the window. The
    // smallest page accepted is 210000 bytes for Android and 100000 for iOS.
    if (bytes.size() < head + tail) return std::nullopt;
    const std::string_view window = bytes.substr(0, bytes.size() - tail);
    if (platform == StorePlatform::Android) {
        constexpr std::string_view kLink = "<a href=\"/store/apps/details?id=";
        const std::size_t at = window.find(kLink, head);
        if (at == npos) return std::nullopt;
        // Read from the full bytes, not the window: the marker must lie before the tail, but its
        // value may run into it.
        const auto value = ValueTo(bytes, at + kLink.size(), "\"");
        // The first link decides; if its id fails the check, no later link is tried.
        if (!value || !IsPackageName(*value)) return std::nullopt;
        return std::string(*value);
    }
    constexpr std::string_view kAppLink = "/us/app/";
    // The quotes are searched in their escaped form because the page text isn't decoded here; the
    // value's end marker below is escaped for the same reason.
    constexpr std::string_view kTarget = "&quot;targetId&quot;:&quot;";
    const std::size_t link = window.find(kAppLink, head);
    if (link == npos) return std::nullopt;
    const std::size_t at = window.find(kTarget, link + kAppLink.size());
    if (at == npos) return std::nullopt;
    const auto value = ValueToMarker(bytes, at + kTarget.size(), "&quot;");
    if (!value || !IsDigits(*value)) return std::nullopt;
    return std::string(*value);
}

std::optional<ApplicationInfo> ParseIosLookup(std::string_view text) {
    if (text.size() > 4 * 1024 * 1024) return std::nullopt;
    const nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!j.is_object()) return std::nullopt;
    const auto results = j.find("results");
    if (results == j.end() || !results->is_array() || results->empty() || !results->front().is_object())
        return std::nullopt;
    // Goes back through text so that one reader handles the fields. FromJson's 1 MiB limit
    // therefore applies to the record on its own, below the 4 MiB allowed for the answer.
    return ApplicationInfo::FromJson(results->front().dump());
}

std::string DestinationLink(const StoreHosts& hosts, StorePlatform platform, const ApplicationInfo& target,
                            std::string_view currentAppId, std::string_view currentTrackId) {
    if (platform == StorePlatform::Android) {
        if (!IsPackageName(target.bundleId)) return {};
        return hosts.android + "/store/apps/details?id=" + target.bundleId +
               "&referrer=utm_source%3DKorviTargetAd%26utm_medium%3Dkorvi_lastpage%26utm_campaign%3D" +
               PercentEncode(PercentEncode(currentAppId));
    }
    // The number becomes part of the host name as well as the path and query below, and is
    // inserted there unencoded, so it must be digits.
    if (!IsDigits(target.trackId)) return {};
    const std::string page = hosts.ios + "/us/app/id" + target.trackId;
    if (target.bundleId.empty()) return page;
    // A bundle id that is present but malformed gives no link at all, whereas an absent one falls
    // back to the plain store page.
    if (!IsPackageName(target.bundleId)) return {};
    std::string link = "https://" + target.trackId + "." + hosts.deepLinkDomain + "/?link=" + PercentEncode(page) +
                       "&ibi=" + target.bundleId + "&isi=" + target.trackId +
                       "&utm_source=KorviTargetAd&utm_medium=korvi_lastpage&utm_campaign=";
    // The campaign stays empty when the current application's store number is missing or isn't
    // numeric; the link is still returned.
    if (IsDigits(currentTrackId)) link += currentTrackId;
    return link + "&efr=1";
}

}  // namespace store
