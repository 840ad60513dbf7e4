# The game as a web page: WebAssembly on WebGL2, built with Debian's emscripten (tools/build-web.sh does it).
# The game, the kit and the engine core are the desktop's sources; platform/web holds the browser's side of
# the seams (canvas and input, sound, storage, requests, vibration) and app/web its main loop.
#
# Emscripten's ports download their sources, so none is used: GL is emscripten's own WebGL2, sound is Web
# Audio, text is stb_truetype. Emscripten cannot see the host's packages either, so the header-only
# libraries (nlohmann-json, glm, stb from libstb-dev) are copied from the host into the build folder.
set(DEEPNIB_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-include)
foreach(dir nlohmann glm)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "the web build needs /usr/include/${dir} from the host's Debian package")
  endif()
  file(COPY /usr/include/${dir} DESTINATION ${DEEPNIB_HOST_HEADERS})
endforeach()
file(COPY /usr/include/stb/stb_truetype.h /usr/include/stb/stb_image_write.h DESTINATION ${DEEPNIB_HOST_HEADERS}/stb)
add_library(dn_host_headers INTERFACE)
target_include_directories(dn_host_headers SYSTEM INTERFACE ${DEEPNIB_HOST_HEADERS} ${CMAKE_SOURCE_DIR}/cmake/web-compat)
# Emscripten 3.1.6's libc++ has its coroutines under std::experimental only (see cmake/web-compat/coroutine).
target_compile_options(dn_host_headers INTERFACE -fcoroutines-ts -Wno-deprecated-experimental-coroutine)

# Native WebAssembly exceptions: the JSON reader reports malformed files by throwing.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

deepnib_module(dn_platform platform PUBLIC dn_host_headers EXCLUDE SqliteKeyValueFile.cpp)
target_compile_definitions(dn_platform PRIVATE DEEPNIB_WITH_SQLITE=0)
deepnib_module(dn_tween platform/tween PUBLIC dn_platform)
deepnib_module(dn_physics platform/physics PUBLIC dn_platform)
deepnib_module(dn_camera platform/camera PUBLIC dn_platform dn_physics dn_ui)
deepnib_module(dn_ui platform/ui PUBLIC dn_platform)
deepnib_module(dn_media platform/media PUBLIC dn_platform)
deepnib_module(dn_net platform/net PUBLIC dn_platform EXCLUDE HttpClient.cpp EXTRA platform/web/HttpClient.cpp)
deepnib_module(dn_ads platform/ads PUBLIC dn_platform)
deepnib_module(dn_analytics platform/analytics PUBLIC dn_platform)
deepnib_module(dn_store platform/store PUBLIC dn_platform)
deepnib_module(dn_render platform/render PUBLIC dn_platform dn_ui dn_camera
               EXCLUDE Window.cpp TtfGlyphRasterizer.cpp)
deepnib_module(dn_services services PUBLIC dn_platform dn_tween dn_ui dn_media dn_net dn_ads dn_analytics dn_store)
deepnib_module(dn_game_core game/core PUBLIC dn_platform dn_services)
deepnib_module(dn_game_mine game/mine PUBLIC dn_game_core dn_services dn_physics dn_tween dn_camera dn_ui dn_media)
deepnib_module(dn_game_hud game/hud PUBLIC dn_game_mine)
deepnib_module(dn_game_city game/city PUBLIC dn_game_hud)
deepnib_module(dn_game_presentation game/presentation PUBLIC dn_game_core dn_media dn_tween dn_ui)
deepnib_module(dn_app_core app/core PUBLIC dn_game_city dn_game_presentation)
deepnib_module(dn_web platform/web PUBLIC dn_render dn_media dn_net EXCLUDE HttpClient.cpp)

# The page: our own index.html beside deepnib.js, deepnib.wasm and deepnib.data, which packs the content and
# the two DejaVu faces. Linking straight to an .html runs emscripten's HTML minifier, which fails here.
set(DEEPNIB_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "folder of DejaVuSans.ttf and DejaVuSans-Bold.ttf")
add_executable(deepnib app/web/WebMain.cpp app/web/WebGame.cpp app/SceneView.cpp app/RenderList.cpp)
include(${CMAKE_SOURCE_DIR}/cmake/ScriptFonts.cmake)
add_dependencies(deepnib script_fonts)
set(DEEPNIB_SCRIPT_FONT_PRELOADS)
foreach(font ${DEEPNIB_SCRIPT_FONTS})
  get_filename_component(name ${font} NAME)
  list(APPEND DEEPNIB_SCRIPT_FONT_PRELOADS "SHELL:--preload-file ${font}@/fonts/${name}")
endforeach()
target_link_libraries(deepnib PRIVATE dn_app_core dn_web)
deepnib_warnings(deepnib)
target_compile_definitions(deepnib PRIVATE DEEPNIB_VERSION="${PROJECT_VERSION}")
set(DEEPNIB_WEB_EXPORTS _main,_deepnib_start,_deepnib_state,_deepnib_script,_deepnib_storage,_deepnib_frames)
target_link_options(deepnib PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFETCH=1 -lidbfs.js -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB -sENVIRONMENT=web -sEXIT_RUNTIME=0
  -sEXPORTED_FUNCTIONS=${DEEPNIB_WEB_EXPORTS} -sEXPORTED_RUNTIME_METHODS=ccall,cwrap,FS,UTF8ToString
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${DEEPNIB_FONT_DIR}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf"
  "SHELL:--preload-file ${DEEPNIB_FONT_DIR}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf"
  ${DEEPNIB_SCRIPT_FONT_PRELOADS})
set_target_properties(deepnib PROPERTIES SUFFIX ".js" LINK_DEPENDS "${CMAKE_SOURCE_DIR}/app/web/index.html;${DEEPNIB_SCRIPT_FONTS}")
add_custom_command(TARGET deepnib POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/app/web/index.html ${CMAKE_BINARY_DIR}/index.html)
