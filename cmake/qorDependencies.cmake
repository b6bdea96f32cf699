# Third-party packages, found once for the whole tree.
find_package(VTK 9.1 REQUIRED COMPONENTS
  CommonCore CommonDataModel CommonMath CommonTransforms CommonExecutionModel CommonSystem
  FiltersCore FiltersGeneral FiltersSources FiltersExtraction FiltersGeometry FiltersModeling
  FiltersHybrid FiltersTexture
  ImagingCore ImagingGeneral ImagingStencil ImagingMath ImagingSources
  IOCore IOLegacy IOImage IOGeometry IOExport
  RenderingCore RenderingOpenGL2 RenderingVolume RenderingVolumeOpenGL2 RenderingAnnotation
  RenderingFreeType RenderingLOD RenderingUI
  InteractionStyle InteractionWidgets)

find_package(wxWidgets 3.2 REQUIRED COMPONENTS gl aui adv html xml core base)
include(${wxWidgets_USE_FILE})

find_package(ITK 5.2 REQUIRED COMPONENTS ITKVNL ITKCommon)

find_package(XercesC REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(CRYPTOPP REQUIRED IMPORTED_TARGET libcrypto++)
find_package(GTest)
find_package(Threads REQUIRED)
