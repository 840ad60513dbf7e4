#pragma once
// The desktop's interface faces, and the script face a language needs, opened as the layout measures
// with them, for checks on how big a text is drawn.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/render/GlyphAtlas.h"
#include "platform/render/TtfGlyphRasterizer.h"

namespace deepnib::test {

inline ::testing::AssertionResult OpenUiFont(dn::TtfGlyphRasterizer& font, const std::string& language) {
    std::string error;
    const std::string fonts = dn::GlyphAtlas::FindFontFolder();
    if (!font.Open(fonts + "/DejaVuSans.ttf", fonts + "/DejaVuSans-Bold.ttf", error))
        return ::testing::AssertionFailure() << error;
    const std::string script = dn::GlyphAtlas::ScriptFontFor(language, DEEPNIB_BUILD_FONT_DIR, false);
    if (script.empty()) return ::testing::AssertionSuccess();
    if (!std::filesystem::is_regular_file(script))
        return ::testing::AssertionFailure()
               << script << " is missing: the build needs Debian's fonts-noto-cjk and python3-fonttools";
    if (!font.SetFallback(script, dn::GlyphAtlas::ScriptFontFor(language, DEEPNIB_BUILD_FONT_DIR, true),
                          error))
        return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
}

}  // namespace deepnib::test
