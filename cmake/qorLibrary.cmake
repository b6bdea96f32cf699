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

# Every header of Source/ must compile on its own: each gets a source file that includes only
# it, compiled unoptimised and without debug information, one file per header (no unity
# batches, which would lend a header what the one before it included).
option(QOR_CHECK_HEADERS "Compile each library header on its own as part of the build" ON)

function(qor_add_header_check library folders)
  set(globs "")
  foreach(folder IN LISTS folders)
    list(APPEND globs ${folder}/*.h)
  endforeach()
  file(GLOB headers CONFIGURE_DEPENDS ${globs})
  set(sources "")
  foreach(header IN LISTS headers)
    get_filename_component(stem ${header} NAME_WE)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/HeaderCheck/${stem}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${header}\"\n")
    list(APPEND sources ${source})
  endforeach()
  # The library's own include folders and flags, those of what it links included.
  add_library(${library}HeaderCheck OBJECT ${sources})
  target_include_directories(${library}HeaderCheck PRIVATE
    $<TARGET_PROPERTY:${library},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${library}HeaderCheck PRIVATE
    $<TARGET_PROPERTY:${library},COMPILE_DEFINITIONS>)
  # Third-party headers are not system headers here: their warnings would only be noise.
  target_compile_options(${library}HeaderCheck PRIVATE
    $<TARGET_PROPERTY:${library},COMPILE_OPTIONS> -O0 -g0 -w)
  # Nothing waits for the check: it runs once its library is built, so that it takes no cores
  # from the libraries that the test programs wait for.
  add_dependencies(${library}HeaderCheck ${library})
endfunction()

# qor_add_library(NAME [STARTS_LINKED] [PUBLIC_LIBS ...] [PRIVATE_LIBS ...] [SUBDIRS ...])
# One static library per source folder, built from every .cpp in it. The library starts
# through its initialise function, NAMEInitialize() in NAMEInitialize.h; STARTS_LINKED says that
# this function also starts every library NAME links (qorFramework). Libraries start in the
# order they are added (Source/CMakeLists.txt), which test suites follow too.
function(qor_add_library name)
  cmake_parse_arguments(ARG "STARTS_LINKED" "" "PUBLIC_LIBS;PRIVATE_LIBS;SUBDIRS" ${ARGN})
  set(folders ${CMAKE_CURRENT_SOURCE_DIR})
  foreach(sub IN LISTS ARG_SUBDIRS)
    list(APPEND folders ${CMAKE_CURRENT_SOURCE_DIR}/${sub})
  endforeach()
  set(globs "")
  foreach(folder IN LISTS folders)
    list(APPEND globs ${folder}/*.cpp)
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${globs})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${folders})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  qor_set_warnings(${name})
  qor_set_unity(${name})

  set_property(GLOBAL APPEND PROPERTY QOR_LIBRARIES ${name})
  set(linked ${ARG_PUBLIC_LIBS} ${ARG_PRIVATE_LIBS})
  set_target_properties(${name} PROPERTIES
    QOR_LINKED "${linked}" QOR_STARTS_LINKED ${ARG_STARTS_LINKED})
  if(QOR_CHECK_HEADERS)
    qor_add_header_check(${name} "${folders}")
  endif()
endfunction()

# qor_started_libraries(OUT LIBS...): the libraries of the tree among LIBS and all those they
# link, in the order they start.
function(qor_started_libraries out)
  get_property(libraries GLOBAL PROPERTY QOR_LIBRARIES)
  set(pending ${ARGN})
  set(found "")
  while(pending)
    list(POP_FRONT pending library)
    if(library IN_LIST libraries AND NOT library IN_LIST found)
      list(APPEND found ${library})
      get_target_property(linked ${library} QOR_LINKED)
      list(APPEND pending ${linked})
    endif()
  endwhile()
  set(ordered "")
  foreach(library IN LISTS libraries)
    if(library IN_LIST found)
      list(APPEND ordered ${library})
    endif()
  endforeach()
  set(${out} ${ordered} PARENT_SCOPE)
endfunction()

# VTK's rendering classes come from its object factories (OpenGL render windows, volume
# mappers, fonts, interactor styles); every executable links this once.
# Written only when it changes, so that configuring again relinks nothing.
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/qorVTKAutoInit.cpp CONTENT
"// Registers VTK's factory overrides in the executable that links it.
#include <vtkRenderingCoreModule.h>
#include <vtkRenderingVolumeModule.h>
#include <vtkRenderingContext2DModule.h>
")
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

# Test programs link with lld where the compiler finds it: several times faster than the
# default linker on executables of this size.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" QOR_HAVE_LLD)
function(qor_use_fast_linker target)
  if(QOR_HAVE_LLD)
    target_link_options(${target} PRIVATE -fuse-ld=lld)
  endif()
endfunction()

# qor_add_test_suite(NAME LIBS...)
# One test executable per folder of Testing/, unity-built, with one ctest entry per GoogleTest
# suite (one process each). The suites are listed when ctest starts, so under the test display,
# not at build time. Tests named *RealInput* type through the display's keyboard and mouse, or
# read its screen, which every window on the display shares, so they run alone.
# The suite links LIBS, and its test main starts the tree's libraries among them and those
# they link, as the application starts them (qorTestInitialize(), written here), and no others.
function(qor_add_test_suite name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  qor_started_libraries(started ${ARG_LIBS})
  # A library whose initialise function starts what it links is the only one of those called.
  set(calls ${started})
  foreach(library IN LISTS started)
    get_target_property(starts_linked ${library} QOR_STARTS_LINKED)
    if(starts_linked)
      get_target_property(linked ${library} QOR_LINKED)
      qor_started_libraries(below ${linked})
      list(REMOVE_ITEM calls ${below})
    endif()
  endforeach()
  set(includes "")
  set(body "")
  foreach(library IN LISTS calls)
    string(APPEND includes "#include \"${library}Initialize.h\"\n")
    string(APPEND body "  ${library}Initialize();\n")
  endforeach()
  set(initialize ${CMAKE_CURRENT_BINARY_DIR}/${name}Initialize.cpp)
  file(CONFIGURE OUTPUT ${initialize} CONTENT
"// Written by qor_add_test_suite: starts the libraries ${name} links, in their order.
#include \"qorTestInitialize.h\"

${includes}
void qorTestInitialize()
{
${body}}
")

  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  qor_add_executable(${name} ${sources} ${initialize})
  # The started libraries are linked by name, so that their initialise headers are found.
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} ${started} qorTestMain)
  target_compile_options(${name} PRIVATE ${QOR_TEST_COMPILE_OPTIONS})
  qor_set_unity(${name})
  qor_use_fast_linker(${name})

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
