/*
 * Builds scenes and templates from JSON files into live objects of the World. Each file gets a
 * FileBuild, and a template placed in another file gets a nested one that reports to the file that
 * started the load. A load runs in two passes: BuildObject creates the whole tree, then RunFixups
 * resolves the references it deferred, as these may point at objects built later. A fault anywhere
 * ends the load, and the objects listed in `built` are discarded together. Parsed templates, their
 * sizes and their existence are cached in the loader.
 */
#include "platform/ContentLoader.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/Excerpt.h"
#include "platform/JsonText.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace dn {

namespace {

bool ReadJsonFile(const std::string& path, Json& out, std::string& error, size_t* bytes = nullptr) {
    std::string text;
    if (!ReadJsonText(path, kContentJsonLimits, text, error)) return false;
    // Set before parsing, so the caller has the size of the text even if its JSON is malformed.
    if (bytes) *bytes = text.size();
    try {
        out = Json::parse(text);
    } catch (const Json::exception& e) {  // a syntax fault, or a number past what a double holds
        error = path + ": malformed JSON: " + Excerpt(e.what(), 160);
        return false;
    }
    return true;
}

// Whether a content file is there, without throwing: a path the system cannot look at (a symbolic link loop,
// a folder the user may not search) counts as there, so reading it reports why it cannot be read.
bool ContentFileThere(const std::string& path) {
    std::error_code ec;
    return std::filesystem::status(path, ec).type() != std::filesystem::file_type::not_found;
}

// The name an object of a file is shown by in messages, whatever the object holds.
std::string ShownName(const Json& j, const std::string& fallback) {
    if (!j.is_object()) return fallback;
    // "name" wins over "template". A key of the wrong kind is passed over instead of reported,
    // because a faulty object still needs a name in its own error message.
    for (const char* key : {"name", "template"}) {
        auto it = j.find(key);
        if (it != j.end() && it->is_string()) return it->get<std::string>();
    }
    return fallback;
}

// One file being built: its objects, deferred references and where in it we are, for messages.
class FileBuild : public FieldContext {
  public:
    FileBuild(World& world, ContentLoader& loader, std::string file)
        : world_(world), loader_(loader), file_(std::move(file)) {}

    GameObject* ResolvePath(const std::string& path) override {
        // "/A/B" names an object of the whole scene, so a template can refer to its neighbours.
        if (!path.empty() && path[0] == '/') {
            // A nested template hands the path to the file that started the load, since its own
            // build does not know the scene's objects.
            if (outer_ && outer_ != this) return outer_->ResolvePath(path);
            std::string rest = path.substr(1);
            // A scene has no template root, so "/A/B" becomes "A/B" and is looked up among the
            // roots being built.
            if (!templateRoot_) return ResolvePath(rest);
            size_t slash = rest.find('/');
            // A template started on its own has no scene file around it, so the World is searched
            // instead: "/A/B/C" finds the object A, then "B/C" below it.
            GameObject* root = world_.FindObjectByName(rest.substr(0, slash));
            if (!root || slash == std::string::npos) return root;
            return root->Find(rest.substr(slash + 1));
        }
        if (templateRoot_) {
            if (path == "." || path.empty()) return templateRoot_;
            return templateRoot_->Find(path);
        }
        size_t slash = path.find('/');
        std::string first = path.substr(0, slash);
        // Roots may share a name. A bare name gives the first of them, while for a longer path the
        // search goes on to the next root if the rest is not found under this one.
        for (GameObject* r : roots_) {
            if (r->name() != first) continue;
            if (slash == std::string::npos) return r;
            if (GameObject* o = r->Find(path.substr(slash + 1))) return o;
        }
        return nullptr;
    }
    bool TemplateExists(const std::string& name) override { return loader_.TemplateExists(name); }
    // The current location is stored with the step, so a reference that fails after the build is
    // still reported against the field that asked for it.
    void Defer(std::function<void()> fixup) override { fixups_.push_back({std::move(fixup), where_}); }
    Component* FindComponentByName(GameObject* object, const std::string& typeName) override {
        const TypeInfo* info = ComponentRegistry::Instance().Find(typeName);
        if (!info) return nullptr;
        for (const auto& c : object->components())
            if (c->type() == info->type) return c.get();
        return nullptr;
    }

