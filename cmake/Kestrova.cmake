# Helpers shared by every folder of the suite.

# Unity builds: each library and test executable compiles its sources in
# batches, so the standard and test framework headers they all include are
# parsed, and their templates instantiated, once per batch instead of once
# per source. The batch files are our own rather than CMake's: they include
# each source by its path from the source root, so they are the same in every
# checkout and a clone elsewhere hits the compiler cache directly (CMake's
# name sources by absolute path, which also ends up in __FILE__).
set(KESTROVA_LIBRARY_UNITY_BATCH 8 CACHE STRING "Sources per unity unit of a library (0: no unity build)")
set(KESTROVA_TEST_UNITY_BATCH 8 CACHE STRING "Sources per unity unit of a test executable (0: no unity build)")
function(kestrova_unity target batch)
  if(batch LESS_EQUAL 0)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}.unity)
  set(batches "")
  set(index 0)
  set(first 0)
  while(first LESS count)
    set(content "// Generated: one unity unit of ${target}.\n")
    math(EXPR last "${first} + ${batch} - 1")
    if(last GREATER_EQUAL count)
      math(EXPR last "${count} - 1")
    endif()
    foreach(position RANGE ${first} ${last})
      list(GET sources ${position} source)
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
      string(APPEND content "#include \"${relative}\"\n")
    endforeach()
    file(CONFIGURE OUTPUT ${folder}/unity_${index}.cpp CONTENT "${content}" @ONLY)
    list(APPEND batches ${folder}/unity_${index}.cpp)
    math(EXPR index "${index} + 1")
    math(EXPR first "${last} + 1")
  endwhile()
  set_source_files_properties(${sources} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${batches})
endfunction()

# kestrova_library(<target> DIRS <dir>... [LIBS <lib>...] [PRIVATE_LIBS <lib>...])
# One library made of the sources of the given folders (relative to the
# calling CMakeLists.txt). Every include names a header by its path from the
# source root ("base/math/Vector3.h"), the library's one public include root;
# its own folders are private include directories.
function(kestrova_library target)
  cmake_parse_arguments(ARG "" "" "DIRS;LIBS;PRIVATE_LIBS" ${ARGN})
  set(sources "")
  set(includes "")
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB dir_sources CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
    list(APPEND includes ${CMAKE_CURRENT_SOURCE_DIR}/${dir})
  endforeach()
  if(NOT sources)
    return() # the folders hold no code yet
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} PRIVATE ${includes})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS} Threads::Threads PRIVATE ${ARG_PRIVATE_LIBS})
  kestrova_unity(${target} ${KESTROVA_LIBRARY_UNITY_BATCH})
endfunction()

# kestrova_tests(<library> DIRS <dir>... [LIBS <lib>...] [DATA <dir>])
# The library's single test executable, from the tests/ folder of each DIR.
# Fixtures are found through KESTROVA_TEST_DATA_DIR (DATA, by default the
# first DIR's tests/data), never through the working directory.
function(kestrova_tests library)
  cmake_parse_arguments(ARG "" "DATA" "DIRS;LIBS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB dir_sources CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/tests/*.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  if(NOT sources OR NOT TARGET ${library})
    return()
  endif()
  list(GET ARG_DIRS 0 first_dir)
  set(data_dir ${CMAKE_CURRENT_SOURCE_DIR}/${first_dir}/tests/data)
  if(ARG_DATA)
    set(data_dir ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DATA})
  endif()
  set(test_target ${library}_tests)
  add_executable(${test_target} ${sources})
  kestrova_unity(${test_target} ${KESTROVA_TEST_UNITY_BATCH})
  target_link_libraries(${test_target} PRIVATE ${library} ${ARG_LIBS}
    kestrova_test_support GTest::gmock GTest::gtest_main)
  # The fixture folder's absolute path lives in one generated source, so the
  # other test sources carry no path of this checkout and a clone in another
  # folder reuses their cached objects (tests/support/TestDataDir.h).
  set(data_dir_source ${CMAKE_CURRENT_BINARY_DIR}/${test_target}_data_dir.cpp)
  file(CONFIGURE OUTPUT ${data_dir_source} CONTENT
    "#include \"tests/support/TestDataDir.h\"\n\nconst char* kestrovaTestDataDir() { return \"${data_dir}\"; }\n" @ONLY)
  target_sources(${test_target} PRIVATE ${data_dir_source})
  # A missed renderer lock fails the case it happens in (RendererLock.h);
  # outside the unity batches, so its definition never meets another.
  target_sources(${test_target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/UnlockedChangeFailure.cpp)
  # Test sources are mostly framework templates: optimising them costs more
  # build time than it saves at run time (the code under test keeps -O2;
  # unoptimised, a unity unit of tests compiles in 60% of the time it takes
  # at -O1), and line tables are enough for their backtraces. Precompiled
  # headers were measured slower here: a test framework header set makes a
  # 100 MB file that every source then maps.
  target_compile_options(${test_target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O0 -g1>)
  kestrova_copy_data(${test_target})
  add_test(NAME ${test_target} COMMAND ${test_target})
  set_tests_properties(${test_target} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8")
endfunction()

# kestrova_fuzz(<name> SOURCE <file> LIBS <lib>... CORPUS <dir>)
# A reader's fuzz entry point (LLVMFuzzerTestOneInput). Normally a CTest run
# over the corpus plus deterministic mutations; with KESTROVA_FUZZ=ON a
# libFuzzer target for long runs.
# The fuzz build lists every target with its fixture folder, one a line
# (name, a tab, folder), in fuzz-targets.txt for scripts/fuzz-all.
if(KESTROVA_FUZZ)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz-targets.txt "")
  # Every fuzz target and what it links, without the tests and programs.
  add_custom_target(fuzz_targets)
endif()
function(kestrova_fuzz name)
  cmake_parse_arguments(ARG "" "SOURCE;CORPUS" "LIBS" ${ARGN})
  set(target fuzz_${name})
  if(KESTROVA_FUZZ)
    file(APPEND ${CMAKE_BINARY_DIR}/fuzz-targets.txt "${target}\t${ARG_CORPUS}\n")
    add_executable(${target} ${ARG_SOURCE})
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${target} PRIVATE ${ARG_LIBS})
    add_dependencies(fuzz_targets ${target})
  else()
    add_executable(${target} ${ARG_SOURCE})
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} kestrova_fuzz_driver)
    add_test(NAME ${target} COMMAND ${target} ${ARG_CORPUS})
  endif()
