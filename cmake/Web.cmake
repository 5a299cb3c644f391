# The browser build (emcmake cmake ... -DSKIRMISH_WEB_PREFIX=DIR): the third-party libraries come
# from DIR, where scripts/web.sh installed them built for WebAssembly. Each gets the target name the
# desktop build's find_package / pkg_check_modules gives it, so the engine's folders link the same
# names on both platforms. Header-only libraries are found in DIR/include too (copied from their
# Debian packages): never /usr/include itself, whose C library is the desktop's.
if(NOT SKIRMISH_WEB_PREFIX)
  message(FATAL_ERROR "The browser build needs -DSKIRMISH_WEB_PREFIX=DIR (scripts/web.sh sets it)")
endif()
set(_inc ${SKIRMISH_WEB_PREFIX}/include)
set(_lib ${SKIRMISH_WEB_PREFIX}/lib)

function(skirmish_web_target name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LIBS;DEFINES;LINK" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(ARG_INCLUDES)
    set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}")
  endif()
  set(_libs "")
  foreach(l ${ARG_LIBS})
    if(NOT EXISTS ${_lib}/lib${l}.a)
      message(FATAL_ERROR "${_lib}/lib${l}.a is missing: run scripts/web.sh's skirmish_web_third_party")
    endif()
    list(APPEND _libs ${_lib}/lib${l}.a)
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${_libs};${ARG_LINK}"
    INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}")
endfunction()

skirmish_web_target(glm::glm INCLUDES ${_inc})
# spdlog and fmt header-only: the same headers as the desktop's, compiled into the program.
skirmish_web_target(spdlog::spdlog INCLUDES ${_inc} DEFINES SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)
skirmish_web_target(nlohmann_json::nlohmann_json INCLUDES ${_inc})
# One thread in the browser: engine/core's parallel phases run in order there (same results).
skirmish_web_target(TBB::tbb)
skirmish_web_target(OpenSSL::Crypto INCLUDES ${_inc} LIBS crypto)
skirmish_web_target(SDL2::SDL2 INCLUDES ${_inc}/SDL2 LIBS SDL2)
# -I, not -isystem: emscripten puts its own SDL 1 headers on the system path, ahead of ours.
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_NO_SYSTEM TRUE)
# WebGL 2 through emscripten's GL library (the OpenGL ES 3.0 calls the renderer makes).
skirmish_web_target(PkgConfig::EPOXY LINK -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
# 32-bit indices (as scripts/web.sh builds ImGui): WebGL 2 has no base-vertex draws.
skirmish_web_target(PkgConfig::IMGUI INCLUDES ${_inc}/imgui LIBS imgui DEFINES "ImDrawIdx=unsigned int")
# OpenAL: emscripten's own implementation over Web Audio.
skirmish_web_target(PkgConfig::OPENAL LINK -lopenal)
skirmish_web_target(PkgConfig::BULLET INCLUDES ${_inc}/bullet
  LIBS BulletDynamics BulletCollision LinearMath)
# Recast and Detour: built from third_party/recastnavigation by the game's own build, as on the
# desktop (the crowd's parallel phases are a patch of ours there; one worker in the browser).

# Every object: exceptions are caught (the engine ends only the call that threw), and the same
# optimisation as the desktop's release build.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)
# libc++ 14 lacks floating-point to_chars / from_chars; this header supplies them (C++ files only).
add_compile_options("SHELL:-include ${CMAKE_SOURCE_DIR}/engine/core/CharConvCompat.h")
# libc++ 13 has coroutines only as <experimental/coroutine>: cmake/web-include/coroutine names them.
# Clang 14 then warns that the experimental names will go: they are what this library has.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web-include)
add_compile_options(-Wno-deprecated-experimental-coroutine)
