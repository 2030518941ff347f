/*
 * Checks the geometry and the draw lists that the UI hands to a renderer, without drawing
 * anything. Partial fills are tested as bare triangles, by their area, centre and texture
 * coordinates, so the way the shape is cut up does not matter. The other tests build a small
 * canvas, run a frame and then read the resulting items. Positions count from the bottom-left, and
 * an image is placed by its centre.
 */
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/io/ResourceFiles.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Mask.h"
#include "platform/engine/ui/Sprite.h"
#include "tests/platform/engine/ui/UiTestSupport.h"

using engine::FillMethod;
using engine::Rect;
using engine::UiVertex;
using engine::Vector2;

namespace {

// Sums half the absolute cross product of each group of three vertices, so the winding does not
// matter. (0,0), (100,0), (0,100) gives 10000 / 2 = 5000. Triangles that overlap would be counted
// twice and show up as too large an area.
float Area(const std::vector<UiVertex>& t) {
    float a = 0.f;
    // Adding to i instead of subtracting from the unsigned size keeps an empty list from wrapping
    // round.
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const Vector2 p = t[i].position, q = t[i + 1].position, r = t[i + 2].position;
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2.f;
    }
    return a;
}

// Averages the middle points of the triangles, weighted by area, so a large triangle counts for
// more than a sliver. With no area at all the sum is returned as it is, which avoids dividing by
// zero.
Vector2 Centroid(const std::vector<UiVertex>& t) {
    Vector2 sum;
    float area = 0.f;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const Vector2 p = t[i].position, q = t[i + 1].position, r = t[i + 2].position;
        const float a = std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2.f;
        sum += (p + q + r) / 3.f * a;
        area += a;
    }
    return area > 0.f ? sum / area : sum;
}

TEST(FillGeometry, FilledAreaTable) {
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        bool clockwise;
        float area;      // of a 100 x 100 square
        Vector2 centre;  // of the filled part
    };
    // A horizontal quarter is a strip 25 wide, centred at 12.5 from the left or 87.5 from the
    // right. Half of Radial90 from origin 0 is the triangle (0,0), (0,100), (100,100), whose
    // centre is (100/3, 200/3). Half of Radial180 from origin 0 is the left half of the square.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.25f, true, 2500.f, {12.5f, 50.f}},
        {FillMethod::Horizontal, 1, 0.25f, true, 2500.f, {87.5f, 50.f}},
        {FillMethod::Vertical, 1, 0.5f, true, 5000.f, {50.f, 75.f}},
        {FillMethod::Radial360, 2, 0.25f, true, 2500.f, {75.f, 75.f}},   // from the top, clockwise
        {FillMethod::Radial360, 2, 0.25f, false, 2500.f, {25.f, 75.f}},  // the other way
        {FillMethod::Radial360, 0, 0.5f, true, 5000.f, {25.f, 50.f}},    // from the bottom round the left
        {FillMethod::Radial360, 1, 1.f, true, 10000.f, {50.f, 50.f}},
        {FillMethod::Radial180, 0, 0.5f, true, 5000.f, {25.f, 50.f}},
        {FillMethod::Radial180, 0, 1.f, false, 10000.f, {50.f, 50.f}},
        {FillMethod::Radial90, 0, 0.5f, true, 5000.f, {100.f / 3.f, 200.f / 3.f}},
        {FillMethod::Radial360, 0, 0.f, true, 0.f, {0.f, 0.f}},
        {FillMethod::Horizontal, 0, 3.f, true, 10000.f, {50.f, 50.f}},  // clamped
    };
    const Rect square{0.f, 0.f, 100.f, 100.f};
    for (const Case& c : cases) {
        const auto t = engine::FillGeometry(square, c.method, c.origin, c.amount, c.clockwise);
        const std::string name = std::to_string(static_cast<int>(c.method)) + "/" + std::to_string(c.origin) +
                                 "/" + std::to_string(c.amount) + (c.clockwise ? " cw" : " ccw");
        EXPECT_NEAR(Area(t), c.area, 1.f) << name;
        // An empty fill has no centre to compare.
        if (c.area > 0.f) {
            const Vector2 centre = Centroid(t);
            EXPECT_NEAR(centre.x, c.centre.x, 1.f) << name;
            EXPECT_NEAR(centre.y, c.centre.y, 1.f) << name;
        }
        // Texture coordinates follow the position, so a partial fill cuts the picture off and does
        // not squeeze it: a vertex at x = 25 has u = 0.25.
        for (const UiVertex& v : t) {
            EXPECT_NEAR(v.uv.x, v.position.x / 100.f, 1e-5f) << name;
            EXPECT_NEAR(v.uv.y, v.position.y / 100.f, 1e-5f) << name;
        }
    }
}

class DrawListTest : public uitest::UiTest {};