    // Throws ContentError with the full location.
    GameObject* BuildObject(const Json& j, GameObject* parent, const std::string& path,
                            std::vector<std::unique_ptr<FileBuild>>& nested, std::vector<GameObject*>& built);
    void RunFixups() {
        for (auto& f : fixups_) {
            // Brings back the location saved by Defer, which Fail puts into the message.
            where_ = f.where;
            try {
                f.fn();
            } catch (const ContentError& e) {
                Fail(e.what());
            }
        }
    }
    // Adds the location to a bare message, giving for example: scenes/Main.json: object
    // "Level/Door": component Mover: field "speed": expected a number. Nested BuildObject calls
    // are kept outside the try blocks that call this, so a location is not added twice.
    [[noreturn]] void Fail(const std::string& message) const {
        std::string m = file_;
        if (!where_.object.empty()) m += ": object \"" + where_.object + "\"";
        if (!where_.component.empty()) m += ": component " + where_.component;
        if (!where_.field.empty()) m += ": field \"" + where_.field + "\"";
        throw ContentError(m + ": " + message);
    }

    // The file that starts a load has depth 0 and a file at depth 16 may place no further
    // template, so sixteen can sit inside one another.
    static constexpr int kMaxTemplateDepth = 16;

    // What one load has made so far, kept by the file that started it.
    struct Budget {
        size_t objects = 0, components = 0, bytes = 0;
    };
    // `outer_` points straight at the starting file, whatever the depth, so the whole load shares
    // one count and templates cannot each begin a new one.
    Budget& budget() { return outer_ ? outer_->own_ : own_; }
    // Counts one more of what `used` points at, and stops the load past `limit`.
    void Spend(size_t Budget::*used, size_t amount, size_t limit, const char* what) {
        Budget& b = budget();
        // `used` selects the counter to raise. The amount is added before the test, so reaching
        // the limit exactly is allowed: with a limit of 3 the third object passes and the fourth
        // stops the load.
        b.*used += amount;
        if (b.*used > limit)
            Fail("one load may make at most " + std::to_string(limit) + " " + what + "; the files " +
                 Chain() + " went past it");
    }
    // The files that placed this one, outermost first.
    std::string Chain() const {
        std::string chain = file_;
        // Walks outwards and puts each file in front, giving for example: scenes/Main.json >
        // templates/House.json > templates/Door.json.
        for (const FileBuild* p = placedBy_; p; p = p->placedBy_) chain = p->file_ + " > " + chain;
        return chain;
    }

    // Null while a scene is built. For a template it must be set before the fixups run, since
    // ResolvePath starts relative paths from it.
    GameObject* templateRoot_ = nullptr;
    // Null for the starting file itself, as is `placedBy_`. The two differ from the second level
    // of nesting on: this one skips to the start, the other goes up one file.
    FileBuild* outer_ = nullptr;     // the file that started this build
    FileBuild* placedBy_ = nullptr;  // the file whose object placed this template
    int templateDepth_ = 0;          // templates this file is placed inside
    // Objects of this file without a parent; ResolvePath searches them when there is no template
    // root.
    std::vector<GameObject*> roots_;

  private:
    struct Where {
        std::string object, component, field;
    };
    struct Fixup {
        std::function<void()> fn;
        Where where;
    };
    World& world_;
    ContentLoader& loader_;
    std::string file_;
    Where where_;
    std::vector<Fixup> fixups_;
    // Counted in only when this build started the load; a nested build spends from the budget of
    // its `outer_`.
    Budget own_;

    friend class dn::ContentLoader;
};

// A key outside this list stops the load, so a misspelling is reported instead of ignored. A new
// key has to be added here as well as handled in BuildObject.
const char* kObjectKeys[] = {"name",  "tag",        "active",   "position", "rotation",
                             "scale", "components", "children", "template"};

}  // namespace

