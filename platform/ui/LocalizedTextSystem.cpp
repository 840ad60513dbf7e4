/*
 * Compares the string table's version with the last one applied and, when they differ, looks up
 * the text of each visited label that has a key.
 */
#include "platform/ui/LocalizedTextSystem.h"

#include "platform/Strings.h"
#include "platform/TextMesh.h"
#include "platform/World.h"
#include "platform/ui/Text.h"

namespace dn {

void LocalizedTextSystem::Update(World& world) {
    if (Strings::Version() == version_) return;
    version_ = Strings::Version();
    world.ForEachOfType<Text>([](Text& text) {
        if (!text.key.empty()) text.text = Strings::Get(text.key);
    });
    world.ForEachOfType<TextMesh>([](TextMesh& text) {
        if (!text.key.empty()) text.text = Strings::Get(text.key);
    });
}

}  // namespace dn
