/*
 * Ties the interface components to the names content knows them by. Each Register call names one
 * component type, and the Field and Method calls chained to it pair a string with a pointer to a
 * member, so data can reach that member by name. The strings are independent of the C++
 * identifiers: renaming a member means editing the pointer here, while the string must stay as it
 * is for existing content to match.
 */
#include "platform/ui/UiComponents.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FloatingJoystick.h"
#include "platform/ui/Image.h"
#include "platform/ui/ModalDimmer.h"
#include "platform/ui/PrefSwitch.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ShineEffect.h"
#include "platform/ui/Text.h"

namespace dn {

// A new component type, or a new field that content should set, needs an entry here. The order of
// the entries follows no dependency between them.
void RegisterUiComponents(ComponentRegistry& registry) {
    registry.Register<Canvas>("Canvas").Field("sortOrder", &Canvas::sortOrder);
    registry.Register<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
    registry.Register<Image>("Image")
        .Field("color", &Image::color)
        .Field("sprite", &Image::sprite)
        .Field("fillAmount", &Image::fillAmount)
        .Field("fillMethod", &Image::fillMethod)
        .Field("raycastTarget", &Image::raycastTarget)
        .Field("cornerRadius", &Image::cornerRadius)
        .Field("outlineColor", &Image::outlineColor)
        .Field("outlineWidth", &Image::outlineWidth);
    registry.Register<Text>("Text")
        .Field("text", &Text::text)
        .Field("key", &Text::key)
        .Field("color", &Text::color)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("bold", &Text::bold)
        .Field("bestFit", &Text::bestFit)
        .Field("raycastTarget", &Text::raycastTarget);
    // onClick is registered as a field like the plain values beside it, so a button's action is
    // part of the content too.
    registry.Register<Button>("Button")
        .Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick)
        .Field("colors", &Button::colors);
    registry.Register<FloatingJoystick>("FloatingJoystick")
        .Field("background", &FloatingJoystick::background)
        .Field("knob", &FloatingJoystick::knob)
        .Field("handleRange", &FloatingJoystick::handleRange)
        .Field("deadZone", &FloatingJoystick::deadZone);
    // Has no fields to set; content only names the component.
    registry.Register<ShineEffect>("ShineEffect");
    registry.Register<ModalDimmer>("ModalDimmer")
        .Field("panel", &ModalDimmer::panel)
        .Field("image", &ModalDimmer::image)
        .Field("alpha", &ModalDimmer::alpha);
    // The one component here that also exposes a method, so Toggle can be found by its string as
    // the fields are.
    registry.Register<PrefSwitch>("PrefSwitch")
        .Field("key", &PrefSwitch::key)
        .Field("track", &PrefSwitch::track)
        .Field("knob", &PrefSwitch::knob)
        .Field("onColor", &PrefSwitch::onColor)
        .Field("offColor", &PrefSwitch::offColor)
        .Field("knobTravel", &PrefSwitch::knobTravel)
        .Method("Toggle", &PrefSwitch::Toggle);
}

}  // namespace dn
