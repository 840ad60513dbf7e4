/*
 * Sets a label's text from a key or as given; Show clears the key so Awake keeps its text.
 */
#include "platform/TextMesh.h"

#include "platform/Strings.h"

namespace dn {

void TextMesh::ShowKey(std::string_view textKey) {
    key = textKey;
    text = Strings::Get(key);
}

void TextMesh::Show(std::string shown) {
    key.clear();
    text = std::move(shown);
}

void TextMesh::Awake() {
    if (!key.empty()) text = Strings::Get(key);
}

}  // namespace dn
