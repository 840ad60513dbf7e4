#include "platform/web/WebDevice.h"

#include <emscripten.h>

#include "platform/store/Browser.h"

namespace dn {

void WebDevice::Install() {
    Haptics::SetVibrator(this);
    Haptics::SetIsPhone(IsTouchScreen());
    // No opener handle for the new tab: the page it shows cannot reach back into the game's page.
    SetUrlOpener([](const std::string& url) {
        EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
        return true;
    });
}

void WebDevice::Vibrate(int ms) {
    EM_ASM(
        {
            if (navigator.vibrate) navigator.vibrate($0);
        },
        ms);
}

bool WebDevice::HasVibrator() {
    return EM_ASM_INT({ return typeof navigator.vibrate == "function" ? 1 : 0; }) != 0;
}

bool WebDevice::IsTouchScreen() {
    return EM_ASM_INT(
               { return window.matchMedia && window.matchMedia("(pointer: coarse)").matches ? 1 : 0; }) != 0;
}

}  // namespace dn
