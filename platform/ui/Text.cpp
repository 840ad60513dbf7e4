/*
 * Keeps the label's key and text in step: a key is looked up, literal text clears it.
 */
#include "platform/ui/Text.h"

#include "platform/Strings.h"

namespace dn {

void Text::ShowKey(std::string_view textKey) {
    key = textKey;
    text = Strings::Get(key);
}

void Text::Show(std::string shown) {
    key.clear();
    text = std::move(shown);
}

void Text::Awake() {
    if (!key.empty()) text = Strings::Get(key);
}

}  // namespace dn
