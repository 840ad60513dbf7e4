#pragma once
// Builds scenes and templates from the JSON files under the content folder. A file that is malformed,
// names an unknown component, field, object or template, or gives a value of the wrong type is refused
// whole, with a message naming the file, the object path and the field; nothing of it goes live.
// References are object paths: "A/B" within the file (in a template "." is its root), "/A/B" from the
// scene's roots, so templates placed in one scene can refer to each other. One load (a scene, or a template
// placed from code) may make at most kMaxObjects objects and kMaxComponents components from at most
// kMaxBytes of template text (each placing of a template counts its file again), so templates that fan out
// stop with a message naming the chain of files, well above the largest authored scene (about 2,500
// objects).
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ComponentRegistry.h"

namespace dn {

class World;
class GameObject;

class ContentLoader {
  public:
    explicit ContentLoader(World& world) : world_(world) {}

    static constexpr size_t kMaxObjects = 100000;
    static constexpr size_t kMaxComponents = 250000;
    static constexpr size_t kMaxBytes = 64u << 20;

    // Scene names in build order, from scenes/BuildSettings.json (empty when absent).
    std::vector<std::string> ReadBuildScenes();
    // Builds every object of scenes/<name>.json, not yet live. False with `error` set on any fault.
    bool BuildScene(const std::string& name, int sceneId, std::vector<GameObject*>& built,
                    std::string& error);
    // Builds templates/<name>.json under `parent` (or as a root), not yet live; nullptr after a logged error.
    GameObject* BuildTemplate(const std::string& name, GameObject* parent);
    bool TemplateExists(const std::string& name);
    // Checks that a scene file loads, without keeping anything (content validation).
    bool CheckScene(const std::string& name, std::string& error);
    // The parsed template file, cached; nullptr (with `error` set when it exists but is malformed).
    const Json* LoadTemplateJson(const std::string& name, std::string& error);
    // The loader's own copy of a template's name, which lives as long as the loader; nullptr before
    // LoadTemplateJson has read the template.
    const std::string* CachedTemplateName(const std::string& name) const;
    void NoteTemplateRoot(GameObject& root, const std::string& name) const;  // for GameObject::templateName
    // Builds the child at `index` of the template `root` was built from, under `root`, not yet live, into
    // `built`: the object content describes, as the template first built it. nullptr after a logged error.
    GameObject* BuildTemplateChild(GameObject& root, size_t index, std::vector<GameObject*>& built);
    // The size of the template's file as read; 0 before LoadTemplateJson has read it.
    size_t TemplateBytes(const std::string& name) const;

  private:
    World& world_;
    std::unordered_map<std::string, Json> templateCache_;
    std::unordered_map<std::string, size_t> templateBytes_;
    std::unordered_map<std::string, bool> templateExists_;
};

}  // namespace dn
