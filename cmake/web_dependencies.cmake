# The browser build's libraries, all under FISHFLING_WEB_PREFIX (made by
# scripts/setup-web): the same target names as the native find_package
# calls give, so the modules' build files need no branch of their own.
set(FISHFLING_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-deps/prefix" CACHE PATH
    "the wasm libraries made by scripts/setup-web")
option(FISHFLING_WEB_PAGE "build the page (assets packed at /assets); off: the test programs, run under node" ON)
set(web_include "${FISHFLING_WEB_PREFIX}/include")
set(web_lib "${FISHFLING_WEB_PREFIX}/lib")
if(NOT EXISTS "${web_lib}/libSDL2.a")
  message(FATAL_ERROR "no wasm libraries in ${FISHFLING_WEB_PREFIX}: run scripts/setup-web")
endif()

function(web_library target)
  cmake_parse_arguments(L "" "" "LIBS;DEFINES" ${ARGN})
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs "")
  foreach(lib ${L_LIBS})
    list(APPEND libs "${web_lib}/lib${lib}.a")
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${web_include}"
    INTERFACE_LINK_LIBRARIES "${libs}"
    INTERFACE_COMPILE_DEFINITIONS "${L_DEFINES}")
endfunction()

web_library(box2d::box2d LIBS box2d)
web_library(SQLite::SQLite3 LIBS sqlite3)
web_library(nlohmann_json::nlohmann_json)
web_library(CLI11::CLI11)
web_library(fmt::fmt DEFINES FMT_HEADER_ONLY)
web_library(GTest::gtest LIBS gtest)
web_library(GTest::gmock LIBS gmock)
web_library(GTest::gtest_main LIBS gtest_main)
web_library(PkgConfig::SDL2 LIBS SDL2_ttf SDL2_image SDL2 freetype z)
set_property(TARGET PkgConfig::SDL2 APPEND PROPERTY
  INTERFACE_INCLUDE_DIRECTORIES "${web_include}/SDL2")
web_library(PkgConfig::IMGUI LIBS imgui)
set_property(TARGET PkgConfig::IMGUI APPEND PROPERTY
  INTERFACE_INCLUDE_DIRECTORIES "${web_include}/imgui")
# No threads in the page: the stand-ins run stepped.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
# The Coroutines TS header of emscripten's libc++ warns that it is going away.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# The game throws and catches (scene and profile parsing): emscripten turns
# exception catching off unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
if(NOT FISHFLING_WEB_PAGE)
  # Test programs under node see the host's files (assets, temporary dirs).
  add_link_options(-sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1)
endif()
