# Third-party packages, found once for the whole tree. Each library links the modules it uses
# itself (see its CMakeLists.txt): PUBLIC where its headers need them, PRIVATE otherwise.
find_package(VTK 9.1 REQUIRED COMPONENTS
  CommonCore CommonDataModel CommonMath CommonTransforms CommonExecutionModel CommonSystem
  FiltersCore FiltersGeneral FiltersSources FiltersExtraction FiltersGeometry FiltersModeling
  FiltersHybrid FiltersTexture
  ImagingCore ImagingGeneral ImagingStencil ImagingMath ImagingSources
  IOCore IOLegacy IOImage IOGeometry IOExport
  RenderingCore RenderingOpenGL2 RenderingVolume RenderingVolumeOpenGL2 RenderingAnnotation
  RenderingFreeType RenderingLOD RenderingUI
  InteractionStyle InteractionWidgets)

# wxWidgets: one interface target per group of its libraries, so the flags come with the
# target that needs them rather than with the whole tree.
#   qorWx::Base  strings, files, configuration, streams, threads
#   qorWx::Core  windows, controls, dialogs, pictures
#   qorWx::Aui   the docking manager
#   qorWx::GL    the OpenGL canvas
function(qor_add_wx_target name)
  find_package(wxWidgets 3.2 REQUIRED COMPONENTS ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(${name} INTERFACE ${wxWidgets_DEFINITIONS})
  target_compile_options(${name} INTERFACE ${wxWidgets_CXX_FLAGS})
  target_link_libraries(${name} INTERFACE ${wxWidgets_LIBRARIES})
endfunction()
qor_add_wx_target(qorWx::Base base)
qor_add_wx_target(qorWx::Core core base)
qor_add_wx_target(qorWx::Aui aui core base)
qor_add_wx_target(qorWx::GL gl core base)

find_package(ITK 5.2 REQUIRED COMPONENTS ITKVNL ITKCommon ITKVTK ITKRegionGrowing ITKThresholding
  ITKImageIntensity ITKMesh ITKDeformableMesh)

find_package(XercesC REQUIRED)
# DICOM: the importer reads series with it, the demonstration-data writer encodes them.
find_package(DCMTK REQUIRED CONFIG)
find_package(PkgConfig REQUIRED)
pkg_check_modules(CRYPTOPP REQUIRED IMPORTED_TARGET libcrypto++)
find_package(GTest)
find_package(Threads REQUIRED)
