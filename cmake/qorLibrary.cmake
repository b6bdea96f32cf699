# Unity builds compile a target's sources in batches: most of a file's compile time goes to
# third-party headers, which a batch parses once.
option(QOR_UNITY_BUILD "Compile each library and test folder in batches of sources" ON)
set(QOR_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch of a unity build")

function(qor_set_unity target)
  if(QOR_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES
      UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QOR_UNITY_BATCH_SIZE})
  endif()
endfunction()

# Log lines name source files from the top of the tree ("Source/Base/qorLog.cpp"), whether the
# compiler sees them by absolute path or, under ccache's base folder, by a relative one.
function(qor_set_warnings target)
  file(RELATIVE_PATH to_top ${CMAKE_CURRENT_BINARY_DIR} ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror=format-security -Wno-unused-parameter
    $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>
    -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/= -fmacro-prefix-map=${to_top}/=)
endfunction()

# qor_add_library(NAME [PUBLIC_LIBS ...] [PRIVATE_LIBS ...] [SUBDIRS ...])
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
  qor_set_unity(${name})
endfunction()

# VTK's rendering classes come from its object factories (OpenGL render windows, volume
# mappers, fonts, interactor styles); every executable links this once.
file(WRITE ${PROJECT_BINARY_DIR}/qorVTKAutoInit.cpp
  "// Registers VTK's factory overrides in the executable that links it.\n"
  "#include <vtkRenderingCoreModule.h>\n"
  "#include <vtkRenderingVolumeModule.h>\n"
  "#include <vtkRenderingContext2DModule.h>\n")
add_library(qorVTKAutoInit OBJECT ${PROJECT_BINARY_DIR}/qorVTKAutoInit.cpp)
target_link_libraries(qorVTKAutoInit PUBLIC
  VTK::RenderingCore VTK::RenderingOpenGL2 VTK::RenderingVolume VTK::RenderingVolumeOpenGL2
  VTK::RenderingFreeType VTK::RenderingUI VTK::InteractionStyle)
vtk_module_autoinit(TARGETS qorVTKAutoInit MODULES
  VTK::RenderingCore VTK::RenderingOpenGL2 VTK::RenderingVolume VTK::RenderingVolumeOpenGL2
  VTK::RenderingFreeType VTK::RenderingUI VTK::InteractionStyle)

# qor_copy_runtime_files(): copies the files the libraries read at run time (the shader texts of
# Source/vtkQOR/Shaders) into "Shaders/" of the current binary folder, beside the programs built
# there. A changed file is copied again when the build runs.
function(qor_copy_runtime_files)
  get_property(folder GLOBAL PROPERTY QOR_SHADER_FOLDER)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*)
  foreach(file IN LISTS files)
    configure_file(${folder}/${file} ${CMAKE_CURRENT_BINARY_DIR}/Shaders/${file} COPYONLY)
  endforeach()
endfunction()

# qor_add_executable(NAME SOURCES...): an executable of the tree, with VTK's factories set up
# and the run-time files beside it.
function(qor_add_executable name)
  add_executable(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE qorVTKAutoInit)
  qor_set_warnings(${name})
  qor_copy_runtime_files()
endfunction()

# Test code builds faster unoptimised; the libraries under test keep the build's optimisation.
set(QOR_TEST_COMPILE_OPTIONS "-O0" CACHE STRING "Extra compile options of the test executables")

# qor_add_test_suite(NAME LIBS...)
# One test executable per folder of Testing/, unity-built, with one ctest entry per GoogleTest
# suite (one process each). The suites are listed when ctest starts, so under the test display,
# not at build time. Tests named *RealInput* type through the display's keyboard and mouse,
# which every window on the display shares, so they run alone.
function(qor_add_test_suite name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  qor_add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} qorTestMain)
  target_compile_options(${name} PRIVATE ${QOR_TEST_COMPILE_OPTIONS})
  qor_set_unity(${name})

  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(qor_test_executable \"$<TARGET_FILE:${name}>\")
set(qor_test_prefix \"${name}\")
set(qor_test_suites_file \"${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake\")
set(qor_test_environment \"QOR_TEST_DATA=${CMAKE_CURRENT_BINARY_DIR}\")
include(\"${PROJECT_SOURCE_DIR}/cmake/qorTestSuites.cmake\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
