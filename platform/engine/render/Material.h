#pragma once
// Material: how a surface looks (colour, texture, emission, blending, shading). Shared between
// renderers through std::shared_ptr; changes show from the next frame. Renderers with the same
// mesh and the same material object are drawn together, so prefer sharing over copies.
//
// Materials: the current world's library of named materials ("materials by name"), which game
// code swaps onto renderers at run time.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/render/RenderTypes.h"
#include "platform/engine/render/Texture2D.h"

namespace engine {

class Material {
public:
    explicit Material(std::string name = "Material") : name_(std::move(name)) {}
    Material(std::string name, Color color, MaterialShader shader = MaterialShader::Lit)
        : color(color), shader(shader), name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Albedo (lit) or output colour (unlit), multiplied by the texture. Alpha is used when
    // blendMode is Transparent.
    Color color = Color::White();
    // Null: plain colour.
    std::shared_ptr<Texture2D> mainTexture;
    Vector2 textureScale{1.f, 1.f};
    Vector2 textureOffset{0.f, 0.f};
    // Added after lighting (glowing parts, previews that must read in the dark).
    Color emission = Color::Black();
    BlendMode blendMode = BlendMode::Opaque;
    MaterialShader shader = MaterialShader::Lit;

    // A copy with another name (a renderer's own instance).
    std::shared_ptr<Material> Clone(std::string name) const;

private:
    std::string name_;
};

class Materials {
public:
    // Adds or replaces the material under its name. A null material or an empty name is
    // refused with an error line.
    static bool Register(std::shared_ptr<Material> material);
    // Makes, registers and returns a material (replacing one of the same name).
    static std::shared_ptr<Material> Create(std::string name, Color color,
                                            MaterialShader shader = MaterialShader::Lit,
                                            BlendMode blend = BlendMode::Opaque);
    // The material registered under exactly this name, or null (not an error: callers decide).
    static std::shared_ptr<Material> Find(std::string_view name);
    static bool Unregister(std::string_view name);
    static std::vector<std::string> Names();

    // What new mesh renderers use: a light grey lit material named "Default-Material".
    static std::shared_ptr<Material> Default();
    // What a renderer without a material draws with: unlit magenta, so that the gap shows.
    static std::shared_ptr<Material> Missing();
};

}  // namespace engine
