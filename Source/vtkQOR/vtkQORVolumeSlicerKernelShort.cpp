#include "vtkQORVolumeSlicerKernel.txx"

// The input type short into each output type.
template void VolumeSlicerDispatch<short>(const vtkQORVolumeSlicerKernel &,
                                          const void *,
                                          int,
                                          void *,
                                          bool);