GameObject* FileBuild::BuildObject(const Json& j, GameObject* parent, const std::string& path,
                                   std::vector<std::unique_ptr<FileBuild>>& nested,
                                   std::vector<GameObject*>& built) {
    // Clears the component and field, so that a fault here is not reported against the ones read
    // before.
    where_ = {path, {}, {}};
    if (!j.is_object()) Fail("an object must be a JSON object, got " + JsonExcerpt(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : kObjectKeys) known |= it.key() == k;
        if (!known) Fail("unknown key \"" + it.key() + "\"");
    }
    GameObject* o = nullptr;
    if (j.contains("template")) {
        if (!j["template"].is_string()) Fail("\"template\" must be a template name");
        std::string name = j["template"];
        std::string error;
        const Json* tj = loader_.LoadTemplateJson(name, error);
        // A null result with an empty error means that no such file exists; otherwise the error
        // says why it could not be read.
        if (!tj) Fail(error.empty() ? "names the template \"" + name + "\", which does not exist" : error);
        // A template placed inside itself, directly or through others, would never end.
        if (templateDepth_ >= kMaxTemplateDepth)
            Fail("templates are placed inside one another more than " + std::to_string(kMaxTemplateDepth) +
                 " deep; is \"" + name + "\" inside itself?");
        auto sub = std::make_unique<FileBuild>(world_, loader_, "templates/" + name + ".json");
        sub->outer_ = outer_ ? outer_ : this;
        sub->placedBy_ = this;
        // Charged for each placement, even when the file comes from the cache: a template of
        // 200000 bytes placed five times counts as 1000000.
        sub->Spend(&Budget::bytes, loader_.TemplateBytes(name), ContentLoader::kMaxBytes,
                   "bytes of templates");
        sub->templateDepth_ = templateDepth_ + 1;
        FileBuild& s = *sub;
        // Kept until the fixups have run, because their closures refer to this build. The vector
        // holds pointers, so it can grow during the recursion without moving the builds, and `s`
        // stays valid.
        nested.push_back(std::move(sub));
        // The template's root is created directly under this file's parent and its objects join
        // the same `built` list. Its message path starts again at its own name, since the file in
        // the message changes too.
        o = s.BuildObject(*tj, parent, ShownName(*tj, name), nested, built);
        s.templateRoot_ = o;
        // If a template's root is itself a template instance, both levels note the same object,
        // the inner one first, so the outer name is the one that stays.
        loader_.NoteTemplateRoot(*o, name);
        if (!parent) roots_.push_back(o);
        where_ = {path, {}, {}};
    } else {
        // Checked before ShownName, which would pass over a name of the wrong kind and use
        // "Object" instead.
        if (j.contains("name") && !j["name"].is_string()) {
            where_.field = "name";
            Fail("expected a text, got " + JsonExcerpt(j["name"]));
        }
        const std::string name = ShownName(j, "Object");
        Spend(&Budget::objects, 1, ContentLoader::kMaxObjects, "objects");
        o = world_.CreateObject(name, parent, true);
        // Listed as soon as it exists, so that a fault in anything read later still lets the
        // caller discard it.
        built.push_back(o);
        if (!parent) roots_.push_back(o);
    }
    try {
        // These keys apply to template instances too: the template is already built, so a value
        // given here replaces the one its root had. A key left out keeps the template's value.
        if (j.contains("name")) {
            where_.field = "name";
            if (!j["name"].is_string()) detail::FieldTypeError(j["name"], "a text");
            o->SetName(j["name"].get<std::string>());
            where_.field.clear();
        }
        if (j.contains("tag")) {
            where_.field = "tag";
            if (!j["tag"].is_string()) detail::FieldTypeError(j["tag"], "a tag name");
            o->SetTag(j["tag"]);
        }
        if (j.contains("active")) {
            where_.field = "active";
            if (!j["active"].is_boolean()) detail::FieldTypeError(j["active"], "true or false");
            o->SetActive(j["active"].get<bool>());
        }
        if (j.contains("position")) {
            where_.field = "position";
            glm::vec3 p;
            FieldCodec<glm::vec3>::Read(j["position"], p, *this);
            o->transform().SetLocalPosition(p);
        }
        if (j.contains("rotation")) {
            where_.field = "rotation";
            glm::quat q;
            FieldCodec<glm::quat>::Read(j["rotation"], q, *this);
            o->transform().SetLocalRotation(q);
        }
        if (j.contains("scale")) {
            where_.field = "scale";
            glm::vec3 sc;
            FieldCodec<glm::vec3>::Read(j["scale"], sc, *this);
            o->transform().SetLocalScale(sc);
        }
        where_.field.clear();
    } catch (const ContentError& e) {
        // The field readers throw without a location; `where_.field` still names the key being
        // read, and Fail adds it.
        Fail(e.what());
    } catch (const Json::exception& e) {
        Fail(std::string("bad value: ") + e.what());
    }
    if (j.contains("components") && !j.contains("template")) {
        const Json& comps = j["components"];
        if (!comps.is_array()) Fail("\"components\" must be an array");
        for (const Json& cj : comps) {
            where_ = {path, {}, {}};
            if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                Fail("each component needs a \"type\" text, got " + JsonExcerpt(cj));
            std::string type = cj["type"];
            const TypeInfo* info = ComponentRegistry::Instance().Find(type);
            if (!info) Fail("unknown component type \"" + type + "\"");
            Spend(&Budget::components, 1, ContentLoader::kMaxComponents, "components");
            where_.component = type;
            // Attached before its fields are read. The object then owns the component, so the
            // references to its fields held by deferred steps stay good until the fixups run.
            Component* c = o->AddComponent(ComponentRegistry::Instance().Make(*info), info->type);
            for (auto it = cj.begin(); it != cj.end(); ++it) {
                if (it.key() == "type") continue;
                where_.field = it.key();
                // Handled here for each component type, so a registered field called "enabled"
                // would not be reached, nor would one called "type".
                if (it.key() == "enabled") {
                    if (!it->is_boolean()) Fail("expected true or false, got " + it->dump());
                    c->SetEnabled(it->get<bool>());
                    continue;
                }
                const TypeInfo::Field* f = info->FindField(it.key());
                if (!f) Fail("unknown field");
                try {
                    // Writes the value or defers it. A field that the content does not mention
                    // keeps the value its class gave it.
                    f->read(c, *it, *this);
                } catch (const ContentError& e) {
                    Fail(e.what());
                } catch (const Json::exception& e) {
                    Fail(std::string("bad value: ") + e.what());
                }
            }
        }
    } else if (j.contains("components")) {
        Fail("a template instance cannot add components; make a template for it");
    }
    // Allowed on a template instance, unlike components; these children are built after the
    // template's own.
    if (j.contains("children")) {
        const Json& kids = j["children"];
        if (!kids.is_array()) Fail("\"children\" must be an array");
        for (const Json& kj : kids) {
            // The path grows by one name per level, as in "Level/Door/Hinge". A child that is not
            // an object appears as "?" and is refused by the call itself.
            BuildObject(kj, o, path + "/" + ShownName(kj, kj.is_object() ? "Object" : "?"), nested, built);
        }
        where_ = {path, {}, {}};
    }
    return o;
}

