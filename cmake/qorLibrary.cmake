# qor_add_library(NAME DIR [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# One static library per source folder, built from every .cpp in it.
function(qor_add_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC_LIBS;PRIVATE_LIBS;SUBDIRS" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(sub IN LISTS ARG_SUBDIRS)
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(sub IN LISTS ARG_SUBDIRS)
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/${sub})
  endforeach()
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  qor_set_warnings(${name})
endfunction()

function(qor_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror=format-security -Wno-unused-parameter
    -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
endfunction()

# qor_add_test_suite(NAME DIR LIBS...)
# One test executable per folder of Testing/, discovered by ctest when the tests run
# (so discovery happens under the test display, not at build time). Tests named
# *RealInput* type through the display's keyboard and mouse, which every window on
# the display shares, so they run alone.
function(qor_add_test_suite name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} qorTestMain)
  qor_set_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    TEST_FILTER "-*RealInput*"
    PROPERTIES ENVIRONMENT "QOR_TEST_DATA=${CMAKE_CURRENT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    TEST_FILTER "*RealInput*"
    PROPERTIES ENVIRONMENT "QOR_TEST_DATA=${CMAKE_CURRENT_BINARY_DIR}" RUN_SERIAL TRUE)
endfunction()
