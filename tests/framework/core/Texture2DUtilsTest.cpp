/*
 * Encodes a small generated texture, decodes it again and compares the pixels, then does the same
 * through the icon cache on disk. It also separates two kinds of failed load: a missing file is
 * silent, while an unreadable one is logged and deleted.
 */
#include "framework/core/Texture2DUtils.h"

#include <filesystem>
#include <fstream>

#include "framework/core/ConstSettings.h"
#include "tests/framework/core/FrameworkTestSupport.h"

using Korvi::Sprite;
using Korvi::Texture2D;
using Korvi::Texture2DUtils;

namespace {

class Texture2DUtilsTest : public fwtest::WorldFixture {
protected:
    // Builds 4 x 2 pixels of four bytes, 32 bytes in all. Pixel 0 is 0, 255, 40, 255 and pixel 1
    // is 255, 0, 40, 255, so swapped channels would show up in a comparison.
    static Texture2D Checker() {
        Texture2D t;
        t.width = 4;
        t.height = 2;
        for (int i = 0; i < 8; ++i) {
            const std::uint8_t v = i % 2 ? 255 : 0;
            t.pixels.insert(t.pixels.end(), {v, static_cast<std::uint8_t>(255 - v), 40, 255});
        }
        return t;
    }
};

TEST_F(Texture2DUtilsTest, PngRoundTripKeepsThePixels) {
    const Texture2D checker = Checker();
    const std::vector<std::uint8_t> png = Texture2DUtils::EncodeToPNG(checker);
    ASSERT_FALSE(png.empty());
    const auto decoded = Texture2DUtils::Create(png);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->width, 4);
    EXPECT_EQ(decoded->height, 2);
    EXPECT_EQ(decoded->pixels, checker.pixels);
    EXPECT_EQ(decoded->filterMode, Korvi::FilterMode::Trilinear);

    const auto rgb = Texture2DUtils::Create(png, Korvi::TextureFormat::RGB24);
    ASSERT_NE(rgb, nullptr);
    // Three bytes per pixel without alpha: 4 * 2 * 3 = 24. JPEG is lossy, so the next check asks
    // only for some output, not for equal pixels.
    EXPECT_EQ(rgb->pixels.size(), 24u);
    EXPECT_FALSE(Texture2DUtils::EncodeToJPG(*rgb).empty());
}

TEST_F(Texture2DUtilsTest, BadInputGivesNothing) {
    EXPECT_EQ(Texture2DUtils::Create({}), nullptr);
    EXPECT_EQ(Texture2DUtils::Create({1, 2, 3, 4}), nullptr);
    Texture2D broken;
    broken.width = 3;
    // The size claims nine pixels while the buffer is empty, so the encoder has to compare the two
    // before reading.
    broken.height = 3;  // no pixels
    EXPECT_TRUE(Texture2DUtils::EncodeToPNG(broken).empty());
    std::shared_ptr<Texture2D> texture;
    EXPECT_FALSE(Texture2DUtils::TryLoad((Dir().Data() / "missing.png").string(), texture));
    EXPECT_TRUE(log.lines.empty());  // missing is not a failure
}

TEST_F(Texture2DUtilsTest, IconCacheRoundTrip) {
    Texture2DUtils::CacheLikeIconFor("com.other.game", Checker());
    Sprite sprite;
    ASSERT_TRUE(Texture2DUtils::TryLoadIconFor("com.other.game", sprite));
    ASSERT_NE(sprite.texture, nullptr);
    EXPECT_FLOAT_EQ(sprite.rect.width, 4.f);
    EXPECT_FLOAT_EQ(sprite.pivot.x, 0.5f);
    EXPECT_FALSE(Texture2DUtils::TryLoadIconFor("com.unknown", sprite));
}

TEST_F(Texture2DUtilsTest, CorruptCachedIconIsReportedAndDeleted) {
    const std::string path = *Korvi::ConstSettings::GetStorageIconPath("com.bad");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load starts.
    std::ofstream(path, std::ios::binary) << "not an image";
    Sprite sprite;
    EXPECT_FALSE(Texture2DUtils::TryLoadSprite(path, sprite));
    EXPECT_EQ(log.Count("Read texture std::runtime_error", engine::LogLevel::Error), 1);
    EXPECT_EQ(log.Count("Can't read content at " + path, engine::LogLevel::Error), 1);
    // With the bad file gone, a later lookup is an ordinary miss instead of the same error again.
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