std::vector<std::string> ContentLoader::ReadBuildScenes() {
    std::vector<std::string> out;
    std::string path = world_.contentDir() + "/scenes/BuildSettings.json";
    // A file that does not exist gives an empty list without a message, while one that cannot be
    // read or has the wrong shape is logged.
    if (!ContentFileThere(path)) return out;
    Json j;
    std::string error;
    if (!ReadJsonFile(path, j, error)) {
        DN_ERROR("%s", error.c_str());
        return out;
    }
    // `contains` is false for anything but an object, so a file holding a bare array is reported
    // here and does not throw.
    if (!j.contains("scenes") || !j["scenes"].is_array()) {
        DN_ERROR("%s: needs \"scenes\": an array of scene names", path.c_str());
        return out;
    }
    for (const auto& s : j["scenes"])
        if (s.is_string()) out.push_back(s);
    return out;
}

bool ContentLoader::TemplateExists(const std::string& name) {
    auto it = templateExists_.find(name);
    if (it != templateExists_.end()) return it->second;
    bool exists = ContentFileThere(world_.contentDir() + "/templates/" + name + ".json");
    // A negative answer is remembered as well, so asking again for an absent template does not go
    // back to the disk.
    templateExists_[name] = exists;
    return exists;
}

const Json* ContentLoader::LoadTemplateJson(const std::string& name, std::string& error) {
    auto it = templateCache_.find(name);
    // BuildObject goes on reading through this pointer while nested templates are added to the
    // cache, so the container must not move its elements on insertion.
    if (it != templateCache_.end()) return &it->second;
    if (!TemplateExists(name)) return nullptr;
    Json j;
    size_t bytes = 0;
    if (!ReadJsonFile(world_.contentDir() + "/templates/" + name + ".json", j, error, &bytes)) return nullptr;
    // Recorded before the template enters the cache, so a cached template has its size for
    // TemplateBytes.
    templateBytes_[name] = bytes;
    return &(templateCache_[name] = std::move(j));
}

const std::string* ContentLoader::CachedTemplateName(const std::string& name) const {
    auto it = templateCache_.find(name);
    // Gives the address of the cache's own key. Template roots keep that pointer instead of a text
    // each, so the entry must outlive them.
    return it == templateCache_.end() ? nullptr : &it->first;
}

void ContentLoader::NoteTemplateRoot(GameObject& root, const std::string& name) const {
    root.template_ = CachedTemplateName(name);
}

