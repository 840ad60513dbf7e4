# The faces for the scripts DejaVu lacks (Japanese, Korean, Simplified Chinese), cut at build time from
# Debian's fonts-noto-cjk down to the characters the string tables use (tools/subset_fonts.py, with Debian's
# python3-fonttools). Sets DEEPNIB_SCRIPT_FONT_DIR to the folder they are written to and adds the target
# script_fonts that writes them. Without the packages the game still builds; those languages then show no
# text, which the configure step says.
set(DEEPNIB_SCRIPT_FONT_DIR ${CMAKE_BINARY_DIR}/fonts)
set(DEEPNIB_NOTO_CJK_DIR /usr/share/fonts/opentype/noto CACHE PATH "folder of NotoSansCJK-Regular.ttc and -Bold.ttc")
# Debian's own interpreter, which has Debian's fontTools; another python3 first on PATH may not.
find_program(DEEPNIB_FONT_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT DEEPNIB_FONT_PYTHON)
  find_program(DEEPNIB_FONT_PYTHON python3)
endif()
set(_script_font_sources)
set(_script_fonts)
foreach(code ja ko zh-Hans)
  list(APPEND _script_font_sources ${CMAKE_SOURCE_DIR}/content/i18n/${code}.json)
  list(APPEND _script_fonts ${DEEPNIB_SCRIPT_FONT_DIR}/Deepnib-${code}.otf ${DEEPNIB_SCRIPT_FONT_DIR}/Deepnib-${code}-Bold.otf)
endforeach()
execute_process(COMMAND ${DEEPNIB_FONT_PYTHON} -c "import fontTools" RESULT_VARIABLE _fonttools OUTPUT_QUIET ERROR_QUIET)
if(_fonttools EQUAL 0 AND EXISTS ${DEEPNIB_NOTO_CJK_DIR}/NotoSansCJK-Regular.ttc AND EXISTS ${DEEPNIB_NOTO_CJK_DIR}/NotoSansCJK-Bold.ttc)
  add_custom_command(OUTPUT ${_script_fonts}
                     COMMAND ${DEEPNIB_FONT_PYTHON} ${CMAKE_SOURCE_DIR}/tools/subset_fonts.py ${CMAKE_SOURCE_DIR}/content
                             ${DEEPNIB_SCRIPT_FONT_DIR} --fonts ${DEEPNIB_NOTO_CJK_DIR}
                     DEPENDS ${_script_font_sources} ${CMAKE_SOURCE_DIR}/tools/subset_fonts.py
                     COMMENT "Cutting the Japanese, Korean and Chinese faces to the string tables' characters")
  add_custom_target(script_fonts ALL DEPENDS ${_script_fonts})
  set(DEEPNIB_SCRIPT_FONTS ${_script_fonts})
else()
  message(WARNING "Japanese, Korean and Chinese text will not show: install Debian's fonts-noto-cjk and "
                  "python3-fonttools (tools/install-deps.sh) and configure again")
  add_custom_target(script_fonts)
  set(DEEPNIB_SCRIPT_FONTS)
endif()
