# The browser bundle: site/index.html loads skirmish.js, which loads skirmish.wasm and skirmish.data
# (the assets folder and the UI font, at the paths the game reads them from). The battle command
# also builds for node (skirmish-battle.js), reading the real file system.
set(SKIRMISH_WEB_SITE ${CMAKE_BINARY_DIR}/../site CACHE PATH "Where the page and its bundle go")
set(SKIRMISH_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(_web ${CMAKE_CURRENT_SOURCE_DIR}/web)

set_target_properties(skirmish PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${SKIRMISH_WEB_SITE})
target_link_options(skirmish PRIVATE
  -sENVIRONMENT=web -sUSE_SDL=0 -sFORCE_FILESYSTEM=1 -lidbfs.js
  -sINITIAL_MEMORY=268435456 -sMAXIMUM_MEMORY=2147483648 -sTOTAL_STACK=8388608
  -sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,ENV,addRunDependency,removeRunDependency,ccall]
  "SHELL:--pre-js ${_web}/pre.js"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
  "SHELL:--preload-file ${SKIRMISH_WEB_FONT}@${SKIRMISH_WEB_FONT}")
set_property(TARGET skirmish APPEND PROPERTY LINK_DEPENDS ${_web}/pre.js
  ${CMAKE_SOURCE_DIR}/assets/GameMeta.json ${CMAKE_SOURCE_DIR}/assets/levels.json
  ${CMAKE_SOURCE_DIR}/assets/character_looks.json ${CMAKE_SOURCE_DIR}/assets/battlefields.json)
add_custom_command(OUTPUT ${SKIRMISH_WEB_SITE}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${_web}/index.html ${SKIRMISH_WEB_SITE}/index.html
  DEPENDS ${_web}/index.html)
add_custom_target(skirmish_page ALL DEPENDS ${SKIRMISH_WEB_SITE}/index.html)

set_target_properties(skirmish-battle PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/..)
target_link_options(skirmish-battle PRIVATE
  -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sUSE_SDL=0 -sWASM_ASYNC_COMPILATION=0
  -sINITIAL_MEMORY=268435456 -sMAXIMUM_MEMORY=4294967296 -sTOTAL_STACK=8388608)
target_sources(skirmish PRIVATE ${_web}/PageProbe.cpp)
target_link_options(skirmish PRIVATE "SHELL:-sEXPORTED_FUNCTIONS=[_main,_skirmish_probe]")
