# Small helpers so that every folder declares its libraries, tests, fuzz
# targets and benchmarks the same way.

# Every subfolder of the current folder that has a CMakeLists.txt, except
# those named. The glob is checked again at every build, so a folder that
# arrives later (a pull, a new subsystem) joins an existing build tree at
# once instead of only after a fresh configure.
function(ondrel_add_existing_subdirectories)
  file(GLOB lists CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  list(SORT lists)
  foreach(list IN LISTS lists)
    get_filename_component(child ${list} DIRECTORY)
    if(NOT child IN_LIST ARGN)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# ondrel_add_test_parts()
# Reads every tests/*.cmake of the current folder: there a folder declares its
# tests and all that only they need (reference packages, stand-in libraries,
# extra definitions). Without ONDREL_TESTS none is read, so an editor-only
# build leaves every folder's tests out here, in one place. A macro, so the
# parts run in the folder's own scope as if written in its CMakeLists.txt.
macro(ondrel_add_test_parts)
  if(ONDREL_TESTS)
    file(GLOB ondrel_test_parts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cmake)
    list(SORT ondrel_test_parts)
    foreach(ondrel_test_part IN LISTS ondrel_test_parts)
      include(${ondrel_test_part})
    endforeach()
  endif()
endmacro()

# Test programs are built for a short build: their own code at -Og (the code
# they test keeps the build's optimization), and GoogleTest with the common
# standard and Qt Widgets headers precompiled once per build (tests/support)
# rather than parsed again for every test source.
function(ondrel_test_program_options target)
  target_compile_options(${target} PRIVATE -Og)
endfunction()

# Gives a test program the precompiled header that fits its compile: the one
# with Qt Widgets when it compiles with Qt Widgets, the plain one when it
# sees no Qt at all, none otherwise (a precompiled header serves only
# compiles with the same code model and no macro defined differently).
# Runs once every folder is read, when every library the test links exists.
function(ondrel_use_test_pch target)
  if(NOT TARGET ondrel_test_pch)
    return()
  endif()
  get_target_property(pending ${target} LINK_LIBRARIES)
  set(seen "")
  set(qt "")
  while(pending)
    list(POP_FRONT pending lib)
    # A private link of a static library ($<LINK_ONLY:...>) brings no
    # headers or definitions.
    if(lib MATCHES "^\\$<" OR lib IN_LIST seen OR NOT TARGET "${lib}")
      continue()
    endif()
    list(APPEND seen ${lib})
    if(lib MATCHES "^Qt6?::Widgets$")
      set(qt widgets)
      break()
    elseif(lib MATCHES "^Qt6?::")
      set(qt other)
    endif()
    get_target_property(links ${lib} INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND pending ${links})
    endif()
  endwhile()
  if(qt STREQUAL "widgets" AND TARGET ondrel_qt_test_pch)
    set(owner ondrel_qt_test_pch)
  elseif(qt STREQUAL "")
    set(owner ondrel_test_pch)
  else()
    return()
  endif()
  ondrel_reuse_pch(${target} ${owner})
  # A test's moc file is mostly empty: reading the header would cost more
  # than it spares.
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# The compiles of `target` take the precompiled header that `owner` makes.
function(ondrel_reuse_pch target owner)
  set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ${owner})
  add_dependencies(${target} ${owner})
endfunction()