endfunction()

# kestrova_program(<name> SOURCES <file>... LIBS <lib>... [DATA <dir>...])
# An executable in build/bin with the shared data/ folder (and its own data
# folders) copied beside it.
function(kestrova_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;DATA" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_property(GLOBAL APPEND PROPERTY KESTROVA_PROGRAMS ${name})
  install(TARGETS ${name} RUNTIME DESTINATION bin)
  foreach(dir IN LISTS ARG_DATA)
    get_filename_component(leaf ${dir} NAME)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${dir}
              $<TARGET_FILE_DIR:${name}>/${leaf})
    install(DIRECTORY ${dir} DESTINATION ${KESTROVA_INSTALL_DATA_DIR})
  endforeach()
  kestrova_copy_data(${name})
endfunction()

# Installed layout: programs in bin/, the data/ folder's contents in
# share/kestrova-suite/, documents in share/doc/kestrova-suite/; programs find
# both through platform::os::SuiteFolders.
set(KESTROVA_INSTALL_DATA_DIR share/kestrova-suite)
set(KESTROVA_INSTALL_DOC_DIR share/doc/kestrova-suite)
# Folders of the data folder that ship empty: the ones tarnock's and
# tarnocklite's Open and tarnock's Load Figure Type start in. git keeps no
# empty folder, so the build and the install make them.
set(KESTROVA_EMPTY_DATA_FOLDERS "animations" "stick figures")
if(EXISTS ${PROJECT_SOURCE_DIR}/data)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${KESTROVA_INSTALL_DATA_DIR})
endif()
foreach(folder IN LISTS KESTROVA_EMPTY_DATA_FOLDERS)
  install(DIRECTORY DESTINATION "${KESTROVA_INSTALL_DATA_DIR}/${folder}")
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${KESTROVA_INSTALL_DOC_DIR})

# Copies the shared data/ folder beside an executable, where programs (and
# the tests that read installed data) look for it, with its empty folders and
# the README that the programs' Help opens (installed, it is among the
# documents). Every executable lands in the one bin/ folder, so a single
# target does the copy: per-target copies into the same folder raced each
# other under a parallel build.
function(kestrova_copy_data target)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/data)
    return()
  endif()
  if(NOT TARGET kestrova_shared_data)
    # Copied only when a file of data/ changed (the glob is watched, so an
    # added or removed file counts too): a build with nothing else to do
    # stays silent.
    file(GLOB_RECURSE data_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*)
    set(stamp ${CMAKE_BINARY_DIR}/kestrova_shared_data.stamp)
    set(empty_folders "")
    foreach(folder IN LISTS KESTROVA_EMPTY_DATA_FOLDERS)
      list(APPEND empty_folders "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/data/${folder}")
    endforeach()
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/data
              ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/data
      COMMAND ${CMAKE_COMMAND} -E make_directory ${empty_folders}
      COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/README.md
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${data_files} ${PROJECT_SOURCE_DIR}/README.md
      COMMENT "Copying the shared data folder beside the programs"
      VERBATIM)
    add_custom_target(kestrova_shared_data DEPENDS ${stamp})
  endif()
  add_dependencies(${target} kestrova_shared_data)
endfunction()

# kestrova_benchmark(<name> SOURCES <file>... LIBS <lib>...)
# A Google Benchmark program bench_<name>, in bench/<name>/; never run by CTest.
# Its main (bench/BenchMain.cpp) sends the suite's console lines to standard
# error, so standard output holds the results alone.
function(kestrova_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/bench/BenchMain.cpp)
  target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()
