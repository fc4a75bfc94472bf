# The WebAssembly build's dependencies, compiled from the sources scripts/fetch_web_sources unpacks
# (Debian's source packages at the native versions) under the same target names the native build
# finds installed, so the modules' lines in CMakeLists.txt are the same for both builds.
set(CONVOY_WEB_SOURCES "${CMAKE_SOURCE_DIR}/build/web-sources" CACHE PATH "scripts/fetch_web_sources output")
if(NOT EXISTS "${CONVOY_WEB_SOURCES}/.stamp")
  message(FATAL_ERROR "no web sources in ${CONVOY_WEB_SOURCES}: run scripts/fetch_web_sources")
endif()
set(src "${CONVOY_WEB_SOURCES}")

# Every translation unit, ours and theirs: C++ exceptions on (the game throws SceneError and friends),
# and the compat headers ahead of the toolchain's own library.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/compat")
# The compat <coroutine> serves the experimental types, which clang 14 takes with a deprecation note.
add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-deprecated-experimental-coroutine>)
# simdjson notes in every file that includes it that wasm32 gets its portable kernels, not the SIMD ones.
add_compile_options(-Wno-\#pragma-messages)

# The linker runs Debian's JavaScript tools (acorn and friends) on node, which finds Debian's node modules
# only where they are installed when node itself is not Debian's.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "env NODE_PATH=/usr/share/nodejs")

add_library(convoy_web_headers INTERFACE)
target_include_directories(convoy_web_headers SYSTEM INTERFACE "${src}/include")
foreach(target glm::glm nlohmann_json::nlohmann_json CLI11::CLI11)
  string(REPLACE "::" "_" alias "${target}")
  add_library(${alias} INTERFACE)
  target_link_libraries(${alias} INTERFACE convoy_web_headers)
  add_library(${target} ALIAS ${alias})
endforeach()
add_library(fmt_header INTERFACE)
target_link_libraries(fmt_header INTERFACE convoy_web_headers)
target_compile_definitions(fmt_header INTERFACE FMT_HEADER_ONLY=1)
add_library(fmt::fmt ALIAS fmt_header)

# SQLite without threads (the browser's store commits on the game thread) and without loadable
# extensions; C, so the project enables the language here.
enable_language(C)
add_library(sqlite3_web STATIC "${src}/sqlite3/sqlite3.c")
target_include_directories(sqlite3_web SYSTEM PUBLIC "${src}/sqlite3")
target_compile_definitions(sqlite3_web PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION=1
                                               SQLITE_DQS=0)
target_compile_options(sqlite3_web PRIVATE -w)
add_library(SQLite::SQLite3 ALIAS sqlite3_web)

add_library(simdjson_web STATIC "${src}/simdjson/simdjson.cpp")
target_include_directories(simdjson_web SYSTEM PUBLIC "${src}/simdjson")
add_library(simdjson::simdjson ALIAS simdjson_web)

# Bullet's collision and dynamics libraries (and the math they share), single-threaded; the target
# takes the native pkg-config target's name.
file(GLOB_RECURSE bullet_sources CONFIGURE_DEPENDS "${src}/bullet/LinearMath/*.cpp"
     "${src}/bullet/BulletCollision/*.cpp" "${src}/bullet/BulletDynamics/*.cpp")
list(FILTER bullet_sources EXCLUDE REGEX ".*/TaskScheduler/.*")
add_library(bullet_web STATIC ${bullet_sources})
target_include_directories(bullet_web SYSTEM PUBLIC "${src}/bullet")
target_compile_options(bullet_web PRIVATE -w)
add_library(PkgConfig::BULLET ALIAS bullet_web)

# No threads in the build: the interface target keeps the store's link line as it is.
add_library(Threads::Threads INTERFACE IMPORTED)

set(gtest_root "${src}/googletest/googletest")
set(gmock_root "${src}/googletest/googlemock")
add_library(gtest_web STATIC "${gtest_root}/src/gtest-all.cc" "${gmock_root}/src/gmock-all.cc")
target_include_directories(gtest_web SYSTEM PUBLIC "${gtest_root}/include" "${gmock_root}/include")
target_include_directories(gtest_web PRIVATE "${gtest_root}" "${gmock_root}")
target_compile_definitions(gtest_web PUBLIC GTEST_HAS_PTHREAD=0)
add_library(gtest_main_web STATIC "${gtest_root}/src/gtest_main.cc")
target_link_libraries(gtest_main_web PUBLIC gtest_web)
add_library(GTest::gtest ALIAS gtest_web)
add_library(GTest::gmock ALIAS gtest_web)
add_library(GTest::gtest_main ALIAS gtest_main_web)

# Under node the programs use the real file system (scenes, scenarios, temporary stores), exit with
# their status, and read their .wasm from the disk.
set(CONVOY_NODE_LINK -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
                     "--pre-js=${CMAKE_SOURCE_DIR}/web/node_pre.js")
