# One static library per source folder: every .cpp in the folder (not below it)
# belongs to it, so adding a unit needs no edit of the build files.
function(zelmar_folder_library name)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINK} PRIVATE zelmar_warnings)
endfunction()

# Every tests/<folder>/*_test.cpp becomes a test executable of its own, linked
# with the folder's library and the shared test support.
function(zelmar_folder_tests folder)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(test_source ${tests})
    get_filename_component(test_name ${test_source} NAME_WE)
    set(target ${folder}_${test_name})
    string(REPLACE "/" "_" target ${target})
    add_executable(${target} ${test_source})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${target} PRIVATE ${ARG_LINK} zelmar_testsupport GTest::gtest GTest::gmock zelmar_warnings)
    add_test(NAME ${target} COMMAND ${target})
    zelmar_test_environment(${target})
  endforeach()
endfunction()

# Tests never touch the real user's home, settings or sound configuration: each
# test executable gets a home and XDG folders of its own below the build tree,
# and the offscreen Qt platform. No test asks the machine's sound systems for
# their devices (ZELMAR_SOUND_DEVICES=none), nor does a program a test starts,
# so a sound system that hangs cannot hold the suite; a test of those devices
# says so itself.
function(zelmar_test_environment target)
  set(home ${CMAKE_BINARY_DIR}/testhome/${target})
  file(MAKE_DIRECTORY ${home}/config ${home}/data ${home}/cache ${home}/runtime)
  file(CHMOD ${home}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set_tests_properties(${target} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${home};XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache;XDG_RUNTIME_DIR=${home}/runtime;ZELMAR_TEST_PROGRAM_DIR=${ZELMAR_PROGRAM_DIR};ZELMAR_SOURCE_DIR=${CMAKE_SOURCE_DIR};ZELMAR_SOUND_DEVICES=none"
    TIMEOUT 300)
endfunction()