TEST_F(DrawListTest, ItemsInHierarchyOrderWithAlphaClipsAndMirroring) {
    GameObject* canvas = MakeCanvas("canvas", 3);
    engine::Image& back = MakeImage("back", canvas, {400, 300}, {800, 600});
    back.color = engine::Color(1.f, 0.f, 0.f, 1.f);
    engine::Image& panel = MakeImage("panel", canvas, {400, 300}, {200, 200});
    panel.gameObject().AddComponent<engine::CanvasGroup>().alpha = 0.5f;
    // The panel's own picture is left out of the list, but its rectangle, 300 to 500 across and
    // 200 to 400 up, still clips what is inside.
    panel.gameObject().AddComponent<engine::Mask>().showMaskGraphic = false;
    // Placed from the panel's lower-left corner: (300,200) + (150,100) puts the centre at
    // (450,300), so the image spans x 350 to 550 and reaches 50 past the clip.
    engine::Image& inside = MakeImage("inside", &panel.gameObject(), {150, 100}, {200, 50});
    inside.mirrorX = true;
    // Zero alpha still yields an item, whereas the inactive object below yields none.
    MakeImage("invisible", canvas, {10, 10}, {10, 10}).color.a = 0.f;
    MakeImage("inactive", canvas, {10, 10}, {10, 10}).gameObject().SetActive(false);
    Frame();

    const engine::DrawList& list = canvas->GetComponent<engine::Canvas>()->GetDrawList();
    EXPECT_EQ(list.sortingOrder, 3);
    ASSERT_EQ(list.items.size(), 3u);  // back, inside, and the transparent one (drawn with alpha 0)
    EXPECT_EQ(list.items[0].sourceInstanceId, back.gameObject().GetInstanceID());
    EXPECT_FALSE(list.items[0].clipped);
    EXPECT_EQ(list.items[0].rect.corners[0], Vector2(0.f, 0.f));
    EXPECT_EQ(list.items[0].rect.corners[2], Vector2(800.f, 600.f));
    // An unfilled rectangle is two separate triangles, so six vertices.
    ASSERT_EQ(list.items[0].rect.triangles.size(), 6u);

    const engine::DrawItem& masked = list.items[1];
    EXPECT_EQ(masked.sourceInstanceId, inside.gameObject().GetInstanceID());
    EXPECT_TRUE(masked.clipped);
    EXPECT_EQ(masked.clip, Rect(300.f, 200.f, 200.f, 200.f));
    EXPECT_FLOAT_EQ(masked.color.a, 0.5f);  // the group's alpha
    EXPECT_EQ(masked.rect.triangles[0].position, Vector2(350.f, 275.f));
    // Mirroring swaps the texture coordinate and leaves the position alone: the lower-left corner
    // now shows the right edge of the picture.
    EXPECT_EQ(masked.rect.triangles[0].uv, Vector2(1.f, 0.f));  // mirrored
    EXPECT_EQ(list.items[2].color.a, 0.f);
}

TEST_F(DrawListTest, SpritesLoadByNameAndKeepTheirAspect) {
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "ui-sprites-test";
    std::filesystem::create_directories(root / "Icons");
    // A 4 x 2 image: the left half red, the right half blue.
    std::vector<unsigned char> rgba;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const unsigned char red = x < 2 ? 255 : 0;
            rgba.insert(rgba.end(), {red, 0, static_cast<unsigned char>(255 - red), 255});
        }
    // The final 16 is the length of a row in bytes, 4 pixels of 4 bytes.
    ASSERT_TRUE(stbi_write_png((root / "Icons" / "flag.png").c_str(), 4, 2, 4, rgba.data(), 16));
    std::ofstream((root / "Icons" / "broken.png").c_str()) << "not an image";
    // The root is shared state, so the end of the test sets it back to empty before the folder is
    // deleted.
    engine::Resources::SetRoot(root);

    engine::SpriteLibrary& sprites = engine::SpriteLibrary::Current();
    auto flag = sprites.Load("Icons/flag");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->Width(), 4);
    EXPECT_EQ(flag->Height(), 2);
    EXPECT_EQ(flag->Pixels()[0], 255);
    // Byte 14 is the blue part of the fourth pixel in the row, which lies in the blue half.
    EXPECT_EQ(flag->Pixels()[4 * 3 + 2], 255);
    EXPECT_EQ(sprites.Load("Icons/flag"), flag);  // loaded once
    // A file that does not decode, a missing file and a name that climbs out of the root all give
    // null.
    EXPECT_EQ(sprites.Load("Icons/broken"), nullptr);
    EXPECT_EQ(sprites.Load("Icons/none"), nullptr);
    EXPECT_EQ(sprites.Load("../secret"), nullptr);
    // A 2 x 2 picture needs 2 * 2 * 4 = 16 bytes, so 3 are refused.
    EXPECT_EQ(engine::Sprite::FromPixels("bad", 2, 2, std::vector<std::uint8_t>(3)), nullptr);

    GameObject* canvas = MakeCanvas("canvas");
    engine::Image& image = MakeImage("icon", canvas, {400, 300}, {100, 100});
    image.SetSprite("Icons/flag");
    image.preserveAspect = true;
    Frame();
    const engine::DrawItem& item = canvas->GetComponent<engine::Canvas>()->GetDrawList().items.at(0);
    EXPECT_EQ(item.rect.sprite, flag);
    // The sprite is twice as wide as it is high, so the width of 100 sets the limit and the height
    // becomes 50, from 275 to 325 around the centre.
    EXPECT_EQ(item.rect.corners[0], Vector2(350.f, 275.f));  // 100 x 50, centred
    EXPECT_EQ(item.rect.corners[2], Vector2(450.f, 325.f));
    // Takes one unit per pixel here, replacing the 100 x 100 the image was given.
    image.SetNativeSize();
    EXPECT_EQ(image.rectTransform().Size(), Vector2(4.f, 2.f));

    engine::Resources::SetRoot({});
    std::filesystem::remove_all(root);
}

}  // namespace