# ondrel_add_gtest(name SOURCES a.cpp ... LIBS x y ... [GUI] [XVFB] [SERIAL] [LABELS l ...])
# One GoogleTest program; every test case becomes a ctest entry.
# GUI and XVFB tests get a main that creates the QApplication first.
# GUI tests run on the offscreen platform; XVFB tests (screenshots, X11) need
# the display that test.sh provides.
function(ondrel_add_gtest name)
  if(NOT ONDREL_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "GUI;XVFB;SERIAL" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # The shared test helpers (tests/support) are in reach of every test.
  target_link_libraries(${name} PRIVATE ondrel_test_support)
  ondrel_test_program_options(${name})
  # A deferred call reads its arguments when it runs: the name goes in now.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL ondrel_use_test_pch [[${name}]])")
  if(T_GUI OR T_XVFB)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
    target_link_libraries(${name} PRIVATE ${T_LIBS} ondrel_qt_test_main)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE
    ONDREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ONDREL_BIN_DIR="${ONDREL_BIN_DIR}"
    ONDREL_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    ONDREL_TEST_LOCALE_DIR="${ONDREL_TEST_LOCALE_DIR}")
  # Qt makes a runtime folder in $TMPDIR when none is set, and its file
  # dialogs and the desktop tests' window manager write into the user's
  # config and cache folders; the tests keep all of these in the build
  # folder, so that a run leaves $TMPDIR and the home folder as they were.
  set(env "LC_ALL=C.UTF-8" "XDG_RUNTIME_DIR=${ONDREL_TEST_RUNTIME_DIR}"
      "XDG_CONFIG_HOME=${ONDREL_TEST_CONFIG_DIR}" "XDG_CACHE_HOME=${ONDREL_TEST_CACHE_DIR}")
  if(T_GUI)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  set(labels ${T_LABELS})
  if(T_XVFB)
    list(APPEND labels xvfb)
  endif()
  # The test environment goes through env(1) as the test's launcher: a list
  # of variables does not survive gtest_discover_tests' property passing.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "env;${env}")
  set(props TIMEOUT 300)
  if(T_XVFB OR "xvfb" IN_LIST T_LABELS)
    # Tests that show real windows on an X display take turns, so none loses
    # the focus or a popup to another, and private displays started by a
    # test never race for the same number.
    list(APPEND props RESOURCE_LOCK x_display)
  endif()
  if(T_SERIAL)
    # Runs alone: a real program started under the full parallel load.
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  if(labels)
    list(APPEND props LABELS "${labels}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()

# ondrel_add_fuzz_target(name SOURCES a.cpp ... LIBS x y ...)
# The source defines LLVMFuzzerTestOneInput. The test fuzz_replay.<name>
# runs it once on every saved input in fuzz/corpus/<name>/ and on an empty
# one. With ONDREL_FUZZ (clang) it builds the libFuzzer program <name>, which
# that test runs; without, a plain program <name>_replay does. A folder that
# sets more on the program (include folders, definitions) uses
# ondrel_fuzz_programs(), which names whichever was built.
function(ondrel_add_fuzz_target name)
  if(NOT ONDREL_TESTS)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  set(corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  if(ONDREL_FUZZ)
    add_executable(${name} ${F_SOURCES})
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    add_test(NAME fuzz_replay.${name}
             COMMAND ${CMAKE_COMMAND} -DFUZZER=$<TARGET_FILE:${name}> -DCORPUS=${corpus}
                     -DWORK=${CMAKE_BINARY_DIR}/fuzz-replay/${name} -P ${PROJECT_SOURCE_DIR}/cmake/FuzzReplay.cmake)
  else()
    add_executable(${name}_replay ${F_SOURCES})
    target_link_libraries(${name}_replay PRIVATE ${F_LIBS} ondrel_fuzz_replay_main)
    add_test(NAME fuzz_replay.${name} COMMAND ${name}_replay ${corpus})
  endif()
  set_tests_properties(fuzz_replay.${name} PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()

# ondrel_fuzz_programs(var name...): in `var`, the programs built for the
# fuzz targets named (see ondrel_add_fuzz_target).
function(ondrel_fuzz_programs var)
  set(programs "")
  foreach(name IN LISTS ARGN)
    foreach(program ${name} ${name}_replay)
      if(TARGET ${program})
        list(APPEND programs ${program})
      endif()
    endforeach()
  endforeach()
  set(${var} ${programs} PARENT_SCOPE)
endfunction()

# ondrel_add_benchmark(name SOURCES a.cpp ... LIBS x y ...)
function(ondrel_add_benchmark name)
  if(NOT ONDREL_TESTS OR NOT ONDREL_BENCH)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# ondrel_autogen_follows_sources(target sources...)
# A folder's globbed source list changes when files arrive with a pull or a
# move; the build tree then re-globs, but Qt's automatic moc step runs again
# only when a file it already knew changed, so a new Q_OBJECT header would go
# without its moc code ("undefined reference to vtable") until a clean build.
# Ninja holds the step's extra dependencies only as order-only ones, so they
# cannot start it; instead, when the list differs from the one the last
# configure saw, the step's stamp is removed and the next build runs it.
function(ondrel_autogen_follows_sources target)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  string(REPLACE ";" "\n" content "${ARGN}")
  set(content "${content}\n")
  set(previous "")
  if(EXISTS ${list_file})
    file(READ ${list_file} previous)
  endif()
  if(NOT previous STREQUAL content)
    file(WRITE ${list_file} "${content}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()