GameObject* ContentLoader::BuildTemplateChild(GameObject& root, size_t index,
                                              std::vector<GameObject*>& built) {
    // The name noted on the root leads back to the JSON it was built from; `index` is a position
    // in that file's "children" array, not among the children the object has now.
    const std::string& name = root.templateName();
    std::string error;
    const Json* tj = name.empty() ? nullptr : LoadTemplateJson(name, error);
    const Json* kids = tj && tj->is_object() && tj->contains("children") ? &(*tj)["children"] : nullptr;
    if (!kids || !kids->is_array() || index >= kids->size()) {
        DN_ERROR("cannot build child %zu of \"%s\" again: its template \"%s\" has no such child", index,
                 root.name().c_str(), name.c_str());
        return nullptr;
    }
    const Json& kj = (*kids)[index];
    FileBuild build(world_, *this, "templates/" + name + ".json");
    // Set before building, as the root already exists here; paths inside the child are then
    // resolved from it as in the first build.
    build.templateRoot_ = &root;
    std::vector<std::unique_ptr<FileBuild>> nested;
    try {
        GameObject* child = build.BuildObject(
            kj, &root, ShownName(*tj, name) + "/" + ShownName(kj, kj.is_object() ? "Object" : "?"), nested,
            built);
        // Runs after the whole child is built, because a reference may point at an object that
        // comes later in the file.
        for (auto& s : nested) s->RunFixups();
        build.RunFixups();
        return child;
    } catch (const std::exception& e) {
        DN_ERROR("%s", e.what());
        world_.DiscardBuilt(built);
        // Leaves the caller no pointers to the discarded objects.
        built.clear();
        return nullptr;
    }
}

size_t ContentLoader::TemplateBytes(const std::string& name) const {
    auto it = templateBytes_.find(name);
    // Gives 0 for a template that has not been loaded, so BuildObject loads it before charging its
    // bytes.
    return it == templateBytes_.end() ? 0 : it->second;
}

bool ContentLoader::BuildScene(const std::string& name, int sceneId, std::vector<GameObject*>& built,
                               std::string& error) {
    std::string file = world_.contentDir() + "/scenes/" + name + ".json";
    Json j;
    if (!ContentFileThere(file)) {
        error = "the scene \"" + name + "\" does not exist (looked for " + file + ")";
        return false;
    }
    if (!ReadJsonFile(file, j, error)) return false;
    FileBuild build(world_, *this, "scenes/" + name + ".json");
    std::vector<std::unique_ptr<FileBuild>> nested;
    try {
        // Thrown with the file name written out, since the handler below passes a ContentError's
        // text on unchanged.
        if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array())
            throw ContentError("scenes/" + name + ".json: needs \"objects\": an array of objects");
        for (const Json& oj : j["objects"]) {
            build.BuildObject(oj, nullptr, ShownName(oj, oj.is_object() ? "Object" : "?"), nested, built);
        }
        for (auto& s : nested) s->RunFixups();
        build.RunFixups();
    } catch (const std::exception& e) {
        // ContentError carries the file, object and field; anything else is a fault the checks above missed,
        // and still refuses the file rather than ending the game.
        error = dynamic_cast<const ContentError*>(&e) ? e.what() : "scenes/" + name + ".json: " + e.what();
        world_.DiscardBuilt(built);
        built.clear();
        return false;
    }
    // Reached only when the whole scene was built, and covers the objects of nested templates too,
    // since they share the list.
    for (GameObject* o : built) o->sceneId_ = sceneId;
    return true;
}

GameObject* ContentLoader::BuildTemplate(const std::string& name, GameObject* parent) {
    std::string error;
    const Json* tj = LoadTemplateJson(name, error);
    if (!tj) {
        DN_ERROR("cannot instantiate \"%s\": %s", name.c_str(),
                 error.empty() ? "no such template in content/templates" : error.c_str());
        return nullptr;
    }
    FileBuild build(world_, *this, "templates/" + name + ".json");
    std::vector<std::unique_ptr<FileBuild>> nested;
    std::vector<GameObject*> built;
    GameObject* root = nullptr;
    try {
        root = build.BuildObject(*tj, parent, ShownName(*tj, name), nested, built);
        // Must come before the fixups: without it ResolvePath would look for a relative path among
        // the file's roots, and "." would not mean this object.
        build.templateRoot_ = root;
        NoteTemplateRoot(*root, name);
        for (auto& s : nested) s->RunFixups();
        build.RunFixups();
    } catch (const std::exception& e) {
        if (dynamic_cast<const ContentError*>(&e))
            DN_ERROR("%s", e.what());
        else
            DN_ERROR("templates/%s.json: %s", name.c_str(), e.what());
        world_.DiscardBuilt(built);
        return nullptr;
    }
    // A root with a parent already hangs in the scene through it, so only one without is handed
    // over.
    if (!parent) world_.AdoptRoot(root);
    return root;
}

bool ContentLoader::CheckScene(const std::string& name, std::string& error) {
    std::vector<GameObject*> built;
    // Builds the scene in full, references included, so the check reports the same faults as a
    // real load. On failure BuildScene has already discarded its objects, and on success they are
    // discarded here.
    if (!BuildScene(name, -1, built, error)) return false;
    world_.DiscardBuilt(built);
    return true;
}

}  // namespace dn
